/*
 * Estimates the unit's current draw and reads the board temperature on the application task,
 * driven by two periodic ApplicationTimers started in the constructor. Every 50 ms a sample of the
 * outputs' behaviour and brightness goes into a ten-slot array, and the tenth sample sets the
 * average and resets the counter, so each average covers 500 ms. Every 1000 ms the temperature
 * state and value are read and then dropped. Events of other timers stay unaccepted.
 */
#include "Monitoring.h"

#include "BSP.h"
#include "HAL.h"

namespace Hmi {
namespace Analysis {
namespace Monitoring {

using Core::Application::Event;
using Service::OutputHandling::OutputHandler;

namespace {

// Shares of the outputs at full brightness, in mA.
constexpr uint32_t baseCurrent = 87;
constexpr uint32_t greenLedCurrent = 30;
constexpr uint32_t blueLedCurrent = 9;
constexpr uint32_t displayCurrent = 44;

// At 50 % brightness a steadily lit green LED adds 50 * 30 / 100 = 15 mA.
uint32_t greenShare(OutputHandler::OutputBehaviour_enum behaviour, uint32_t b)
{
    // A blinking or ramping green LED has no share: the device never measured one.
    return behaviour == OutputHandler::OutputOn ? b * greenLedCurrent / 100 : 0;
}

// At 100 %: On gives 9, Blink2Hz 900 / 200 = 4, high flashes 900 / 700 = 1, low flashes 9 * 6 / 7
// = 7, all cut by integer division.
uint32_t blueShare(OutputHandler::OutputBehaviour_enum behaviour, uint32_t b)
{
    switch (behaviour) {
    case OutputHandler::OutputOn:
        return b * blueLedCurrent / 100;
    case OutputHandler::OutputBlink2Hz:
        return b * blueLedCurrent / 200;
    case OutputHandler::OutputBlinkRhythm3secLoop2Highflashs:
        return b * blueLedCurrent / 700;
    case OutputHandler::OutputBlinkRhythm3secLoop2Lowflashs:
        return (b * blueLedCurrent / 100) * 6 / 7;
    default:
        return 0;
    }
}

// A ramping display counts as fully lit, a blinking one as off.
uint32_t displayShare(OutputHandler::OutputBehaviour_enum behaviour, uint32_t b)
{
    return behaviour == OutputHandler::OutputOn || behaviour == OutputHandler::OutputRampUp ? b * displayCurrent / 100
                                                                                            : 0;
}

} // namespace

Monitoring& Monitoring::getInstance()
{
    // The function-local static is built once even if several threads call first; its constructor
    // starts both timers.
    static Monitoring* instance = new Monitoring;
    return *instance;
}

Monitoring::Monitoring()
    : temperatureRefreshTimer(this, temperatureRefreshTimeMS),
      powerConsumptionSampleTimer(this, powerConsumptionSampleTimeMS)
{
    temperatureRefreshTimer.setSingleShot(false);
    powerConsumptionSampleTimer.setSingleShot(false);
    temperatureRefreshTimer.startTimer();
    powerConsumptionSampleTimer.startTimer();
}

void Monitoring::event(Event& event)
{
    if (event.getType() != Event::TimerEvent) {
        return;
    }
    const uint16_t timerId = event.timerEventData.timerId;
    if (timerId == temperatureRefreshTimer.getTimerId()) {
        sendTemperature();
        event.accept();
    } else if (timerId == powerConsumptionSampleTimer.getTimerId()) {
        samplePowerConsumption();
        // The counter is raised after the write, so samples fill slots 0 to 9 before the reset.
        ++powerConsumptionSampleCounter;
        if (powerConsumptionSampleCounter >= maxPowerConsumptionSamples) {
            sendPowerConsumption();
            powerConsumptionSampleCounter = 0;
        }
        event.accept();
    }
}

uint32_t Monitoring::estimatePowerConsumption(OutputBehaviour green, OutputBehaviour blue, OutputBehaviour display,
                                              uint16_t brightness)
{
    // Brightness is widened to 32 bits before the shares multiply it. Everything on at 100 % gives
    // 87 + 30 + 9 + 44 = 170 mA.
    const uint32_t b = brightness;
    return baseCurrent + greenShare(green, b) + blueShare(blue, b) + displayShare(display, b);
}

void Monitoring::sendTemperature()
{
    const HAL_TempResistorState_enum state = HAL_FloatTempResistor_GetState(&bspModuleTemp);
    const float value = HAL_FloatTempResistor_GetValue(&bspModuleTemp);
    (void)state;
    (void)value;
}

void Monitoring::samplePowerConsumption()
{
    OutputHandler& outputs = OutputHandler::getInstance();
    powerConsumptionSamples[powerConsumptionSampleCounter] =
        estimatePowerConsumption(outputs.getCurrentGreenLedBehaviour(), outputs.getCurrentBlueLedBehaviour(),
                                 outputs.getCurrentDisplayBehaviour(), outputs.getCommonBrightness());
}

void Monitoring::sendPowerConsumption()
{
    uint32_t sum = 0;
    for (const uint32_t sample : powerConsumptionSamples) {
        sum += sample;
    }
    // Integer average: a sum of 1705 gives 170.
    lastAveragePowerConsumption = sum / maxPowerConsumptionSamples;
}

} // namespace Monitoring
} // namespace Analysis
} // namespace Hmi

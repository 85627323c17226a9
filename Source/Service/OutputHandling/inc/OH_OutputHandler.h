#ifndef OH_OUTPUT_HANDLER_H
#define OH_OUTPUT_HANDLER_H

#include "APP_ApplicationNotifier.h"
#include "RTOS.h"

#include <cstdint>
#include <mutex>

namespace Hmi {
namespace Service {
namespace OutputHandling {

// Derives the green LED, the blue LED and the backlight from the unit's state flags.
// The application task changes the flags while the blink and ramp routines run on
// their timers' threads; one lock covers all of the handler's state. A stop of the
// blink timer waits for a routine under way, which may wait for that lock, so stops
// happen after it is released, and a second lock keeps whole operations in order.
class OutputHandler : public Core::Application::ApplicationNotifier
{
public:
    enum SystemState_enum : uint32_t
    {
        StateError = 1,
        StateWarning = 2,
        StatePumpConnected = 4,
        StatePowerSaveMode = 8,
        StateMaximumPowerMode = 16,
        StateMinimumPowerMode = 32,
        StatePumpExternalInfluence = 64,
        StatePumpRemoteConnectionEstablishing = 128,
        StateBoundedToPumpSystem = 256
    };

    enum OutputBehaviour_enum
    {
        OutputOff = 0,
        OutputOn = 1,
        OutputRampUp = 2,
        OutputRampDown = 3,
        OutputBlink2Hz = 4,
        OutputBlinkRhythm3secLoop2Highflashs = 5,
        OutputBlinkRhythm3secLoop2Lowflashs = 6
    };

    enum OutputType_enum
    {
        OutputLedBlue = 0,
        OutputLedGreen = 1,
        OutputDisplay = 2
    };

    struct OutputMode_struct
    {
        OutputType_enum type;
        OutputBehaviour_enum behaviour;
        uint16_t brightness; // percent
    };

    static constexpr int blinkTimerMs = 250;
    static constexpr int rampTimerMs = 25;
    static constexpr uint16_t maxBrightness = 100;

    // Built on the heap on first use and never destroyed: its timers' threads may
    // still be waiting when the process ends.
    static OutputHandler& getInstance();

    // Tests build their own; the program uses getInstance().
    OutputHandler();
    ~OutputHandler() override;

    void setState(SystemState_enum flag);
    void clearState(SystemState_enum flag);
    void setState(SystemState_enum flag, bool on);
    bool isStateSet(SystemState_enum flag);

    OutputBehaviour_enum getCurrentBlueLedBehaviour();
    OutputBehaviour_enum getCurrentGreenLedBehaviour();
    OutputBehaviour_enum getCurrentDisplayBehaviour();

    void setCommonBrightness(uint16_t percent);
    uint16_t getCommonBrightness();
    void setDisplayBrightness(int16_t percent);
    void retriggerTimerRamping();

    void enableSleepMode();
    void disableSleepMode();

    void event(Core::Application::Event& event) override;

private:
    friend class OutputHandlerTestPeer;

    static void cbTimerBlinkingTypes(void* data);
    static void cbTimerRamping(void* data);
    void blinkStep();
    void rampStep();

    void setStateLocked(SystemState_enum flag);
    void clearStateLocked(SystemState_enum flag);
    bool isSet(SystemState_enum flag) const { return (stateFlag & flag) != 0; }
    OutputBehaviour_enum effectiveBehaviour(const OutputMode_struct& mode) const;
    void refreshOutputs();
    OutputMode_struct effectiveMode(const OutputMode_struct& mode) const;
    void applyMode(const OutputMode_struct& mode);
    void applyGreen(const OutputMode_struct& mode);
    void applyBlue(const OutputMode_struct& mode);
    void applyDisplay(const OutputMode_struct& mode);
    void stopBlinkTimerIfIdle();
    bool rampUpStep(uint16_t target);
    void rampDownStep(uint16_t target);
    static void requestCompleteRepaint();

    std::mutex operationLock;
    std::mutex lock;
    bool blinkTimerStopDue = false;
    uint32_t stateFlag = 0;
    bool isBlinking = false;
    bool isRhythmFlasching = false;
    OutputMode_struct stateDependingBlueLedMode{OutputLedBlue, OutputOff, 0};
    OutputMode_struct stateDependingGreenLedMode{OutputLedGreen, OutputOff, 0};
    OutputMode_struct stateDependingDisplayMode{OutputDisplay, OutputOn, 0};
    uint16_t commonSettingsBrightness = 0;
    uint8_t counterBlinkingTyps = 0;
    int16_t brightnessRamping = 5;
    bool startUpState = true;
    bool rampingStart = true;
    const uint8_t* pPattern;
    uint8_t sizeOfPattern;
    OS_TIMER_EX timerBlinkingTyps{};
    OS_TIMER_EX timerRamping{};
};

} // namespace OutputHandling
} // namespace Service
} // namespace Hmi

#endif

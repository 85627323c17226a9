/*
 * Drives the green LED, the blue LED and the display backlight from a bit set of state flags.
 * Every state change runs setStateLocked or clearStateLocked under the state lock. These recompute
 * the green and blue behaviours in refreshOutputs and apply all three outputs through applyMode,
 * with maximum power mode forcing full brightness over everything. Blinking and backlight ramps
 * are stepped by two timers whose routines take the same lock and retrigger their own timer while
 * steps remain. Public changes hold the operation lock throughout and call stopBlinkTimerIfIdle
 * only after the state lock is released.
 */
#include "OH_OutputHandler.h"

#include "APP_Application.h"
#include "BSP.h"
#include "HAL.h"

#include <algorithm>
#include <cassert>

namespace Hmi {
namespace Service {
namespace OutputHandling {

using Core::Application::Application;
using Core::Application::Event;
using Core::Application::IWindowManager;

namespace {

// One entry per 250 ms step, 1 = LED on.
const uint8_t blinkingPattern[] = {0, 1};
const uint8_t flashingPatternOff[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
const uint8_t flashingPatternOn[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0};

// Converts percent to the permille the HAL calls take. Example: 40 % gives 400, and maxBrightness
// 100 gives 1000.
unsigned short toPermille(int percent)
{
    return static_cast<unsigned short>(percent * 10);
}

} // namespace

OutputHandler& OutputHandler::getInstance()
{
    static OutputHandler* instance = new OutputHandler();
    return *instance;
}

OutputHandler::OutputHandler() : pPattern(blinkingPattern), sizeOfPattern(sizeof(blinkingPattern))
{
    // Both timers are created with the handler as their data, which the static callbacks cast
    // back. Each routine retriggers its own timer only while it has more steps.
    OS_CreateTimerEx(&timerBlinkingTyps, cbTimerBlinkingTypes, blinkTimerMs, this);
    OS_CreateTimerEx(&timerRamping, cbTimerRamping, rampTimerMs, this);
    {
        std::lock_guard<std::mutex> guard(lock);
        // The defaults apply before any flag is set: blue and green off, and the backlight on at
        // brightness 0, since no brightness has been set yet.
        applyMode(stateDependingBlueLedMode);
        applyMode(stateDependingGreenLedMode);
        applyMode(stateDependingDisplayMode);
        // Setting StatePumpConnected recomputes the outputs, so the green LED turns on, still at
        // brightness 0 until setCommonBrightness.
        setStateLocked(StatePumpConnected);
    }
    Application::getInstance().registerEventReceiver(this, Event::FailureEvent);
}

OutputHandler::~OutputHandler()
{
    OS_DeleteTimer(&timerBlinkingTyps.Timer);
    OS_DeleteTimer(&timerRamping.Timer);
}

void OutputHandler::setState(SystemState_enum flag)
{
    std::lock_guard<std::mutex> operation(operationLock);
    {
        std::lock_guard<std::mutex> guard(lock);
        setStateLocked(flag);
    }
    // The stop decision runs with the state lock released but the operation lock still held, so no
    // other operation can change the blink flags between this change and the stop.
    stopBlinkTimerIfIdle();
}

void OutputHandler::clearState(SystemState_enum flag)
{
    std::lock_guard<std::mutex> operation(operationLock);
    {
        std::lock_guard<std::mutex> guard(lock);
        clearStateLocked(flag);
    }
    stopBlinkTimerIfIdle();
}

void OutputHandler::setState(SystemState_enum flag, bool on)
{
    if (on) {
        setState(flag);
    } else {
        clearState(flag);
    }
}

bool OutputHandler::isStateSet(SystemState_enum flag)
{
    std::lock_guard<std::mutex> guard(lock);
    // This reads the raw flag, so maximum power mode does not hide other flags here.
    return isSet(flag);
}

OutputHandler::OutputBehaviour_enum OutputHandler::getCurrentBlueLedBehaviour()
{
    std::lock_guard<std::mutex> guard(lock);
    // Under maximum power mode every output reports OutputOn, whatever its stored behaviour.
    return effectiveBehaviour(stateDependingBlueLedMode);
}

OutputHandler::OutputBehaviour_enum OutputHandler::getCurrentGreenLedBehaviour()
{
    std::lock_guard<std::mutex> guard(lock);
    return effectiveBehaviour(stateDependingGreenLedMode);
}

OutputHandler::OutputBehaviour_enum OutputHandler::getCurrentDisplayBehaviour()
{
    std::lock_guard<std::mutex> guard(lock);
    return effectiveBehaviour(stateDependingDisplayMode);
}

void OutputHandler::setCommonBrightness(uint16_t percent)
{
    std::lock_guard<std::mutex> operation(operationLock);
    {
        std::lock_guard<std::mutex> guard(lock);
        // Example: 150 is stored as 100. The same value goes to all three modes, though
        // setDisplayBrightness can later give the backlight its own value.
        const uint16_t limited = std::min(percent, maxBrightness);
        commonSettingsBrightness = limited;
        stateDependingBlueLedMode.brightness = limited;
        stateDependingGreenLedMode.brightness = limited;
        stateDependingDisplayMode.brightness = limited;
        // The boot lights the display before the LEDs have anything to show.
        applyMode(effectiveMode(stateDependingDisplayMode));
        // Only the first call skips the LEDs; every later call applies all three outputs.
        if (startUpState) {
            startUpState = false;
        } else {
            // The LEDs go through effectiveMode, so under maximum power they still show full
            // brightness.
            applyMode(effectiveMode(stateDependingBlueLedMode));
            applyMode(effectiveMode(stateDependingGreenLedMode));
        }
    }
    stopBlinkTimerIfIdle();
}

uint16_t OutputHandler::getCommonBrightness()
{
    std::lock_guard<std::mutex> guard(lock);
    // Under maximum power mode the reported brightness is 100 whatever was set, matching what
    // effectiveMode applies.
    return isSet(StateMaximumPowerMode) ? maxBrightness : commonSettingsBrightness;
}

void OutputHandler::setDisplayBrightness(int16_t percent)
{
    std::lock_guard<std::mutex> guard(lock);
    // Only the stored value changes, and nothing is applied here. A running ramp reads it as its
    // target on its next step.
    stateDependingDisplayMode.brightness = static_cast<uint16_t>(percent);
}

void OutputHandler::retriggerTimerRamping()
{
    // Restarts the ramp routine without taking the lock. The routine ramps only while the display
    // behaviour is a ramp and maximum power is off; otherwise the step does nothing.
    OS_RetriggerTimer(&timerRamping.Timer);
}

void OutputHandler::enableSleepMode()
{
    std::lock_guard<std::mutex> guard(lock);
    // Only the power-save hardware state changes here; no flag and no backlight behaviour is
    // touched.
    BSP_EnterPowerSave();
}

void OutputHandler::disableSleepMode()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        BSP_LeavePowerSave();
    }
    // The repaint is requested outside the lock for the reason given in rampStep.
    requestCompleteRepaint();
}

void OutputHandler::event(Event& event)
{
    if (event.getType() != Event::FailureEvent) {
        return;
    }
    const Event::FailureEventData& failure = event.failureEventData;
    std::lock_guard<std::mutex> operation(operationLock);
    {
        std::lock_guard<std::mutex> guard(lock);
        // Only a difference from the current flag has an effect, so a repeated failure state does
        // not recompute the outputs. The two flags sync independently: hasFailures true with
        // hasWarnings false sets StateError and clears StateWarning.
        if (failure.hasFailures != isSet(StateError)) {
            failure.hasFailures ? setStateLocked(StateError) : clearStateLocked(StateError);
        }
        if (failure.hasWarnings != isSet(StateWarning)) {
            failure.hasWarnings ? setStateLocked(StateWarning) : clearStateLocked(StateWarning);
        }
    }
    stopBlinkTimerIfIdle();
}

void OutputHandler::cbTimerBlinkingTypes(void* data)
{
    static_cast<OutputHandler*>(data)->blinkStep();
}

void OutputHandler::cbTimerRamping(void* data)
{
    static_cast<OutputHandler*>(data)->rampStep();
}

// A routine that was already waiting for the lock when the blue LED stopped blinking
// must neither write nor restart its timer.
void OutputHandler::blinkStep()
{
    std::lock_guard<std::mutex> guard(lock);
    if (!isBlinking && !isRhythmFlasching) {
        return;
    }
    // The pattern may have changed to a shorter one under a running count.
    if (counterBlinkingTyps >= sizeOfPattern) {
        // Example: the rhythm pattern reached entry 9 when the blue LED switched to 2 Hz; 9
        // against a size of 2 restarts at entry 0. With the two-entry pattern, the count normally
        // runs 0 (off), 1 (on), then 2 wraps to 0.
        counterBlinkingTyps = 0;
    }
    const bool on = pPattern[counterBlinkingTyps] == 1;
    HAL_Led_SetBrightnessPermille(&bspLedBlue, on ? toPermille(stateDependingBlueLedMode.brightness) : 0);
    // Retriggering each step keeps the timer running only while a blink behaviour lasts. Once both
    // flags are false, the routine returns above without retriggering.
    OS_RetriggerTimer(&timerBlinkingTyps.Timer);
    ++counterBlinkingTyps;
}

void OutputHandler::rampStep()
{
    bool leftPowerSave = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Maximum power holds the backlight at 100 %; clearing it restarts the ramp.
        if (isSet(StateMaximumPowerMode)) {
            return;
        }
        assert(stateDependingDisplayMode.type == OutputDisplay);
        // The target is read on every step, so a brightness change during a ramp moves its end
        // point.
        const uint16_t target = stateDependingDisplayMode.brightness;
        if (stateDependingDisplayMode.behaviour == OutputRampUp) {
            // Only the step that leaves power save reports it, so one repaint follows each ramp
            // up.
            leftPowerSave = rampUpStep(target);
        } else if (stateDependingDisplayMode.behaviour == OutputRampDown) {
            rampDownStep(target);
        }
    }
    // Repainting takes the GUI lock, which the application task may hold while it
    // waits for this handler's lock (the brightness editor's preview).
    if (leftPowerSave) {
        requestCompleteRepaint();
    }
}

bool OutputHandler::rampUpStep(uint16_t target)
{
    // Example: with target 40 and the initial value 5, the value rises by one per 25 ms step. The
    // 36th step reaches 41, clamps it to 40, turns the display behaviour to OutputOn and stops
    // retriggering.
    const bool leaving = rampingStart;
    if (rampingStart) {
        BSP_LeavePowerSave();
        rampingStart = false;
    }
    // A ramp up starts from wherever the last ramp left the value, which is 0 after a completed
    // ramp down.
    ++brightnessRamping;
    if (brightnessRamping > target) {
        brightnessRamping = static_cast<int16_t>(target);
        rampingStart = true;
        stateDependingDisplayMode.behaviour = OutputOn;
    } else {
        OS_RetriggerTimer(&timerRamping.Timer);
    }
    HAL_Led_SetBrightnessPermille(&bspLedBackLight, toPermille(brightnessRamping));
    return leaving;
}

void OutputHandler::rampDownStep(uint16_t target)
{
    if (rampingStart) {
        // A ramp down starts from the current target, not from the ramp value. Example: target 40
        // gives 39, 38 and so on, and reaching 0 takes 40 steps.
        brightnessRamping = static_cast<int16_t>(target);
        rampingStart = false;
    }
    --brightnessRamping;
    if (brightnessRamping < 1) {
        brightnessRamping = 0;
        rampingStart = true;
        stateDependingDisplayMode.behaviour = OutputOff;
        // Power save is entered only once the value reaches 0. rampingStart is rearmed, so the
        // next ramp in either direction starts fresh.
        BSP_EnterPowerSave();
    } else {
        OS_RetriggerTimer(&timerRamping.Timer);
    }
    HAL_Led_SetBrightnessPermille(&bspLedBackLight, toPermille(brightnessRamping));
}

void OutputHandler::requestCompleteRepaint()
{
    Application& application = Application::getInstance();
    // The window manager can be absent; the repaint event is posted either way.
    if (IWindowManager* windowManager = application.getWindowManager()) {
        windowManager->forceCompleteRepaint();
    }
    // Without it the loop would repaint only with the next unrelated event.
    application.postEvent(Event(Event::RepaintEvent));
}

// Setting power saving again while it is on would light the display at full
// brightness and ramp it down a second time; only a change of the flag ramps.
void OutputHandler::setStateLocked(SystemState_enum flag)
{
    // Bits other than StatePowerSaveMode change only the flag word and the recomputed outputs.
    if ((flag & StatePowerSaveMode) != 0 && !isSet(StatePowerSaveMode)) {
        stateDependingDisplayMode.behaviour = OutputRampDown;
    }
    stateFlag |= flag;
    refreshOutputs();
}

void OutputHandler::clearStateLocked(SystemState_enum flag)
{
    // Example: clearing StatePowerSaveMode while it is set switches the display to OutputRampUp.
    // refreshOutputs then retriggers the ramp timer through applyDisplay, unless maximum power
    // forces the display on.
    if ((flag & StatePowerSaveMode) != 0 && isSet(StatePowerSaveMode)) {
        stateDependingDisplayMode.behaviour = OutputRampUp;
    }
    stateFlag &= ~static_cast<uint32_t>(flag);
    refreshOutputs();
}

OutputHandler::OutputBehaviour_enum OutputHandler::effectiveBehaviour(const OutputMode_struct& mode) const
{
    // The green LED can be Off in its stored mode yet reported On under maximum power.
    return isSet(StateMaximumPowerMode) ? OutputOn : mode.behaviour;
}

void OutputHandler::refreshOutputs()
{
    // Green is on only while the pump is connected and neither error nor warning is set.
    const bool connectedWithoutFailures = isSet(StatePumpConnected) && !isSet(StateError) && !isSet(StateWarning);
    stateDependingGreenLedMode.behaviour = connectedWithoutFailures ? OutputOn : OutputOff;

    const bool external = isSet(StatePumpExternalInfluence);
    const bool bounded = isSet(StateBoundedToPumpSystem);
    OutputBehaviour_enum blue = OutputOff;
    // The blue LED takes the first case that holds, in this order: remote connection establishing,
    // then external influence together with bounded, then external alone, then bounded alone.
    // Example: external and bounded both set give the low-flash rhythm.
    if (isSet(StatePumpRemoteConnectionEstablishing)) {
        blue = OutputBlink2Hz;
    } else if (external && bounded) {
        blue = OutputBlinkRhythm3secLoop2Lowflashs;
    } else if (external) {
        blue = OutputOn;
    } else if (bounded) {
        blue = OutputBlinkRhythm3secLoop2Highflashs;
    }
    stateDependingBlueLedMode.behaviour = blue;

    // The display mode is reapplied too, so a ramp behaviour set just before restarts the ramp
    // timer here.
    applyMode(effectiveMode(stateDependingGreenLedMode));
    applyMode(effectiveMode(stateDependingBlueLedMode));
    applyMode(effectiveMode(stateDependingDisplayMode));
}

OutputHandler::OutputMode_struct OutputHandler::effectiveMode(const OutputMode_struct& mode) const
{
    OutputMode_struct copy = mode;
    // Maximum power overrides the behaviour and brightness of whichever output is passed. The
    // stored mode stays, so clearing the flag restores it.
    if (isSet(StateMaximumPowerMode)) {
        copy.behaviour = OutputOn;
        copy.brightness = maxBrightness;
    }
    return copy;
}

void OutputHandler::applyMode(const OutputMode_struct& mode)
{
    switch (mode.type) {
    case OutputLedGreen:
        applyGreen(mode);
        break;
    case OutputLedBlue:
        applyBlue(mode);
        break;
    case OutputDisplay:
        applyDisplay(mode);
        break;
    }
}

void OutputHandler::applyGreen(const OutputMode_struct& mode)
{
    // refreshOutputs gives the green LED only Off or On, so no other behaviour reaches here.
    assert(mode.behaviour == OutputOff || mode.behaviour == OutputOn);
    HAL_Led_SetBrightnessPermille(&bspLedGreen, mode.behaviour == OutputOn ? toPermille(mode.brightness) : 0);
}

void OutputHandler::applyBlue(const OutputMode_struct& mode)
{
    const OutputBehaviour_enum behaviour = mode.behaviour;
    const bool rhythm =
        behaviour == OutputBlinkRhythm3secLoop2Highflashs || behaviour == OutputBlinkRhythm3secLoop2Lowflashs;
    // Leaving a blink for a different kind clears both flags and marks the timer for stopping. If
    // the switch below starts another blink, the flag it sets keeps the timer running in
    // stopBlinkTimerIfIdle. Example: 2 Hz to the high-flash rhythm clears isBlinking, sets
    // isRhythmFlasching again, and the timer is not stopped.
    if ((isBlinking && behaviour != OutputBlink2Hz) || (isRhythmFlasching && !rhythm)) {
        isBlinking = false;
        isRhythmFlasching = false;
        // The LED is set steady at the mode's brightness, so a blink that ended on an off step
        // does not leave it dark. OutputOff below overwrites this with 0.
        HAL_Led_SetBrightnessPermille(&bspLedBlue, toPermille(mode.brightness));
        blinkTimerStopDue = true;
    }
    // Switching between the two rhythms keeps the flag and only swaps the pattern. The count
    // continues, and blinkStep wraps it if it is past the new end. Reapplying the same blink on
    // each refresh retriggers the timer without resetting the count.
    switch (behaviour) {
    case OutputOff:
        HAL_Led_SetBrightnessPermille(&bspLedBlue, 0);
        break;
    case OutputOn:
        HAL_Led_SetBrightnessPermille(&bspLedBlue, toPermille(mode.brightness));
        break;
    case OutputBlink2Hz:
        isBlinking = true;
        pPattern = blinkingPattern;
        sizeOfPattern = sizeof(blinkingPattern);
        OS_RetriggerTimer(&timerBlinkingTyps.Timer);
        break;
    case OutputBlinkRhythm3secLoop2Highflashs:
        isRhythmFlasching = true;
        pPattern = flashingPatternOff;
        sizeOfPattern = sizeof(flashingPatternOff);
        OS_RetriggerTimer(&timerBlinkingTyps.Timer);
        break;
    case OutputBlinkRhythm3secLoop2Lowflashs:
        isRhythmFlasching = true;
        pPattern = flashingPatternOn;
        sizeOfPattern = sizeof(flashingPatternOn);
        OS_RetriggerTimer(&timerBlinkingTyps.Timer);
        break;
    default:
        assert(!"blue LED behaviour");
    }
}

void OutputHandler::applyDisplay(const OutputMode_struct& mode)
{
    switch (mode.behaviour) {
    case OutputOff:
        HAL_Led_SetBrightnessPermille(&bspLedBackLight, 0);
        break;
    case OutputOn:
        HAL_Led_SetBrightnessPermille(&bspLedBackLight, toPermille(mode.brightness));
        break;
    case OutputRampUp:
    case OutputRampDown:
        // The ramp itself runs in rampStep; this only starts the timer.
        OS_RetriggerTimer(&timerRamping.Timer);
        break;
    default:
        assert(!"display behaviour");
    }
}

// Called with only the operation lock held: the stop waits for a blink routine under
// way, and that routine needs the state lock.
void OutputHandler::stopBlinkTimerIfIdle()
{
    bool stop = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The stop request is cleared in any case, so one request leads to at most one stop
        // decision.
        stop = blinkTimerStopDue && !isBlinking && !isRhythmFlasching;
        blinkTimerStopDue = false;
    }
    if (stop) {
        OS_StopTimer(&timerBlinkingTyps.Timer);
    }
}

} // namespace OutputHandling
} // namespace Service
} // namespace Hmi

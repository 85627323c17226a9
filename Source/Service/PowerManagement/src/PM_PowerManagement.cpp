/*
 * Runs three single-shot display timers that each key release, status or failure event starts
 * again: the short one puts the display into power saving, the medium one goes to the welcome or
 * home screen, and the long one, while failures or a short-term process remain, goes home. The
 * constructor looks up the ids of the table's parameters and registers each valid one for
 * consumption and two-second polling; if any step fails the instance stays disabled and no timer
 * starts. dataReceived routes each polled value by its id: timeouts retune their timers,
 * brightness and the pump modes go to the output handler, and the demo mode states gate the short
 * timer and the failure handler's operational flag. isLongTimeout reports whether the last expiry
 * was the long one.
 */
#include "PM_PowerManagement.h"

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "INavigationSeam.h"
#include "LogManager.h"
#include "OH_OutputHandler.h"
#include "PM_ProcessQueries.h"
#include "PS_ParameterFactory.h"
#include "RH_UidlReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Hmi {
namespace Service {
namespace PowerManagement {

using Core::Application::Application;
using Core::Application::ApplicationTimer;
using Core::Application::Event;
using FailureHandling::FailureHandler;
using OutputHandling::OutputHandler;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterPoller;
using ParameterService::ParameterRegistry;
using ResourceHandling::UidlReader;

// In the order of registration.
const PowerManagement::ParameterSetup PowerManagement::parameterTable[] = {
    {UIDL::KeyShortDisplayTimeout, &PowerManagement::paramIdShortDisplayTimeout, ParameterRegistry::AllRequests,
     ParameterRegistry::AllReceiveModes, HMI_PARAM_CONTROLLER_TIMEOUT_INVALID, LevelWarning},
    {UIDL::KeyDemoModeState, &PowerManagement::paramIdDemoModeState, ParameterRegistry::AllRequests,
     ParameterRegistry::AllReceiveModes, HMI_PARAM_CONTROLLER_TIMEOUT_INVALID, LevelWarning},
    {UIDL::KeyDemoModeInactivityTimer, &PowerManagement::paramIdDemoModeInactivityTimerState,
     ParameterRegistry::AllRequests, ParameterRegistry::NormalReceiveMode, HMI_PARAM_CONTROLLER_TIMEOUT_INVALID,
     LevelWarning},
    {UIDL::KeyMediumDisplayTimeout, &PowerManagement::paramIdMediumDisplayTimeout, ParameterRegistry::AllRequests,
     ParameterRegistry::AllReceiveModes, HMI_PARAM_CONTROLLER_TIMEOUT_INVALID, LevelWarning},
    {UIDL::KeyTimeoutInCaseOfErrors, &PowerManagement::paramIdTimeoutInCaseOfErrors, ParameterRegistry::AllRequests,
     ParameterRegistry::AllReceiveModes, HMI_PARAM_CONTROLLER_TIMEOUT_INVALID, LevelWarning},
    {UIDL::KeyBrightness, &PowerManagement::paramIdBrightness, ParameterRegistry::AllRequests,
     ParameterRegistry::AllReceiveModes, HMI_PARAM_BRIGHTNESS_PARAMETER_INVALID, LevelError},
    {UIDL::KeyModeOfExternalInfluence, &PowerManagement::paramIdModeExternalInflucence,
     ParameterRegistry::ReadRequestsOnly, ParameterRegistry::AllReceiveModes,
     HMI_PARAM_MODE_OF_EXT_INFLUENCE_PARAMETER_INVALID, LevelError},
    {UIDL::KeyModeOfRemoteConEstablishing, &PowerManagement::paramIdModeRemoteEstablishing,
     ParameterRegistry::ReadRequestsOnly, ParameterRegistry::AllReceiveModes,
     HMI_PARAM_REMOTE_CON_ESTAB_PARAMETER_INVALID, LevelError},
    {UIDL::KeyModeOfPINStatus, &PowerManagement::paramIdModePINStatus, ParameterRegistry::ReadRequestsOnly,
     ParameterRegistry::AllReceiveModes, HMI_PARAM_REMOTE_CON_ESTAB_PARAMETER_INVALID, LevelError},
};
// Follows the table's rows, so a row added above is looked up and created without touching the
// loops; with the nine rows shown it is 9.
const size_t PowerManagement::parameterCount = sizeof(parameterTable) / sizeof(parameterTable[0]);

PowerManagement& PowerManagement::getInstance()
{
    // The lambda runs only on the first call, as a function-local static is initialised once;
    // later calls return the same heap object.
    static PowerManagement* instance = [] {
        PowerManagement* management = new PowerManagement();
        management->setWorkAsSingelton(true);
        return management;
    }();
    return *instance;
}

// Works as a singleton only as getInstance()'s: a test's own instance withdraws its
// registrations when it ends.

PowerManagement::PowerManagement()
    : shortTimer(this, shortTimeoutMS), mediumTimer(this, mediumTimeoutMS),
      inCaseOfErrorsTimer(this, inCaseOfErrorsTimeoutMS)
{
    // Each timer fires once per start; after it expires it stays silent until retriggerAllTimer
    // starts it again on activity or a changed interval.
    for (ApplicationTimer* timer : {&shortTimer, &mediumTimer, &inCaseOfErrorsTimer}) {
        timer->setSingleShot(true);
    }
    Application& application = Application::getInstance();
    application.registerEventReceiver(this, Event::KeyReleaseEvent);
    application.registerEventReceiver(this, Event::StatusEvent);
    application.registerEventReceiver(this, Event::FailureEvent);

    // Creation needs the ids the look-up fills in, so after a failed look-up no parameter is
    // created and no parameter failure is reported.
    bool result = lookUpParameterIds();
    if (result) {
        result = createParameters();
    }
    if (!result) {
        HMI_LOG(LOG_LEVEL_WARNING, "PowerManagement is disabled in case or errors!");
    }
    // isActivated starts false, so with false this is a no-op and the timers never start; with
    // true all timers start.
    setEnabled(result);
}

// Every look-up is made, also after one has failed.
bool PowerManagement::lookUpParameterIds()
{
    bool result = true;
    for (size_t i = 0; i < parameterCount; ++i) {
        // The look-up is written before "&& result" so it still runs after an earlier failure;
        // "result && ..." would short-circuit and leave later ids at 0.
        result =
            UidlReader::getInstance().getDefaultParameterId(parameterTable[i].key, this->*parameterTable[i].field) &&
            result;
    }
    return result;
}

// Every parameter is attempted; each one that is not valid reports its failure.
bool PowerManagement::createParameters()
{
    bool result = true;
    for (size_t i = 0; i < parameterCount; ++i) {
        const ParameterSetup& setup = parameterTable[i];
        // Reads the id member that the row's member pointer names, as filled in by
        // lookUpParameterIds.
        Parameter parameter = ParameterFactory::createParameter(this->*setup.field);
        if (!parameter.isValid()) {
            // The row's own failure id and level are reported, then the loop goes on so the other
            // parameters are still registered.
            FailureHandler::reportFailure(setup.failure, setup.level);
            result = false;
            continue;
        }
        registerParameterConsumer(parameter, setup.type, setup.mode);
        // Every valid parameter is polled every two seconds, so dataReceived sees unchanged values
        // again and again; the setters below compare with the current state before acting.
        registerForParameterPolling(parameter, ParameterPoller::PollingTime2S);
    }
    return result;
}

void PowerManagement::setEnabled(bool enabled)
{
    // Enabling twice does not restart the timers, and disabling twice does not stop them again.
    if (enabled == isActivated) {
        return;
    }
    isActivated = enabled;
    if (enabled) {
        retriggerAllTimer();
    } else {
        stopAllTimer();
    }
}

void PowerManagement::setMaxPowerConsumtion(bool on)
{
    OutputHandler::getInstance().setState(OutputHandler::StateMaximumPowerMode, on);
}

bool PowerManagement::isLongTimeout(bool reset)
{
    // Read before the reset so the caller gets the state that held; with reset true a second call
    // returns false until the long timer expires again.
    const bool longTimeout = lastTimeoutState == Long;
    if (reset) {
        lastTimeoutState = None;
    }
    return longTimeout;
}

void PowerManagement::retriggerAllTimer()
{
    // Every restart path passes here, so a disabled instance never starts a timer.
    if (!isActivated) {
        return;
    }
    // False only while demo mode holds inactivity state 1 or 2; the medium and long timers run
    // regardless.
    if (isShortTimerEnable) {
        shortTimer.startTimer();
    }
    mediumTimer.startTimer();
    inCaseOfErrorsTimer.startTimer();
}

void PowerManagement::stopAllTimer()
{
    shortTimer.stopTimer();
    mediumTimer.stopTimer();
    inCaseOfErrorsTimer.stopTimer();
}

void PowerManagement::event(Event& event)
{
    // While disabled, timer events are ignored too, and a key is never accepted.
    if (!isActivated) {
        return;
    }
    switch (event.getType()) {
    case Event::TimerEvent: {
        // The id is matched against each of the three timers; any other timer id is ignored.
        const uint16_t id = event.timerEventData.timerId;
        if (id == shortTimer.getTimerId()) {
            shortTimeout();
        } else if (id == mediumTimer.getTimerId()) {
            mediumTimeout();
        } else if (id == inCaseOfErrorsTimer.getTimerId()) {
            inCaseOfErrorsTimeout();
        }
        break;
    }
    case Event::KeyReleaseEvent:
        // A key in power saving only wakes the display: no other receiver gets it.
        if (OutputHandler::getInstance().isStateSet(OutputHandler::StatePowerSaveMode)) {
            event.accept();
        }
        // Called on every key, in power saving or not, so each key starts the countdowns again.
        wakeUp();
        break;
    case Event::FailureEvent:
    case Event::StatusEvent:
        wakeUp();
        break;
    default:
        break;
    }
}

void PowerManagement::wakeUp()
{
    OutputHandler& output = OutputHandler::getInstance();
    if (output.isStateSet(OutputHandler::StatePowerSaveMode)) {
        output.clearState(OutputHandler::StatePowerSaveMode);
    }
    retriggerAllTimer();
}

bool PowerManagement::hasFailuresOrProcess()
{
    const FailureHandler& failures = FailureHandler::getInstance();
    // Any error, any warning or a running short-term process counts; it blocks power saving and
    // the medium home navigation, and it is what the long timeout requires.
    return failures.hasErrors() || failures.hasWarnings() || IProcessQueries::get().isShortTermProcessActive();
}

void PowerManagement::shortTimeout()
{
    OutputHandler& output = OutputHandler::getInstance();
    // The display stays lit while failures, a process or an establishing remote connection exist,
    // but the state still records Short.
    if (!hasFailuresOrProcess() && !output.isStateSet(OutputHandler::StatePumpRemoteConnectionEstablishing)) {
        output.setState(OutputHandler::StatePowerSaveMode);
    }
    lastTimeoutState = Short;
}

void PowerManagement::mediumTimeout()
{
    // The welcome screen wins over the failure check: it is navigated to even while failures
    // remain.
    if (IProcessQueries::get().showWelcomeScreen()) {
        App::INavigationSeam::get().navigateWelcome();
    } else if (!hasFailuresOrProcess()) {
        App::INavigationSeam::get().navigateHomeAndCancel(false);
    }
    lastTimeoutState = Medium;
}

void PowerManagement::inCaseOfErrorsTimeout()
{
    if (hasFailuresOrProcess()) {
        IProcessQueries& queries = IProcessQueries::get();
        // Only with the welcome screen pending is the configuration marked done; if that write
        // fails a fatal failure is reported, and home is navigated to either way.
        if (queries.showWelcomeScreen() && !queries.setInitialConfigurationDone(true)) {
            FailureHandler::reportFailure(HMI_CAN_CONNECTION_LOST, LevelFatalError);
        }
        App::INavigationSeam::get().navigateHomeAndCancel(false);
    }
    lastTimeoutState = Long;
}

void PowerManagement::dataReceived(const Parameter& parameter)
{
    if (!parameter.isValid()) {
        return;
    }
    const uint32_t id = parameter.getParameterId();
    // Every id's value is taken as unsigned; which setter gets it is chosen by the id.
    const uint32_t value = parameter.getValue().asUInt();
    if (id == paramIdShortDisplayTimeout) {
        // While demo mode stops the short timer, a new short timeout is dropped rather than
        // stored, so the old interval applies when the timer is enabled again.
        if (isShortTimerEnable) {
            setTimeout(shortTimer, value, shortTimeoutMS);
        }
    } else if (id == paramIdMediumDisplayTimeout) {
        setTimeout(mediumTimer, value, mediumTimeoutMS);
    } else if (id == paramIdTimeoutInCaseOfErrors) {
        setTimeout(inCaseOfErrorsTimer, value, inCaseOfErrorsTimeoutMS);
    } else if (id == paramIdBrightness) {
        // Clamped before narrowing to 16 bits, so a value above maxBrightness gives maxBrightness
        // instead of wrapping.
        OutputHandler::getInstance().setCommonBrightness(
            static_cast<uint16_t>(std::min<uint32_t>(value, OutputHandler::maxBrightness)));
    } else if (id == paramIdModeExternalInflucence) {
        setExternalInfluence(value);
    } else if (id == paramIdModeRemoteEstablishing || id == paramIdModePINStatus) {
        setRemoteConnectionEstablishing(value);
    } else if (id == paramIdDemoModeState) {
        setDemoModeState(value);
    } else if (id == paramIdDemoModeInactivityTimerState) {
        setDemoModeInactivityTimerState(value);
    }
}

// A pump value in seconds may exceed what a kernel period (signed 32 bits of
// milliseconds) holds: it is limited there.
void PowerManagement::setTimeout(ApplicationTimer& timer, uint32_t seconds, unsigned int defaultMs)
{
    // A kernel period of signed 32-bit milliseconds ends at 2147483647.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // The product is formed in 64 bits so it cannot overflow; 0 s gives the default, 300 s gives
    // 300000 ms, and 3000000 s would be 3000000000 ms and is limited to 2147483647.
    const unsigned int ms =
        seconds == 0 ? defaultMs : static_cast<unsigned int>(std::min<uint64_t>(uint64_t{seconds} * 1000u, limit));
    // An unchanged interval, as every repeated poll brings, returns here so polling does not
    // restart the countdowns.
    if (ms == timer.getTimerInterval()) {
        return;
    }
    // Stopped before the new interval is set; retriggerAllTimer then starts all three timers, not
    // only this one, and only if the instance is enabled.
    timer.stopTimer();
    timer.setTimerInterval(ms);
    retriggerAllTimer();
}

void PowerManagement::setExternalInfluence(uint32_t value)
{
    OutputHandler& output = OutputHandler::getInstance();
    // The state is turned into 0 or 1 for the comparison; a value such as 2 differs from both and
    // clears the state, because only 1 sets it.
    const uint32_t state = output.isStateSet(OutputHandler::StatePumpExternalInfluence) ? 1 : 0;
    if (state != value) {
        output.setState(OutputHandler::StatePumpExternalInfluence, value == 1);
    }
}

void PowerManagement::setRemoteConnectionEstablishing(uint32_t value)
{
    OutputHandler& output = OutputHandler::getInstance();
    const uint32_t state = output.isStateSet(OutputHandler::StatePumpRemoteConnectionEstablishing) ? 1 : 0;
    // As for external influence, an unchanged state returns early, and any value but 1 clears the
    // state.
    if (state == value) {
        return;
    }
    output.setState(OutputHandler::StatePumpRemoteConnectionEstablishing, value == 1);
    // Becoming established wakes the display: power saving is cleared and the timers start again.
    if (value == 1) {
        wakeUp();
    } else {
        // The short timer may have run out while the connection kept the display lit:
        // without a new start nothing would dim it before the next key.
        retriggerAllTimer();
    }
}

void PowerManagement::setDemoModeState(uint32_t value)
{
    // Entering demo mode only records it; the short timer changes first when an inactivity state
    // of 1 or 2 arrives.
    if (value == 1) {
        isDemoModeEnable = true;
        return;
    }
    // Leaving demo mode undoes what the inactivity states did: the short timer is allowed again,
    // failures are operational, and the timers restart.
    isDemoModeEnable = false;
    isShortTimerEnable = true;
    FailureHandler::getInstance().setOperational(true);
    retriggerAllTimer();
}

// In demo mode the display does not dim; state 2 also keeps failures from showing.
void PowerManagement::setDemoModeInactivityTimerState(uint32_t value)
{
    // Only while demo mode is on; state 1 keeps failures operational and state 2 sets them not
    // operational, and both stop the short timer.
    if (isDemoModeEnable && (value == 1 || value == 2)) {
        isShortTimerEnable = false;
        shortTimer.stopTimer();
        FailureHandler::getInstance().setOperational(value == 1);
        return;
    }
    // Any other state, or any state while demo mode is off, re-enables the short timer and
    // restores the operational flag.
    isShortTimerEnable = true;
    FailureHandler::getInstance().setOperational(true);
    retriggerAllTimer();
}

} // namespace PowerManagement
} // namespace Service
} // namespace Hmi

/*
 * Tracks three lock sources for the display through local copies of pump parameters whose ids come
 * from the UIDL default parameters. The access-management restriction and the double-pump role and
 * pairing state are polled every second, while the user lock is read once. dataReceived copies
 * each answer into its stored copy and calls refreshLockState, which combines the sources and
 * calls the navigation only when the combined state flips. A lock key press flips the user lock
 * locally, writes it to the pump and refreshes at once, unless access management holds the lock.
 * The constructor sets up all parameters before it registers for key events.
 */
#include "KL_KeyLockHandler.h"

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "INavigationSeam.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlReader.h"

namespace Hmi {
namespace Service {
namespace KeyLockHandling {

using Core::Application::Application;
using Core::Application::Event;
using FailureHandling::FailureHandler;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterPoller;
using ParameterService::ParameterRegistry;
using ResourceHandling::UidlReader;

namespace {

// The parameter the UIDL names for the key; not valid when it names none.
Parameter defaultParameter(UIDL::UIDLKey_enum key)
{
    // Callers detect a missing UIDL entry by calling isValid on the default-constructed Parameter
    // returned below.
    uint32_t id = 0;
    if (!UidlReader::getInstance().getDefaultParameterId(key, id)) {
        return Parameter();
    }
    return ParameterFactory::createParameter(id);
}

} // namespace

KeyLockHandler& KeyLockHandler::getInstance()
{
    // The lambda runs once, as the static's initializer, so setWorkAsSingelton is applied before
    // any caller gets the reference.
    static KeyLockHandler* instance = [] {
        KeyLockHandler* handler = new KeyLockHandler();
        handler->setWorkAsSingelton(true);
        return handler;
    }();
    return *instance;
}

// Works as a singleton only as getInstance()'s: a test's own handler withdraws its
// registrations when it ends.
KeyLockHandler::KeyLockHandler()
{
    setUpPumpLock();
    setUpUserLock();
    setUpDoublePump();
    Application::getInstance().registerEventReceiver(this, Event::KeyReleaseEvent);
    Application::getInstance().registerEventReceiver(this, Event::KeyLockEvent);
}

void KeyLockHandler::setUpPumpLock()
{
    pumpKeyLockParameter = defaultParameter(UIDL::KeyAccessmanagementRestrictionMode);
    if (!pumpKeyLockParameter.isValid()) {
        FailureHandler::reportFailure(HMI_PARAM_ACCESS_MODE_KEYLOCK_INVALID, LevelError);
        return;
    }
    registerParameterConsumer(pumpKeyLockParameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    registerForParameterPolling(pumpKeyLockParameter, ParameterPoller::PollingTime1S);
}

// Read once; afterwards it follows the handler's own writes and their answers.
void KeyLockHandler::setUpUserLock()
{
    userKeyLockParameter = defaultParameter(UIDL::KeyHmiKeylock);
    if (!userKeyLockParameter.isValid()) {
        FailureHandler::reportFailure(HMI_PARAM_HMI_KEYLOCK_INVALID, LevelError);
        return;
    }
    registerParameterConsumer(userKeyLockParameter, ParameterRegistry::ReadRequestsOnly,
                              ParameterRegistry::AllReceiveModes);
    ParameterService::ParameterService::getInstance().requestParameter(userKeyLockParameter, true);
}

void KeyLockHandler::setUpDoublePump()
{
    doublePumpPairingRoleParameter = defaultParameter(UIDL::KeyDoublepumpRole);
    doublePumpPairingStateParameter = defaultParameter(UIDL::KeyDoublepumpPairingState);
    if (!doublePumpPairingRoleParameter.isValid()) {
        FailureHandler::reportFailure(HMI_PARAM_HMI_KEYLOCK_INVALID, LevelError);
    }
    for (Parameter* parameter : {&doublePumpPairingRoleParameter, &doublePumpPairingStateParameter}) {
        if (parameter->isValid()) {
            registerParameterConsumer(*parameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
            registerForParameterPolling(*parameter, ParameterPoller::PollingTime1S);
            ParameterService::ParameterService::getInstance().requestParameter(*parameter, true);
        }
    }
}

// While access management restricts operation the user lock cannot change; the key
// is consumed all the same.
void KeyLockHandler::event(Event& event)
{
    // A KeyLockEvent always counts, but a KeyReleaseEvent counts only for the lock key; any other
    // key returns without being accepted.
    const bool lockKey = event.getType() == Event::KeyLockEvent ||
        (event.getType() == Event::KeyReleaseEvent && event.keyEventData.keyType == Event::KeyEventData::KeyLock);
    if (!lockKey) {
        return;
    }
    event.accept();
    if (isPumpLocked()) {
        return;
    }
    // Refreshing right after the toggle uses the locally flipped value, so the navigation changes
    // without waiting for the pump. When the pump's answer brings the same value, takeIfChanged
    // reports no change.
    toggleUserKeyLockState();
    refreshLockState();
}

void KeyLockHandler::dataReceived(const Parameter& parameter)
{
    if (!parameter.isValid()) {
        return;
    }
    bool changed = false;
    // The first matching parameter wins. The pump and user lock copies change only through
    // takeIfChanged, so a poll that returns the known value triggers no refresh. A double-pump
    // answer always refreshes, but refreshLockState still notifies only when the combined state
    // flips.
    if (pumpKeyLockParameter.isValid() && parameter.compare(pumpKeyLockParameter)) {
        changed = takeIfChanged(pumpKeyLockParameter, parameter);
    } else if (userKeyLockParameter.isValid() && parameter.compare(userKeyLockParameter)) {
        changed = takeIfChanged(userKeyLockParameter, parameter);
    } else if (doublePumpPairingRoleParameter.isValid() && parameter.compare(doublePumpPairingRoleParameter)) {
        doublePumpPairingRoleParameter.setValue(parameter.getValue());
        changed = true;
    } else if (doublePumpPairingStateParameter.isValid() && parameter.compare(doublePumpPairingStateParameter)) {
        doublePumpPairingStateParameter.setValue(parameter.getValue());
        changed = true;
    }
    if (changed) {
        refreshLockState();
    }
}

void KeyLockHandler::toggleUserKeyLockState()
{
    // Example: a stored false becomes true. The local copy changes before the write, so
    // refreshLockState sees the new value immediately.
    Core::Container::DataContainer value = userKeyLockParameter.getValue();
    value = !value.asBool();
    userKeyLockParameter.setValue(value);
    ParameterService::ParameterService::getInstance().setParameter(userKeyLockParameter, true);
}

void KeyLockHandler::refreshLockState()
{
    // The double-pump lock needs role value 2 together with pairing state value 1; any other pair
    // of values leaves this source unlocked.
    const bool doublePumpLock = doublePumpPairingRoleParameter.getValue().asUInt() == 2 &&
        doublePumpPairingStateParameter.getValue().asUInt() == 1;
    const bool lock = doublePumpLock || userKeyLockParameter.getValue().asBool() || isPumpLocked();
    // Example: user lock false, pump value 0, role 2 and state 1 give lock true. If
    // globalLockState was false, the navigation gets activateLock(true, true). Later polls with
    // the same values return here without another call. The second argument passes on whether the
    // double pump is part of the lock.
    if (lock == globalLockState) {
        return;
    }
    globalLockState = lock;
    App::INavigationSeam::get().activateLock(lock, doublePumpLock);
}

bool KeyLockHandler::takeIfChanged(Parameter& stored, const Parameter& answer)
{
    // When the values are equal, the stored copy stays untouched and no change is reported.
    if (answer.getValue() == stored.getValue()) {
        return false;
    }
    stored.setValue(answer.getValue());
    return true;
}

bool KeyLockHandler::isPumpLocked() const
{
    // Only value 1 counts as locked; any other value, 0 included, means access management does not
    // lock.
    return pumpKeyLockParameter.getValue().asUInt() == 1;
}

} // namespace KeyLockHandling
} // namespace Service
} // namespace Hmi

/*
 * Collects failures raised inside the HMI and records from an external unit into two lists, errors
 * and warnings, and announces each change as an application event. Static entry points log and
 * forward to whichever sink is installed, and internal reports and removals made off the event
 * task are re-posted as FailureInputEvent and finished in event(). The lists and status are
 * guarded by a mutex shared with the readers. Fatal types skip the lists, set the fatal flag, show
 * the static error screen, wait and print a halt banner, and later reports and external records
 * are dropped. Being operational gates the announcements and drives the subscription parameter,
 * and realCollaborators supplies the platform versions of the calls the handler makes.
 */
#include "FH_FailureHandler.h"

#include "APP_Application.h"
#include "FH_StaticErrorScreen.h"
#include "HAL.h"
#include "INavigationSeam.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlReader.h"
#include "RTOS.h"

#include <cassert>
#include <cstdio>

namespace Hmi {
namespace Service {
namespace FailureHandling {

using Core::Application::Application;
using Core::Application::ApplicationNotifier;
using Core::Application::Event;

namespace {

// Null until setSink runs, and while it is null reportFailure and removeFailure only log. It is
// atomic so that any thread may report while a sink is installed.
std::atomic<FailureHandler::Sink*> installedSink{nullptr};

const char* const HALT_BANNER = "\n\n--------------------------------\n HMI HALTED \n-----------------------------\n";

// Only these two types take the fatal path in report; an undefined type still goes to the lists.
bool isFatalType(FailureEntry::FailureType_enum type)
{
    return type == FailureEntry::FailureTypeFatalError || type == FailureEntry::FailureTypeFatalFileError;
}

// The parameter is created pending, and only a value set through the container
// clears that: a native write would leave it pending, and the service would refuse
// the write.
bool writeSubscriptionParameter(unsigned value)
{
    uint32_t id = 0;
    if (!ResourceHandling::UidlReader::getInstance().getDefaultParameterId(UIDL::KeyFailureServiceSubscription, id)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to get subscription parameter from uidl; Failure Handling not operational");
        return false;
    }
    ParameterService::Parameter parameter = ParameterService::ParameterFactory::createParameter(id);
    if (!parameter.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Invalid uidl parameter for failure subscription; Failure Handling not operational");
        return false;
    }
    Core::Container::DataContainer content(Core::Container::DataContainer::UInt32);
    content.setNativeUInt(value);
    parameter.setValue(content);
    if (!ParameterService::ParameterService::getInstance().setParameter(parameter, true)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Can not write subscription parameter; Failure Handling not operational");
        return false;
    }
    return true;
}

} // namespace

void FailureHandler::reportFailure(FailureIdConstants id, Level_enum level)
{
    HMI_LOG(LOG_LEVEL_INFO, "Failure reported: %s (%u), level %d", getFailureName(id), static_cast<unsigned>(id),
            static_cast<int>(level));
    if (Sink* sink = installedSink.load()) {
        sink->reportFailure(id, level);
    }
}

void FailureHandler::removeFailure(FailureIdConstants id)
{
    HMI_LOG(LOG_LEVEL_INFO, "Failure removed: %s (%u)", getFailureName(id), static_cast<unsigned>(id));
    if (Sink* sink = installedSink.load()) {
        sink->removeFailure(id);
    }
}

// External records bypass the sink and go straight to the singleton, on the calling thread.
void FailureHandler::scuFailureReport(const ExternalFailureInputData& data)
{
    getInstance().handleScuRecord(data);
}

void FailureHandler::setSink(Sink* sink)
{
    installedSink.store(sink);
}

// Linear search in which the first matching id wins; an id missing from the map gets a fixed
// placeholder, so the log formats always receive a string.
const char* FailureHandler::getFailureName(FailureIdConstants id)
{
    for (size_t i = 0; i < FAILURE_MAP_SIZE; ++i) {
        if (FAILURE_MAP[i].id == id) {
            return FAILURE_MAP[i].name;
        }
    }
    return "unknown failure id";
}

FailureHandler::Collaborators FailureHandler::realCollaborators()
{
    Collaborators real;
    // Each member wraps one platform call; postEvent uses the receiver-less overload when given a
    // null receiver, which is how handleFailureUpdate posts its announcements.
    real.isEventTask = [] { return Application::getInstance().isEventTask(); };
    real.showErrorScreen = StaticErrorScreen::showGeneralErrorScreen;
    real.hideErrorScreen = StaticErrorScreen::hideErrorScreen;
    real.delay = [](int milliseconds) { OS_Delay(milliseconds); };
    real.writeSubscription = writeSubscriptionParameter;
    real.postEvent = [](ApplicationNotifier* receiver, const Event& event) {
        if (receiver != nullptr) {
            Application::getInstance().postEvent(receiver, event);
        } else {
            Application::getInstance().postEvent(event);
        }
    };
    return real;
}

// Never destroyed: it deregisters from the application, which a static of its own
// could outlive.
FailureHandler& FailureHandler::getInstance()
{
    static FailureHandler* instance = new FailureHandler;
    return *instance;
}

void FailureHandler::callbackCanConnectionError(BSP_CanErrors* error)
{
    // Bus-off and system controller offline raise the same error, and returning to no error
    // removes it together with the parameter request failure. Any other code only trips the
    // assert, and only in builds with asserts enabled.
    switch (*error) {
    case BSP_CAN_BUS_OFF:
    case BSP_CAN_SYSCTRL_OFFLINE:
        reportFailure(HMI_CAN_CONNECTION_LOST, LevelError);
        break;
    case BSP_CAN_NO_ERROR:
        removeFailure(HMI_CAN_CONNECTION_LOST);
        removeFailure(HMI_CONTROL_FUNCTION_PARAMETER_REQUEST_FAILED);
        break;
    default:
        assert(false);
    }
}

// The sink is built with a reference to this handler and asSink hands out its address; the handler
// starts not operational and outside fatal handling.
FailureHandler::FailureHandler(Collaborators collaborators)
    : collaborators(std::move(collaborators)), sink(*this), currentStatus(StatusOk), flagOperational(false),
      flagExecuteFatalErrorHandling(false)
{}

FailureHandler::~FailureHandler() = default;

FailureHandler::Sink* FailureHandler::asSink()
{
    return &sink;
}

// Off the event task the report becomes a FailureInputEvent posted to this handler and handled
// later in event(). The fatal flag is checked again in reportOnTask because it may have been set
// in the meantime.
void FailureHandler::handleReport(FailureIdConstants id, Level_enum level)
{
    if (flagExecuteFatalErrorHandling) {
        return;
    }
    if (!collaborators.isEventTask()) {
        postFailureInput(id, level, false);
        return;
    }
    reportOnTask(id, level);
}

// Removals ignore the fatal flag. A removal is a cleared entry with undefined level, so its type
// is Undefined and removeFailureEntry searches both lists.
void FailureHandler::handleRemoval(FailureIdConstants id)
{
    if (!collaborators.isEventTask()) {
        postFailureInput(id, LevelUndefined, true);
        return;
    }
    report(FailureEntry(id, LevelUndefined, FailureEntry::FailureStatusCleared));
}

// An entry that isEmpty reports as empty is logged and dropped. Otherwise it is filed directly on
// the calling thread, without the task check or the navigation that internal reports get.
void FailureHandler::handleScuRecord(const ExternalFailureInputData& data)
{
    if (flagExecuteFatalErrorHandling) {
        return;
    }
    const FailureEntry entry(data);
    if (entry.isEmpty()) {
        HMI_LOG(LOG_LEVEL_ERROR, "External failure input data is empty! Failure Id: %u",
                static_cast<unsigned>(data.failureId));
        return;
    }
    report(entry);
}

// Runs the on-task branch itself: going through handleReport again would post the
// event once more whenever the dispatching thread is not "AppTask" (processEvents()
// on the main thread), for ever.
void FailureHandler::event(Event& event)
{
    if (event.getType() != Event::FailureInputEvent) {
        return;
    }
    const Event::FailureInputEventData& input = event.failureInputEventData;
    const FailureIdConstants id = static_cast<FailureIdConstants>(input.id);
    if (input.failureReject) {
        report(FailureEntry(id, LevelUndefined, FailureEntry::FailureStatusCleared));
    } else {
        reportOnTask(id, static_cast<Level_enum>(input.failureLevel));
    }
}

// The level travels as uint32_t and reject marks a removal; event() casts both back and picks the
// matching branch.
void FailureHandler::postFailureInput(FailureIdConstants id, Level_enum level, bool reject)
{
    Event event(Event::FailureInputEvent);
    event.failureInputEventData.failureLevel = static_cast<uint32_t>(level);
    event.failureInputEventData.id = id;
    event.failureInputEventData.failureReject = reject;
    collaborators.postEvent(this, event);
}

// Every pending internal report first navigates to the last menu and only then files the entry.
void FailureHandler::reportOnTask(FailureIdConstants id, Level_enum level)
{
    if (flagExecuteFatalErrorHandling) {
        return;
    }
    App::INavigationSeam::get().navigateToLastMenu(true);
    report(FailureEntry(id, level, FailureEntry::FailureStatusPending));
}

// A fatal entry sets the status under the lock but calls handleFatalError outside it, so the
// screen, the delay and the banner do not hold the mutex. Other entries are removed when cleared
// and inserted otherwise, and only an actual list change is announced.
void FailureHandler::report(const FailureEntry& entry)
{
    if (isFatalType(entry.getType())) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            currentStatus = StatusFatalError;
        }
        handleFatalError(entry.getId());
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    const bool changed =
        entry.getStatus() == FailureEntry::FailureStatusCleared ? removeFailureEntry(entry) : insertFailure(entry);
    if (changed) {
        handleFailureUpdate(entry);
    }
}

// Under the mutex.
bool FailureHandler::insertFailure(const FailureEntry& entry)
{
    // Every type that is not a warning goes to the error list.
    const bool warning = entry.getType() == FailureEntry::FailureTypeWarning;
    EntryList& list = warning ? warningEntryList : errorEntryList;
    bool& fullLogged = warning ? warningListFullLogged : errorListFullLogged;
    // The flag is reset whenever the list has room, so the next overflow is logged once more.
    if (list.size() < MAX_ENTRIES_PER_LIST) {
        fullLogged = false;
    }
    // Entries are keyed by id plus location. An existing entry with the same or a newer timestamp
    // wins and nothing changes; an older one is erased and the new one is placed again by time,
    // even when the list is full.
    const int present = getListIndexToFailureId(list, {entry.getId(), entry.getLocation()});
    if (present >= 0) {
        if (list[static_cast<size_t>(present)].getTimestamp() >= entry.getTimestamp()) {
            return false;
        }
        list.erase(list.begin() + present);
    } else if (list.size() >= MAX_ENTRIES_PER_LIST) {
        if (!fullLogged) {
            HMI_LOG(LOG_LEVEL_WARNING, "Failure list full: %u %s kept, new ones dropped until one is removed",
                    static_cast<unsigned>(list.size()), warning ? "warnings" : "errors");
            fullLogged = true;
        }
        return false;
    }
    // Lists stay in descending timestamp order, and a new entry goes after every entry with an
    // equal or newer timestamp. Example: with timestamps 30, 20, 20, 10, a new 20 gets position 3,
    // before the 10; a new 5 gets position 4, an append, which is logged as APPENDED_INDEX instead
    // of its index.
    size_t position = 0;
    while (position < list.size() && list[position].getTimestamp() >= entry.getTimestamp()) {
        ++position;
    }
    const bool appended = position == list.size();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), entry);
    HMI_LOG(LOG_LEVEL_INFO, "New failure inserted at index position: %u",
            appended ? static_cast<unsigned>(APPENDED_INDEX) : static_cast<unsigned>(position));
    return true;
}

// Under the mutex.
bool FailureHandler::removeFailureEntry(const FailureEntry& entry)
{
    // Any other type, including the Undefined of every removal built from an id alone, tries both
    // lists, errors first. Both calls always run, so a match is removed from each list.
    switch (entry.getType()) {
    case FailureEntry::FailureTypeWarning:
        return removeFailureFromWorkingList(warningEntryList, entry);
    case FailureEntry::FailureTypeError:
        return removeFailureFromWorkingList(errorEntryList, entry);
    default: {
        const bool fromErrors = removeFailureFromWorkingList(errorEntryList, entry);
        const bool fromWarnings = removeFailureFromWorkingList(warningEntryList, entry);
        return fromErrors || fromWarnings;
    }
    }
}

bool FailureHandler::removeFailureFromWorkingList(EntryList& list, const FailureEntry& entry)
{
    const int index = getListIndexToFailureId(list, {entry.getId(), entry.getLocation()});
    if (index < 0) {
        return false;
    }
    list.erase(list.begin() + index);
    return true;
}

// Returns the first index whose id and location both match, or -1; callers treat a negative result
// as absent.
int FailureHandler::getListIndexToFailureId(const EntryList& list, const FailureInfo& info)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (FailureInfo{list[i].getId(), list[i].getLocation()} == info) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An out-of-range index gives a default entry, which is undefined and not valid, instead of
// failing.
FailureEntry FailureHandler::entryAt(const EntryList& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        return FailureEntry();
    }
    return list[static_cast<size_t>(index)];
}

// Under the mutex, so that the queue holds the announcements in the order of the
// list changes even when two threads file at once; posting never blocks.
void FailureHandler::handleFailureUpdate(const FailureEntry& entry)
{
    // The status follows the error list only, so warnings alone still give StatusOk. It is updated
    // even when not operational, but no event is posted then.
    currentStatus = errorEntryList.empty() ? StatusOk : StatusError;
    if (!flagOperational) {
        return;
    }
    const bool cleared = entry.getStatus() == FailureEntry::FailureStatusCleared;
    Event event(Event::FailureEvent);
    Event::FailureEventData& data = event.failureEventData;
    // Anything that is not a warning is announced as an error. A removal built from an id alone
    // has type Undefined, so it is announced as ErrorRejected whichever list it left.
    if (entry.getType() == FailureEntry::FailureTypeWarning) {
        data.type = cleared ? Event::FailureEventData::WarningRejected : Event::FailureEventData::NewWarning;
    } else {
        data.type = cleared ? Event::FailureEventData::ErrorRejected : Event::FailureEventData::NewError;
    }
    data.issueId = entry.getId();
    data.location = static_cast<uint8_t>(entry.getLocation());
    data.hasFailures = !errorEntryList.empty();
    data.hasWarnings = !warningEntryList.empty();
    collaborators.postEvent(nullptr, event);
}

// The flag is set first so that reports arriving during the screen and the delay are dropped;
// after this it is never reset.
void FailureHandler::handleFatalError(uint32_t id)
{
    flagExecuteFatalErrorHandling = true;
    collaborators.showErrorScreen(id);
    collaborators.delay(FATAL_ERROR_DELAY_MS);
    haltHmi();
}

// Flushes right away so that the banner is written out without waiting for the stream's buffer.
void FailureHandler::haltHmi()
{
    std::fputs(HALT_BANNER, stdout);
    std::fflush(stdout);
}

bool FailureHandler::isOperational() const
{
    return flagOperational;
}

// Switching off unsubscribes and then clears, so the one cleared event is still posted while the
// flag is true. Switching on sets the flag before subscribing, so the replay can post: the newest
// error, or else the newest warning, is announced again. Setting the same value again does
// nothing.
void FailureHandler::setOperational(bool on)
{
    const bool wasOperational = flagOperational;
    if (wasOperational && !on) {
        unsubscribeForFailures();
        clear();
    }
    flagOperational = on;
    if (!wasOperational && on) {
        subscribeForFailures();
        std::lock_guard<std::mutex> lock(mutex);
        if (!errorEntryList.empty()) {
            handleFailureUpdate(errorEntryList.front());
        } else if (!warningEntryList.empty()) {
            handleFailureUpdate(warningEntryList.front());
        }
    }
}

bool FailureHandler::isFatalErrorHandlingActive() const
{
    return flagExecuteFatalErrorHandling;
}

bool FailureHandler::hasErrors() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return !errorEntryList.empty();
}

bool FailureHandler::hasWarnings() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return !warningEntryList.empty();
}

unsigned FailureHandler::getNumOfErrors() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<unsigned>(errorEntryList.size());
}

unsigned FailureHandler::getNumOfWarnings() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<unsigned>(warningEntryList.size());
}

FailureEntry FailureHandler::getErrorAt(int index) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return entryAt(errorEntryList, index);
}

FailureEntry FailureHandler::getWarningAt(int index) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return entryAt(warningEntryList, index);
}

int FailureHandler::getIndexOfError(const FailureInfo& info) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return getListIndexToFailureId(errorEntryList, info);
}

int FailureHandler::getIndexOfWarning(const FailureInfo& info) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return getListIndexToFailureId(warningEntryList, info);
}

FailureHandler::HandlerStatus_enum FailureHandler::getFailureStatusOfHandler() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return currentStatus;
}

// Also hides the static error screen, although the fatal state itself is never left.
void FailureHandler::clear()
{
    // A single cleared event stands for the whole wipe; its type is error when any error was
    // present, else warning. The screen is hidden outside the lock, and only when something was
    // removed.
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const bool hadErrors = !errorEntryList.empty();
        const bool hadWarnings = !warningEntryList.empty();
        errorEntryList.clear();
        warningEntryList.clear();
        currentStatus = StatusOk;
        removed = hadErrors || hadWarnings;
        if (removed) {
            FailureEntry cleared;
            cleared.setStatus(FailureEntry::FailureStatusCleared);
            cleared.setType(hadErrors ? FailureEntry::FailureTypeError : FailureEntry::FailureTypeWarning);
            handleFailureUpdate(cleared);
        }
    }
    if (removed) {
        collaborators.hideErrorScreen();
    }
}

void FailureHandler::logFailureInsert(FailureEntry::FailureType_enum type)
{
    if (isFatalType(type)) {
        HMI_LOG(LOG_LEVEL_WARNING, "New fatal failure inserted.");
    } else if (type == FailureEntry::FailureTypeUndefined) {
        HMI_LOG(LOG_LEVEL_WARNING, "New undefined failure inserted.");
    }
}

void FailureHandler::restartHMI()
{
    HAL_ResetReasons_SoftwareReset();
}

// A value of 1 subscribes and 0 unsubscribes, both through the parameter written by
// writeSubscriptionParameter.
void FailureHandler::subscribeForFailures()
{
    setSubscribeParameter(1);
}

void FailureHandler::unsubscribeForFailures()
{
    setSubscribeParameter(0);
}

// The reason is logged by the write; a handler that cannot subscribe shows no pump
// failures, which the device treats as fatal. The report takes the usual road, so
// it reaches whatever sink is installed (a recorder in other components' tests).
void FailureHandler::setSubscribeParameter(unsigned value)
{
    if (!collaborators.writeSubscription(value)) {
        reportFailure(HMI_FAILURE_SUBSCRIPTION_ERROR, LevelFatalError);
    }
}

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

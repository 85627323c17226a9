/*
 * Runs the HMI's single event loop on its own kernel task. Posters on any thread copy an event,
 * with an optional receiver, into a fixed kernel queue. The task takes the events one at a time
 * and hands each to the addressed receiver, the navigation service, the window manager or the
 * receivers registered for its type. The window manager, navigation service and initializer are
 * set on the singleton before exec starts the task, which runs the initializer once and then loops
 * forever. Events of destroyed receivers stay queued and are filtered out by a countdown list as
 * they are taken.
 */
#include "APP_Application.h"

#include "HAL.h"
#include "LogManager.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Application {

// Static storage for the queue and the task stack, so neither is allocated at run time.
char Application::eventQueueMemory[Application::eventQueueMemorySize];
char Application::applicationTaskStack[Application::applicationTaskStackSize];
// Atomic, so a hook set from another thread reaches the loop whole.
std::atomic<Application::IdleHook> Application::idleHook{nullptr};

namespace {

constexpr OS_PRIO applicationTaskPriority = 150;
constexpr unsigned int applicationTaskTimeSlice = 2;
// Watchdog timeout registered around each single dispatch.
constexpr unsigned int sysMonTimeoutMs = 5000;

} // namespace

// Nothing here may log: the first log line builds the command processor, which
// registers itself with this object.
Application::Application()
    : taskRunning(false), wm(nullptr), ns(nullptr), applicationInitializer(nullptr), flagInitializationDone(false),
      keyReleaseEventCounter(0), eventTaskStandIn(std::thread::id())
{
    // The task control block starts zeroed until exec hands it to the kernel.
    std::memset(static_cast<void*>(&applicationTask), 0, sizeof(applicationTask));
    // From here on posts are queued, even before exec starts the task that takes them.
    eventQueue.init(eventQueueMemory, eventQueueMemorySize);
}

Application::EventTaskScope::EventTaskScope(Application& application) : application(application)
{
    assert(!application.taskRunning && "the event task runs already");
    std::thread::id none;
    // Swaps the empty id for this thread's id, so at most one scope exists at a time. While it
    // lives, isEventTask is true on this thread.
    const bool entered = application.eventTaskStandIn.compare_exchange_strong(none, std::this_thread::get_id());
    assert(entered && "an event-task scope is held already");
    (void)entered;
}

Application::EventTaskScope::~EventTaskScope()
{
    // Back to the empty id, so a later scope can be entered.
    application.eventTaskStandIn.store(std::thread::id());
}

// Assignment changes nothing, so the singleton's state is never overwritten.
Application& Application::operator=(const Application&)
{
    return *this;
}

Application::~Application()
{
    // Deletes an initializer the task never took. The exchange ensures only one of the task and
    // the destructor deletes it.
    delete applicationInitializer.exchange(nullptr);
}

Application& Application::getInstance()
{
    // Built on first call; the constructor must stay free of logging, as noted above.
    static Application instance;
    return instance;
}

void Application::setIdleHook(IdleHook hook)
{
    idleHook = hook;
}

void Application::setApplicationInitializer(IApplicationInitializer* initializer)
{
    // The application takes ownership: the task or the destructor deletes it.
    applicationInitializer = initializer;
}

void Application::setWindowManager(IWindowManager* windowManager)
{
    wm = windowManager;
}

IWindowManager* Application::getWindowManager() const
{
    return wm;
}

void Application::setNavigationService(INavigationService* navigationService)
{
    ns = navigationService;
}

namespace {
// Set once the task exists; read from any thread.
std::atomic<const OS_TASK*> startedApplicationTask{nullptr};
} // namespace

// True before exec creates the task, and afterwards only on the application task itself.
bool Application::mayUseApplicationTaskState()
{
    const OS_TASK* task = startedApplicationTask.load();
    return task == nullptr || OS_GetTaskID() == task;
}

void Application::exec()
{
    // A second call leaves the running task alone.
    if (taskRunning) {
        return;
    }
    OS_CreateTask_DP(&applicationTask, "AppTask", applicationTaskPriority, staticTaskCallback, applicationTaskStack,
                     applicationTaskStackSize, applicationTaskTimeSlice);
    taskRunning = true;
    // Published only after creation, so mayUseApplicationTaskState never sees a half-made task.
    startedApplicationTask.store(&applicationTask);
}

void Application::staticTaskCallback()
{
    getInstance().taskCallback();
}

void Application::taskCallback()
{
    // The exchange claims the initializer once, then it is deleted after use.
    IApplicationInitializer* initializer = applicationInitializer.exchange(nullptr);
    if (initializer != nullptr) {
        // Its result decides whether the loop ever runs. Without an initializer the flag stays
        // false and the task ends.
        flagInitializationDone = initializer->initApplication();
        delete initializer;
    }
    HMI_LOG(LOG_LEVEL_INFO, "Application initialization complete");
    if (!flagInitializationDone) {
        OS_TerminateTask();
        return;
    }
    for (;;) {
        processNextEvent();
    }
}

void Application::postEvent(const Event& event)
{
    postEvent(nullptr, event);
}

// A null receiver means the event is dispatched by its type.
void Application::postEvent(ApplicationNotifier* receiver, const Event& event)
{
    QueueEvent queueEvent;
    queueEvent.receiver = receiver;
    queueEvent.event = event;
    addEvent(queueEvent);
}

// Reserves one of the key-release places atomically, so that posters on several
// threads can never queue more than the limit together.
bool Application::reserveKeyRelease()
{
    // If the compare-exchange fails, waiting is reloaded with the current count and the check runs
    // again. When two threads race for the last free place, one increments and the other then sees
    // the limit and returns false.
    unsigned int waiting = keyReleaseEventCounter.load();
    do {
        if (waiting >= MAX_KEYRELEASEEVENT_COUNT) {
            return false;
        }
    } while (!keyReleaseEventCounter.compare_exchange_weak(waiting, waiting + 1));
    return true;
}

void Application::addEvent(const QueueEvent& queueEvent)
{
    const bool isKeyRelease = queueEvent.event.getType() == Event::KeyReleaseEvent;
    // A key release beyond the limit is dropped without logging.
    if (isKeyRelease && !reserveKeyRelease()) {
        return;
    }
    if (!eventQueue.put(queueEvent)) {
        if (isKeyRelease) {
            // Gives back the place reserved above, because the event never entered the queue.
            --keyReleaseEventCounter;
        }
        HMI_LOG(LOG_LEVEL_ERROR, "Application Event Queue is full");
    }
}

bool Application::takeEvent(QueueEvent& queueEvent)
{
    return takeNext(queueEvent, true);
}

// Every key release taken lowers the count, including ones then discarded, so the count matches
// what is still queued.
bool Application::takeNext(QueueEvent& queueEvent, bool wait)
{
    for (;;) {
        const bool taken = wait ? eventQueue.takeBlocking(queueEvent) : eventQueue.take(queueEvent);
        if (!taken) {
            return false;
        }
        if (queueEvent.event.getType() == Event::KeyReleaseEvent) {
            --keyReleaseEventCounter;
        }
        // An event for a destroyed receiver is skipped and the next one is taken.
        if (!belongsToDeletedReceiver(queueEvent)) {
            return true;
        }
    }
}

// Every entry counts down the elements that were queued when its receiver was
// destroyed; among those, the ones addressed to it are dropped.
bool Application::belongsToDeletedReceiver(const QueueEvent& queueEvent)
{
    // For example, a receiver destroyed with 3 events queued gives the entry (receiver, 3). The
    // next three takes each count it down; those addressed to it are dropped, and at 0 the entry
    // goes. Events posted after the destruction are not part of the countdown.
    std::lock_guard<std::mutex> lock(registryLock);
    bool discard = false;
    for (auto it = deletedReceiverList.begin(); it != deletedReceiverList.end();) {
        // A null entry never matches, so unaddressed events are never dropped here.
        if (it->first != nullptr && it->first == queueEvent.receiver) {
            discard = true;
        }
        if (--it->second == 0) {
            it = deletedReceiverList.erase(it);
        } else {
            ++it;
        }
    }
    return discard;
}

void Application::removeEvents(ApplicationNotifier* receiver)
{
    std::lock_guard<std::mutex> lock(registryLock);
    // A snapshot: only events already queued at this moment are checked against the receiver.
    const unsigned int queued = eventQueue.size();
    if (queued > 0) {
        deletedReceiverList.emplace_back(receiver, queued);
    }
}

void Application::registerEventReceiver(ApplicationNotifier* receiver, const Event::Type_enum& type)
{
    std::lock_guard<std::mutex> lock(registryLock);
    // A multimap, so registering the same pair twice delivers the event twice unless the first
    // call accepts it.
    eventReceiverMap.emplace(type, receiver);
}

void Application::deregisterEventReceiver(ApplicationNotifier* receiver)
{
    std::lock_guard<std::mutex> lock(registryLock);
    // Removes the receiver under every type it registered for.
    for (auto it = eventReceiverMap.begin(); it != eventReceiverMap.end();) {
        if (it->second == receiver) {
            it = eventReceiverMap.erase(it);
        } else {
            ++it;
        }
    }
}

void Application::eventReceiverDeleted(ApplicationNotifier* receiver)
{
    // Withdrawn from the registry first, so no broadcast reaches it while its queued events are
    // marked.
    deregisterEventReceiver(receiver);
    removeEvents(receiver);
}

bool Application::isEventTask() const
{
    // True on the application task, or on the thread holding an EventTaskScope.
    return OS_GetTaskID() == &applicationTask || eventTaskStandIn.load() == std::this_thread::get_id();
}

bool Application::hasEvent()
{
    // Counts every queued event, including ones that will be discarded for destroyed receivers.
    return eventQueue.size() > 0;
}

void Application::processEvents()
{
    // Never waits: when the last queued events belong to a destroyed receiver the
    // queue turns out empty, and a blocking take would never return.
    QueueEvent queueEvent;
    while (takeNext(queueEvent, false)) {
        handleEvent(queueEvent);
    }
    if (IWindowManager* windowManager = wm) {
        windowManager->update();
    }
}

// Taken as the loop takes them, so the key-release count and the deleted receivers'
// countdowns stay right.
void Application::discardEvents()
{
    QueueEvent queueEvent;
    while (takeNext(queueEvent, false)) {
    }
}

void Application::processNextEvent()
{
    // The idle hook runs only when the queue is empty, right before the take that blocks.
    if (!hasEvent()) {
        if (IdleHook hook = idleHook) {
            hook();
        }
    }
    QueueEvent queueEvent;
    // takeEvent waits, so this returns only with an event or when the queue is not initialized.
    if (takeEvent(queueEvent)) {
        handleEvent(queueEvent);
    }
}

void Application::handleEvent(QueueEvent& queueEvent)
{
    // The watchdog is armed only while a single event is being dispatched.
    HAL_SysMon_Register(SYSMON_APPLICATION, sysMonTimeoutMs);
    dispatch(queueEvent);
    HAL_SysMon_Deregister(SYSMON_APPLICATION);
}

void Application::dispatch(QueueEvent& queueEvent)
{
    Event& event = queueEvent.event;
    IWindowManager* windowManager = wm;
    if (queueEvent.receiver != nullptr) {
        queueEvent.receiver->event(event);
        // An event sent to a named receiver always counts as accepted, so the window manager does
        // not get it as well.
        event.accept();
    } else if (event.getType() == Event::NavigationEvent) {
        // Without a navigation service the event stays unaccepted and goes to the window manager
        // below.
        if (INavigationService* navigation = ns) {
            navigation->navigationEvent(event);
            event.accept();
        }
    } else if (event.getType() == Event::RepaintEvent) {
        if (windowManager != nullptr) {
            windowManager->event(event);
            event.accept();
        }
    } else {
        dispatchToRegisteredReceivers(event);
    }
    // The window manager repaints after every event, handled or not.
    if (windowManager != nullptr) {
        if (!event.isAccepted()) {
            windowManager->event(event);
        }
        windowManager->update();
    }
}

// Walks a copy of the type's receivers, because a handler may register or withdraw
// receivers (a screen deletes itself); one withdrawn meanwhile is skipped, so a
// destroyed receiver is never called.
void Application::dispatchToRegisteredReceivers(Event& event)
{
    const Event::Type_enum type = event.getType();
    // Iterates a copy taken under the lock, so the lock is not held while handlers run.
    for (ApplicationNotifier* receiver : receiversOf(type)) {
        if (!isRegistered(receiver, type)) {
            continue;
        }
        receiver->event(event);
        // The first receiver that accepts ends delivery; registration order decides who is first.
        if (event.isAccepted()) {
            return;
        }
    }
}

std::vector<ApplicationNotifier*> Application::receiversOf(Event::Type_enum type)
{
    // Collects the receivers while locked and returns them; registrations made later do not appear
    // in the copy.
    std::lock_guard<std::mutex> lock(registryLock);
    std::vector<ApplicationNotifier*> receivers;
    const auto range = eventReceiverMap.equal_range(type);
    for (auto it = range.first; it != range.second; ++it) {
        receivers.push_back(it->second);
    }
    return receivers;
}

bool Application::isRegistered(ApplicationNotifier* receiver, Event::Type_enum type)
{
    std::lock_guard<std::mutex> lock(registryLock);
    const auto range = eventReceiverMap.equal_range(type);
    // Checked again just before each call, under a fresh lock.
    return std::any_of(range.first, range.second, [receiver](const auto& entry) { return entry.second == receiver; });
}

} // namespace Application
} // namespace Core
} // namespace Hmi

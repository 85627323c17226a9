#ifndef APP_APPLICATION_H
#define APP_APPLICATION_H

#include "APP_ApplicationNotifier.h"
#include "APP_IApplicationInitializer.h"
#include "APP_INavigationService.h"
#include "APP_IWindowManager.h"
#include "CO_Event.h"
#include "CO_StaticOsQueue.h"
#include "RTOS.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Simbra {
class TEST_APP_Application;
}

namespace Hmi {
namespace Core {
namespace Application {

// The HMI's event loop. Any thread posts; "AppTask" runs the initializer, then
// takes one event at a time and dispatches it, and owns all HMI state.
class Application
{
public:
    struct QueueEvent
    {
        ApplicationNotifier* receiver = nullptr; // null: dispatched by type
        Event event;
    };

    // What the loop calls whenever its queue is empty; the host installs it, so
    // the core never calls host code itself.
    using IdleHook = void (*)();

    static constexpr unsigned int eventQueueMemorySize = 6144;
    static constexpr unsigned int applicationTaskStackSize = 16384;
    static constexpr unsigned int MAX_KEYRELEASEEVENT_COUNT = 10;

    // The built-in unit tests run on the main thread before "AppTask" exists; while
    // a scope lasts, the thread that made it counts as the event task of the
    // application it names. One at a time, and only while the task has not started.
    class EventTaskScope
    {
    public:
        explicit EventTaskScope(Application& application);
        ~EventTaskScope();
        EventTaskScope(const EventTaskScope&) = delete;
        EventTaskScope& operator=(const EventTaskScope&) = delete;

    private:
        Application& application;
    };

    Application();
    Application(const Application&) = delete;
    // Copies nothing: every instance keeps its own queue and registry.
    Application& operator=(const Application&);
    virtual ~Application();

    static Application& getInstance();
    static void setIdleHook(IdleHook hook);

    // Takes ownership of the initializer; it is deleted after it has run.
    void setApplicationInitializer(IApplicationInitializer* initializer);
    void setWindowManager(IWindowManager* windowManager);
    IWindowManager* getWindowManager() const;
    void setNavigationService(INavigationService* navigationService);

    void exec();

    // Any thread; never block.
    void postEvent(const Event& event);
    void postEvent(ApplicationNotifier* receiver, const Event& event);

    void registerEventReceiver(ApplicationNotifier* receiver, const Event::Type_enum& type);
    void deregisterEventReceiver(ApplicationNotifier* receiver);
    void eventReceiverDeleted(ApplicationNotifier* receiver);

    bool isEventTask() const;
    // For the static buffers that only the application task may use: true on that task,
    // and while it does not run yet (start-up, tests without the loop).
    static bool mayUseApplicationTaskState();
    bool hasEvent();
    // Dispatches on the calling thread until the queue is empty, for the built-in
    // unit tests, which drive the loop without the task.
    void processEvents();
    // Drops every queued event undispatched; the end of the built-in unit tests, so
    // that what their cases left never reaches the HMI.
    void discardEvents();

private:
    friend class ::Simbra::TEST_APP_Application;
    friend class ApplicationTestPeer;

    using DeletedReceiver = std::pair<ApplicationNotifier*, unsigned int>;

    static void staticTaskCallback();
    void taskCallback();

    void addEvent(const QueueEvent& queueEvent);
    bool reserveKeyRelease();
    bool takeEvent(QueueEvent& queueEvent);
    bool takeNext(QueueEvent& queueEvent, bool wait);
    bool belongsToDeletedReceiver(const QueueEvent& queueEvent);
    void removeEvents(ApplicationNotifier* receiver);

    void processNextEvent();
    void handleEvent(QueueEvent& queueEvent);
    void dispatch(QueueEvent& queueEvent);
    void dispatchToRegisteredReceivers(Event& event);
    std::vector<ApplicationNotifier*> receiversOf(Event::Type_enum type);
    bool isRegistered(ApplicationNotifier* receiver, Event::Type_enum type);

    bool taskRunning;
    std::multimap<Event::Type_enum, ApplicationNotifier*> eventReceiverMap;
    std::atomic<IWindowManager*> wm;
    std::atomic<INavigationService*> ns;
    std::atomic<IApplicationInitializer*> applicationInitializer;
    bool flagInitializationDone;
    std::vector<DeletedReceiver> deletedReceiverList;
    Container::StaticOsQueue<QueueEvent> eventQueue;
    std::atomic<unsigned int> keyReleaseEventCounter;
    OS_TASK applicationTask;
    std::atomic<std::thread::id> eventTaskStandIn;
    // Guards the registry and the deleted-receiver list: receivers may be built
    // off the task (the command processor is built by the first log line).
    std::mutex registryLock;

    static char eventQueueMemory[eventQueueMemorySize];
    static char applicationTaskStack[applicationTaskStackSize];
    static std::atomic<IdleHook> idleHook;
};

} // namespace Application
} // namespace Core
} // namespace Hmi

#endif

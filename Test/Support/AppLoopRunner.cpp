#include "AppLoopRunner.h"

#include "APP_Application.h"
#include "RTOS.h"

#include <condition_variable>
#include <mutex>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;

namespace {

class AlwaysReady : public Hmi::Core::Application::IApplicationInitializer
{
public:
    bool initApplication() override { return true; }
};

// Counts the markers it has handled; a marker posted after other events is
// handled after them.
class Marker : public ApplicationNotifier
{
public:
    void event(Event&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++handled;
        changed.notify_all();
    }

    bool waitFor(unsigned long count, std::chrono::milliseconds deadline)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, deadline, [&] { return handled >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    unsigned long handled = 0;
    unsigned long posted = 0;
};

Marker& marker()
{
    static Marker instance;
    return instance;
}

} // namespace

void AppLoopRunner::start(Hmi::Core::Application::IWindowManager* windowManager)
{
    OS_InitHW();
    marker();
    Application& app = Application::getInstance();
    app.setWindowManager(windowManager);
    app.setApplicationInitializer(new AlwaysReady);
    app.exec();
    OS_StartASM();
}

bool AppLoopRunner::drain(std::chrono::milliseconds deadline)
{
    Marker& m = marker();
    unsigned long target;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        target = ++m.posted;
    }
    ApplicationNotifier::postEvent(&m, Event(Event::SignalEvent));
    return m.waitFor(target, deadline);
}

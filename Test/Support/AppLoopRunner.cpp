/*
 * Runs the Application event loop on a kernel task and lets test threads wait on it through two
 * process-wide notifiers. drain posts a marker event carrying no data and waits until the marker
 * has handled as many events as drains were posted, so everything queued before it has been
 * dispatched. runOnAppTask puts a job on BodyRunner's queue and posts one signal event for it;
 * each event pops the oldest job, runs it on the loop's task and flags it done for the waiting
 * thread. start must run first, and both notifiers are built there before the loop starts.
 */
#include "AppLoopRunner.h"

#include "APP_Application.h"
#include "RTOS.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;

namespace {

// Reports success at once, so application start-up has nothing to wait for.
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
    // Runs on the loop's task; the count is raised and waiters woken under the same mutex that
    // waitFor holds.
    void event(Event&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++handled;
        changed.notify_all();
    }

    // The predicate is checked under the lock before sleeping, so a marker handled before the wait
    // begins is not missed.
    bool waitFor(unsigned long count, std::chrono::milliseconds deadline)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, deadline, [&] { return handled >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    unsigned long handled = 0;
    // posted is only raised by drain and handled only by event; the n-th drain waits for handled
    // to reach n, so a second drain returns once two markers have been handled.
    unsigned long posted = 0;
};

Marker& marker()
{
    static Marker instance;
    return instance;
}

// Runs one posted body per event it receives, in posting order.
class BodyRunner : public ApplicationNotifier
{
public:
    // Shared between the waiting caller and the runner, so a caller that times out and returns
    // leaves the job alive until its body has run.
    struct Job
    {
        std::function<void()> body;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };

    void post(const std::shared_ptr<Job>& job)
    {
        {
            std::lock_guard<std::mutex> lock(queueLock);
            jobs.push_back(job);
        }
        ApplicationNotifier::postEvent(this, Event(Event::SignalEvent));
    }

    // One event is posted per job, so the queue is normally not empty here; an empty queue just
    // returns.
    void event(Event&) override
    {
        std::shared_ptr<Job> job;
        {
            std::lock_guard<std::mutex> lock(queueLock);
            if (jobs.empty()) {
                return;
            }
            job = jobs.front();
            jobs.pop_front();
        }
        // The body runs after queueLock is released, so it may post further jobs itself; done is
        // set under the job's own mutex so the waiter's predicate sees it.
        job->body();
        std::lock_guard<std::mutex> lock(job->mutex);
        job->done = true;
        job->finished.notify_all();
    }

private:
    std::mutex queueLock;
    std::deque<std::shared_ptr<Job>> jobs;
};

BodyRunner& bodyRunner()
{
    static BodyRunner instance;
    return instance;
}

} // namespace

void AppLoopRunner::start(Hmi::Core::Application::IWindowManager* windowManager)
{
    // Hardware is initialised and both notifiers constructed before exec, and exec comes before
    // OS_StartASM, so the loop's task and its receivers exist when the kernel starts.
    OS_InitHW();
    marker();
    bodyRunner();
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
        // Raised under the marker's mutex so two concurrent drains get distinct targets.
        target = ++m.posted;
    }
    ApplicationNotifier::postEvent(&m, Event(Event::SignalEvent));
    return m.waitFor(target, deadline);
}

bool AppLoopRunner::runOnAppTask(std::function<void()> body, std::chrono::milliseconds deadline)
{
    auto job = std::make_shared<BodyRunner::Job>();
    job->body = std::move(body);
    bodyRunner().post(job);
    std::unique_lock<std::mutex> lock(job->mutex);
    return job->finished.wait_for(lock, deadline, [&] { return job->done; });
}

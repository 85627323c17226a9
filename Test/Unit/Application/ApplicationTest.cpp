/*
 * Checks Application's event queue and its dispatch loop in two groups. The ApplicationQueue tests
 * build private instances and drive addEvent, takeEvent and removeEvents through
 * ApplicationTestPeer, with integer addresses as receivers, so no task is involved. The
 * ApplicationLoop tests use the singleton. They post events from the test thread and wait on
 * AppLoopRunner::drain, then read what the fakes logged. Receiver entries go into the fixture's
 * EventLog. Window-manager calls go into the process-wide RecordingWindowManager log, where an
 * update shows as NoEvent. Blocker holds AppTask inside a handler so that posts pile up in the
 * queue before any is handled.
 */
#include "APP_Application.h"

#include "AppLoopRunner.h"
#include "ApplicationTestSupport.h"
#include "LogCapture.h"
#include "RTOS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace Hmi {
namespace Core {
namespace Application {

// Reaches the queue internals that the built-in unit-test mode checks too.
class ApplicationTestPeer
{
public:
    // Keeps a reference, so the peer must not outlive the Application it wraps; the tests build it
    // on the stack right after the instance.
    explicit ApplicationTestPeer(Application& app) : app(app) {}

    // Turns an integer into a receiver pointer so queue order and removal can be checked by value;
    // 0 gives a null receiver, as the first take in AddTakeAndHasEvent shows.
    void add(uintptr_t receiver, Event::Type_enum type)
    {
        Application::QueueEvent e;
        e.receiver = reinterpret_cast<ApplicationNotifier*>(receiver);
        e.event = Event(type);
        app.addEvent(e);
    }
    bool take(Application::QueueEvent& e) { return app.takeEvent(e); }
    void removeEvents(uintptr_t receiver) { app.removeEvents(reinterpret_cast<ApplicationNotifier*>(receiver)); }
    unsigned int queued() { return app.eventQueue.size(); }
    // Each entry pairs a removed receiver with a count; in the removal test below the count for
    // 0x84 is 3, the number of events queued when it was removed.
    const std::vector<std::pair<ApplicationNotifier*, unsigned int>>& deleted() { return app.deletedReceiverList; }

private:
    Application& app;
};

} // namespace Application
} // namespace Core
} // namespace Hmi

namespace {

using namespace AppTest;
using Hmi::Core::Application::ApplicationTestPeer;
using Hmi::Core::Application::INavigationService;

// Bounds each polling loop below, so a timer callback or idle hook that never runs fails the test
// instead of hanging it.
constexpr auto deadline = std::chrono::seconds(10);

// ---- the queue of a private instance, without the task ---------------------------

TEST(ApplicationQueue, AddTakeAndHasEvent)
{
    Application app;
    ApplicationTestPeer peer(app);
    EXPECT_FALSE(app.hasEvent());
    peer.add(0, Event::TimerEvent);
    peer.add(0x42, Event::FailureEvent);
    EXPECT_TRUE(app.hasEvent());
    EXPECT_EQ(peer.queued(), 2u);

    // Events come out in the order they were added, with receiver and type unchanged.
    Application::QueueEvent taken;
    ASSERT_TRUE(peer.take(taken));
    EXPECT_EQ(taken.receiver, nullptr);
    EXPECT_EQ(taken.event.getType(), Event::TimerEvent);
    ASSERT_TRUE(peer.take(taken));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(taken.receiver), 0x42u);
    EXPECT_EQ(taken.event.getType(), Event::FailureEvent);
    EXPECT_FALSE(app.hasEvent());
}

TEST(ApplicationQueue, InstancesKeepTheirOwnQueues)
{
    Application first;
    Application second;
    // Copy-assigning one instance from another must not make them share a queue: an event added to
    // first afterwards leaves second empty.
    first = second;
    ApplicationTestPeer(first).add(0, Event::TimerEvent);
    EXPECT_TRUE(first.hasEvent());
    EXPECT_FALSE(second.hasEvent());
}

TEST(ApplicationQueue, DestroyedReceiversEventsAreDroppedAmongThoseQueuedAtTheTime)
{
    Application app;
    ApplicationTestPeer peer(app);
    // Removing a receiver while nothing is queued records nothing.
    peer.removeEvents(0x84);
    EXPECT_TRUE(peer.deleted().empty()) << "nothing recorded while the queue is empty";

    peer.add(0x42, Event::TimerEvent);
    peer.add(0x84, Event::TimerEvent);
    peer.add(0x84, Event::SignalEvent);
    // Three events are queued at this point, two of them for 0x84, so the record for 0x84 carries
    // 3. Its two events are never returned by take, and the record is expected to be gone once the
    // queue has moved past them.
    peer.removeEvents(0x84);
    ASSERT_EQ(peer.deleted().size(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(peer.deleted()[0].first), 0x84u);
    EXPECT_EQ(peer.deleted()[0].second, 3u);
    // Queued later for the same address: a new object may live there.
    peer.add(0x84, Event::StatusEvent);

    Application::QueueEvent taken;
    ASSERT_TRUE(peer.take(taken));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(taken.receiver), 0x42u);
    ASSERT_TRUE(peer.take(taken));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(taken.receiver), 0x84u);
    EXPECT_EQ(taken.event.getType(), Event::StatusEvent);
    EXPECT_TRUE(peer.deleted().empty());
}

TEST(ApplicationQueue, KeyReleasesAreLimitedToTenWaiting)
{
    Application app;
    ApplicationTestPeer peer(app);
    // Trace: the eleventh key release is refused, so ten key releases plus the timer event give
    // 11. Taking the first key release leaves 9, the next add brings it back to 10 (11 queued),
    // and one more is refused.
    for (int i = 0; i < 11; ++i) {
        peer.add(0, Event::KeyReleaseEvent);
    }
    peer.add(0, Event::TimerEvent);
    EXPECT_EQ(peer.queued(), 11u) << "ten key releases and the timer event";

    Application::QueueEvent taken;
    ASSERT_TRUE(peer.take(taken));
    peer.add(0, Event::KeyReleaseEvent);
    EXPECT_EQ(peer.queued(), 11u) << "a place became free";
    peer.add(0, Event::KeyReleaseEvent);
    EXPECT_EQ(peer.queued(), 11u);
}

TEST(ApplicationQueue, ProcessEventsReturnsWhenOnlyDroppedEventsRemain)
{
    Application app;
    ApplicationTestPeer peer(app);
    peer.add(0x84, Event::TimerEvent);
    // The only queued event belongs to a removed receiver; processEvents is expected to discard it
    // and return instead of waiting for more.
    peer.removeEvents(0x84);
    app.processEvents();
    EXPECT_FALSE(app.hasEvent());
}

// ---- the singleton's loop on "AppTask" -------------------------------------------

class ApplicationLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drains whatever earlier tests left for AppTask before clearing the window manager's log,
        // which the whole process shares; the fixture's own log starts empty in each test.
        ASSERT_TRUE(AppLoopRunner::drain());
        windowManager().log.clear();
    }

    Application& app = Application::getInstance();
    EventLog log;
};

TEST_F(ApplicationLoop, UnaddressedEventWithoutReceiverReachesTheWindowManager)
{
    app.postEvent(Event(Event::KeyLockEvent));
    app.postEvent(Event(Event::InitialConfigurationChangeEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
    // Each event handed to the window manager is followed by an update, logged as NoEvent. The
    // sequence starts at the first KeyLockEvent and is cut to four entries, so later updates do
    // not count.
    const std::vector<Event::Type_enum> expected = {Event::KeyLockEvent, Event::NoEvent,
                                                    Event::InitialConfigurationChangeEvent, Event::NoEvent};
    auto seen = windowManager().sequenceFrom(Event::KeyLockEvent);
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, expected) << "each event, then an update";
    // Every window-manager call, events and updates alike, must come from AppTask.
    for (const auto& entry : windowManager().log.snapshot()) {
        EXPECT_TRUE(entry.onEventTask);
    }
}

// One row per receiver chain: each receiver's accept choice, how many receivers the event reaches
// before the walk stops, and whether the window manager gets the event because nobody accepted it.
struct ChainCase
{
    const char* name;
    std::vector<bool> accepts; // one receiver per entry, in registration order
    size_t reached;            // receivers that get the event
    bool windowManagerGetsIt;
};

TEST_F(ApplicationLoop, RegisteredReceiversInOrderUntilOneAccepts)
{
    // In the second case the third receiver is never offered the event, because the second one
    // accepted it.
    const ChainCase cases[] = {
        {"first accepts", {true, true}, 1, false},
        {"second accepts", {false, true, false}, 2, false},
        {"none accepts", {false, false}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        windowManager().log.clear();
        // Fresh receivers are registered in order for each case; the pointer check below relies on
        // the event being offered in that same order.
        std::vector<std::unique_ptr<Receiver>> receivers;
        for (bool accepts : c.accepts) {
            receivers.push_back(std::make_unique<Receiver>(log, accepts));
            app.registerEventReceiver(receivers.back().get(), Event::StatusEvent);
        }
        app.postEvent(Event(Event::StatusEvent));
        ASSERT_TRUE(AppLoopRunner::drain());
        const auto seen = log.snapshot();
        ASSERT_EQ(seen.size(), c.reached);
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].receiver, receivers[i].get());
        }
        // The window manager gets the event only when every receiver passed it on.
        EXPECT_EQ(windowManager().eventCount(), c.windowManagerGetsIt ? 1u : 0u);
    }
}

TEST_F(ApplicationLoop, ReceiverRegisteredTwiceGetsTheEventTwice)
{
    // This receiver passes the event on, so the walk does not stop at its first entry and both
    // registrations are offered.
    Receiver r(log, false);
    app.registerEventReceiver(&r, Event::StatusEvent);
    app.registerEventReceiver(&r, Event::StatusEvent);
    app.postEvent(Event(Event::StatusEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(log.countFor(&r), 2u);
    app.deregisterEventReceiver(&r);
    app.postEvent(Event(Event::StatusEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(log.countFor(&r), 2u) << "deregistering removes every entry";
}

TEST_F(ApplicationLoop, AddressedEventGoesOnlyToItsReceiverAndUpdateStillRuns)
{
    Receiver registered(log, false);
    Receiver addressed(log, false);
    // registered listens for TimerEvent but must not see the timer event addressed to another
    // receiver.
    app.registerEventReceiver(&registered, Event::TimerEvent);
    app.postEvent(Event(Event::KeyLockEvent));
    app.postEvent(&addressed, Event(Event::TimerEvent));
    app.postEvent(Event(Event::KeyLockEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(log.countFor(&addressed), 1u);
    EXPECT_EQ(log.countFor(&registered), 0u);
    // Not accepted by its receiver, still never passed on; but an update follows it.
    const std::vector<Event::Type_enum> expected = {Event::KeyLockEvent, Event::NoEvent, Event::NoEvent,
                                                    Event::KeyLockEvent};
    // Expected trace: the first KeyLock and its update, the update after the addressed timer event
    // (the window manager never gets that event, although nobody accepted it), then the second
    // KeyLock.
    auto seen = windowManager().sequenceFrom(Event::KeyLockEvent);
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, expected);
}

class RecordingNavigation : public INavigationService
{
public:
    explicit RecordingNavigation(EventLog& log) : log(log) {}
    // Logs under its own address and never accepts; the test expects it to be the only party that
    // sees a navigation event while it is set.
    void navigationEvent(Event& event) override { log.add(event.getType(), this); }

private:
    EventLog& log;
};

TEST_F(ApplicationLoop, NavigationAndRepaintEventsGoToTheirServices)
{
    RecordingNavigation navigation(log);
    Receiver registered(log, false);
    app.registerEventReceiver(&registered, Event::NavigationEvent);
    app.registerEventReceiver(&registered, Event::RepaintEvent);

    app.setNavigationService(&navigation);
    app.postEvent(Event(Event::NavigationEvent));
    app.postEvent(Event(Event::RepaintEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
    // Cleared before the second part, so the next navigation event finds no service, and before
    // the local service goes out of scope.
    app.setNavigationService(nullptr);

    EXPECT_EQ(log.countFor(&navigation), 1u);
    EXPECT_EQ(log.countFor(&registered), 0u) << "never offered to registered receivers";
    EXPECT_EQ(windowManager().eventCount(), 1u) << "the repaint, once";
    EXPECT_FALSE(windowManager().sequenceFrom(Event::RepaintEvent).empty());

    // Without a navigation service nobody accepts it and the window manager gets it.
    app.postEvent(Event(Event::NavigationEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(windowManager().eventCount(), 2u);
}

TEST_F(ApplicationLoop, ElevenKeyReleasesWhileTheLoopIsBusyGiveTen)
{
    // Accepts, so each key release is logged once and goes no further.
    Receiver keys(log, true);
    app.registerEventReceiver(&keys, Event::KeyReleaseEvent);
    Blocker blocker;
    // AppTask now sits in the Blocker's handler, so all eleven posts below wait in the queue and
    // only ten key releases are kept.
    blocker.block();
    Event key(Event::KeyReleaseEvent);
    key.keyEventData.keyType = Event::KeyEventData::Enter;
    for (int i = 0; i < 11; ++i) {
        app.postEvent(key);
    }
    blocker.release();
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(log.countFor(&keys), 10u);

    app.postEvent(key);
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(log.countFor(&keys), 11u) << "accepted again once the queue drained";
}

// Deletes a receiver when it gets its event, on "AppTask".
class Deleter : public ApplicationNotifier
{
public:
    explicit Deleter(std::unique_ptr<Receiver>& victim) : victim(victim) {}
    // Runs on AppTask while the victim's three events are still queued behind this one.
    void event(Event&) override { victim.reset(); }

private:
    // Refers to the test's owning pointer, so reset destroys the receiver and also nulls the
    // test's variable.
    std::unique_ptr<Receiver>& victim;
};

TEST_F(ApplicationLoop, NotifierDestroyedWithQueuedEventsLosesOnlyItsEvents)
{
    auto victim = std::make_unique<Receiver>(log, true);
    // Saved before the receiver dies, so the log can still be searched for its address.
    const void* victimId = victim.get();
    Receiver other(log, true);
    Deleter deleter(victim);
    Blocker blocker;
    // With AppTask blocked, the deleter's event and all five timer events are queued before any is
    // handled, so the deleter runs first.
    blocker.block();
    app.postEvent(&deleter, Event(Event::SignalEvent));
    for (int i = 0; i < 3; ++i) {
        app.postEvent(victim.get(), Event(Event::TimerEvent));
    }
    app.postEvent(&other, Event(Event::TimerEvent));
    app.postEvent(&other, Event(Event::TimerEvent));
    blocker.release();
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(log.countFor(victimId), 0u);
    EXPECT_EQ(log.countFor(&other), 2u);
}

// Destroys another receiver of the same type while the event is being offered.
class Withdrawer : public ApplicationNotifier
{
public:
    Withdrawer(EventLog& log, std::unique_ptr<Receiver>& next) : log(log), next(next) {}
    void event(Event& event) override
    {
        log.add(event.getType(), this);
        // Destroys the next registered receiver while the same FailureEvent walk is still going;
        // this receiver never accepts, so the walk goes on.
        next.reset();
    }

private:
    EventLog& log;
    std::unique_ptr<Receiver>& next;
};

TEST_F(ApplicationLoop, ReceiverDestroyedDuringTheWalkIsNotCalled)
{
    auto next = std::make_unique<Receiver>(log, true);
    const void* nextId = next.get();
    Withdrawer first(log, next);
    app.registerEventReceiver(&first, Event::FailureEvent);
    app.registerEventReceiver(next.get(), Event::FailureEvent);
    app.postEvent(Event(Event::FailureEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(log.countFor(&first), 1u);
    EXPECT_EQ(log.countFor(nextId), 0u);
    // Neither the withdrawer nor the destroyed receiver accepted, so the event reaches the window
    // manager.
    EXPECT_EQ(windowManager().eventCount(), 1u) << "no one accepted, so it is passed on";
}

TEST_F(ApplicationLoop, IsEventTaskOnlyOnAppTask)
{
    EXPECT_FALSE(app.isEventTask()) << "main thread";

    Receiver r(log, true);
    app.postEvent(&r, Event(Event::SignalEvent));
    ASSERT_TRUE(AppLoopRunner::drain());
    const auto seen = log.snapshot();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].onEventTask);

    struct Probe
    {
        // -1 means the timer callback has not run yet; otherwise it holds what isEventTask
        // returned there.
        std::atomic<int> result{-1};
    } probe;
    OS_TIMER_EX timer;
    // A timer with a period of 1 runs the callback outside AppTask; the lambda captures nothing
    // and reaches the probe through the data pointer.
    OS_CreateTimerEx(
        &timer, [](void* data) { static_cast<Probe*>(data)->result = Application::getInstance().isEventTask(); }, 1,
        &probe);
    OS_RetriggerTimer(&timer.Timer);
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (probe.result < 0 && std::chrono::steady_clock::now() < until) {
        OS_Delay(1);
    }
    // Deleted before the probe on the stack goes out of scope.
    OS_DeleteTimer(&timer.Timer);
    EXPECT_EQ(probe.result, 0) << "timer thread";
}

// Kept at namespace scope so the capture-free hook lambda can reach it; atomic because the hook
// and the test thread touch it at the same time.
std::atomic<unsigned long> idleCalls{0};

TEST_F(ApplicationLoop, IdleHookRunsWhenTheQueueIsEmpty)
{
    Application::setIdleHook([] { ++idleCalls; });
    const unsigned long before = idleCalls;
    ASSERT_TRUE(AppLoopRunner::drain());
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (idleCalls == before && std::chrono::steady_clock::now() < until) {
        OS_Delay(1);
    }
    // Cleared so later tests do not keep counting idle calls.
    Application::setIdleHook(nullptr);
    EXPECT_GT(idleCalls.load(), before);
}

TEST(ApplicationLog, ConstructionLogsNothing)
{
    // Capture starts before construction, so any log line written by the constructor would be
    // caught.
    LogCapture capture;
    Application app;
    EXPECT_TRUE(capture.lines().empty());
}

} // namespace

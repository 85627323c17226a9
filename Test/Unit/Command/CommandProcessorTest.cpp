/*
 * Tests the processor's request rules against a live application loop driven by AppLoopRunner. A
 * request hands its work to the application task ("AppTask") and returns only after every event
 * that work caused was handled. If the task is held, the request times out and its work is
 * dropped. A request made on AppTask itself is refused. KeyReceiver proves the wait by counting a
 * key plus a chain of timer events, and Latch parks AppTask to force a timeout. The fixture resets
 * both processor timeouts before each test, and after each test it restores the request timeout
 * and drains the queue, so shortened timeouts and pending events do not carry into the next test.
 */
#include "APP_Application.h"
#include "AppLoopRunner.h"
#include "CommandSupport.h"
#include "ContextMenuDialog.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "SimbraCommandProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Simbra::SimbraCommandProcessor;
using namespace Simbra;
using Key = Event::KeyEventData;

namespace {

SimbraCommandProcessor& processor()
{
    return *SimbraCommandProcessor::getInstance();
}

// Records the keys it gets; each key starts a chain of three more events to itself,
// so a request that returned early would see fewer than four handled.
class KeyReceiver : public ApplicationNotifier
{
public:
    // Registers for key releases only. The timer events still arrive because postChain addresses
    // them to this object directly. Deregistering in the destructor keeps later events from
    // reaching a destroyed receiver.
    KeyReceiver() { Application::getInstance().registerEventReceiver(this, Event::KeyReleaseEvent); }
    ~KeyReceiver() override { Application::getInstance().deregisterEventReceiver(this); }

    // A key counts 1 and posts timer 3. Timers 3, 2 and 1 each count 1 and post their id minus 1,
    // and the chain stops at 0. So one key gives exactly 4 handled events.
    void event(Event& event) override
    {
        if (event.getType() == Event::KeyReleaseEvent) {
            keys.push_back(event.keyEventData);
            ++handled;
            postChain(3);
        } else if (event.getType() == Event::TimerEvent) {
            ++handled;
            // The timer id carries how many events of the chain are still to come.
            postChain(event.timerEventData.timerId - 1);
        }
    }

    // Touched on "AppTask" only while a request runs; read after it returned.
    std::vector<Key> keys;
    std::atomic<int> handled{0};

private:
    // A remaining count of 0 or less ends the chain without posting.
    void postChain(int remaining)
    {
        if (remaining > 0) {
            Event next(Event::TimerEvent);
            next.timerEventData.timerId = static_cast<uint16_t>(remaining);
            postEvent(this, next);
        }
    }
};

// Holds "AppTask" inside its event until opened.
class Latch : public ApplicationNotifier
{
public:
    // Runs on AppTask. It marks itself entered and wakes waitEntered, then blocks until release()
    // or 20 s, so the task handles nothing else meanwhile. The cap keeps a failing test from
    // parking the loop forever.
    void event(Event&) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    }

    // Returns false if the latch's event has not started running within 10 s.
    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return entered; });
    }

    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    // The mutex guards both flags. The single condition variable signals in both directions:
    // entered to the test thread and open to AppTask.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
};

class CommandProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both timeouts go back to their defaults, so a test that shortened one in a previous run
        // cannot affect this one.
        processor().setRequestTimeoutMs(SimbraCommandProcessor::defaultRequestTimeoutMs);
        processor().setQuietAnswerTimeoutMs(SimbraCommandProcessor::defaultQuietAnswerTimeoutMs);
    }

    void TearDown() override
    {
        processor().setRequestTimeoutMs(SimbraCommandProcessor::defaultRequestTimeoutMs);
        // The request timeout is restored before draining. drain must succeed, so events a test
        // left queued are handled before the next test starts.
        EXPECT_TRUE(AppLoopRunner::drain());
    }

    // LogCapture collects the log for the contains checks. Each test gets a fresh
    // ResponseRecorder.
    LogCapture log;
    ResponseRecorder responses;
};

} // namespace

TEST_F(CommandProcessorTest, AKeyRequestReturnsOnlyOnceEverythingItCausedWasHandled)
{
    KeyReceiver receiver;
    EXPECT_TRUE(processor().executeKeyEvent(Key::Enter, false, responses.handler()));
    // Four handled events, the key and its three timers, show the request waited for the whole
    // chain and not just for the key.
    EXPECT_EQ(receiver.handled.load(), 4);
    ASSERT_EQ(receiver.keys.size(), 1u);
    EXPECT_EQ(receiver.keys[0].keyType, Key::Enter);
    EXPECT_FALSE(receiver.keys[0].fastEvent);
    EXPECT_EQ(responses.codes(), std::vector<ResponseCode>{RESPONSE_COMPLETE});
    // The processor's log line names its source file and the method, and it shows activeCounter
    // back at 0 after the request.
    EXPECT_TRUE(log.contains("SimbraCommandProcessor.cpp:"));
    EXPECT_TRUE(log.contains(":executeKeyEvent - activeCounter: 0\n"));

    // Without a handler nothing is answered, and the key still arrives; a fast key
    // carries one tick, which the wheel handlers step by.
    EXPECT_TRUE(processor().executeKeyEvent(Key::WheelRight, true, nullptr));
    ASSERT_EQ(receiver.keys.size(), 2u);
    EXPECT_EQ(receiver.keys[1].keyType, Key::WheelRight);
    EXPECT_TRUE(receiver.keys[1].fastEvent);
    EXPECT_EQ(receiver.keys[1].ticks, 1);
    // The second key adds another chain of four: 4 + 4 = 8.
    EXPECT_EQ(receiver.handled.load(), 8);
}

TEST_F(CommandProcessorTest, ARequestTimesOutWhileTheTaskIsHeldAndTheAbandonedKeyNeverArrives)
{
    KeyReceiver receiver;
    Latch latch;
    // A signal event sends Latch into its event on AppTask, and the test proceeds only once the
    // task is parked there.
    ApplicationNotifier::postEvent(&latch, Event(Event::SignalEvent));
    ASSERT_TRUE(latch.waitEntered());
    processor().setRequestTimeoutMs(300);

    const auto start = std::chrono::steady_clock::now();
    // With AppTask parked the key cannot run, so the request gives up after 300 ms. It answers an
    // error text naming the timeout, then COMPLETE.
    EXPECT_FALSE(processor().executeKeyEvent(Key::Enter, false, responses.handler()));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    const auto answers = responses.answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].code, RESPONSE_ERROR);
    EXPECT_EQ(answers[0].text(), "timed out after 300 ms waiting for the application task");
    EXPECT_EQ(answers[1].code, RESPONSE_COMPLETE);
    EXPECT_TRUE(log.contains("executeKeyEvent: timed out after 300 ms"));

    latch.release();
    // After the latch opens and the queue drains, no key has arrived: the abandoned key was never
    // delivered. The next key, under the default timeout, is the only one received.
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_TRUE(receiver.keys.empty());
    processor().setRequestTimeoutMs(SimbraCommandProcessor::defaultRequestTimeoutMs);
    EXPECT_TRUE(processor().executeKeyEvent(Key::Back, false, nullptr));
    ASSERT_EQ(receiver.keys.size(), 1u);
    EXPECT_EQ(receiver.keys[0].keyType, Key::Back);
}

TEST_F(CommandProcessorTest, ARequestOnTheApplicationTaskIsRefusedAtOnce)
{
    bool result = true;
    // Made on AppTask itself, the request would wait on the task it is blocking. It is refused at
    // once instead, with an error followed by COMPLETE.
    ASSERT_TRUE(AppLoopRunner::runOnAppTask(
        [&] { result = processor().executeKeyEvent(Key::Enter, false, responses.handler()); }));
    EXPECT_FALSE(result);
    const auto answers = responses.answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].code, RESPONSE_ERROR);
    EXPECT_EQ(answers[0].text(), "requests cannot be made on the application task");
    EXPECT_EQ(answers[1].code, RESPONSE_COMPLETE);
}

// 65536 + 2704 would be cut to 2704, another failure, on its way to the 16-bit id.
TEST_F(CommandProcessorTest, AFailureIdBeyondSixteenBitsIsRefused)
{
    using FailureRequest = bool (SimbraCommandProcessor::*)(uint32_t, ResponseHandler*);
    const FailureRequest requests[] = {
        &SimbraCommandProcessor::executeFailureActivateWarning, &SimbraCommandProcessor::executeFailureActivateError,
        &SimbraCommandProcessor::executeFailureActivateFatal, &SimbraCommandProcessor::executeFailureDeactivate};
    FailureRecorder recorder;
    for (FailureRequest request : requests) {
        // Each of the four failure requests is tried with 65536 + 2704 and with UINT32_MAX, the
        // largest input. Every call must return false and answer the range error, then COMPLETE.
        for (uint32_t id : {65536u + 2704u, UINT32_MAX}) {
            ResponseRecorder refused;
            EXPECT_FALSE((processor().*request)(id, refused.handler())) << id;
            const auto answers = refused.answers();
            ASSERT_EQ(answers.size(), 2u);
            EXPECT_EQ(answers[0].code, RESPONSE_ERROR);
            EXPECT_EQ(answers[0].text(), "failure id " + std::to_string(id) + " is out of range");
            EXPECT_EQ(answers[1].code, RESPONSE_COMPLETE);
        }
    }
    // FailureRecorder saw no failure at all, so the refusal happened before any id was passed on.
    EXPECT_EQ(recorder.count(), 0u) << "nothing reached the failure handler";
}

TEST_F(CommandProcessorTest, TwoRequestingThreadsShareTheProcessor)
{
    KeyReceiver receiver;
    std::atomic<int> succeeded{0};
    // Each thread sends 50 WheelLeft keys without a handler, both through the same processor
    // instance.
    auto requester = [&] {
        for (int i = 0; i < 50; ++i) {
            if (processor().executeKeyEvent(Key::WheelLeft, false, nullptr)) {
                ++succeeded;
            }
        }
    };
    std::thread first(requester);
    std::thread second(requester);
    first.join();
    second.join();
    // All 100 requests succeed and the receiver got 100 keys, so concurrent requests neither fail
    // nor lose keys.
    EXPECT_EQ(succeeded.load(), 100);
    EXPECT_EQ(receiver.keys.size(), 100u);
}

TEST_F(CommandProcessorTest, FailureEventsAreNamedAndPassedOn)
{
    class Listener : public ApplicationNotifier
    {
    public:
        Listener() { Application::getInstance().registerEventReceiver(this, Event::FailureEvent); }
        ~Listener() override { Application::getInstance().deregisterEventReceiver(this); }
        void event(Event&) override { ++received; }
        std::atomic<int> received{0};
    } listener;
    // Types 0, 1 and 3 log under their names. Type 9 has no name and logs as Unknown. Every line
    // ends with the issue id.
    const struct
    {
        uint32_t type;
        const char* line;
    } cases[] = {
        {1, "FAILURE EVENT: [ErrorRejected] 2704\n"},
        {0, "FAILURE EVENT: [NewError] 2704\n"},
        {3, "FAILURE EVENT: [WarningRejected] 2704\n"},
        {9, "FAILURE EVENT: [Unknown] 2704\n"},
    };
    for (const auto& c : cases) {
        Event failure(Event::FailureEvent);
        failure.failureEventData.type = static_cast<Event::FailureEventData::FailureEventType_enum>(c.type);
        failure.failureEventData.issueId = 2704;
        // Posted to the application, which delivers the event to every receiver registered for
        // FailureEvent.
        Application::getInstance().postEvent(failure);
    }
    ASSERT_TRUE(AppLoopRunner::drain());
    for (const auto& c : cases) {
        EXPECT_TRUE(log.contains(c.line)) << c.line;
    }
    // All four events reach the listener, including the one with the unnamed type, so naming only
    // affects the log line.
    EXPECT_EQ(listener.received.load(), 4);
}

TEST_F(CommandProcessorTest, TheFailureMapIsListedInTableOrder)
{
    EXPECT_TRUE(processor().executeFailureMapAll(responses.handler()));
    const auto answers = responses.answers();
    // 76 failure descriptions plus the closing COMPLETE. Each description arrives as the raw bytes
    // of one FailureDescription.
    ASSERT_EQ(answers.size(), 77u);
    std::vector<std::pair<uint32_t, std::string>> map;
    for (size_t i = 0; i < 76; ++i) {
        ASSERT_EQ(answers[i].code, RESPONSE_FAILURE_DESCRIPTION);
        ASSERT_EQ(answers[i].data.size(), sizeof(FailureDescription));
        const auto description = answers[i].as<FailureDescription>();
        map.emplace_back(description.id, description.name);
    }
    EXPECT_EQ(answers.back().code, RESPONSE_COMPLETE);
    EXPECT_EQ(map.front(), std::make_pair(2000u, std::string("HMI_FAILURE_NONE")));
    EXPECT_EQ(map.back(), std::make_pair(2748u, std::string("HMI_FONT_FILE_LOADING_ERROR")));
    // 43681 lies outside the range from the first id to the last, yet it is listed. So the answers
    // follow the table's order and are not sorted by id.
    EXPECT_NE(
        std::find(map.begin(), map.end(), std::make_pair(43681u, std::string("HMI_MODEL_INVALID_INFO_BOX_MODEL"))),
        map.end());
}

TEST_F(CommandProcessorTest, AContextMenuThatWasNeverBuiltIsNotPending)
{
    // Asking builds nothing. The answer is false, and no ContextMenuDialog instance exists
    // afterward.
    EXPECT_TRUE(processor().executeIsContextMenuPending(responses.handler()));
    const auto answers = responses.answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].code, RESPONSE_TYPE_BOOL);
    EXPECT_EQ(answers[0].data, std::vector<uint8_t>{0});
    EXPECT_EQ(Hmi::App::View::Dialog::ContextMenuDialog::existingInstance(), nullptr);
}

/*
 * Exercises the parameter service across threads: answers pushed from a handler or a worker thread
 * into the service's response queue must reach observers on the app task, in order, without
 * repeats and whole. Each test registers its handlers and observers inside onTask, so the shared
 * service is touched only on the app task. It then produces answers and calls AppLoopRunner::drain
 * before reading what a RecordingObserver received. Blocking reads, polling ticks, transactions
 * and the cache are checked the same way. Every test deregisters its stack-owned handlers and
 * observers on the task before they go out of scope, because the service is one shared instance.
 */
#include "AppLoopRunner.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "PS_ParameterReference.h"
#include "PS_ParameterFactory.h"
#include "PS_VolatileLocalParameterHandler.h"
#include "ParameterFakes.h"
#include "ParameterServiceFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::ExtendedParameter;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterRegistry;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ParameterService::VolatileLocalParameterHandler;

namespace {

// All tests reach the one shared instance through this helper; SetUp and TearDown reset it so no
// state carries from one test to the next.
ParameterService& service()
{
    return ParameterService::getInstance();
}

// Each test starts with a fresh service and the fixture UIDL, set up on "AppTask".
class ParameterTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading and reset both run on the app task. The lambda only records the load result,
        // which is asserted afterwards, because an ASSERT inside the lambda would return from the
        // lambda and not from SetUp.
        ASSERT_TRUE(AppLoopRunner::runOnAppTask([this] {
            loaded = loadUidl(volume, uidlFile(parameterDefinitions()));
            resetParameterService();
        }));
        ASSERT_TRUE(loaded);
    }

    void TearDown() override
    {
        // Resets on the task and then drains, so nothing this test queued is left to run during
        // the next test.
        EXPECT_TRUE(AppLoopRunner::runOnAppTask([] { resetParameterService(); }));
        EXPECT_TRUE(AppLoopRunner::drain());
    }

    // Every caller checks the returned bool with ASSERT_TRUE or EXPECT_TRUE, so a body that could
    // not run on the task fails the test.
    bool onTask(std::function<void()> body) { return AppLoopRunner::runOnAppTask(std::move(body)); }

    // Storage that the fixture UIDL is loaded from in SetUp.
    TempVolume volume;
    FailureRecorder failures;
    // Written on the app task in SetUp and read only after runOnAppTask has returned.
    bool loaded = false;
};

// Built without the UIDL reader, which belongs to "AppTask".
Parameter answer(uint32_t id, unsigned int value)
{
    // Gives a ready UInt16 CanOpen answer; setValue also clears the pending flag, as ParameterTest
    // shows.
    Parameter p(id, 0, DataContainer::UInt16, Parameter::CanOpenParameter);
    p.setValue(DataContainer(DataContainer::UInt16, value));
    return p;
}

} // namespace

// A local handler answers inside requestParameter, yet the observer must not be called until the
// queue is dispatched, and a repeat of the same value must not be delivered a second time.
TEST_F(ParameterTaskTest, AnInlineAnswerIsHeardOnceOnTheTaskAfterDispatch)
{
    VolatileLocalParameterHandler& handler = VolatileLocalParameterHandler::getInstance();
    RecordingObserver observer;
    // Starts at 99 so that a body that never ran cannot pass the check for zero.
    size_t beforeDispatch = 99;
    ASSERT_TRUE(onTask([&] {
        // Clears values left in the singleton handler by earlier tests.
        handler.clearForTest();
        service().registerHandler(Parameter::LocalParameter, &handler);
        Parameter p = ParameterFactory::createParameter(1);
        observer.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        handler.requestParameter(p);
        // Sampled between the two requests, when the first answer exists but has not been
        // dispatched.
        beforeDispatch = observer.count();
        handler.requestParameter(p);
    }));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(beforeDispatch, 0u);
    const auto received = observer.received();
    ASSERT_EQ(received.size(), 1u) << "the identical second answer is no news";
    // The one delivery must have happened on the event task, after the request body had returned.
    EXPECT_TRUE(received[0].onEventTask);
    EXPECT_EQ(received[0].value(), DataContainer(DataContainer::UInt16, 17));
    // Deregistered on the task before the observer leaves scope, so the service keeps no pointer
    // to it.
    ASSERT_TRUE(onTask([&] { observer.deregisterParameterConsumer(); }));
}

TEST_F(ParameterTaskTest, AnswersFromAnotherThreadArriveInOrderOnTheTask)
{
    FakeParameterHandler handler;
    RecordingObserver observer;
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        Parameter a = ParameterFactory::createParameter(100);
        Parameter b = ParameterFactory::createParameter(101);
        observer.registerParameterConsumer(a, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        observer.registerParameterConsumer(b, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    }));
    // i % 2 alternates ids 100 and 101, and i / 4 gives each id the values 0, 0, 1, 1, 2, 2 and so
    // on. Each id therefore gets 500 answers of which 250 change, 500 deliveries in all.
    const unsigned int answers = 1000;
    // Answers come from a thread other than the task, through the handler's own queue, flushed
    // after each one.
    std::thread answering([&] {
        for (unsigned int i = 0; i < answers; ++i) {
            // Every second value repeats, so only the changes are delivered.
            handler.addReadResponseParameter(answer(100 + i % 2, i / 4));
            handler.flushResponseQueue();
        }
    });
    // Joined before drain so every answer is already queued when the task dispatches.
    answering.join();
    ASSERT_TRUE(AppLoopRunner::drain());
    const auto received = observer.received();
    ASSERT_EQ(received.size(), answers / 2);
    // Next value expected per id, with which 0 for id 100 and 1 for id 101, so each id's values
    // must arrive as 0, 1, 2 and so on, with no gap or reordering.
    unsigned int expected[2] = {0, 0};
    for (const auto& r : received) {
        ASSERT_TRUE(r.onEventTask);
        const unsigned int which = r.id() - 100;
        EXPECT_EQ(r.value().asUInt(), expected[which]);
        ++expected[which];
    }
    ASSERT_TRUE(onTask([&] {
        observer.deregisterParameterConsumer();
        service().deregisterHandler(&handler);
    }));
}

TEST_F(ParameterTaskTest, TheLargestAnswerArrivesWhole)
{
    FakeParameterHandler handler;
    RecordingObserver observer;
    Parameter big = ParameterFactory::createParameter(16);
    // Three read and three write arguments, with fixed ids 10 to 12 and 20 to 22, plus a 255-byte
    // text make the stream exactly maxStreamSize, as asserted below.
    big.setNumOfReadArgsAndInit(3);
    big.setNumOfWriteArgsAndInit(3);
    for (uint8_t i = 0; i < 3; ++i) {
        big.setFixedRequestArgument(i, 10 + i, DataContainer(DataContainer::UInt32, 1000u + i), false);
        big.setFixedRequestArgument(i, 20 + i, DataContainer(DataContainer::UInt32, 2000u + i), true);
    }
    const std::string text(255, 'x');
    big.setValue(DataContainer(DataContainer::String, reinterpret_cast<const unsigned char*>(text.data()), 255));
    // Checks the test's own premise that this is the largest possible answer before sending it.
    ASSERT_EQ(big.sizeofStreamOut(), Parameter::maxStreamSize);
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        observer.registerParameterConsumer(big, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    }));
    // Answered from a temporary thread that is joined at once, so the whole stream has crossed
    // threads before drain.
    std::thread([&] {
        handler.addReadResponseParameter(big);
        handler.flushResponseQueue();
    }).join();
    ASSERT_TRUE(AppLoopRunner::drain());
    const auto received = observer.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::string(received[0].value().asString()), text);
    uint32_t value = 0;
    // Write argument 2 was set to 2000 + 2; reading it confirms the last argument, streamed after
    // the text, survived the transfer.
    EXPECT_TRUE(received[0].parameter.getWriteArgumentValue(2, value));
    EXPECT_EQ(value, 2002u);
    ASSERT_TRUE(onTask([&] {
        observer.deregisterParameterConsumer();
        service().deregisterHandler(&handler);
    }));
}

TEST_F(ParameterTaskTest, OnlyAnsweredHandlerValuesOfRecordedIdsAreCached)
{
    FakeParameterHandler handler;
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        // Only ids 100 and 101 are recorded as cachable.
        service().addCachableParameterId(100, Parameter::ScreenBasedCachable);
        service().addCachableParameterId(101, Parameter::ScreenBasedCachable);
    }));
    std::thread([&] {
        // Of the three answers, only the one for 100 is from the handler and not pending; 101
        // arrives once pending and once from the cache, and neither may be cached.
        Parameter pending = answer(101, 5);
        pending.setPending(true);
        service().addParameterResponse(pending, false, ParameterService::ResponseFromHandler);
        service().addParameterResponse(answer(101, 6), false, ParameterService::ResponseFromCache);
        service().addParameterResponse(answer(100, 7), false, ParameterService::ResponseFromHandler);
        service().flushResponseQueue();
    }).join();
    ASSERT_TRUE(AppLoopRunner::drain());
    // The initial values are the opposite of the expectations, so a body that did not run fails.
    bool cached100 = false;
    bool cached101 = true;
    unsigned int value = 0;
    ASSERT_TRUE(onTask([&] {
        Parameter p100 = ParameterFactory::createParameter(100);
        Parameter p101 = ParameterFactory::createParameter(101);
        // Reports whether the cache had an entry and fills p100 from it; 7 is the value of the one
        // handler answer.
        cached100 = service().fillUpFromCache(p100);
        value = p100.getValue().asUInt();
        cached101 = service().fillUpFromCache(p101);
        service().deregisterHandler(&handler);
    }));
    EXPECT_TRUE(cached100);
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(cached101);
}

namespace {

Parameter make(uint32_t id)
{
    return ParameterFactory::createParameter(id);
}

} // namespace

TEST_F(ParameterTaskTest, PollingAndTransactionsWithAThreadedHandler)
{
    // Answers each request after 20 ms. It is bound under two parameter types, which is why a
    // commit below flushes twice.
    ThreadedParameterHandler handler(std::chrono::milliseconds(20));
    RecordingObserver observer;
    uint32_t ticksBefore = 0;
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        service().registerHandler(Parameter::TestHdlrParameter, &handler);
        Parameter p = make(100);
        observer.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        // Read before polling starts, so the difference taken later counts only this test's ticks.
        ticksBefore = service().getPollingCounter();
        observer.registerForParameterPolling(p, Hmi::Service::ParameterService::ParameterPoller::PollingTime1S);
        service().startPollingTimer();
    }));
    // Waits for three polled answers at the 1 s polling time, with a 10 s limit as slack.
    EXPECT_TRUE(observer.waitForCount(3, std::chrono::seconds(10)));
    uint32_t ticks = 0;
    ASSERT_TRUE(onTask([&] {
        service().stopPollingTimer();
        ticks = service().getPollingCounter() - ticksBefore;
    }));
    // Polling at 1 s must not read on every tick: reads are bounded by half the counted ticks plus
    // 2 as slack.
    EXPECT_LE(handler.countOf(HandlerCall::Read), ticks / 2 + 2) << ticks << " ticks";
    for (const auto& r : observer.received()) {
        EXPECT_TRUE(r.onEventTask);
    }

    size_t heldShown = 0;
    ASSERT_TRUE(onTask([&] {
        // Drops the polling deliveries so that count reflects only the held write.
        observer.clear();
        // Inside the transaction the write reaches observers at once but is held back from the
        // handler until commit.
        service().startTransaction(12);
        Parameter w = make(100);
        w.setValue(DataContainer(DataContainer::UInt16, 4242));
        service().setParameter(w, false);
        heldShown = observer.count();
    }));
    EXPECT_EQ(heldShown, 1u) << "the held write is shown at once";
    EXPECT_EQ(handler.countOf(HandlerCall::Write), 0u);
    ASSERT_TRUE(onTask([&] { service().commitTransaction(); }));
    EXPECT_EQ(handler.countOf(HandlerCall::Write), 1u);
    EXPECT_EQ(handler.countOf(HandlerCall::FlushWrite), 2u) << "one flush per binding";
    ASSERT_TRUE(onTask([&] {
        observer.deregisterForParameterPolling();
        observer.deregisterParameterConsumer();
        // Deregistered by type, since the same handler is bound under both types.
        service().deregisterHandler(Parameter::CanOpenParameter);
        service().deregisterHandler(Parameter::TestHdlrParameter);
    }));
}

TEST_F(ParameterTaskTest, SynchronousReadsWaitWhileOtherAnswersStayQueued)
{
    ThreadedParameterHandler handler(std::chrono::milliseconds(50));
    // Values are id * 1000 + n, so dividing by 1000 recovers the answering id: for id 17 and n 3,
    // 17003 gives 17.
    handler.setValueFunction(
        [](uint32_t id, uint32_t n) { return DataContainer(DataContainer::UInt32, id * 1000 + n); });
    RecordingObserver others;
    bool refreshed = false;
    unsigned int refreshedValue = 0;
    // 99 marks a callback that never ran.
    size_t othersDuringRefresh = 99;
    // On its first delivery this callback makes a blocking refresh of 101 from inside an observer
    // on the task; the refreshed flag keeps later deliveries from repeating it.
    RecordingObserver trigger([&](RecordingObserver&, const Parameter&) {
        if (refreshed) {
            return;
        }
        Hmi::Service::ParameterService::ParameterReference ref(101);
        ExtendedParameter e;
        ParameterFactory::createExtendedParameter(ref, e);
        refreshed = e.refreshBlocking();
        refreshedValue = e.getValue().asUInt();
        // Taken right after the nested blocking refresh returns, while answers for 102 and 18 may
        // already be queued.
        othersDuringRefresh = others.count();
    });
    bool plain = false;
    unsigned int plainValue = 0;
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        Parameter p = make(17);
        // A plain blocking read with no observer involved, checked below by its id part.
        plain = service().requestParameterBlocking(p, false);
        plainValue = p.getValue().asUInt();
        Parameter t = make(100);
        trigger.registerParameterConsumer(t, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        for (uint32_t id : {102u, 18u}) {
            Parameter o = make(id);
            others.registerParameterConsumer(o, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        }
        // t is requested first, so its delivery starts the nested refresh while a and b are still
        // in flight.
        service().requestParameter(t, false);
        Parameter a = make(102);
        Parameter b = make(18);
        service().requestParameter(a, false);
        service().requestParameter(b, false);
    }));
    EXPECT_TRUE(plain);
    EXPECT_EQ(plainValue / 1000, 17u);
    // Waits for both answers to the other observer, which the handler produces after its 50 ms
    // delay, before draining.
    ASSERT_TRUE(others.waitForCount(2));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(refreshedValue / 1000, 101u);
    EXPECT_EQ(othersDuringRefresh, 0u) << "answers that came during the wait were held back";
    const auto received = others.received();
    ASSERT_EQ(received.size(), 2u);
    // Answers held back during the wait are delivered in the order they were requested.
    EXPECT_EQ(received[0].id(), 102u);
    EXPECT_EQ(received[1].id(), 18u);

    // An earlier read's answer of the same id ends the wait.
    handler.hold(100);
    // Clears the first part's deliveries so waitForCount(1) waits for this part's answer; the
    // callback now returns at once because refreshed is true.
    trigger.clear();
    bool waited = false;
    unsigned int waitedValue = 0;
    // Releases the held answer for 100 after 100 ms, while the task is blocked in the read below.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        handler.release(100);
    });
    ASSERT_TRUE(onTask([&] {
        Parameter early = make(100);
        service().requestParameter(early, false);
        Parameter p = make(100);
        waited = service().requestParameterBlocking(p, false);
        waitedValue = p.getValue().asUInt();
    }));
    releaser.join();
    ASSERT_TRUE(trigger.waitForCount(1));
    EXPECT_TRUE(waited);
    // The blocking read and the observer see the same answer, the one to the earlier request.
    EXPECT_EQ(waitedValue, trigger.received()[0].value().asUInt());
    ASSERT_TRUE(AppLoopRunner::drain());
    ASSERT_TRUE(onTask([&] {
        trigger.deregisterParameterConsumer();
        others.deregisterParameterConsumer();
        service().deregisterHandler(&handler);
    }));
}

TEST_F(ParameterTaskTest, EverySynchronousReadGetsItsOwnIdsValue)
{
    // No delay, setTwice for every id, and a noise thread pushing unrequested answers for the same
    // ids all crowd the queue while the task reads.
    ThreadedParameterHandler handler(std::chrono::milliseconds(0));
    const uint32_t ids[] = {100, 101, 102, 17, 18};
    handler.setValueFunction([](uint32_t id, uint32_t) { return DataContainer(DataContainer::UInt32, id * 3); });
    for (uint32_t id : ids) {
        handler.setTwice(id, true);
    }
    std::atomic<bool> stop{false};
    // Noise answers carry the right value id * 3 too, so a read that took another id's answer
    // would hold another id's value and count as wrong.
    std::thread noise([&] {
        unsigned int i = 0;
        while (!stop && i < 20000) {
            Parameter reply(ids[i % 5], 0, DataContainer::UInt32, Parameter::CanOpenParameter);
            reply.setValue(DataContainer(DataContainer::UInt32, ids[i % 5] * 3));
            service().addParameterResponse(reply, false, ParameterService::ResponseFromHandler);
            // Flushes only every 50th answer, so answers pile up between flushes.
            if (i % 50 == 0) {
                service().flushResponseQueue();
            }
            ++i;
        }
    });
    unsigned int wrong = 0;
    unsigned int failed = 0;
    // A 60 s limit, because 1000 blocking reads run in one body.
    const bool ran = AppLoopRunner::runOnAppTask(
        [&] {
            service().registerHandler(Parameter::CanOpenParameter, &handler);
            for (unsigned int i = 0; i < 1000; ++i) {
                Parameter p = make(ids[i % 5]);
                if (!service().requestParameterBlocking(p, false)) {
                    ++failed;
                } else if (p.getValue().asUInt() != ids[i % 5] * 3) {
                    ++wrong;
                }
            }
        },
        std::chrono::seconds(60));
    // stop is set and the thread joined before ran is asserted, since an ASSERT returning first
    // would destroy a joinable std::thread and terminate the process.
    stop = true;
    noise.join();
    ASSERT_TRUE(ran);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(wrong, 0u);
    ASSERT_TRUE(AppLoopRunner::drain());
    ASSERT_TRUE(onTask([&] { service().deregisterHandler(&handler); }));
}

TEST_F(ParameterTaskTest, AnUnansweredSynchronousReadTimesOut)
{
    ThreadedParameterHandler handler(std::chrono::milliseconds(10));
    RecordingObserver observer;
    LogCapture log;
    bool result = true;
    std::chrono::milliseconds elapsed{0};
    uint32_t ticksBefore = 0;
    uint32_t ticksRightAfter = 0;
    // Held before the request, so the handler never answers 100 while the task blocks.
    handler.hold(100);
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        Parameter p = make(100);
        observer.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        // With a 700 ms timeout, elapsed must reach it but stay well under 8 s.
        service().setBlockingReadTimeout(700);
        service().startPollingTimer();
        // Polling is running, yet the counter must not move during the blocking wait; ticks that
        // fall due run only once the task is free.
        ticksBefore = service().getPollingCounter();
        const auto start = std::chrono::steady_clock::now();
        result = service().requestParameterBlocking(p, false);
        elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ticksRightAfter = service().getPollingCounter();
    }));
    EXPECT_FALSE(result);
    EXPECT_GE(elapsed.count(), 700);
    EXPECT_LT(elapsed.count(), 8000);
    EXPECT_TRUE(log.contains("PS: Blocking request timed out for param-Id: 100"));
    EXPECT_EQ(ticksRightAfter, ticksBefore) << "no tick runs while the task waits";
    ASSERT_TRUE(AppLoopRunner::drain());
    uint32_t ticksLater = 0;
    ASSERT_TRUE(onTask([&] {
        service().stopPollingTimer();
        ticksLater = service().getPollingCounter();
    }));
    EXPECT_GT(ticksLater, ticksBefore) << "the ticks that came due ran afterwards";

    // Releasing after the timeout lets the held answer arrive late; it must still reach the
    // observer, and a new blocking read for the same id must then succeed.
    handler.release(100);
    EXPECT_TRUE(observer.waitForCount(1)) << "the late answer still reaches the observers";
    bool next = false;
    ASSERT_TRUE(onTask([&] {
        Parameter p = make(100);
        next = service().requestParameterBlocking(p, false);
        observer.deregisterParameterConsumer();
        service().deregisterHandler(&handler);
    }));
    EXPECT_TRUE(next);
}

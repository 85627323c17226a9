/*
 * Runs UIDL action sets end to end on the application task against a fake parameter handler. SetUp
 * loads a UIDL file whose screens each carry a flat action array, where each action name is
 * followed by its arguments, plus three parameter definitions. It then resets the parameter
 * service and registers the fake for CanOpenParameter only. execute enters a screen, takes its
 * action set, runs it and drains the task loop, so the handler, navigation recorder and event
 * receivers have seen every effect before a test checks them. TearDown resets the service again so
 * registrations do not reach other tests.
 */
#include "APP_Application.h"
#include "APP_ApplicationNotifier.h"
#include "AppLoopRunner.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "NavigationRecorder.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_UidlAction.h"
#include "RH_UidlReader.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::UidlAction;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

// Screens by their action arrays.
enum Screen : uint32_t
{
    WriteThenNavigate = 1,
    WriteHeldAndImmediate = 2,
    Assign = 3,
    // Parameter 999 has no definition in the file.
    UnknownParameter = 4,
    // Parameter 130 is defined as cfunct, a kind for which no handler is registered.
    KindWithoutHandler = 5,
    LockKeys = 6,
};

// Writes the array header for `elements` entries before the body; the count must equal the values
// build writes, where each name, id, value or map counts as one.
MsgPackWriter actions(const std::function<void(MsgPackWriter&)>& build, uint32_t elements)
{
    MsgPackWriter w;
    w.array(elements);
    build(w);
    return w;
}

std::vector<MsgPackWriter> elements()
{
    // Each such screen carries the given array under KeyAction.
    auto withActions = [](uint32_t id, const MsgPackWriter& array) {
        return screen(id, "screen_submenu").value(KeyAction, array).build();
    };
    return {
        withActions(
            WriteThenNavigate,
            actions([](MsgPackWriter& w) { w.str("navigate").uint(12).str("set_param").uint(100).uint(1); }, 5)),
        withActions(WriteHeldAndImmediate,
                    actions(
                        [](MsgPackWriter& w) {
                            w.str("set_param").uint(100).uint(1);
                            // The _i form names its parameter through a map holding the id under
                            // KeyId instead of a bare id.
                            w.str("set_param_i").map(1).uint(fileKey(KeyId)).uint(100).uint(5);
                        },
                        6)),
        withActions(Assign, actions([](MsgPackWriter& w) { w.str("assign_param").uint(101).uint(100); }, 3)),
        withActions(UnknownParameter,
                    actions([](MsgPackWriter& w) { w.str("set_param").uint(999).uint(1).str("lock_keys"); }, 4)),
        withActions(KindWithoutHandler, actions([](MsgPackWriter& w) { w.str("set_param").uint(130).uint(1); }, 3)),
        withActions(LockKeys, actions([](MsgPackWriter& w) { w.str("lock_keys"); }, 1)),
        screen(12, "screen_submenu").build(),
        parameterDefinition(100, "canopen", "uint16").u(KeyParameterExtId, 200).build(),
        parameterDefinition(101, "canopen", "uint16").u(KeyParameterExtId, 201).build(),
        parameterDefinition(130, "cfunct", "uint16").u(KeyParameterExtId, 230).build(),
    };
}

// Counts the key-lock events the application dispatches.
class KeyLockReceiver : public ApplicationNotifier
{
public:
    void event(Event& event) override
    {
        if (event.getType() == Event::KeyLockEvent) {
            ++received;
        }
    }
    // Atomic because the count is read from the test thread.
    std::atomic<int> received{0};
};

// Notes how many writes the handler had seen when the navigation was asked for.
class OrderingRecorder : public NavigationRecorder
{
public:
    explicit OrderingRecorder(const FakeParameterHandler& handler) : handler(handler) {}
    void navigateToScreen(const uint32_t& screenId) override
    {
        // Records the write count at the moment navigation is asked for; the start value of 99
        // fails the test if navigation never happens.
        writesBeforeNavigation = handler.callsOf(HandlerCall::Write).size();
        NavigationRecorder::navigateToScreen(screenId);
    }
    // Held by reference, so the handler must outlive the recorder.
    const FakeParameterHandler& handler;
    size_t writesBeforeNavigation = 99;
};

class UidlActionTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The load and the service setup run on the application task; the result is carried out in
        // `loaded` because an assertion inside the body would only leave the lambda.
        ASSERT_TRUE(onTask([this] {
            loaded = loadUidl(volume, uidlFile(elements()));
            resetParameterService();
            ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler);
        }));
        ASSERT_TRUE(loaded);
    }

    void TearDown() override
    {
        EXPECT_TRUE(onTask([] { resetParameterService(); }));
        // Draining last keeps work queued by one test from running during the next.
        EXPECT_TRUE(AppLoopRunner::drain());
    }

    static bool onTask(std::function<void()> body) { return AppLoopRunner::runOnAppTask(std::move(body)); }

    // Runs the screen's actions on "AppTask".
    bool execute(uint32_t screenId)
    {
        // Stays false when the screen is not found or its set is invalid, so execute fails instead
        // of passing without having run anything.
        bool valid = false;
        const bool ran = onTask([&] {
            UidlReader& reader = UidlReader::getInstance();
            if (reader.enterScreenMap(screenId, -1)) {
                const UidlAction set = reader.getUidlAction();
                valid = set.isValid();
                set.executeAll();
            }
        });
        // The drain lets any work the actions posted finish before the result is returned.
        return ran && valid && AppLoopRunner::drain();
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler;
    bool loaded = false;
};

} // namespace

TEST_F(UidlActionTaskTest, TheWriteReachesTheHandlerBeforeTheNavigation)
{
    OrderingRecorder navigation(handler);
    ASSERT_TRUE(execute(WriteThenNavigate));
    // The file lists navigate before set_param, yet the write has already been seen when
    // navigation is asked for: navigation runs after the other actions.
    EXPECT_EQ(navigation.writesBeforeNavigation, 1u);
    const std::vector<NavigationRecorder::Call> expected{{NavigationRecorder::NavigateToScreen, 12}};
    EXPECT_EQ(navigation.calls(), expected);
    const auto writes = handler.callsOf(HandlerCall::Write);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].id, 100u);
    EXPECT_EQ(writes[0].value.asUInt(), 1u);
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(UidlActionTaskTest, AnImmediateWriteBypassesTheRunningTransaction)
{
    NavigationRecorder navigation;
    // A transaction numbered with the screen id holds back the plain set_param write.
    ASSERT_TRUE(onTask([] { ParameterService::getInstance().startTransaction(WriteHeldAndImmediate); }));
    ASSERT_TRUE(execute(WriteHeldAndImmediate));
    const auto writes = handler.callsOf(HandlerCall::Write);
    ASSERT_EQ(writes.size(), 1u) << "the plain write is held";
    EXPECT_EQ(writes[0].id, 100u);
    // Only the immediate write of 5 reaches the handler; the held write of 1 does not.
    EXPECT_EQ(writes[0].value.asUInt(), 5u);
    // Ends the transaction before TearDown resets the service.
    ASSERT_TRUE(onTask([] { ParameterService::getInstance().cancelTransaction(); }));
    EXPECT_EQ(navigation.count(), 0u);
}

TEST_F(UidlActionTaskTest, AnAssignmentReadsTheSourceAndWritesItsValue)
{
    // Source 100 is preset to 77 as UInt16.
    handler.setValue(100, DataContainer(DataContainer::UInt16, 77u));
    ASSERT_TRUE(execute(Assign));
    const auto reads = handler.callsOf(HandlerCall::Read);
    ASSERT_FALSE(reads.empty());
    // The source is read first, then its value is written to target 101.
    EXPECT_EQ(reads[0].id, 100u);
    const auto writes = handler.callsOf(HandlerCall::Write);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].id, 101u);
    EXPECT_EQ(writes[0].value.asUInt(), 77u);
}

TEST_F(UidlActionTaskTest, WriteFailuresAreReportedAndTheOtherActionsRun)
{
    KeyLockReceiver receiver;
    ASSERT_TRUE(onTask([&] { Application::getInstance().registerEventReceiver(&receiver, Event::KeyLockEvent); }));
    LogCapture log;
    ASSERT_TRUE(execute(UnknownParameter));
    // Parameter 999 is unknown, so the write is refused and its id is logged.
    EXPECT_TRUE(failures.wasReported(HMI_UIDL_ACTION_INVALID_PARAM));
    EXPECT_TRUE(log.contains("Invalid parameter in uidl action! Id: 999"));
    EXPECT_EQ(receiver.received.load(), 1) << "the lock action after the failed write";

    failures.clear();
    ASSERT_TRUE(execute(KindWithoutHandler));
    // Parameter 130 is defined, but its kind has no handler, so a different failure id is
    // reported.
    EXPECT_TRUE(failures.wasReported(HMI_UIDL_ACTION_SET_PARAM_FAILURE));
    EXPECT_TRUE(log.contains("Unable to execute parameter write uidl action of parameter id: 130"));
    // Deregistering before the receiver leaves scope keeps the application from holding its
    // address afterwards.
    EXPECT_TRUE(onTask([&] { Application::getInstance().deregisterEventReceiver(&receiver); }));
}

TEST_F(UidlActionTaskTest, LockKeysPostsOneKeyLockEvent)
{
    KeyLockReceiver receiver;
    ASSERT_TRUE(onTask([&] { Application::getInstance().registerEventReceiver(&receiver, Event::KeyLockEvent); }));
    ASSERT_TRUE(execute(LockKeys));
    // Exactly one event for one lock_keys action.
    EXPECT_EQ(receiver.received.load(), 1);
    EXPECT_TRUE(onTask([&] { Application::getInstance().deregisterEventReceiver(&receiver); }));
}

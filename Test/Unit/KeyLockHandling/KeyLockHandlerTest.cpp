/*
 * Drives KeyLockHandler against a fake parameter handler playing the pump and a recorder of
 * navigation calls. Each test loads a UIDL file whose defaults name the user lock, pump lock, role
 * and pairing state ids, registers the fake for CFP parameters with every value zero, then builds
 * the handler with start() and pushes parameter changes with set(). Both call dispatch(), so
 * queued application events are handled before any check. Expectations are the ActivateLock calls
 * the recorder sees, the handler's writes of the user lock, and the failures it reports.
 */
#include "KL_KeyLockHandler.h"

#include "APP_Application.h"
#include "FailureRecorder.h"
#include "NavigationRecorder.h"
#include "ParameterFakes.h"
#include "PS_ParameterService.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::KeyLockHandling::KeyLockHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using namespace UIDL;

namespace {

// Parameter ids shared by the UIDL definitions and the fake pump, so each value the fake pushes
// lands on the parameter the handler looks up.
enum : uint32_t
{
    UserLock = 910,
    PumpLock = 912,
    Role = 951,
    PairingState = 953
};

using Call = NavigationRecorder::Call;

// Expected ActivateLock call: flag is the lock state, secondFlag whether it is the double-pump
// lock.
Call lock(bool on, bool doublePump)
{
    Call call{NavigationRecorder::ActivateLock};
    call.flag = on;
    call.secondFlag = doublePump;
    return call;
}

class KeyLockHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { useUidl(true, true); }

    void TearDown() override
    {
        // The handler is destroyed before the parameter service it reads from is reset, then
        // dispatch drains any events left behind.
        handler.reset();
        resetParameterService();
        dispatch();
    }

    // The default parameters, with or without the user lock and the role.
    void useUidl(bool withUserLock, bool withRole)
    {
        UidlEntry defaults = table("default_parameter").u(KeyAccessmanagementRestrictionMode, PumpLock);
        defaults.u(KeyDoublepumpPairingState, PairingState);
        if (withUserLock) {
            defaults.u(KeyHmiKeylock, UserLock);
        }
        if (withRole) {
            defaults.u(KeyDoublepumpRole, Role);
        }
        ASSERT_TRUE(loadUidl(volume,
                             uidlFile({
                                 screen(0, "mainmenu").build(),
                                 defaults.build(),
                                 parameterDefinition(UserLock, "cfp", "bool").u(KeyParameterExtId, 1).build(),
                                 parameterDefinition(PumpLock, "cfp", "uint16").u(KeyParameterExtId, 2).build(),
                                 parameterDefinition(Role, "cfp", "uint16").u(KeyParameterExtId, 3).build(),
                                 parameterDefinition(PairingState, "cfp", "uint16").u(KeyParameterExtId, 4).build(),
                             })));
        // Registration and zero seeding follow the reset, so a later useUidl call starts from the
        // same state as SetUp.
        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CfpParameter, &pump));
        pump.setValue(UserLock, DataContainer(DataContainer::Bool, 0));
        for (uint32_t id : {PumpLock, Role, PairingState}) {
            pump.setValue(id, DataContainer(DataContainer::UInt16, 0));
        }
        dispatch();
        // Loading and seeding may report failures; clearing them leaves only the handler's own
        // reports.
        failures.clear();
    }

    void start()
    {
        handler = std::make_unique<KeyLockHandler>();
        dispatch();
        // Drops the startup reads so tests see only calls made after start.
        pump.clearCalls();
    }

    static void dispatch() { Application::getInstance().processEvents(); }

    void set(uint32_t id, unsigned value)
    {
        // The user lock is a bool parameter and the others are uint16, matching their UIDL
        // definitions.
        const DataContainer::DataType_enum type = id == UserLock ? DataContainer::Bool : DataContainer::UInt16;
        pump.push(id, DataContainer(type, value));
        dispatch();
    }

    // The key as the window posts it; true when a receiver took it.
    bool lockKey()
    {
        Event key(Event::KeyReleaseEvent);
        key.keyEventData = {Event::KeyEventData::KeyLock, false, 0};
        handler->event(key);
        dispatch();
        // Accepted means the handler consumed the key instead of passing it on.
        return key.isAccepted();
    }

    std::vector<bool> userLockWrites()
    {
        std::vector<bool> writes;
        for (const HandlerCall& call : pump.callsOf(HandlerCall::Write)) {
            if (call.id == UserLock) {
                writes.push_back(call.value.asBool());
            }
        }
        return writes;
    }

    TempVolume volume;
    FailureRecorder failures;
    NavigationRecorder navigation;
    FakeParameterHandler pump{FakeParameterHandler::Subscribing};
    std::unique_ptr<KeyLockHandler> handler;
};

} // namespace

TEST_F(KeyLockHandlerTest, ReadsTheUserLockOnceAndWatchesThePump)
{
    start();
    EXPECT_EQ(failures.count(), 0u);
    EXPECT_EQ(navigation.count(), 0u);
    // A second handler built on the same fake, with its calls cleared, shows the reads that one
    // construction makes.
    handler.reset();
    pump.clearCalls();
    handler = std::make_unique<KeyLockHandler>();
    dispatch();
    std::map<uint32_t, int> reads;
    for (const HandlerCall& call : pump.callsOf(HandlerCall::Read)) {
        ++reads[call.id];
    }
    // The user lock is not polled: it follows the handler's own writes.
    EXPECT_EQ(reads[UserLock], 1);
    for (uint32_t id : {PumpLock, Role, PairingState}) {
        EXPECT_GE(reads[id], 1) << id;
    }
}

TEST_F(KeyLockHandlerTest, TheLockKeyTogglesTheUserLock)
{
    start();
    EXPECT_TRUE(lockKey());
    EXPECT_TRUE(lockKey());
    // Starting from 0, the first press writes true and the second false; each write brings the
    // matching lock call without the double-pump flag.
    EXPECT_EQ(userLockWrites(), (std::vector<bool>{true, false}));
    EXPECT_EQ(navigation.calls(), (std::vector<Call>{lock(true, false), lock(false, false)}));

    // The UIDL action's event does the same.
    Event action(Event::KeyLockEvent);
    handler->event(action);
    EXPECT_TRUE(action.isAccepted());
    // After two toggles the lock is off, so the action turns it on again.
    EXPECT_EQ(navigation.calls().back(), lock(true, false));

    // Other keys pass.
    Event enter(Event::KeyReleaseEvent);
    enter.keyEventData = {Event::KeyEventData::Enter, false, 0};
    handler->event(enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(KeyLockHandlerTest, AccessManagementConsumesTheKeyAndChangesNothing)
{
    start();
    set(PumpLock, 1);
    // Pump lock 1 alone produces a lock call; the key is still accepted but no user lock is
    // written.
    EXPECT_EQ(navigation.calls(), (std::vector<Call>{lock(true, false)}));
    EXPECT_TRUE(lockKey());
    EXPECT_TRUE(userLockWrites().empty());

    // Already locked by the pump: the user lock turning true calls nothing again.
    set(UserLock, 1);
    EXPECT_EQ(navigation.count(), 1u);
}

TEST_F(KeyLockHandlerTest, LockFollowsTheParameters)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<uint32_t, unsigned>> answers;
        std::vector<Call> calls;
    };
    // Only role 2 with pairing state 1 gives the double-pump lock; a repeated user lock answer
    // produces one call, and a user value of 0 matching the stored 0 produces none.
    const Case cases[] = {
        {"paired second pump", {{Role, 2}, {PairingState, 1}}, {lock(true, true)}},
        {"unpaired second pump", {{Role, 2}, {PairingState, 0}}, {}},
        {"first pump paired", {{Role, 1}, {PairingState, 1}}, {}},
        {"user lock answer, repeated", {{UserLock, 1}, {UserLock, 1}}, {lock(true, false)}},
        {"user lock repeating the stored value", {{UserLock, 0}}, {}},
        // The new user value equals the pump lock's value: still taken, so the lock
        // stays when the pump releases it.
        {"user lock equal to the pump lock", {{PumpLock, 1}, {UserLock, 1}, {PumpLock, 0}}, {lock(true, false)}},
    };
    for (const Case& c : cases) {
        // Each case rebuilds the handler on a fresh service so no state carries over from the case
        // before.
        handler.reset();
        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CfpParameter, &pump));
        start();
        // Clears the recorder after start so only the case's own answers count.
        navigation.clear();
        for (const auto& answer : c.answers) {
            set(answer.first, answer.second);
        }
        EXPECT_EQ(navigation.calls(), c.calls) << c.name;
    }
}

TEST_F(KeyLockHandlerTest, MissingParametersReportTheirFailuresAndTheRestWorks)
{
    handler.reset();
    // With the user lock and role left out of the defaults, two error reports are expected, one
    // for each missing parameter.
    useUidl(false, false);
    start();
    const std::vector<FailureRecorder::Report> reports = failures.reports();
    ASSERT_EQ(reports.size(), 2u);
    for (const FailureRecorder::Report& report : reports) {
        EXPECT_EQ(report.id, HMI_PARAM_HMI_KEYLOCK_INVALID);
        EXPECT_EQ(report.level, LevelError);
    }
    set(PumpLock, 1);
    // The pump lock still drives the lock without the missing parameters.
    EXPECT_EQ(navigation.calls(), (std::vector<Call>{lock(true, false)}));
}

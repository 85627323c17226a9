/*
 * Tests PowerManagement against a generated UIDL and a fake pump handler. Each test loads a
 * default_parameter table through useUidl, constructs PowerManagement in start, then drives it by
 * pushing pump values with set, which also dispatches the queued events, or by handing it timer
 * events directly through expire. Results are read from the output handler's state flags and
 * brightness, the failure handler, the navigation recorder and the fake process queries, while the
 * test peer exposes the timers and flags. Because these are shared singletons, TearDown returns
 * each of them to the same starting state.
 */
#include "PM_PowerManagement.h"

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "NavigationRecorder.h"
#include "OH_OutputHandler.h"
#include "PM_ProcessQueries.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::OutputHandling::OutputHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::PowerManagement::IProcessQueries;
using Hmi::Service::PowerManagement::PowerManagement;
using namespace UIDL;

namespace Hmi {
namespace Service {
namespace PowerManagement {

// Reads PowerManagement's three timers and two flags so the tests can fire timers and check state
// without waiting real time.
class PowerManagementTestPeer
{
public:
    enum Timer
    {
        ShortTimer,
        MediumTimer,
        ErrorsTimer
    };
    // Any value other than ShortTimer or MediumTimer selects the timer for the case of errors.
    static Core::Application::ApplicationTimer& timer(PowerManagement& pm, Timer which)
    {
        return which == ShortTimer ? pm.shortTimer : which == MediumTimer ? pm.mediumTimer : pm.inCaseOfErrorsTimer;
    }
    static bool isActivated(PowerManagement& pm) { return pm.isActivated; }
    static bool isShortTimerEnabled(PowerManagement& pm) { return pm.isShortTimerEnable; }
};

} // namespace PowerManagement
} // namespace Service
} // namespace Hmi

using Peer = Hmi::Service::PowerManagement::PowerManagementTestPeer;

namespace {

// Parameter ids the default_parameter table maps the keys to; the fake pump serves values under
// these ids.
enum : uint32_t
{
    ExternalInfluence = 932,
    ShortTimeout = 933,
    MediumTimeout = 934,
    ErrorsTimeout = 935,
    DemoState = 936,
    DemoInactivity = 937,
    RemoteEstablishing = 938,
    PinStatus = 939,
    FailureSubscription = 913,
    Brightness = 1100
};

struct DefaultParameter
{
    UIDLKey_enum key;
    uint32_t id;
};

// One row per UIDL key that power management looks up; useUidl can leave a key out or drop an id's
// definition to exercise both failure paths.
const DefaultParameter defaults[] = {
    {KeyModeOfExternalInfluence, ExternalInfluence},
    {KeyShortDisplayTimeout, ShortTimeout},
    {KeyMediumDisplayTimeout, MediumTimeout},
    {KeyTimeoutInCaseOfErrors, ErrorsTimeout},
    {KeyDemoModeState, DemoState},
    {KeyDemoModeInactivityTimer, DemoInactivity},
    {KeyModeOfRemoteConEstablishing, RemoteEstablishing},
    {KeyModeOfPINStatus, PinStatus},
    {KeyBrightness, Brightness},
    // Power management makes the failure handler operational, which writes it.
    {KeyFailureServiceSubscription, FailureSubscription},
};

// Stands in for the process queries with plain fields the tests set per case, and records each
// initial-configuration write it is asked for.
class FakeQueries : public IProcessQueries
{
public:
    // Hooks itself in with install while it lives and unhooks in the destructor, so it serves only
    // for the lifetime of the fixture.
    FakeQueries() { install(this); }
    ~FakeQueries() override { install(nullptr); }
    bool isShortTermProcessActive() override { return shortTermProcess; }
    bool showWelcomeScreen() override { return welcomeDue; }
    // Every call is recorded in confirmed, whatever writeSucceeds returns.
    bool setInitialConfigurationDone(bool done) override
    {
        confirmed.push_back(done);
        return writeSucceeds;
    }
    bool shortTermProcess = false;
    bool welcomeDue = false;
    bool writeSucceeds = true;
    std::vector<bool> confirmed;
};

// Registered after power management: hears only what power management lets through.
class KeyListener : public ApplicationNotifier
{
public:
    KeyListener() { Application::getInstance().registerEventReceiver(this, Event::KeyReleaseEvent); }
    void event(Event&) override { ++keys; }
    int keys = 0;
};

class PowerManagementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useUidl(nullptr, 0);
        resetOutputs();
    }

    // The power management object is destroyed first, before the parameter service it registered
    // with is reset; dispatch then drains the events the reset and the failure removal queue,
    // before the output flags are cleared.
    void TearDown() override
    {
        pm.reset();
        resetParameterService();
        FailureHandler::getInstance().setOperational(false);
        FailureHandler::getInstance().clear();
        dispatch();
        resetOutputs();
    }

    // Clears only the three flags these tests can set; the common brightness is not reset here.
    static void resetOutputs()
    {
        OutputHandler& output = OutputHandler::getInstance();
        for (auto flag : {OutputHandler::StatePowerSaveMode, OutputHandler::StatePumpRemoteConnectionEstablishing,
                          OutputHandler::StatePumpExternalInfluence}) {
            output.clearState(flag);
        }
    }

    // Every default parameter but `missing`; `undefined` is named but has no definition.
    void useUidl(const UIDLKey_enum* missing, uint32_t undefined)
    {
        // A missing key is left out of the table only, while an undefined id loses only its
        // parameter definition. Since no default id is 0, passing 0 defines every parameter.
        UidlEntry table = ::table("default_parameter");
        std::vector<MsgPackWriter> elements{screen(0, "mainmenu").build()};
        for (const DefaultParameter& d : defaults) {
            if (missing == nullptr || *missing != d.key) {
                table.u(d.key, d.id);
            }
            if (d.id != undefined) {
                elements.push_back(parameterDefinition(d.id, "cfp", "uint32").u(KeyParameterExtId, d.id).build());
            }
        }
        elements.push_back(table.build());
        ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
        // The service is reset after the new UIDL is loaded, and the fake pump is then registered
        // again as the handler for Cfp parameters.
        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CfpParameter, &pump));
        for (const DefaultParameter& d : defaults) {
            pump.setValue(d.id, DataContainer(DataContainer::UInt32, 0));
        }
        // Every parameter starts at 0 except the brightness, which starts at 80.
        pump.setValue(Brightness, DataContainer(DataContainer::UInt32, 80));
        dispatch();
        // Drops any failure reported while loading, so the tests count only those that power
        // management raises.
        failures.clear();
    }

    void start()
    {
        pm = std::make_unique<PowerManagement>();
        dispatch();
    }

    static void dispatch() { Application::getInstance().processEvents(); }

    // The pump pushes the value as an update, and dispatch delivers it before the next check.
    void set(uint32_t id, unsigned value)
    {
        pump.push(id, DataContainer(DataContainer::UInt32, value));
        dispatch();
    }

    // Sends a timer event with the timer's id straight to pm->event, bypassing the event queue and
    // the real interval.
    void expire(Peer::Timer which)
    {
        Event timeout(Event::TimerEvent);
        timeout.timerEventData.timerId = Peer::timer(*pm, which).getTimerId();
        pm->event(timeout);
    }

    unsigned interval(Peer::Timer which) { return Peer::timer(*pm, which).getTimerInterval(); }

    static bool powerSaving() { return OutputHandler::getInstance().isStateSet(OutputHandler::StatePowerSaveMode); }

    static void fileWarning(bool on)
    {
        if (on) {
            FailureHandler::getInstance().handleReport(HMI_PARAM_CONTROLLER_TIMEOUT_INVALID, LevelWarning);
        } else {
            FailureHandler::getInstance().handleRemoval(HMI_PARAM_CONTROLLER_TIMEOUT_INVALID);
        }
        dispatch();
    }

    TempVolume volume;
    FailureRecorder failures;
    NavigationRecorder navigation;
    FakeQueries queries;
    FakeParameterHandler pump{FakeParameterHandler::Subscribing};
    std::unique_ptr<PowerManagement> pm;
};

using Call = NavigationRecorder::Call;

} // namespace

TEST_F(PowerManagementTest, StartsWithEveryParameterAndMirrorsTheBrightness)
{
    start();
    EXPECT_TRUE(Peer::isActivated(*pm));
    EXPECT_EQ(failures.count(), 0u);
    // With every timeout parameter at 0 the intervals keep their defaults: 120 s, 420 s and 1200
    // s, expressed in milliseconds.
    EXPECT_EQ(interval(Peer::ShortTimer), 120000u);
    EXPECT_EQ(interval(Peer::MediumTimer), 420000u);
    EXPECT_EQ(interval(Peer::ErrorsTimer), 1200000u);
    set(Brightness, 250);
    EXPECT_EQ(OutputHandler::getInstance().getCommonBrightness(), 100);
    set(Brightness, 80);
    EXPECT_EQ(OutputHandler::getInstance().getCommonBrightness(), 80);
}

TEST_F(PowerManagementTest, AMissingKeyDisablesWithoutAFailureAnUndefinedOneReportsIt)
{
    const UIDLKey_enum missing = KeyShortDisplayTimeout;
    useUidl(&missing, 0);
    {
        LogCapture log;
        start();
        // The log text is matched literally, wording included.
        EXPECT_TRUE(log.contains("PowerManagement is disabled in case or errors!"));
    }
    EXPECT_FALSE(Peer::isActivated(*pm));
    EXPECT_EQ(failures.count(), 0u);
    pm.reset();

    // Every key is present this time but the brightness has no definition; that gives exactly one
    // LevelError report and leaves power management inactive.
    useUidl(nullptr, Brightness);
    start();
    EXPECT_FALSE(Peer::isActivated(*pm));
    const std::vector<FailureRecorder::Report> reports = failures.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, HMI_PARAM_BRIGHTNESS_PARAMETER_INVALID);
    EXPECT_EQ(reports[0].level, LevelError);
    // The others still mirror their values; keys pass untouched.
    set(ExternalInfluence, 1);
    EXPECT_TRUE(OutputHandler::getInstance().isStateSet(OutputHandler::StatePumpExternalInfluence));
    // While inactive, a short timeout expiry does not enter power saving.
    expire(Peer::ShortTimer);
    EXPECT_FALSE(powerSaving());
}

TEST_F(PowerManagementTest, ShortTimeoutDimsOnlyWithoutFailuresProcessOrRemoteConnection)
{
    struct Case
    {
        const char* name;
        bool warning;
        bool shortTermProcess;
        bool remote;
        bool dims;
    };
    // The short timeout dims only in the quiet row; a warning, a short-term process or an
    // establishing remote connection each hold the display lit on their own.
    const Case cases[] = {
        {"quiet", false, false, false, true},
        {"warning", true, false, false, false},
        {"short-term process", false, true, false, false},
        {"remote connection establishing", false, false, true, false},
    };
    start();
    for (const Case& c : cases) {
        fileWarning(c.warning);
        queries.shortTermProcess = c.shortTermProcess;
        set(RemoteEstablishing, c.remote ? 1 : 0);
        expire(Peer::ShortTimer);
        EXPECT_EQ(powerSaving(), c.dims) << c.name;
        // Dimming is never a long timeout.
        EXPECT_FALSE(pm->isLongTimeout(false)) << c.name;
        resetOutputs();
    }
}

// The listener is created after start, so it is registered behind power management and sees only
// the key events power management does not consume.
TEST_F(PowerManagementTest, AKeyInPowerSavingOnlyWakesTheDisplay)
{
    start();
    KeyListener later;
    expire(Peer::ShortTimer);
    ASSERT_TRUE(powerSaving());

    Event key(Event::KeyReleaseEvent);
    key.keyEventData = {Event::KeyEventData::Enter, false, 0};
    // The first key releases power saving and is consumed, so later.keys stays 0; the identical
    // second key reaches the listener.
    Application::getInstance().postEvent(key);
    dispatch();
    EXPECT_FALSE(powerSaving());
    EXPECT_EQ(later.keys, 0);

    Application::getInstance().postEvent(key);
    dispatch();
    EXPECT_EQ(later.keys, 1);

    // Failure and status events wake it too, and pass on.
    for (Event::Type_enum type : {Event::FailureEvent, Event::StatusEvent}) {
        expire(Peer::ShortTimer);
        ASSERT_TRUE(powerSaving());
        Event wake(type);
        pm->event(wake);
        // A failure or status event ends power saving but is left unaccepted, so later receivers
        // still get it.
        EXPECT_FALSE(wake.isAccepted());
        EXPECT_FALSE(powerSaving());
    }
}

TEST_F(PowerManagementTest, TimeoutParametersSetTheTimersInSeconds)
{
    start();
    set(ShortTimeout, 30);
    EXPECT_EQ(interval(Peer::ShortTimer), 30000u);
    set(MediumTimeout, 600);
    EXPECT_EQ(interval(Peer::MediumTimer), 600000u);
    set(ShortTimeout, 30);
    EXPECT_EQ(interval(Peer::ShortTimer), 30000u);
    set(ShortTimeout, 0);
    EXPECT_EQ(interval(Peer::ShortTimer), 120000u);
    // A pump value whose milliseconds do not fit a kernel period is limited to it.
    set(ErrorsTimeout, 4000000);
    EXPECT_EQ(interval(Peer::ErrorsTimer), 2147483647u);
    set(ErrorsTimeout, 0xFFFFFFFFu);
    EXPECT_EQ(interval(Peer::ErrorsTimer), 2147483647u);
}

// Setting establishing to 1 both sets the remote-connection flag and ends power saving; setting
// the PIN status back to 0 afterwards clears the flag even though establishing was never reset.
TEST_F(PowerManagementTest, RemoteConnectionFollowsTheLastOfItsTwoParameters)
{
    start();
    expire(Peer::ShortTimer);
    ASSERT_TRUE(powerSaving());
    set(RemoteEstablishing, 1);
    EXPECT_TRUE(OutputHandler::getInstance().isStateSet(OutputHandler::StatePumpRemoteConnectionEstablishing));
    EXPECT_FALSE(powerSaving());
    // The registry informs on changes only: the PIN status goes up with it first.
    set(PinStatus, 1);
    EXPECT_TRUE(OutputHandler::getInstance().isStateSet(OutputHandler::StatePumpRemoteConnectionEstablishing));
    set(PinStatus, 0);
    EXPECT_FALSE(OutputHandler::getInstance().isStateSet(OutputHandler::StatePumpRemoteConnectionEstablishing));
}

TEST_F(PowerManagementTest, DemoModeStopsDimmingAndFailureDisplay)
{
    start();
    FailureHandler::getInstance().setOperational(true);
    set(DemoState, 1);
    set(DemoInactivity, 2);
    EXPECT_FALSE(Peer::isShortTimerEnabled(*pm));
    EXPECT_FALSE(FailureHandler::getInstance().isOperational());
    set(ShortTimeout, 30);
    // A short timeout sent during demo mode does not change the interval.
    EXPECT_EQ(interval(Peer::ShortTimer), 120000u) << "the short timeout waits while demo mode holds it";

    set(DemoState, 0);
    EXPECT_TRUE(Peer::isShortTimerEnabled(*pm));
    EXPECT_TRUE(FailureHandler::getInstance().isOperational());
}

TEST_F(PowerManagementTest, MediumAndErrorsTimeoutsNavigate)
{
    struct Case
    {
        const char* name;
        Peer::Timer timer;
        bool warning;
        bool welcomeDue;
        bool writeSucceeds;
        std::vector<Call> calls;
        std::vector<bool> confirmed;
        bool fatal;
        bool longTimeout;
    };
    // Medium expiry goes home only when quiet, or to welcome when it is due, even with a warning.
    // Errors expiry goes home only with a warning, confirms the initial configuration when welcome
    // is also due, and reports HMI_CAN_CONNECTION_LOST when that write fails.
    const Case cases[] = {
        {"medium, quiet",
         Peer::MediumTimer,
         false,
         false,
         true,
         {{NavigationRecorder::NavigateHomeAndCancel}},
         {},
         false,
         false},
        {"medium, warning", Peer::MediumTimer, true, false, true, {}, {}, false, false},
        {"medium, welcome due despite a warning",
         Peer::MediumTimer,
         true,
         true,
         true,
         {{NavigationRecorder::NavigateWelcome}},
         {},
         false,
         false},
        {"errors, quiet", Peer::ErrorsTimer, false, true, true, {}, {}, false, true},
        {"errors, warning",
         Peer::ErrorsTimer,
         true,
         false,
         true,
         {{NavigationRecorder::NavigateHomeAndCancel}},
         {},
         false,
         true},
        {"errors, warning and welcome due",
         Peer::ErrorsTimer,
         true,
         true,
         true,
         {{NavigationRecorder::NavigateHomeAndCancel}},
         {true},
         false,
         true},
        {"errors, the confirmation fails",
         Peer::ErrorsTimer,
         true,
         true,
         false,
         {{NavigationRecorder::NavigateHomeAndCancel}},
         {true},
         true,
         true},
    };
    start();
    // All rows run against one power management object; the medium rows come first, and every
    // errors row expects isLongTimeout(true) afterwards.
    for (const Case& c : cases) {
        fileWarning(c.warning);
        queries.welcomeDue = c.welcomeDue;
        queries.writeSucceeds = c.writeSucceeds;
        queries.confirmed.clear();
        navigation.clear();
        failures.clear();
        expire(c.timer);
        EXPECT_EQ(navigation.calls(), c.calls) << c.name;
        EXPECT_EQ(queries.confirmed, c.confirmed) << c.name;
        EXPECT_EQ(failures.wasReported(HMI_CAN_CONNECTION_LOST), c.fatal) << c.name;
        EXPECT_EQ(pm->isLongTimeout(true), c.longTimeout) << c.name;
        EXPECT_FALSE(pm->isLongTimeout(false)) << c.name;
    }
}

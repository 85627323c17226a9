/*
 * Tests NotificationHandler, StatusHandler and WelcomeHandler against a UIDL built in memory. The
 * fixture writes notification screens tied to trigger parameters, status screens with visibility
 * conditions, broken entries that must be skipped, and a default parameter table; it then
 * registers fake handlers for cfp and local parameters and seeds every parameter with 0. Each step
 * pushes a value through the cfp fake, processes the application's event queue, and compares the
 * navigation calls from NavigationRecorder and the events gathered by EventLog with a table of
 * expected outcomes. Handlers are created in each test and released in TearDown before the
 * parameter service is reset.
 */
#include "NH_NotificationHandler.h"
#include "NH_StatusHandler.h"
#include "NH_WelcomeHandler.h"

#include "APP_Application.h"
#include "APP_ApplicationNotifier.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "NavigationRecorder.h"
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
using Hmi::Service::NotificationHandling::NotificationHandler;
using Hmi::Service::NotificationHandling::StatusHandler;
using Hmi::Service::NotificationHandling::WelcomeHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using namespace UIDL;

namespace {

// Parameter ids the UIDL refers to: three notification triggers, four status conditions and the
// local flag for the welcome phase.
enum : uint32_t
{
    TriggerA = 1500,
    TriggerB = 1502,
    TriggerC = 1504,
    InitialConfigurationDone = 900,
    StatusShort = 1501,
    StatusLong = 1505,
    StatusFirst = 1506,
    StatusSecond = 1507
};

// What reached the application's receivers of the three event types.
class EventLog : public ApplicationNotifier
{
public:
    // One comparable record per delivered event: kind is the activated or rejected type, screenId
    // the screen concerned, any whether any notification or status remains.
    struct Entry
    {
        Event::Type_enum type;
        uint32_t kind;
        uint32_t screenId;
        bool any;
        bool operator==(const Entry& other) const
        {
            return type == other.type && kind == other.kind && screenId == other.screenId && any == other.any;
        }
    };

    // Registers for the three types on construction and deregisters in the destructor, so each log
    // receives events only within its test's scope.
    EventLog()
    {
        for (Event::Type_enum type :
             {Event::StatusEvent, Event::NotificationEvent, Event::InitialConfigurationChangeEvent}) {
            Application::getInstance().registerEventReceiver(this, type);
        }
    }
    ~EventLog() override { Application::getInstance().deregisterEventReceiver(this); }

    void event(Event& event) override
    {
        switch (event.getType()) {
        case Event::NotificationEvent:
            entries.push_back({event.getType(), event.notificationEventData.type,
                               event.notificationEventData.notificationScreenId,
                               event.notificationEventData.hasNotifcations});
            break;
        case Event::StatusEvent:
            entries.push_back({event.getType(), event.statusEventData.type, event.statusEventData.statusScreenId,
                               event.statusEventData.hasStatus});
            break;
        default:
            // Only InitialConfigurationChangeEvent arrives here, recorded with zero fields.
            entries.push_back({event.getType(), 0, 0, false});
            break;
        }
    }

    std::vector<Entry> entries;
};

// Lets gtest print entries in failure messages.
std::ostream& operator<<(std::ostream& out, const EventLog::Entry& e)
{
    return out << "{" << e.type << "," << e.kind << "," << e.screenId << "," << e.any << "}";
}

// A map with one KeyId entry, the shape of a parameter reference.
MsgPackWriter reference(uint32_t id)
{
    return UidlEntry().u(KeyId, id).build();
}

// A notification screen that refers to its trigger parameter and carries the value at which it is
// shown; the steps show screen 21 appearing at 1 and closing at 2.
UidlEntry notification(uint32_t screenId, uint32_t trigger, uint32_t value)
{
    return screen(screenId, "notification").value(KeyParamRef, reference(trigger)).u(KeyValue, value);
}

// A four-element condition that, as the status steps show, holds when parameter id equals 1.
MsgPackWriter condition(uint32_t id)
{
    return MsgPackWriter().array(4).str("parameter").uint(id).sint(1).str("==");
}

// A visible part: the operator when not empty, then the conditions.
MsgPackWriter visible(const std::string& op, const std::vector<uint32_t>& ids)
{
    MsgPackWriter w;
    // The map size must match the keys written: 1 without an operator, 2 with one.
    w.map(op.empty() ? 1 : 2);
    if (!op.empty()) {
        w.uint(fileKey(KeyOperator)).str(op);
    }
    w.uint(fileKey(KeyCondition)).array(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids) {
        w.append(condition(id));
    }
    return w;
}

class NotificationHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { useUidl(true); }

    // Handlers are released first, then the parameter service is reset, then the queue is
    // processed so no event of this test is left for the next.
    void TearDown() override
    {
        notifications.reset();
        status.reset();
        welcome.reset();
        resetParameterService();
        dispatch();
    }

    void useUidl(bool withWelcomeParameter)
    {
        std::vector<MsgPackWriter> elements{
            screen(0, "mainmenu").build(),
            notification(21, TriggerA, 1).build(),
            notification(22, TriggerB, 1).build(),
            // Two variants of one screen: watched once.
            notification(24, TriggerC, 2).ints(KeyControlIds, {7}).build(),
            notification(24, TriggerC, 2).build(),
            // Broken: no parameter reference.
            screen(23, "notification").u(KeyValue, 1).build(),
            // Its variant for the active control function is no notification.
            notification(25, TriggerC, 3).ints(KeyControlIds, {7}).build(),
            screen(25, "screen_home").build(),
            screen(30, "screen_status").value(KeyVisible, visible("", {StatusShort})).build(),
            screen(31, "screen_status")
                .b(KeyLongTermProcess, true)
                .value(KeyVisible, visible("", {StatusLong}))
                .build(),
            screen(32, "screen_status").value(KeyVisible, visible("&", {StatusFirst, StatusSecond})).build(),
            // Broken: nothing says when it is visible.
            screen(33, "screen_status").build(),
        };
        // Each trigger and status id gets a cfp uint8 definition whose external id equals the id.
        for (uint32_t id : {TriggerA, TriggerB, TriggerC, StatusShort, StatusLong, StatusFirst, StatusSecond}) {
            elements.push_back(parameterDefinition(id, "cfp", "uint8").u(KeyParameterExtId, id).build());
        }
        elements.push_back(parameterDefinition(InitialConfigurationDone, "local", "bool").build());
        // With the welcome parameter the table names InitialConfigurationDone; without it the
        // table holds only a brightness entry, so the WelcomeHandler finds no
        // initial_configuration_done.
        UidlEntry defaults = table("default_parameter");
        if (withWelcomeParameter) {
            defaults.u(KeyInitialConfigurationDone, InitialConfigurationDone);
        } else {
            defaults.u(KeyBrightness, TriggerA);
        }
        elements.push_back(defaults.build());
        ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
        // The service is reset before registering, so the second useUidl call in
        // WithoutTheWelcomeParameterThereIsNoWelcomePhase starts from a fresh registration.
        resetParameterService();
        ParameterService& service = ParameterService::getInstance();
        ASSERT_TRUE(service.registerHandler(Parameter::CfpParameter, &pump));
        ASSERT_TRUE(service.registerHandler(Parameter::LocalParameter, &local));
        for (uint32_t id : {TriggerA, TriggerB, TriggerC, StatusShort, StatusLong, StatusFirst, StatusSecond}) {
            // Every parameter starts at 0, so no screen is active before a test pushes a value.
            pump.setValue(id, DataContainer(DataContainer::UInt8, 0));
        }
        local.setValue(InitialConfigurationDone, DataContainer(DataContainer::Bool, 0));
    }

    static void dispatch() { Application::getInstance().processEvents(); }

    // Delivers a value as the pump would and processes the queue, so handler reactions are visible
    // once set returns.
    void set(uint32_t id, uint32_t value)
    {
        pump.push(id, DataContainer(DataContainer::UInt8, value));
        dispatch();
    }

    TempVolume volume;
    FailureRecorder failures;
    NavigationRecorder navigation;
    FakeParameterHandler pump{FakeParameterHandler::Subscribing};
    FakeParameterHandler local{FakeParameterHandler::Subscribing};
    std::unique_ptr<NotificationHandler> notifications;
    std::unique_ptr<StatusHandler> status;
    std::unique_ptr<WelcomeHandler> welcome;
};

using Call = NavigationRecorder::Call;
using Entry = EventLog::Entry;
constexpr Event::Type_enum Notified = Event::NotificationEvent;
constexpr uint32_t Activated = Event::NotificationEventData::NotificationActivated;
constexpr uint32_t Rejected = Event::NotificationEventData::NotificationRejected;

} // namespace

TEST_F(NotificationHandlerTest, NotificationsFollowTheirTriggersOneAfterTheOther)
{
    LogCapture log;
    notifications = std::make_unique<NotificationHandler>();
    // Construction logs the two broken notification screens: 23 without a parameter reference, and
    // 25 whose variant for the active control function -1 is a home screen.
    EXPECT_TRUE(log.contains("Notification screen 23 skipped: no readable parameter reference"));
    EXPECT_TRUE(log.contains("Notification screen 25 skipped: its variant for control function -1 is no "
                             "notification"));
    EventLog events;
    set(TriggerA, 0);
    set(TriggerB, 0);
    set(TriggerC, 0);
    // The triggers were all pushed to 0 first, so the steps start with no notification active; the
    // record of that is discarded.
    navigation.clear();

    struct Step
    {
        uint32_t id;
        uint32_t value;
        std::vector<Call> calls;
        std::vector<Entry> events;
        uint32_t count;
    };
    // Notifications stack: the newest is shown, and when it ends the screen is closed and the one
    // beneath is activated again. The rejection of 22 still reports any as true because 21
    // remains, and it is logged after 21's renewed activation. count tracks how many notifications
    // are active.
    const Step steps[] = {
        {TriggerA, 1, {{NavigationRecorder::ActivateNotificationScreen, 21}}, {{Notified, Activated, 21, true}}, 1},
        {TriggerB, 1, {{NavigationRecorder::ActivateNotificationScreen, 22}}, {{Notified, Activated, 22, true}}, 2},
        // The first shown again, then the second's end.
        {TriggerB,
         0,
         {{NavigationRecorder::CloseNotificationScreen}, {NavigationRecorder::ActivateNotificationScreen, 21}},
         {{Notified, Activated, 21, true}, {Notified, Rejected, 22, true}},
         1},
        {TriggerA, 2, {{NavigationRecorder::CloseNotificationScreen}}, {{Notified, Rejected, 21, false}}, 0},
        // Two variants of screen 24: one activation.
        {TriggerC, 2, {{NavigationRecorder::ActivateNotificationScreen, 24}}, {{Notified, Activated, 24, true}}, 1},
        {TriggerC, 3, {{NavigationRecorder::CloseNotificationScreen}}, {{Notified, Rejected, 24, false}}, 0},
    };
    for (const Step& step : steps) {
        navigation.clear();
        events.entries.clear();
        set(step.id, step.value);
        EXPECT_EQ(navigation.calls(), step.calls) << step.id << " = " << step.value;
        EXPECT_EQ(events.entries, step.events) << step.id << " = " << step.value;
        EXPECT_EQ(notifications->getActiveNotificationCount(), step.count) << step.id << " = " << step.value;
    }
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(NotificationHandlerTest, ATriggerArrivingTwiceActivatesOnce)
{
    notifications = std::make_unique<NotificationHandler>();
    EventLog events;
    set(TriggerA, 1);
    // A second delivery of value 1 for TriggerA, built directly and marked valid, reaches
    // dataReceived again.
    Parameter again(TriggerA, TriggerA, DataContainer::UInt8, Parameter::CfpParameter);
    again.setValue(DataContainer(DataContainer::UInt8, 1));
    again.setValid(true);
    notifications->dataReceived(again);
    dispatch();
    // Only the first delivery may activate screen 21.
    EXPECT_EQ(navigation.calls(), (std::vector<Call>{{NavigationRecorder::ActivateNotificationScreen, 21}}));
    EXPECT_EQ(events.entries, (std::vector<Entry>{{Notified, Activated, 21, true}}));
    EXPECT_TRUE(notifications->isNotificationActive());
}

TEST_F(NotificationHandlerTest, WelcomeFollowsInitialConfigurationDone)
{
    welcome = std::make_unique<WelcomeHandler>();
    EventLog events;
    // The flag is still 0 here, so the welcome screen is due; the setup itself writes nothing and
    // announces nothing.
    welcome->setupInitialConfigurationDoneThroughDirectCfp(false);
    dispatch();
    EXPECT_TRUE(welcome->showWelcomeScreen());
    EXPECT_TRUE(events.entries.empty());
    EXPECT_TRUE(local.callsOf(HandlerCall::Write).empty());

    const Entry changed{Event::InitialConfigurationChangeEvent, 0, 0, false};
    struct Step
    {
        bool done;
        size_t writes;
        size_t events;
    };
    // false -> true writes and announces; true again does neither.
    for (const Step& step : {Step{true, 1, 1}, Step{true, 0, 0}, Step{false, 1, 1}}) {
        local.clearCalls();
        events.entries.clear();
        EXPECT_TRUE(welcome->setInitialConfigurationDone(step.done));
        dispatch();
        EXPECT_EQ(local.callsOf(HandlerCall::Write).size(), step.writes) << step.done;
        // Expects step.events copies of the same change entry, so 0 means an empty log.
        EXPECT_EQ(events.entries, std::vector<Entry>(step.events, changed)) << step.done;
        EXPECT_EQ(welcome->showWelcomeScreen(), !step.done);
    }
    // An answer of the pump that changes the value is announced.
    events.entries.clear();
    // A pushed change from the local fake counts the same as a change made through
    // setInitialConfigurationDone.
    local.push(InitialConfigurationDone, DataContainer(DataContainer::Bool, 1));
    dispatch();
    EXPECT_FALSE(welcome->showWelcomeScreen());
    EXPECT_EQ(events.entries, std::vector<Entry>{changed});
}

TEST_F(NotificationHandlerTest, WithoutTheWelcomeParameterThereIsNoWelcomePhase)
{
    // Reloads the UIDL without the welcome parameter and re-registers the fakes.
    useUidl(false);
    LogCapture log;
    welcome = std::make_unique<WelcomeHandler>();
    EXPECT_TRUE(log.contains("WelcomeHandler: no initial_configuration_done in the default parameters"));
    EventLog events;
    welcome->setupInitialConfigurationDoneThroughDirectCfp(false);
    // Without the parameter there is no welcome phase; setting the flag still returns true while
    // writing and announcing nothing.
    EXPECT_FALSE(welcome->showWelcomeScreen());
    EXPECT_TRUE(welcome->setInitialConfigurationDone(true));
    dispatch();
    EXPECT_TRUE(events.entries.empty());
    EXPECT_TRUE(local.callsOf(HandlerCall::Write).empty());
}

TEST_F(NotificationHandlerTest, StatusScreensFollowTheirConditions)
{
    LogCapture log;
    status = std::make_unique<StatusHandler>();
    // Screen 33 has no visible part, so it is skipped with a log line.
    EXPECT_TRUE(log.contains("Status screen 33 skipped: no valid visible activation"));
    EventLog events;
    // All four conditions start at 0 before the steps.
    for (uint32_t id : {StatusShort, StatusLong, StatusFirst, StatusSecond}) {
        set(id, 0);
    }
    const Event::Type_enum S = Event::StatusEvent;
    const uint32_t on = Event::StatusEventData::StatusActivated;
    const uint32_t off = Event::StatusEventData::StatusRejected;
    struct Step
    {
        uint32_t id;
        uint32_t value;
        std::vector<Call> calls;
        std::vector<Entry> events;
        bool anyActive;
        bool shortTerm;
    };
    // Each status transition calls ActivateStatusScreen with the screen and true or false. Screen
    // 31 is marked long-term, so it never counts as short-term. Screen 32 joins its two conditions
    // with "&": it turns on only when the second becomes 1 and off as soon as the first drops, and
    // the remaining change produces nothing.
    const Step steps[] = {
        {StatusShort, 1, {{NavigationRecorder::ActivateStatusScreen, 30, true}}, {{S, on, 30, true}}, true, true},
        {StatusShort, 0, {{NavigationRecorder::ActivateStatusScreen, 30, false}}, {{S, off, 30, false}}, false, false},
        // A long-term process is no short-term one.
        {StatusLong, 1, {{NavigationRecorder::ActivateStatusScreen, 31, true}}, {{S, on, 31, true}}, true, false},
        {StatusLong, 0, {{NavigationRecorder::ActivateStatusScreen, 31, false}}, {{S, off, 31, false}}, false, false},
        // Two parameters, one transition each way.
        {StatusFirst, 1, {}, {}, false, false},
        {StatusSecond, 1, {{NavigationRecorder::ActivateStatusScreen, 32, true}}, {{S, on, 32, true}}, true, true},
        {StatusFirst, 0, {{NavigationRecorder::ActivateStatusScreen, 32, false}}, {{S, off, 32, false}}, false, false},
        {StatusSecond, 0, {}, {}, false, false},
    };
    for (const Step& step : steps) {
        navigation.clear();
        events.entries.clear();
        set(step.id, step.value);
        EXPECT_EQ(navigation.calls(), step.calls) << step.id << " = " << step.value;
        EXPECT_EQ(events.entries, step.events) << step.id << " = " << step.value;
        EXPECT_EQ(status->isStatusActive(), step.anyActive) << step.id << " = " << step.value;
        EXPECT_EQ(status->isShortTermProcessActive(), step.shortTerm) << step.id << " = " << step.value;
    }
}

/*
 * Checks Event's equality operator, its constructor defaults and the payload length of each type.
 * Each EqualityCase row builds event a with makeA, copies it into b, applies changeB and says
 * whether a == b should hold; the parameterized test checks both directions and is named after the
 * row. Equality is expected to cover the accepted flag, the type and only that type's payload
 * fields. Data events compare by buffer address and size, while DataEventData's own operator
 * compares the bytes.
 */
#include "CO_Event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using Hmi::Core::Application::Event;

namespace {

using Key = Event::KeyEventData;
using Nav = Event::NavigationEventData;
using Fail = Event::FailureEventData;
using Stat = Event::StatusEventData;
using Note = Event::NotificationEventData;

// Turns an integer into a pointer for payload fields such as sender and buffer.
void* address(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// testString has 18 characters before its terminator, which is the size DataEqual uses.
char testString[] = "I'm a test string!";
char letterA[] = "a";

// A named equality case: how a is built, what is changed in its copy b, and whether the two should
// still compare equal.
struct EqualityCase
{
    const char* name;
    std::function<void(Event&)> makeA;
    std::function<void(Event&)> changeB;
    bool equal;
};

// Fixes the type, the key and the fast flag; ticks keeps the value from the constructor.
void enterKey(Event& e)
{
    e.setType(Event::KeyReleaseEvent);
    e.keyEventData.keyType = Key::Enter;
    e.keyEventData.fastEvent = false;
}

std::function<void(Event&)> toType(Event::Type_enum type)
{
    // Only the type is set, so the payload keeps its default or copied value.
    return [type](Event& e) { e.setType(type); };
}

// Leaves b an exact copy of a.
const auto same = [](Event&) {};

// Every row starts from a default Event, so fields it does not set keep their constructor values
// in both a and b.
const EqualityCase CASES[] = {
    {"DifferentAccepted1",
     [](Event& e) {
         e.setType(Event::KeyReleaseEvent);
         // a is accepted and b ignored, so the flag alone has to make them unequal.
         e.accept();
     },
     [](Event& e) { e.ignore(); }, false},
    {"DifferentAccepted2",
     [](Event& e) {
         e.setType(Event::KeyReleaseEvent);
         e.ignore();
     },
     [](Event& e) { e.accept(); }, false},
    {"NoEqual", toType(Event::NoEvent), same, true},
    {"RepaintDifferentTypeNo", toType(Event::RepaintEvent), toType(Event::NoEvent), false},
    {"RepaintEqual", toType(Event::RepaintEvent), same, true},
    {"KeyDifferentTypeNo", enterKey, toType(Event::NoEvent), false},
    {"KeyDifferentTypeRepaint", enterKey, toType(Event::RepaintEvent), false},
    {"KeyDifferentTypeTimer", enterKey, toType(Event::TimerEvent), false},
    {"KeyDifferentTypeNavigation", enterKey, toType(Event::NavigationEvent), false},
    {"KeyDifferentTypeSignal", enterKey, toType(Event::SignalEvent), false},
    {"KeyDifferentTypeData", enterKey, toType(Event::DataEvent), false},
    {"KeyDifferentTypeKeyLock", enterKey, toType(Event::KeyLockEvent), false},
    {"KeyDifferentTypeFailure", enterKey, toType(Event::FailureEvent), false},
    {"KeyDifferentTypeStatus", enterKey, toType(Event::StatusEvent), false},
    {"KeyDifferentTypeNotification", enterKey, toType(Event::NotificationEvent), false},
    {"KeyDifferentTypeUnknown", enterKey, toType(static_cast<Event::Type_enum>(4242)), false},
    {"KeyDifferentPayloadKeyType", [](Event& e) { enterKey(e); },
     [](Event& e) { e.keyEventData.keyType = Key::LongEnter; }, false},
    {"KeyDifferentPayloadFast",
     [](Event& e) {
         enterKey(e);
         e.keyEventData.fastEvent = true;
     },
     [](Event& e) { e.keyEventData.fastEvent = false; }, false},
    {"KeyDifferentPayloadTicks", enterKey, [](Event& e) { e.keyEventData.ticks = 3; }, false},
    {"KeyEqual",
     [](Event& e) {
         enterKey(e);
         e.keyEventData.fastEvent = true;
     },
     same, true},
    {"TimerDifferentTypeNo", toType(Event::TimerEvent), toType(Event::NoEvent), false},
    {"TimerDifferentPayloadTimerId",
     [](Event& e) {
         e.setType(Event::TimerEvent);
         e.timerEventData.timerId = 42;
     },
     [](Event& e) { e.timerEventData.timerId = 84; }, false},
    {"TimerEqual",
     [](Event& e) {
         e.setType(Event::TimerEvent);
         e.timerEventData.timerId = 42;
     },
     same, true},
    {"TimerIgnoresBytesBehindTheId",
     [](Event& e) {
         e.setType(Event::TimerEvent);
         // Expected equal: timer events compare only the 2-byte id (see the length table below),
         // and the test expects navigationId not to fall within it.
         e.timerEventData.timerId = 42;
     },
     [](Event& e) { e.navigationEventData.navigationId = 7; }, true},
    {"NavigationDifferentTypeNo", toType(Event::NavigationEvent), toType(Event::NoEvent), false},
    {"NavigationDifferentPayloadNavigationFunction",
     [](Event& e) {
         e.setType(Event::NavigationEvent);
         e.navigationEventData.navigationFunction = Nav::NavigateBack;
     },
     [](Event& e) { e.navigationEventData.navigationFunction = Nav::NavigateHome; }, false},
    {"NavigationDifferentPayloadNavigationId",
     [](Event& e) {
         e.setType(Event::NavigationEvent);
         e.navigationEventData.navigationFunction = Nav::NavigateHome;
         e.navigationEventData.navigationId = 42;
     },
     [](Event& e) { e.navigationEventData.navigationId = 84; }, false},
    {"SignalDifferentTypeNo", toType(Event::SignalEvent), toType(Event::NoEvent), false},
    {"SignalDifferentPayloadSender",
     [](Event& e) {
         e.setType(Event::SignalEvent);
         e.signalEventData.sender = address(0x4242);
     },
     [](Event& e) { e.signalEventData.sender = address(0x8484); }, false},
    {"SignalDifferentPayloadDataInt",
     [](Event& e) {
         e.setType(Event::SignalEvent);
         e.signalEventData.sender = address(0x4242);
         e.signalEventData.dataInt = 42;
     },
     [](Event& e) { e.signalEventData.dataInt = 84; }, false},
    {"SignalDataIntDiffersAbove32Bits",
     [](Event& e) {
         e.setType(Event::SignalEvent);
         // 42 and 42 + 2^40 = 1099511627818 share their low 32 bits, so they compare unequal only
         // if all 64 bits of dataInt are compared.
         e.signalEventData.dataInt = 42;
     },
     [](Event& e) { e.signalEventData.dataInt = 42 + (int64_t{1} << 40); }, false},
    {"SignalDifferentPayloadDataBool",
     [](Event& e) {
         e.setType(Event::SignalEvent);
         e.signalEventData.sender = address(0x4242);
         e.signalEventData.dataInt = 42;
         e.signalEventData.dataBool = true;
     },
     [](Event& e) { e.signalEventData.dataBool = false; }, false},
    {"DataDifferentTypeNo", toType(Event::DataEvent), toType(Event::NoEvent), false},
    {"DataDifferentPayloadBuffer",
     [](Event& e) {
         e.setType(Event::DataEvent);
         e.dataEventData.buffer = address(0x4242);
     },
     [](Event& e) { e.dataEventData.buffer = address(0x8484); }, false},
    {"DataDifferentPayloadSize",
     [](Event& e) {
         e.setType(Event::DataEvent);
         e.dataEventData.buffer = address(0x4242);
         e.dataEventData.size = 42;
     },
     [](Event& e) { e.dataEventData.size = 84; }, false},
    {"DataEqual",
     [](Event& e) {
         e.setType(Event::DataEvent);
         e.dataEventData.buffer = testString;
         e.dataEventData.size = 18;
     },
     same, true},
    {"DataLeftBufferIsNULL",
     [](Event& e) {
         e.setType(Event::DataEvent);
         e.dataEventData.buffer = nullptr;
         // A null buffer on one side and a non-null one on the other must compare unequal in
         // either order, even at size 1.
         e.dataEventData.size = 1;
     },
     [](Event& e) { e.dataEventData.buffer = letterA; }, false},
    {"DataRightBufferIsNULL",
     [](Event& e) {
         e.setType(Event::DataEvent);
         e.dataEventData.buffer = letterA;
         e.dataEventData.size = 1;
     },
     [](Event& e) { e.dataEventData.buffer = nullptr; }, false},
    {"DataBothBuffersAreNULL",
     [](Event& e) {
         e.setType(Event::DataEvent);
         e.dataEventData.buffer = nullptr;
         // Two null buffers of size 0 compare equal.
         e.dataEventData.size = 0;
     },
     same, true},
    {"FailureDifferentTypeNo", toType(Event::FailureEvent), toType(Event::NoEvent), false},
    {"FailureDifferentPayloadType",
     [](Event& e) {
         e.setType(Event::FailureEvent);
         e.failureEventData.type = Fail::NewError;
     },
     [](Event& e) { e.failureEventData.type = Fail::ErrorRejected; }, false},
    {"FailureDifferentPayloadIssueId",
     [](Event& e) {
         e.setType(Event::FailureEvent);
         e.failureEventData.type = Fail::NewError;
         e.failureEventData.issueId = 42;
     },
     [](Event& e) { e.failureEventData.issueId = 84; }, false},
    {"FailureDifferentPayloadLocation", toType(Event::FailureEvent), [](Event& e) { e.failureEventData.location = 1; },
     false},
    {"FailureDifferentPayloadHasFailures",
     [](Event& e) {
         e.setType(Event::FailureEvent);
         e.failureEventData.issueId = 42;
         e.failureEventData.hasFailures = true;
     },
     [](Event& e) { e.failureEventData.hasFailures = false; }, false},
    {"FailureDifferentPayloadHasWarnings",
     [](Event& e) {
         e.setType(Event::FailureEvent);
         e.failureEventData.issueId = 42;
         e.failureEventData.hasFailures = true;
         e.failureEventData.hasWarnings = true;
     },
     [](Event& e) { e.failureEventData.hasWarnings = false; }, false},
    {"FailureInputComparesNoPayload", toType(Event::FailureInputEvent),
     [](Event& e) { e.failureInputEventData.id = 2001; }, true},
    {"StatusDifferentTypeNo", toType(Event::StatusEvent), toType(Event::NoEvent), false},
    {"StatusDifferentPayloadType",
     [](Event& e) {
         e.setType(Event::StatusEvent);
         e.statusEventData.type = Stat::StatusActivated;
     },
     [](Event& e) { e.statusEventData.type = Stat::StatusRejected; }, false},
    {"StatusDifferentPayloadStatusScreenId",
     [](Event& e) {
         e.setType(Event::StatusEvent);
         e.statusEventData.statusScreenId = 42;
     },
     [](Event& e) { e.statusEventData.statusScreenId = 84; }, false},
    {"StatusDifferentPayloadHasStatus",
     [](Event& e) {
         e.setType(Event::StatusEvent);
         e.statusEventData.hasStatus = true;
     },
     [](Event& e) { e.statusEventData.hasStatus = false; }, false},
    {"NotificationDifferentTypeNo", toType(Event::NotificationEvent), toType(Event::NoEvent), false},
    {"NotificationDifferentPayloadType",
     [](Event& e) {
         e.setType(Event::NotificationEvent);
         e.notificationEventData.type = Note::NotificationActivated;
     },
     [](Event& e) { e.notificationEventData.type = Note::NotificationRejected; }, false},
    {"NotificationDifferentPayloadNotificationScreenId",
     [](Event& e) {
         e.setType(Event::NotificationEvent);
         e.notificationEventData.notificationScreenId = 42;
     },
     [](Event& e) { e.notificationEventData.notificationScreenId = 84; }, false},
    {"NotificationDifferentPayloadHasNotifications",
     [](Event& e) {
         e.setType(Event::NotificationEvent);
         e.notificationEventData.hasNotifcations = true;
     },
     [](Event& e) { e.notificationEventData.hasNotifcations = false; }, false},
    {"UnusedMemory", toType(Event::RepaintEvent),
     [](Event& e) {
         const uint32_t one = 1;
         // Repaint events carry no payload, so a value copied into the key fields is expected to
         // leave them equal.
         std::memcpy(&e.keyEventData, &one, sizeof(one));
     },
     true},
};

class EventEquality : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P(EventEquality, ComparesFlagTypeAndTheTypesPayloadFields)
{
    Event a;
    GetParam().makeA(a);
    // b starts as a copy, so only changeB can make it differ.
    Event b = a;
    GetParam().changeB(b);
    EXPECT_EQ(a == b, GetParam().equal);
    // Both directions are checked so that a comparison that looks at only one operand's payload
    // would be caught.
    EXPECT_EQ(b == a, GetParam().equal);
}

// Names each instance after its row, so a failure points at the case.
INSTANTIATE_TEST_SUITE_P(Cases, EventEquality, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Event, PaddingBytesPlayNoPart)
{
    Event a(Event::FailureEvent);
    Event b(Event::FailureEvent);
    a.failureEventData.issueId = 2001;
    b.failureEventData.issueId = 2001;
    // Writes 0xAB into the four bytes just past FailureEventData, counted from the start of
    // signalEventData; only FailureEventData's own fields may decide equality.
    std::memset(reinterpret_cast<unsigned char*>(&b.signalEventData) + sizeof(Event::FailureEventData), 0xAB, 4);
    EXPECT_TRUE(a == b);
}

TEST(Event, DataEventsWithEqualBytesAtDifferentAddressesDiffer)
{
    char first[] = "same";
    char second[] = "same";
    Event a(Event::DataEvent);
    a.dataEventData = {first, 4};
    Event b(Event::DataEvent);
    b.dataEventData = {second, 4};
    // The same bytes at two addresses: Event's operator compares buffer pointers, while
    // DataEventData's operator compares the bytes, and these stop matching once second[0] changes.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.dataEventData == b.dataEventData);
    second[0] = 'S';
    EXPECT_FALSE(a.dataEventData == b.dataEventData);
}

TEST(Event, ConstructionAndPayloadLengths)
{
    const Event none;
    EXPECT_EQ(none.getType(), Event::NoEvent);
    EXPECT_FALSE(none.isAccepted());

    const struct
    {
        Event::Type_enum type;
        int length;
    } lengths[] = {{Event::NoEvent, 0},
                   {Event::RepaintEvent, 0},
                   {Event::KeyReleaseEvent, 8},
                   {Event::TimerEvent, 2},
                   {Event::NavigationEvent, 8},
                   {Event::SignalEvent, 12},
                   {Event::DataEvent, 8},
                   {Event::KeyLockEvent, 0},
                   {Event::FailureEvent, 12},
                   {Event::FailureInputEvent, 0},
                   {Event::StatusEvent, 12},
                   {Event::NotificationEvent, 12},
                   {Event::InitialConfigurationChangeEvent, 0},
                   {static_cast<Event::Type_enum>(4242), 0}};
    // Every type, including the unknown 4242, starts unaccepted, with a payload length fixed by
    // its type; types without a payload and unknown types give 0.
    for (const auto& c : lengths) {
        Event e(c.type);
        EXPECT_EQ(e.getType(), c.type);
        EXPECT_FALSE(e.isAccepted());
        // Streaming c.type names the row that failed.
        EXPECT_EQ(e.getLenghtOfPayload(), c.length) << c.type;
    }
}

} // namespace

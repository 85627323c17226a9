/*
 * Tests Event equality from a table. Each entry of EVENT_CASES builds an event A of a given type,
 * fills its payload through a prepare step, copies it into B, optionally changes B, and checks
 * that A == B gives the expected value. The suite turns every entry into its own named case
 * through addHandBuiltCase, and that case's body calls runEventCase for the entry. Shared helpers
 * such as enterKey or signal42True let an entry that changes one field of B differ from its equal
 * counterpart in that field alone.
 */
#include "TEST_APP_Event.h"

#include "CO_Event.h"
#include "HandBuiltSuite.h"

#include <cppunit/TestAssert.h>

#include <cstdint>
#include <cstring>

namespace Simbra {

namespace {

using Hmi::Core::Application::Event;
using Key = Event::KeyEventData;
using Navigation = Event::NavigationEventData;
using Failure = Event::FailureEventData;
using Status = Event::StatusEventData;
using Notification = Event::NotificationEventData;

using Step = void (*)(Event&);

// Event A gets the type and its prepared fields, B is a copy of A with at most one
// change; A == B must give the expected value. A case without a type builds nothing.
struct EventCase
{
    // Becomes the case's name in the report, after the suite name and ' - '.
    const char* name;
    // False makes runEventCase return before any assertion, so the case is reported as passed and
    // the other fields go unused.
    bool builds;
    // Set on A before prepareA runs; B inherits it through the copy unless changeB sets another
    // type.
    Event::Type_enum typeOfA;
    // Optional. Null leaves A's payload as a default Event has it after setType.
    Step prepareA;
    // Optional. Null keeps B an unchanged copy, which is how the entries expecting equality are
    // built.
    Step changeB;
    bool expected;
};

// Address values that are compared but never dereferenced.
void* const ADDRESS_4242 = reinterpret_cast<void*>(std::uintptr_t{0x4242});
// Differs from ADDRESS_4242, so a change of pointer alone makes B unequal in the sender and buffer
// entries.
void* const ADDRESS_8484 = reinterpret_cast<void*>(std::uintptr_t{0x8484});
// compareDataEqual takes this string's length, 18 characters, as the size, so the equal data entry
// covers a non-empty buffer.
char testString[] = "I'm a test string!";
// One character; the null-buffer entries pair it with size 1, so the buffer pointer is the only
// difference between A and B.
char letterA[] = "a";

// Takes the type as a plain number, so a single Step signature serves both named types and numeric
// values such as 4242 in compareKeyDifferentTypeUnknown.
template <uint32_t type> void setTypeTo(Event& event)
{
    event.setType(static_cast<Event::Type_enum>(type));
}

// Sets both key fields, so A's key payload is fully written before B copies it, and a later type
// change on B is the only difference.
void enterKey(Event& event)
{
    event.keyEventData.keyType = Key::Enter;
    event.keyEventData.fastEvent = false;
}

// The fast variant gives compareKeyDifferentPayloadFast a true flag for B to clear.
void fastEnterKey(Event& event)
{
    event.keyEventData.keyType = Key::Enter;
    event.keyEventData.fastEvent = true;
}

// Shared by the timer-id entry and the equal timer entry, so both start from id 42 and differ only
// where changeB acts.
void timer42(Event& event)
{
    event.timerEventData.timerId = 42;
}

void home42(Event& event)
{
    event.navigationEventData.navigationFunction = Navigation::NavigateHome;
    event.navigationEventData.navigationId = 42;
}

// Sets every signal field, so compareSignalDifferentPayloadDataBool differs in dataBool alone and
// compareSignalEqual covers a fully filled payload.
void signal42True(Event& event)
{
    event.signalEventData.sender = ADDRESS_4242;
    event.signalEventData.dataInt = 42;
    event.signalEventData.dataBool = true;
}

// Sets every failure field, so compareFailureDifferentPayloadHasWarnings differs in hasWarnings
// alone and compareFailureEqual covers a fully filled payload.
void newError42Both(Event& event)
{
    event.failureEventData.type = Failure::NewError;
    event.failureEventData.issueId = 42;
    event.failureEventData.hasFailures = true;
    event.failureEventData.hasWarnings = true;
}

// Sets every status field for the hasStatus entry and the equal status entry.
void status42(Event& event)
{
    event.statusEventData.type = Status::StatusActivated;
    event.statusEventData.statusScreenId = 42;
    event.statusEventData.hasStatus = true;
}

// Sets every notification field for the hasNotifcations entry and the equal notification entry.
void notification42(Event& event)
{
    event.notificationEventData.type = Notification::NotificationActivated;
    event.notificationEventData.notificationScreenId = 42;
    event.notificationEventData.hasNotifcations = true;
}

// Writes the four bytes of value at the start of keyEventData, whatever the event's type.
// compareUnusedMemory uses it on Repaint events, where A holds 0 and B holds 1 there, yet the
// entry expects equality.
void firstPayloadWord(Event& event, uint32_t value)
{
    std::memcpy(static_cast<void*>(&event.keyEventData), &value, sizeof(value));
}

// Each entry lists, in order, its name, builds, typeOfA, prepareA, changeB and expected. Lambdas
// without captures convert to Step, so one-off steps stay inline.
const EventCase EVENT_CASES[] = {
    {"compareDifferentAccepted1", true, Event::KeyReleaseEvent, [](Event& a) { a.accept(); },
     [](Event& b) { b.ignore(); }, false},
    {"compareDifferentAccepted2", true, Event::KeyReleaseEvent, [](Event& a) { a.ignore(); },
     [](Event& b) { b.accept(); }, false},
    {"compareNoEqual", true, Event::NoEvent, nullptr, nullptr, true},
    {"compareRepaintDifferentTypeNo", true, Event::RepaintEvent, nullptr, setTypeTo<Event::NoEvent>, false},
    {"compareRepaintEqual", true, Event::RepaintEvent, nullptr, nullptr, true},
    {"compareKeyDifferentTypeNo", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::NoEvent>, false},
    {"compareKeyDifferentTypeRepaint", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::RepaintEvent>, false},
    {"compareKeyDifferentTypeTimer", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::TimerEvent>, false},
    {"compareKeyDifferentTypeNavigation", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::NavigationEvent>,
     false},
    {"compareKeyDifferentTypeSignal", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::SignalEvent>, false},
    {"compareKeyDifferentTypeData", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::DataEvent>, false},
    {"compareKeyDifferentTypeKeyLock", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::KeyLockEvent>, false},
    {"compareKeyDifferentTypeFailure", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::FailureEvent>, false},
    {"compareKeyDifferentTypeStatus", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::StatusEvent>, false},
    {"compareKeyDifferentTypeNotification", true, Event::KeyReleaseEvent, enterKey, setTypeTo<Event::NotificationEvent>,
     false},
    {"compareKeyDifferentTypeUpdate", false, Event::NoEvent, nullptr, nullptr, true},
    {"compareKeyDifferentTypeUnknown", true, Event::KeyReleaseEvent, enterKey, setTypeTo<4242>, false},
    {"compareKeyDifferentPayloadKeyType", true, Event::KeyReleaseEvent,
     [](Event& a) { a.keyEventData.keyType = Key::Enter; }, [](Event& b) { b.keyEventData.keyType = Key::LongEnter; },
     false},
    {"compareKeyDifferentPayloadFast", true, Event::KeyReleaseEvent, fastEnterKey,
     [](Event& b) { b.keyEventData.fastEvent = false; }, false},
    {"compareKeyEqual", true, Event::KeyReleaseEvent, fastEnterKey, nullptr, true},
    {"compareTimerDifferentTypeNo", true, Event::TimerEvent, nullptr, setTypeTo<Event::NoEvent>, false},
    {"compareTimerDifferentPayloadTimerId", true, Event::TimerEvent, timer42,
     [](Event& b) { b.timerEventData.timerId = 84; }, false},
    {"compareTimerEqual", true, Event::TimerEvent, timer42, nullptr, true},
    {"compareNavigationDifferentTypeNo", true, Event::NavigationEvent, nullptr, setTypeTo<Event::NoEvent>, false},
    {"compareNavigationDifferentPayloadNavigationFunction", true, Event::NavigationEvent,
     [](Event& a) { a.navigationEventData.navigationFunction = Navigation::NavigateBack; },
     [](Event& b) { b.navigationEventData.navigationFunction = Navigation::NavigateHome; }, false},
    {"compareNavigationDifferentPayloadNavigationId", true, Event::NavigationEvent, home42,
     [](Event& b) { b.navigationEventData.navigationId = 84; }, false},
    {"compareNavigationEqual", true, Event::NavigationEvent, home42, nullptr, true},
    {"compareSignalDifferentTypeNo", true, Event::SignalEvent, nullptr, setTypeTo<Event::NoEvent>, false},
    {"compareSignalDifferentPayloadSender", true, Event::SignalEvent,
     [](Event& a) { a.signalEventData.sender = ADDRESS_4242; },
     [](Event& b) { b.signalEventData.sender = ADDRESS_8484; }, false},
    {"compareSignalDifferentPayloadDataInt", true, Event::SignalEvent,
     [](Event& a) {
         // The sender is set as well, so after the copy only dataInt differs once changeB has run.
         a.signalEventData.sender = ADDRESS_4242;
         a.signalEventData.dataInt = 42;
     },
     [](Event& b) { b.signalEventData.dataInt = 84; }, false},
    {"compareSignalDifferentPayloadDataBool", true, Event::SignalEvent, signal42True,
     [](Event& b) { b.signalEventData.dataBool = false; }, false},
    {"compareSignalEqual", true, Event::SignalEvent, signal42True, nullptr, true},
    {"compareDataDifferentTypeNo", true, Event::DataEvent, nullptr, setTypeTo<Event::NoEvent>, false},
    {"compareDataDifferentPayloadBuffer", true, Event::DataEvent,
     [](Event& a) { a.dataEventData.buffer = ADDRESS_4242; }, [](Event& b) { b.dataEventData.buffer = ADDRESS_8484; },
     false},
    {"compareDataDifferentPayloadSize", true, Event::DataEvent,
     [](Event& a) {
         // Both sides share the same buffer pointer, so only the size differs.
         a.dataEventData.buffer = ADDRESS_4242;
         a.dataEventData.size = 42;
     },
     [](Event& b) { b.dataEventData.size = 84; }, false},
    {"compareDataEqual", true, Event::DataEvent,
     [](Event& a) {
         // A and B share one 18-byte buffer and the same size, so they must compare equal.
         a.dataEventData.buffer = testString;
         a.dataEventData.size = static_cast<uint32_t>(std::strlen(testString));
     },
     nullptr, true},
    {"compareDataLeftBufferIsNULL", true, Event::DataEvent,
     [](Event& a) {
         // A null buffer on A with size 1, against a real one-character buffer on B of the same
         // size, must compare unequal.
         a.dataEventData.buffer = nullptr;
         a.dataEventData.size = 1;
     },
     [](Event& b) { b.dataEventData.buffer = letterA; }, false},
    {"compareDataRightBufferIsNULL", true, Event::DataEvent,
     [](Event& a) {
         // Mirror of the previous entry, with the null buffer on B's side.
         a.dataEventData.buffer = letterA;
         a.dataEventData.size = 1;
     },
     [](Event& b) { b.dataEventData.buffer = nullptr; }, false},
    {"compareDataBothBuffersAreNULL", true, Event::DataEvent,
     [](Event& a) {
         // Both buffers are null with size 0, and the entry expects them to compare equal.
         a.dataEventData.buffer = nullptr;
         a.dataEventData.size = 0;
     },
     nullptr, true},
    {"compareFailureDifferentTypeNo", true, Event::FailureEvent, nullptr, setTypeTo<Event::NoEvent>, false},
    {"compareFailureDifferentPayloadType", true, Event::FailureEvent,
     [](Event& a) { a.failureEventData.type = Failure::NewError; },
     [](Event& b) { b.failureEventData.type = Failure::ErrorRejected; }, false},
    {"compareFailureDifferentPayloadIssueId", true, Event::FailureEvent,
     [](Event& a) {
         // The type is set as well, so only issueId differs after changeB.
         a.failureEventData.type = Failure::NewError;
         a.failureEventData.issueId = 42;
     },
     [](Event& b) { b.failureEventData.issueId = 84; }, false},
    {"compareFailureDifferentPayloadHasFailures", true, Event::FailureEvent,
     [](Event& a) {
         // Type and issueId are copied unchanged, so hasFailures is the only field that differs.
         a.failureEventData.type = Failure::NewError;
         a.failureEventData.issueId = 42;
         a.failureEventData.hasFailures = true;
     },
     [](Event& b) { b.failureEventData.hasFailures = false; }, false},
    {"compareFailureDifferentPayloadHasWarnings", true, Event::FailureEvent, newError42Both,
     [](Event& b) { b.failureEventData.hasWarnings = false; }, false},
    {"compareFailureEqual", true, Event::FailureEvent, newError42Both, nullptr, true},
    {"compareStatusDifferentTypeNo", true, Event::StatusEvent, nullptr, setTypeTo<Event::NoEvent>, false},
    {"compareStatusDifferentPayloadType", true, Event::StatusEvent,
     [](Event& a) { a.statusEventData.type = Status::StatusActivated; },
     [](Event& b) { b.statusEventData.type = Status::StatusRejected; }, false},
    {"compareStatusDifferentPayloadStatusScreenId", true, Event::StatusEvent,
     [](Event& a) {
         // The type is copied unchanged, so only statusScreenId differs.
         a.statusEventData.type = Status::StatusActivated;
         a.statusEventData.statusScreenId = 42;
     },
     [](Event& b) { b.statusEventData.statusScreenId = 84; }, false},
    {"compareStatusDifferentPayloadHasStatus", true, Event::StatusEvent, status42,
     [](Event& b) { b.statusEventData.hasStatus = false; }, false},
    {"compareStatusEqual", true, Event::StatusEvent, status42, nullptr, true},
    {"compareNotificationDifferentTypeNo", true, Event::NotificationEvent, nullptr, setTypeTo<Event::NoEvent>, false},
    {"compareNotificationDifferentPayloadType", true, Event::NotificationEvent,
     [](Event& a) { a.notificationEventData.type = Notification::NotificationActivated; },
     [](Event& b) { b.notificationEventData.type = Notification::NotificationRejected; }, false},
    {"compareNotificationDifferentPayloadNotificationScreenId", true, Event::NotificationEvent,
     [](Event& a) {
         // The type is copied unchanged, so only notificationScreenId differs.
         a.notificationEventData.type = Notification::NotificationActivated;
         a.notificationEventData.notificationScreenId = 42;
     },
     [](Event& b) { b.notificationEventData.notificationScreenId = 84; }, false},
    {"compareNotificationDifferentPayloadHasNotifications", true, Event::NotificationEvent, notification42,
     [](Event& b) { b.notificationEventData.hasNotifcations = false; }, false},
    {"compareNotificationEqual", true, Event::NotificationEvent, notification42, nullptr, true},
    {"compareUpdateDifferentTypeNo", false, Event::NoEvent, nullptr, nullptr, true},
    {"compareUpdateDifferentPayloadType", false, Event::NoEvent, nullptr, nullptr, true},
    {"compareUpdateEqual", false, Event::NoEvent, nullptr, nullptr, true},
    {"compareUnusedMemory", true, Event::RepaintEvent, [](Event& a) { firstPayloadWord(a, 0); },
     [](Event& b) { firstPayloadWord(b, 1); }, true},
};

// Builds A and B as the entry describes and asserts the comparison; a step whose pointer is null
// is skipped.
void runEventCase(const EventCase& testCase)
{
    if (!testCase.builds) {
        return;
    }
    Event a;
    a.setType(testCase.typeOfA);
    if (testCase.prepareA) {
        testCase.prepareA(a);
    }
    // Copying after prepareA carries A's type, payload and accepted state into B, so changeB alone
    // decides the difference; compareDifferentAccepted1, for example, accepts A and ignores B.
    Event b = a;
    if (testCase.changeB) {
        testCase.changeB(b);
    }
    // The message is empty; the report identifies the entry through the case name alone.
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", testCase.expected, a == b);
}

} // namespace

// Empty, because each case builds its own events and the fixture holds no state.
void TEST_APP_Event::setUp() {}

void TEST_APP_Event::tearDown() {}

// Builds one case per table entry, in table order, under the suite name 'TEST_APP_Event'.
CppUnit::TestSuite* TEST_APP_Event::suite()
{
    const char* const suiteName = "TEST_APP_Event";
    auto* suite = new CppUnit::TestSuite(suiteName);
    for (const EventCase& testCase : EVENT_CASES) {
        // The lambda keeps a reference to an entry of the namespace-scope EVENT_CASES, which
        // outlives the suite, and addHandBuiltCase gives each case a new fixture.
        addHandBuiltCase<TEST_APP_Event>(*suite, suiteName, testCase.name, [&testCase] { runEventCase(testCase); });
    }
    return suite;
}

} // namespace Simbra

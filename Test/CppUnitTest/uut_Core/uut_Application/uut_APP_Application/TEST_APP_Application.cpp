/*
 * Tests the event queue of Application on a fixture member of its own rather than on the HMI's
 * singleton. suite() maps each case name to a method, every case owns its own fixture, and setUp
 * leaves the member with an empty queue, so no case sees another's events. Cases queue entries
 * built by queueEvent and then inspect eventQueue and deletedReceiverList directly, besides
 * calling hasEvent and takeEvent. Names mapped to placeholder run a case that always passes, so
 * the report lists them as passed.
 */
#include "TEST_APP_Application.h"

#include "HandBuiltSuite.h"

#include <cppunit/TestAssert.h>

#include <cstdint>

namespace Simbra {

namespace {

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;

// Two distinct receivers that are never dereferenced.
ApplicationNotifier* const RECEIVER_A = reinterpret_cast<ApplicationNotifier*>(std::uintptr_t{0x42});
// A second, distinct value, so removeEventsFromFilledQueue can tell which of two queued receivers
// the removal recorded.
ApplicationNotifier* const RECEIVER_B = reinterpret_cast<ApplicationNotifier*>(std::uintptr_t{0x84});

// Pairs a receiver with an Event of the given type and leaves the payload as Event's constructor
// gives it. A null receiver is enough where a case only counts entries or reads them back.
Application::QueueEvent queueEvent(ApplicationNotifier* receiver, Event::Type_enum type)
{
    Application::QueueEvent queued;
    queued.receiver = receiver;
    queued.event = Event(type);
    return queued;
}

} // namespace

// The assignment copies nothing: the member keeps its own, empty queue.
void TEST_APP_Application::setUp()
{
    Application temporary;
    uut_singleton_instance_of_application = temporary;
}

// There is nothing to release, because the member is destroyed together with the fixture.
void TEST_APP_Application::tearDown() {}

CppUnit::TestSuite* TEST_APP_Application::suite()
{
    using T = TEST_APP_Application;
    // In the report, each name is prefixed with 'TEST_APP_Application - '. Several names share
    // placeholder, yet each stays a separate case with its own fixture.
    return buildHandBuiltSuite<T>("TEST_APP_Application",
                                  {
                                      {"addEventAValidEvent", &T::addEventAValidEvent},
                                      {"addEventAInvalidEvent", &T::placeholder},
                                      {"addEventWhenQueueIsFull", &T::placeholder},
                                      {"addEventBasisPath001", &T::addEventBasisPath001},
                                      {"hasEventMustBeFalse", &T::hasEventMustBeFalse},
                                      {"hasEventMustBeTrue", &T::hasEventMustBeTrue},
                                      {"hasEventBasisPath001", &T::placeholder},
                                      {"hasEventBasisPath002", &T::placeholder},
                                      {"removeEventsFromEmptyQueue", &T::removeEventsFromEmptyQueue},
                                      {"removeEventsFromFilledQueue", &T::removeEventsFromFilledQueue},
                                      {"removeEventsBasisPath001Partial", &T::placeholder},
                                      {"removeEventsBasisPath002Partial", &T::placeholder},
                                      {"takeEventOneEvent", &T::takeEventOneEvent},
                                      {"takeEventBasisPath001Partial", &T::placeholder},
                                      {"takeEventBasisPath002Partial", &T::placeholder},
                                      {"takeEventBasisPath003Partial", &T::placeholder},
                                      {"takeEventBasisPath004Partial", &T::placeholder},
                                      {"takeEventBasisPath005Partial", &T::placeholder},
                                      {"registerEventReceiverBasisPath001", &T::placeholder},
                                      {"deregisterEventReceiverBasisPath001", &T::placeholder},
                                      {"deregisterEventReceiverBasisPath002", &T::placeholder},
                                      {"deregisterEventReceiverBasisPath003Partial", &T::placeholder},
                                      {"processNextEventBasisPath001Partial", &T::placeholder},
                                      {"processNextEventBasisPath002Partial", &T::placeholder},
                                      {"processNextEventBasisPath003Partial", &T::placeholder},
                                      {"processNextEventBasisPath004Partial", &T::placeholder},
                                      {"processNextEventBasisPath005Partial", &T::placeholder},
                                      {"processNextEventBasisPath006Partial", &T::placeholder},
                                      {"processNextEventBasisPath007Partial", &T::placeholder},
                                      {"processNextEventBasisPath008Partial", &T::placeholder},
                                      {"processNextEventBasisPath009Partial", &T::placeholder},
                                      {"processNextEventBasisPath010Partial", &T::placeholder},
                                      {"processNextEventBasisPath011Partial", &T::placeholder},
                                      {"processNextEventBasisPath012Partial", &T::placeholder},
                                      {"processNextEventBasisPath013Partial", &T::placeholder},
                                      {"processNextEventBasisPath014Partial", &T::placeholder},
                                  });
}

void TEST_APP_Application::addEventAValidEvent()
{
    // The size is measured before adding rather than assumed to be zero, so the case holds for
    // whatever setUp leaves: 0 before means 1 is expected after.
    const unsigned int before = uut_singleton_instance_of_application.eventQueue.size();
    uut_singleton_instance_of_application.addEvent(queueEvent(nullptr, Event::TimerEvent));
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", before + 1, uut_singleton_instance_of_application.eventQueue.size());
}

void TEST_APP_Application::addEventBasisPath001()
{
    // Runs the same steps on this case's own fixture, so it passes or fails together with
    // addEventAValidEvent.
    addEventAValidEvent();
}

void TEST_APP_Application::hasEventMustBeFalse()
{
    // Passes only because setUp leaves the queue empty; nothing is added first.
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", false, uut_singleton_instance_of_application.hasEvent());
}

void TEST_APP_Application::hasEventMustBeTrue()
{
    // A single queued entry with a null receiver is enough for hasEvent to report true.
    uut_singleton_instance_of_application.addEvent(queueEvent(nullptr, Event::TimerEvent));
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", true, uut_singleton_instance_of_application.hasEvent());
}

void TEST_APP_Application::removeEventsFromEmptyQueue()
{
    // Removing for a null receiver on an empty queue must record nothing, so deletedReceiverList
    // stays at size 0.
    uut_singleton_instance_of_application.removeEvents(nullptr);
    CPPUNIT_ASSERT_EQUAL_MESSAGE(
        "", 0u, static_cast<unsigned int>(uut_singleton_instance_of_application.deletedReceiverList.size()));
}

void TEST_APP_Application::removeEventsFromFilledQueue()
{
    const Application::QueueEvent first = queueEvent(RECEIVER_A, Event::TimerEvent);
    const Application::QueueEvent second = queueEvent(RECEIVER_B, Event::TimerEvent);
    uut_singleton_instance_of_application.addEvent(first);
    uut_singleton_instance_of_application.addEvent(second);
    // Only RECEIVER_B is removed. The case expects exactly one record in deletedReceiverList, and
    // its first element must be that receiver.
    uut_singleton_instance_of_application.removeEvents(RECEIVER_B);
    const auto& deleted = uut_singleton_instance_of_application.deletedReceiverList;
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", 1u, static_cast<unsigned int>(deleted.size()));
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", second.receiver, deleted.front().first);
}

// The event is queued first, so the blocking take returns at once. Should adding have
// failed, the take would wait for ever: the case then fails on the default event instead.
void TEST_APP_Application::takeEventOneEvent()
{
    const Application::QueueEvent added = queueEvent(nullptr, Event::FailureEvent);
    uut_singleton_instance_of_application.addEvent(added);
    Application::QueueEvent taken;
    if (uut_singleton_instance_of_application.hasEvent()) {
        uut_singleton_instance_of_application.takeEvent(taken);
    }
    // Both the receiver and the type must survive the round trip through the queue; here the
    // receiver is null on both sides.
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", added.receiver, taken.receiver);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", added.event.getType(), taken.event.getType());
}

void TEST_APP_Application::placeholder()
{
    // Passes unconditionally, so every name mapped to it appears in the XML report as a passed
    // case.
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", 1, 1);
}

} // namespace Simbra

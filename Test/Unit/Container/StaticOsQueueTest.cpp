/*
 * Checks the typed queue with Event payloads. Uninitialised, it refuses put, take and blocking
 * take. After init on a 256-byte array, five timer events leave in put order with their ids
 * intact. A blocking take in a second thread returns once the main thread puts an event.
 */
#include "CO_Event.h"
#include "CO_StaticOsQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using Hmi::Core::Application::Event;
using Hmi::Core::Container::StaticOsQueue;

namespace {

char memory[256];

TEST(StaticOsQueue, NeverInitialisedRefusesEverything)
{
    StaticOsQueue<Event> events;
    Event event(Event::TimerEvent);
    EXPECT_FALSE(events.put(event));
    EXPECT_FALSE(events.take(event));
    // On an uninitialised queue takeBlocking must return false instead of waiting, or this test
    // would hang here.
    EXPECT_FALSE(events.takeBlocking(event));
    EXPECT_EQ(events.size(), 0u);
}

TEST(StaticOsQueue, EventsComeOutInTheOrderTheyWerePut)
{
    StaticOsQueue<Event> events;
    events.init(memory, sizeof(memory));
    for (uint16_t id = 1; id <= 5; ++id) {
        Event event(Event::TimerEvent);
        event.timerEventData.timerId = id;
        ASSERT_TRUE(events.put(event));
    }
    EXPECT_EQ(events.size(), 5u);
    for (uint16_t id = 1; id <= 5; ++id) {
        Event event;
        ASSERT_TRUE(events.take(event));
        EXPECT_EQ(event.getType(), Event::TimerEvent);
        EXPECT_EQ(event.timerEventData.timerId, id);
    }
    Event none;
    EXPECT_FALSE(events.take(none));
    EXPECT_EQ(events.size(), 0u);
}

TEST(StaticOsQueue, BlockingTakeWaitsForAnotherThreadsPut)
{
    StaticOsQueue<Event> events;
    events.init(memory, sizeof(memory));
    std::atomic<bool> taken{false};
    Event received;
    std::thread reader([&] { taken = events.takeBlocking(received); });
    // Gives the reader time to enter takeBlocking before the put; the assertions also hold if the
    // put comes first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Event sent(Event::KeyReleaseEvent);
    sent.keyEventData.keyType = Event::KeyEventData::Back;
    ASSERT_TRUE(events.put(sent));
    reader.join();
    EXPECT_TRUE(taken);
    // Compares the whole event, not just its type, so the key data must survive the queue.
    EXPECT_TRUE(received == sent);
}

} // namespace

#ifndef APPLICATION_TEST_SUPPORT_H
#define APPLICATION_TEST_SUPPORT_H

#include "APP_Application.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace AppTest {

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;

// One entry per event a fake saw, with whether it ran on "AppTask".
struct Seen
{
    Event::Type_enum type;
    const void* receiver;
    bool onEventTask;
};

// A log shared by fakes; it outlives them, so a test can read what a receiver got
// after the receiver is gone.
class EventLog
{
public:
    void add(Event::Type_enum type, const void* receiver)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back({type, receiver, Application::getInstance().isEventTask()});
        changed.notify_all();
    }

    std::vector<Seen> snapshot() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }

    size_t countFor(const void* receiver) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (const auto& e : entries) {
            n += e.receiver == receiver ? 1 : 0;
        }
        return n;
    }

    bool waitForCount(const void* receiver, size_t count, std::chrono::milliseconds deadline)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, deadline, [&] {
            size_t n = 0;
            for (const auto& e : entries) {
                n += e.receiver == receiver ? 1 : 0;
            }
            return n >= count;
        });
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.clear();
    }

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Seen> entries;
};

// A receiver that logs every event and accepts it or passes it on.
class Receiver : public ApplicationNotifier
{
public:
    Receiver(EventLog& log, bool accepts) : log(log), accepts(accepts) {}

    void event(Event& event) override
    {
        log.add(event.getType(), this);
        if (accepts) {
            event.accept();
        }
    }

private:
    EventLog& log;
    bool accepts;
};

// Holds "AppTask" inside its handler until released, so that events pile up in
// the queue. Every wait has a deadline.
class Blocker : public ApplicationNotifier
{
public:
    void block()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            entered = false;
            released = false;
        }
        postEvent(this, Event(Event::SignalEvent));
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered; });
    }

    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    void event(Event&) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};

// The window manager installed for the whole process; it logs into its own log.
class RecordingWindowManager : public Hmi::Core::Application::IWindowManager
{
public:
    void activate() override {}
    void forceCompleteRepaint() override {}
    void event(Event& event) override { log.add(event.getType(), this); }
    // Logged as a NoEvent entry, so a test can see where updates fall between events.
    void update() override { log.add(Event::NoEvent, &updateMark); }

    // The types the window manager saw from the first `first` on; NoEvent marks an update.
    std::vector<Event::Type_enum> sequenceFrom(Event::Type_enum first) const
    {
        std::vector<Event::Type_enum> types;
        for (const auto& seen : log.snapshot()) {
            if (!types.empty() || (seen.type == first && seen.receiver == this)) {
                types.push_back(seen.type);
            }
        }
        return types;
    }

    size_t eventCount() const { return log.countFor(this); }

    EventLog log;

private:
    int updateMark = 0;
};

RecordingWindowManager& windowManager();

} // namespace AppTest

#endif

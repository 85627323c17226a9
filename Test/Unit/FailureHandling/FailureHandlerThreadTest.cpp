// Pump records filed on two threads while a third, standing for "AppTask", reads the
// lists and files own failures: the lists end as expected and the announcements,
// in the order they were posted, always match the lists they describe.

#include "FH_FailureHandler.h"
#include "LogCapture.h"
#include "NavigationRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Service::FailureHandling::ExternalFailureInputData;
using Hmi::Service::FailureHandling::FailureEntry;
using Hmi::Service::FailureHandling::FailureHandler;

// Each pump files 2000 ids from its own base, so error ids (10000–11999), warning ids
// (20000–21999) and own ids (30000–30049) never overlap and any id tells which source filed it.
constexpr uint16_t RECORDS_PER_THREAD = 2000;
constexpr uint16_t OWN_FAILURES = 50;
constexpr uint16_t ERROR_BASE = 10000;
constexpr uint16_t WARNING_BASE = 20000;
constexpr uint16_t OWN_BASE = 30000;

// Gathers the events that the handler posts from any of the three threads, under one mutex; all()
// returns a copy so the checks can run after the threads have joined.
class PostedEvents
{
public:
    void add(const Event& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    std::vector<Event> all() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

private:
    mutable std::mutex mutex;
    std::vector<Event> events;
};

// Raises every id and clears every second one right away.
void filePumpRecords(FailureHandler& handler, uint8_t type, uint16_t base)
{
    // The timestamp grows with i. An even i is raised and then cleared at once, so with 2000
    // records per thread only the 1000 odd ids stay listed, e.g. 10001 and 10003 but not 10000.
    for (uint16_t i = 0; i < RECORDS_PER_THREAD; ++i) {
        const uint16_t id = static_cast<uint16_t>(base + i);
        const uint32_t timestamp = i + 1u;
        handler.handleScuRecord(ExternalFailureInputData(type, id, 2, 0, timestamp));
        if (i % 2 == 0) {
            handler.handleScuRecord(ExternalFailureInputData(type, id, 1, 0, timestamp));
        }
    }
}

// Reads the count first and then each entry by index, so it gives a consistent list only once no
// other thread is filing, as after the joins below.
std::vector<unsigned> idsOf(const FailureHandler& handler, bool errors)
{
    std::vector<unsigned> ids;
    const unsigned n = errors ? handler.getNumOfErrors() : handler.getNumOfWarnings();
    for (unsigned i = 0; i < n; ++i) {
        ids.push_back((errors ? handler.getErrorAt(int(i)) : handler.getWarningAt(int(i))).getId());
    }
    return ids;
}

TEST(FailureHandlerThreads, ConcurrentFilingKeepsListsAndAnnouncementsInStep)
{
    LogCapture quiet;
    NavigationRecorder navigation;
    PostedEvents posted;
    // A default thread id matches no running thread, so isEventTask returns false everywhere until
    // the task thread stores its own id. After that only calls made from inside the task lambda
    // count as made on the event task.
    std::atomic<std::thread::id> taskThread{};
    FailureHandler::Collaborators c = FailureHandler::realCollaborators();
    c.isEventTask = [&taskThread] { return std::this_thread::get_id() == taskThread.load(); };
    // Each announcement is recorded rather than delivered, and writeSubscription always succeeds
    // so that setOperational(true) cannot fail here.
    c.postEvent = [&posted](ApplicationNotifier*, const Event& event) { posted.add(event); };
    c.writeSubscription = [](unsigned) { return true; };
    FailureHandler handler(c);
    handler.setOperational(true);

    std::atomic<bool> pumpsDone{false};
    std::atomic<unsigned> readsSeen{0};
    std::thread errors([&] { filePumpRecords(handler, 1, ERROR_BASE); });
    std::thread warnings([&] { filePumpRecords(handler, 0, WARNING_BASE); });
    std::thread task([&] {
        taskThread = std::this_thread::get_id();
        uint16_t own = 0;
        // The loop keeps going until both pumps have finished and all 50 own failures are filed,
        // so reads overlap the filing and at least one pass runs after the pumps end.
        while (!pumpsDone || own < OWN_FAILURES) {
            if (own < OWN_FAILURES) {
                handler.handleReport(static_cast<FailureIdConstants>(OWN_BASE + own), LevelError);
                ++own;
            }
            const unsigned n = handler.getNumOfErrors();
            // Samples every 97th entry below a count that may already be stale. Any filled error
            // entry has an id of at least 10000, so the sum only shows that reads completed.
            for (unsigned i = 0; i < n; i += 97) {
                const FailureEntry e = handler.getErrorAt(int(i));
                readsSeen += e.isEmpty() || e.getId() >= ERROR_BASE ? 1 : 0;
            }
            // Reads slot 0 of the warning list even while that list may still be empty.
            readsSeen += handler.getWarningAt(0).getType() != FailureEntry::FailureTypeError ? 1 : 0;
        }
    });
    errors.join();
    warnings.join();
    // Set only after both joins, so once the task sees it, the lists hold every pump record.
    pumpsDone = true;
    task.join();
    EXPECT_GT(readsSeen.load(), 0u);

    std::vector<unsigned> expectedErrors;
    std::vector<unsigned> expectedWarnings;
    // The expected errors run from the newest surviving pump id down (11999, 11997, … 10001),
    // followed by the own ids 30000 to 30049 in the order they were filed. The warnings follow the
    // same descending pattern.
    for (int i = RECORDS_PER_THREAD - 1; i >= 0; --i) {
        if (i % 2 != 0) {
            expectedErrors.push_back(ERROR_BASE + unsigned(i));
            expectedWarnings.push_back(WARNING_BASE + unsigned(i));
        }
    }
    for (unsigned own = 0; own < OWN_FAILURES; ++own) {
        expectedErrors.push_back(OWN_BASE + own);
    }
    EXPECT_EQ(idsOf(handler, true), expectedErrors);
    EXPECT_EQ(idsOf(handler, false), expectedWarnings);
    // One navigation is expected per own failure, and none for the pump records.
    EXPECT_EQ(navigation.count(), OWN_FAILURES);

    std::set<unsigned> listedErrors;
    std::set<unsigned> listedWarnings;
    const std::vector<Event> events = posted.all();
    // Each pump posts 2000 raises and 1000 clears, 3000 events. Two pumps give 6000, and with the
    // 50 own failures that makes 6050.
    EXPECT_EQ(events.size(), 2u * (RECORDS_PER_THREAD + RECORDS_PER_THREAD / 2) + OWN_FAILURES);
    size_t mismatches = 0;
    // Replays the announcements in posting order. After each one, its hasFailures and hasWarnings
    // flags must agree with whether the replayed sets are non-empty at that point.
    for (const Event& e : events) {
        ASSERT_EQ(e.getType(), Event::FailureEvent);
        const Event::FailureEventData& d = e.failureEventData;
        switch (d.type) {
        case Event::FailureEventData::NewError:
            listedErrors.insert(d.issueId);
            break;
        case Event::FailureEventData::ErrorRejected:
            listedErrors.erase(d.issueId);
            break;
        case Event::FailureEventData::NewWarning:
            listedWarnings.insert(d.issueId);
            break;
        case Event::FailureEventData::WarningRejected:
            listedWarnings.erase(d.issueId);
            break;
        }
        mismatches += d.hasFailures != !listedErrors.empty() || d.hasWarnings != !listedWarnings.empty() ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0u);
    // The replay must end with 1050 errors (1000 pump plus 50 own) and 1000 warnings.
    EXPECT_EQ(listedErrors.size(), expectedErrors.size());
    EXPECT_EQ(listedWarnings.size(), expectedWarnings.size());
}

} // namespace

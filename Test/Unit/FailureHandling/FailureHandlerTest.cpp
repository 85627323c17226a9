// The failure handler's lists, announcements and fatal path, on a fresh handler per
// test with fake collaborators; the application queue is the real one, driven on the
// test's thread, so the order of navigation requests and announcements is visible.

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "FailureRecorder.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Core::Application::INavigationService;
using Hmi::Service::FailureHandling::ExternalFailureInputData;
using Hmi::Service::FailureHandling::FailureEntry;
using Hmi::Service::FailureHandling::FailureHandler;

// The exact text the fatal path prints to standard output, compared with captured stdout below.
const char* const BANNER = "\n\n--------------------------------\n HMI HALTED \n-----------------------------\n";

// "nav <code> <id>" or "fail <type> <id> <location> <hasFailures> <hasWarnings>".
std::string describe(const Event& event)
{
    // The event's failure type indexes this table, so the names must stay in the order of that
    // type's values.
    static const char* const failureTypes[] = {"NewError", "ErrorRejected", "NewWarning", "WarningRejected"};
    std::ostringstream os;
    // Navigation requests print their function code and id; failure events print the type name,
    // issue id, numeric location and the two flags as 0 or 1.
    if (event.getType() == Event::NavigationEvent) {
        os << "nav " << event.navigationEventData.navigationFunction << " " << event.navigationEventData.navigationId;
    } else if (event.getType() == Event::FailureEvent) {
        const Event::FailureEventData& d = event.failureEventData;
        os << "fail " << failureTypes[d.type] << " " << d.issueId << " " << static_cast<unsigned>(d.location) << " "
           << d.hasFailures << " " << d.hasWarnings;
    } else {
        os << "event " << event.getType();
    }
    return os.str();
}

// Sees the unaddressed navigation requests and the announcements in queue order.
class QueueWatcher : public INavigationService, public ApplicationNotifier
{
public:
    // Both roles append to one list, so requests and announcements show up in the order the queue
    // dispatched them.
    void navigationEvent(Event& e) override { seen.push_back(describe(e)); }
    void event(Event& e) override { seen.push_back(describe(e)); }
    std::vector<std::string> seen;
};

// State read and written by the fake collaborators: onTask answers isEventTask and
// subscriptionWritten is what writeSubscription returns.
struct Fakes
{
    bool onTask = true;
    bool subscriptionWritten = true;
    std::vector<uint32_t> shown;
    int hidden = 0;
    std::vector<int> delays;
    std::vector<unsigned> subscriptionWrites;
};

// Type 1 is an error and 0 a warning; status 2 is pending and 1 cleared; location 0 is local, as
// FailureEntryTest maps them.
ExternalFailureInputData pumpError(uint16_t id, uint32_t timestamp, uint8_t status = 2, uint8_t location = 0)
{
    return ExternalFailureInputData(1, id, status, location, timestamp);
}

ExternalFailureInputData pumpWarning(uint16_t id, uint32_t timestamp, uint8_t status = 2, uint8_t location = 0)
{
    return ExternalFailureInputData(0, id, status, location, timestamp);
}

class FailureHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drains whatever earlier tests left in the shared application queue before the watcher is
        // installed.
        app.processEvents();
        app.setNavigationService(&watcher);
        app.registerEventReceiver(&watcher, Event::FailureEvent);
        handler = std::make_unique<FailureHandler>(collaborators());
    }

    void TearDown() override
    {
        // The handler goes first; the queue then runs while the watcher is still registered, and
        // only then is the watcher removed, so nothing is later dispatched to it after the fixture
        // is gone.
        handler.reset();
        app.processEvents();
        app.deregisterEventReceiver(&watcher);
        app.setNavigationService(nullptr);
    }

    FailureHandler::Collaborators collaborators()
    {
        // Starts from the real collaborators and swaps the task check, screen calls, delay and
        // subscription write for recorders, so no test waits or shows a screen.
        FailureHandler::Collaborators c = FailureHandler::realCollaborators();
        c.isEventTask = [this] { return fakes.onTask; };
        c.showErrorScreen = [this](uint32_t id) { fakes.shown.push_back(id); };
        c.hideErrorScreen = [this] { ++fakes.hidden; };
        c.delay = [this](int ms) { fakes.delays.push_back(ms); };
        c.writeSubscription = [this](unsigned v) {
            fakes.subscriptionWrites.push_back(v);
            return fakes.subscriptionWritten;
        };
        return c;
    }

    std::vector<std::string> drain()
    {
        // Clears first so the result holds only what this processEvents dispatched.
        watcher.seen.clear();
        app.processEvents();
        return watcher.seen;
    }

    // (id, time stamp) of each entry, newest first.
    std::vector<std::pair<unsigned, unsigned>> errors() const
    {
        std::vector<std::pair<unsigned, unsigned>> list;
        // Index order, which the handler keeps newest first; pairs make whole lists comparable in
        // one expectation.
        for (unsigned i = 0; i < handler->getNumOfErrors(); ++i) {
            const FailureEntry e = handler->getErrorAt(static_cast<int>(i));
            list.emplace_back(e.getId(), e.getTimestamp());
        }
        return list;
    }

    void makeOperational()
    {
        // Going operational writes the subscription and can announce; both are thrown away so
        // tests start with a quiet queue and an empty write log.
        handler->setOperational(true);
        drain();
        fakes.subscriptionWrites.clear();
    }

    Application& app = Application::getInstance();
    QueueWatcher watcher;
    Fakes fakes;
    std::unique_ptr<FailureHandler> handler;
};

TEST(FailureEntryTest, RecordsAndLevelsMapToTypeStatusAndLocation)
{
    struct Case
    {
        uint8_t type, status, location;
        FailureEntry::FailureType_enum expectedType;
        FailureEntry::FailureStatus_enum expectedStatus;
        FailureEntry::FailureLocation_enum expectedLocation;
    };
    // Type 0 warning, 1 error; status 1 cleared, 2 pending; location 0 local, 1 remote, 2 double
    // pump; other values of each field, such as 7, 0, 3 and 9, map to Undefined.
    const Case cases[] = {
        {0, 1, 0, FailureEntry::FailureTypeWarning, FailureEntry::FailureStatusCleared,
         FailureEntry::FailureLocationLocal},
        {1, 2, 1, FailureEntry::FailureTypeError, FailureEntry::FailureStatusPending,
         FailureEntry::FailureLocationRemote},
        {2, 3, 2, FailureEntry::FailureTypeUndefined, FailureEntry::FailureStatusUndefined,
         FailureEntry::FailureLocationDoublePump},
        {7, 0, 9, FailureEntry::FailureTypeUndefined, FailureEntry::FailureStatusUndefined,
         FailureEntry::FailureLocationUndefined},
    };
    for (const Case& c : cases) {
        const FailureEntry e(ExternalFailureInputData(c.type, 77, c.status, c.location, 1234));
        EXPECT_EQ(e.getType(), c.expectedType) << int(c.type);
        EXPECT_EQ(e.getStatus(), c.expectedStatus) << int(c.status);
        EXPECT_EQ(e.getLocation(), c.expectedLocation) << int(c.location);
        EXPECT_EQ(e.getId(), 77);
        EXPECT_EQ(e.getTimestamp(), 1234u);
        // Valid even when every field is Undefined, so validity does not depend on type, status or
        // location.
        EXPECT_TRUE(e.isValid());
    }
    // An own entry built from an id and a level gets the HmiLocal location and time stamp 0.
    const FailureEntry own(HMI_MODEL_INVALID, LevelFatalFileError, FailureEntry::FailureStatusPending);
    EXPECT_EQ(own.getType(), FailureEntry::FailureTypeFatalFileError);
    EXPECT_EQ(own.getLocation(), FailureEntry::FailureLocationHmiLocal);
    EXPECT_EQ(own.getTimestamp(), 0u);
    EXPECT_EQ(FailureEntry::getFailureTypeToFailureLevel(static_cast<Level_enum>(9)),
              FailureEntry::FailureTypeUndefined);
    const FailureEntry empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.getId(), HMI_FAILURE_UNDEFINED);
}

TEST_F(FailureHandlerTest, AnOwnFailureOnTheTaskAsksForTheMenuFirstAndIsListedOnce)
{
    makeOperational();
    handler->handleReport(HMI_MODEL_INVALID, LevelError);
    ASSERT_EQ(handler->getNumOfErrors(), 1u);
    const FailureEntry entry = handler->getErrorAt(0);
    EXPECT_EQ(entry.getLocation(), FailureEntry::FailureLocationHmiLocal);
    EXPECT_EQ(entry.getTimestamp(), 0u);
    EXPECT_EQ(handler->getFailureStatusOfHandler(), FailureHandler::StatusError);
    // The navigation request is queued ahead of the announcement: new error 2703 at location 3,
    // failures present, no warnings.
    EXPECT_EQ(drain(), (std::vector<std::string>{"nav 6 0", "fail NewError 2703 3 1 0"}));

    handler->handleReport(HMI_MODEL_INVALID, LevelError);
    EXPECT_EQ(handler->getNumOfErrors(), 1u);
    // The duplicate still posts the navigation request but adds no entry and no announcement.
    EXPECT_EQ(drain(), (std::vector<std::string>{"nav 6 0"})) << "the second report is rejected";
}

TEST_F(FailureHandlerTest, PumpRecordsAreOrderedNewestFirstAndOwnFailuresLast)
{
    struct Case
    {
        const char* name;
        std::vector<ExternalFailureInputData> records;
        std::vector<std::pair<unsigned, unsigned>> expected;
        std::vector<std::string> logIndexes;
    };
    // logIndexes are the logged insertion positions: the index where an entry goes in before an
    // older one, and 9999 in every case here where it lands last, including the first entry of an
    // empty list and a replacement.
    const Case cases[] = {
        {"older record of a listed one is rejected", {pumpError(5, 100), pumpError(5, 90)}, {{5, 100}}, {"9999"}},
        {"newer record replaces", {pumpError(5, 90), pumpError(5, 100)}, {{5, 100}}, {"9999", "9999"}},
        {"same id elsewhere is another failure",
         {pumpError(5, 90), pumpError(5, 90, 2, 1)},
         {{5, 90}, {5, 90}},
         {"9999", "9999"}},
        {"newest first",
         {pumpError(1, 50), pumpError(2, 200), pumpError(3, 120)},
         {{2, 200}, {3, 120}, {1, 50}},
         {"9999", "0", "1"}},
        {"warnings go to their own list", {pumpWarning(8, 10)}, {}, {"9999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler = std::make_unique<FailureHandler>(collaborators());
        LogCapture log;
        for (const ExternalFailureInputData& r : c.records) {
            handler->handleScuRecord(r);
        }
        EXPECT_EQ(errors(), c.expected);
        std::vector<std::string> indexes;
        for (const std::string& line : log.lines()) {
            const std::string marker = "New failure inserted at index position: ";
            const size_t at = line.find(marker);
            if (at != std::string::npos) {
                indexes.push_back(
                    line.substr(at + marker.size(), line.find_last_not_of("\n") + 1 - at - marker.size()));
            }
        }
        EXPECT_EQ(indexes, c.logIndexes);
    }
    // Goes to the handler the last case left; its navigation request is still queued when that
    // handler is replaced.
    handler->handleReport(HMI_MODEL_INVALID, LevelError);
    handler = std::make_unique<FailureHandler>(collaborators());
    for (uint32_t t : {50u, 200u, 120u}) {
        handler->handleScuRecord(pumpError(static_cast<uint16_t>(t), t));
    }
    handler->handleReport(HMI_MODEL_INVALID, LevelError);
    // The own error has time stamp 0, so it sorts after the pump errors at 200, 120 and 50.
    EXPECT_EQ(errors(), (std::vector<std::pair<unsigned, unsigned>>{{200, 200}, {120, 120}, {50, 50}, {2703, 0}}));
    // Neither handler was made operational, so the queue holds only the two navigation requests.
    EXPECT_EQ(drain(), (std::vector<std::string>{"nav 6 0", "nav 6 0"})) << "not operational: nothing announced";
}

TEST_F(FailureHandlerTest, RemovalsAndTheirAnnouncements)
{
    makeOperational();
    handler->handleReport(HMI_MODEL_INVALID, LevelWarning);
    handler->handleScuRecord(pumpError(404, 10));
    drain();

    // The own id was listed as a warning; removal by id takes it out, and the announcement still
    // reports failures because pump error 404 remains.
    handler->handleRemoval(HMI_MODEL_INVALID);
    EXPECT_EQ(handler->getNumOfWarnings(), 0u) << "a removal takes the id from both lists";
    EXPECT_EQ(drain(), (std::vector<std::string>{"fail ErrorRejected 2703 3 1 0"}));

    // Status 1 clears, but at location 1 it names a different failure from the local 404, so
    // nothing is removed or announced.
    handler->handleScuRecord(pumpError(404, 10, 1, 1));
    EXPECT_TRUE(drain().empty()) << "another location is another failure";
    handler->handleScuRecord(pumpError(404, 10, 1, 0));
    EXPECT_EQ(drain(), (std::vector<std::string>{"fail ErrorRejected 404 0 0 0"}));
    EXPECT_EQ(handler->getFailureStatusOfHandler(), FailureHandler::StatusOk);

    handler->handleScuRecord(pumpWarning(559, 10));
    // A cleared record for the listed warning removes it: NewWarning first, then WarningRejected
    // with nothing left listed.
    handler->handleScuRecord(pumpWarning(559, 10, 1));
    EXPECT_EQ(drain(), (std::vector<std::string>{"fail NewWarning 559 0 0 1", "fail WarningRejected 559 0 0 0"}));
}

TEST_F(FailureHandlerTest, ReadsOutOfRangeGiveTheEmptyEntry)
{
    handler->handleScuRecord(pumpError(5, 100));
    handler->handleScuRecord(pumpWarning(6, 100));
    // -1 and any index at or past the count both give the empty entry.
    for (int index : {-1, 1, 1000}) {
        EXPECT_TRUE(handler->getErrorAt(index).isEmpty()) << index;
        EXPECT_TRUE(handler->getWarningAt(index).isEmpty()) << index;
    }
    EXPECT_EQ(handler->getErrorAt(0).getId(), 5);
    // Lookup matches id and location together: id 5 is found only at the local location.
    EXPECT_EQ(handler->getIndexOfError({5, FailureEntry::FailureLocationLocal}), 0);
    EXPECT_EQ(handler->getIndexOfError({5, FailureEntry::FailureLocationRemote}), -1);
    EXPECT_EQ(handler->getIndexOfWarning({6, FailureEntry::FailureLocationLocal}), 0);
    EXPECT_TRUE(handler->hasErrors());
    EXPECT_TRUE(handler->hasWarnings());
}

// A pump that reports ever new failures: each list stops at its cap, keeps what came
// first and warns once per time it fills up.
TEST_F(FailureHandlerTest, AFullListKeepsItsEntriesAndRefusesNewOnesWithOneWarning)
{
    constexpr unsigned cap = FailureHandler::MAX_ENTRIES_PER_LIST;
    // Counts WARN lines naming the cap and the list kind, so each time a list fills can be
    // counted.
    const auto fullWarnings = [](const LogCapture& log, const std::string& kind) {
        int count = 0;
        for (const std::string& line : log.lines()) {
            count += line.find("WARN") != std::string::npos &&
                line.find("Failure list full: " + std::to_string(cap) + " " + kind + " kept") != std::string::npos;
        }
        return count;
    };
    LogCapture log;
    // cap + 300 distinct errors and warnings with rising time stamps: each list keeps the first
    // cap and refuses the rest, so id cap, the newest kept, stands at index 0 and id 1 last.
    for (unsigned i = 1; i <= cap + 300; ++i) {
        handler->handleScuRecord(pumpError(static_cast<uint16_t>(i), i));
        handler->handleScuRecord(pumpWarning(static_cast<uint16_t>(i), i));
    }
    ASSERT_EQ(handler->getNumOfErrors(), cap);
    EXPECT_EQ(handler->getNumOfWarnings(), cap);
    EXPECT_EQ(handler->getErrorAt(0).getId(), cap) << "newest kept first";
    EXPECT_EQ(handler->getErrorAt(static_cast<int>(cap) - 1).getId(), 1);
    // cap + 1 was the first record refused.
    EXPECT_EQ(handler->getIndexOfError({cap + 1, FailureEntry::FailureLocationLocal}), -1);
    EXPECT_EQ(handler->getWarningAt(0).getId(), cap);
    EXPECT_EQ(fullWarnings(log, "errors"), 1);
    EXPECT_EQ(fullWarnings(log, "warnings"), 1);

    makeOperational();
    // A new id on a full list is refused even with the newest time stamp, and so is the own error
    // after it; only the own error's navigation request is queued.
    handler->handleScuRecord(pumpError(static_cast<uint16_t>(cap + 1), 100000));
    handler->handleReport(HMI_MODEL_INVALID, LevelError);
    EXPECT_EQ(drain(), (std::vector<std::string>{"nav 6 0"})) << "a refused entry is not announced";
    EXPECT_EQ(handler->getIndexOfError({HMI_MODEL_INVALID, FailureEntry::FailureLocationHmiLocal}), -1);

    // Id 1 is already listed, so the newer record replaces it and moves it to the front despite
    // the full list.
    handler->handleScuRecord(pumpError(1, 100000));
    EXPECT_EQ(handler->getErrorAt(0).getId(), 1) << "a listed failure is still brought up to date";
    // Status 1 clears id 2, freeing one place; 5000 then sorts behind id 1, which carries time
    // 100000, at index 1.
    handler->handleScuRecord(pumpError(2, 2, 1));
    handler->handleScuRecord(pumpError(5000, 5000));
    EXPECT_EQ(handler->getErrorAt(1).getId(), 5000) << "a removal makes room for one";
    EXPECT_EQ(handler->getNumOfErrors(), cap);
    // The list is full again, so 5001 is refused and a second full warning is logged.
    handler->handleScuRecord(pumpError(5001, 5001));
    EXPECT_EQ(handler->getIndexOfError({5001, FailureEntry::FailureLocationLocal}), -1);
    EXPECT_EQ(fullWarnings(log, "errors"), 2) << "full again: one more warning";
}

TEST_F(FailureHandlerTest, ARecordOfUnknownTypeIsLoggedAndDropped)
{
    LogCapture log;
    // Type 7 maps to neither list; the handler logs the id and lists nothing.
    handler->handleScuRecord(ExternalFailureInputData(7, 321, 2, 0, 5));
    EXPECT_FALSE(handler->hasErrors());
    EXPECT_FALSE(handler->hasWarnings());
    EXPECT_TRUE(log.contains("External failure input data is empty! Failure Id: 321"));
}

TEST_F(FailureHandlerTest, BecomingOperationalSubscribesAndAnnouncesTheNewestFailure)
{
    // Records that arrive before going operational are listed but not announced.
    handler->handleScuRecord(pumpError(5, 100));
    handler->handleScuRecord(pumpError(6, 300));
    handler->handleScuRecord(pumpWarning(7, 400));
    EXPECT_TRUE(drain().empty());

    // Going operational writes 1 to the subscription and announces the newest error, id 6 at time
    // 300, with both flags set because a warning is listed too.
    handler->setOperational(true);
    EXPECT_TRUE(handler->isOperational());
    EXPECT_EQ(fakes.subscriptionWrites, (std::vector<unsigned>{1}));
    EXPECT_EQ(drain(), (std::vector<std::string>{"fail NewError 6 0 1 1"}));

    // Leaving operation writes 0, clears both lists, announces this with id 2001 at location 4 and
    // hides the error screen once.
    handler->setOperational(false);
    EXPECT_EQ(fakes.subscriptionWrites, (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(drain(), (std::vector<std::string>{"fail ErrorRejected 2001 4 0 0"})) << "the lists are cleared";
    EXPECT_EQ(fakes.hidden, 1);
    EXPECT_FALSE(handler->hasWarnings());
}

TEST_F(FailureHandlerTest, ClearAnnouncesAndHidesOnlyWhenSomethingWasListed)
{
    makeOperational();
    // Clearing empty lists posts nothing and does not hide the screen.
    handler->clear();
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(fakes.hidden, 0);

    handler->handleScuRecord(pumpWarning(7, 400));
    drain();
    handler->clear();
    EXPECT_EQ(drain(), (std::vector<std::string>{"fail WarningRejected 2001 4 0 0"}));
    EXPECT_EQ(fakes.hidden, 1);
}

TEST_F(FailureHandlerTest, AFailedSubscriptionIsReportedAsFatal)
{
    FailureRecorder recorder;
    // The fake subscription write now reports failure.
    fakes.subscriptionWritten = false;
    handler->setOperational(true);
    // The recorder holds the fatal report raised by the failed write.
    const auto reports = recorder.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, HMI_FAILURE_SUBSCRIPTION_ERROR);
    EXPECT_EQ(reports[0].level, LevelFatalError);

    // Handing the same report to the handler's own sink takes the fatal path, which shows the
    // error screen with that id.
    handler->asSink()->reportFailure(reports[0].id, reports[0].level);
    EXPECT_EQ(fakes.shown, (std::vector<uint32_t>{HMI_FAILURE_SUBSCRIPTION_ERROR})) << "through the handler: fatal";
}

TEST_F(FailureHandlerTest, AFatalReportHaltsReportingForGoodButRemovalsGoOn)
{
    // Both fatal levels take the same path; each gets fresh fakes and a fresh operational handler.
    for (Level_enum level : {LevelFatalError, LevelFatalFileError}) {
        SCOPED_TRACE(level);
        fakes = Fakes();
        handler = std::make_unique<FailureHandler>(collaborators());
        makeOperational();
        handler->handleReport(HMI_MODEL_INVALID, LevelError);
        handler->handleScuRecord(pumpError(5, 100));
        drain();

        testing::internal::CaptureStdout();
        // The fatal report prints the banner, shows the screen with its id and waits 10000 ms once
        // through the delay collaborator; it is neither listed nor announced, and the earlier
        // errors stay.
        handler->handleReport(HMI_STARTUP_UNABLE_TO_SET_SCREEN_0, level);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), BANNER);
        EXPECT_EQ(fakes.shown, (std::vector<uint32_t>{HMI_STARTUP_UNABLE_TO_SET_SCREEN_0}));
        EXPECT_EQ(fakes.delays, (std::vector<int>{10000}));
        EXPECT_EQ(handler->getFailureStatusOfHandler(), FailureHandler::StatusFatalError);
        EXPECT_TRUE(handler->isFatalErrorHandlingActive());
        EXPECT_EQ(errors(), (std::vector<std::pair<unsigned, unsigned>>{{5, 100}, {2703, 0}}));
        EXPECT_EQ(drain(), (std::vector<std::string>{"nav 6 0"})) << "no announcement";

        // Once fatal, another fatal, errors on and off the task and a pump record are all dropped:
        // nothing printed, shown, queued or listed.
        testing::internal::CaptureStdout();
        handler->handleReport(HMI_CAN_CONNECTION_LOST, LevelError);
        handler->handleReport(HMI_FAILURE_SUBSCRIPTION_ERROR, LevelFatalError);
        handler->handleScuRecord(pumpError(6, 200));
        fakes.onTask = false;
        handler->handleReport(HMI_CAN_CONNECTION_LOST, LevelError);
        EXPECT_TRUE(drain().empty()) << "no request, no event";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(fakes.shown.size(), 1u);
        EXPECT_EQ(handler->getNumOfErrors(), 2u);

        // onTask is still false, so the removal is only posted; running the queue applies it and
        // announces ErrorRejected with failures still present.
        handler->handleRemoval(HMI_MODEL_INVALID);
        EXPECT_EQ(handler->getNumOfErrors(), 2u) << "off the task the removal waits for the loop";
        EXPECT_EQ(drain(), (std::vector<std::string>{"fail ErrorRejected 2703 3 1 0"}));
        EXPECT_EQ(errors(), (std::vector<std::pair<unsigned, unsigned>>{{5, 100}}));
    }
}

// Off the task a report is only posted; the loop files it once, whichever thread
// dispatches (here the test's own, as the built-in unit-test mode does).
TEST_F(FailureHandlerTest, OffTheTaskAReportWaitsForTheLoopAndIsFiledOnce)
{
    makeOperational();
    // Off the task both reports are only posted; nothing is shown or listed until the queue runs.
    fakes.onTask = false;
    handler->handleReport(HMI_STARTUP_UNABLE_TO_SET_SCREEN_0, LevelFatalError);
    handler->handleReport(HMI_MODEL_INVALID, LevelWarning);
    EXPECT_TRUE(fakes.shown.empty());
    EXPECT_FALSE(handler->hasWarnings());

    testing::internal::CaptureStdout();
    // The fatal report is filed first and stops further handling, so the warning queued behind it
    // is dropped.
    app.processEvents();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), BANNER);
    EXPECT_EQ(fakes.shown, (std::vector<uint32_t>{HMI_STARTUP_UNABLE_TO_SET_SCREEN_0}));
    EXPECT_FALSE(handler->hasWarnings()) << "queued behind the fatal one, so ignored";
    EXPECT_FALSE(app.hasEvent()) << "nothing posted again";

    // A fresh handler shows the normal off-task path: the posted warning becomes a navigation
    // request and a NewWarning when the queue runs, and nothing is posted again.
    handler = std::make_unique<FailureHandler>(collaborators());
    makeOperational();
    fakes.onTask = false;
    handler->handleReport(HMI_MODEL_INVALID, LevelWarning);
    EXPECT_EQ(drain(), (std::vector<std::string>{"nav 6 0", "fail NewWarning 2703 3 0 1"}));
    EXPECT_EQ(handler->getNumOfWarnings(), 1u);
    EXPECT_FALSE(app.hasEvent());
}

TEST(FailureHandlerStatics, TheCanCallbackReportsAndRemovesThroughTheSink)
{
    // The static CAN callback reports through the failure sink that the recorder watches.
    FailureRecorder recorder;
    BSP_CanErrors error = BSP_CAN_BUS_OFF;
    FailureHandler::callbackCanConnectionError(&error);
    error = BSP_CAN_SYSCTRL_OFFLINE;
    FailureHandler::callbackCanConnectionError(&error);
    error = BSP_CAN_NO_ERROR;
    // Bus-off and offline both report the lost connection; no error removes two ids, the lost
    // connection and the failed parameter request.
    FailureHandler::callbackCanConnectionError(&error);
    const auto reports = recorder.reports();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].id, HMI_CAN_CONNECTION_LOST);
    EXPECT_EQ(reports[0].level, LevelError);
    EXPECT_EQ(reports[1].id, HMI_CAN_CONNECTION_LOST);
    EXPECT_TRUE(reports[2].removed);
    EXPECT_EQ(reports[2].id, HMI_CAN_CONNECTION_LOST);
    EXPECT_TRUE(reports[3].removed);
    EXPECT_EQ(reports[3].id, HMI_CONTROL_FUNCTION_PARAMETER_REQUEST_FAILED);
}

TEST(FailureHandlerStatics, InsertLogsOnlyFatalAndUndefinedTypes)
{
    // Built with the real collaborators; only the log lines are observed.
    FailureHandler::Collaborators none = FailureHandler::realCollaborators();
    FailureHandler handler(none);
    LogCapture log;
    // Warning and error inserts log nothing; the fatal-file-error and undefined types each log a
    // line of their own.
    handler.logFailureInsert(FailureEntry::FailureTypeWarning);
    handler.logFailureInsert(FailureEntry::FailureTypeError);
    EXPECT_TRUE(log.lines().empty());
    handler.logFailureInsert(FailureEntry::FailureTypeFatalFileError);
    handler.logFailureInsert(FailureEntry::FailureTypeUndefined);
    EXPECT_TRUE(log.contains("New fatal failure inserted."));
    EXPECT_TRUE(log.contains("New undefined failure inserted."));
}

} // namespace

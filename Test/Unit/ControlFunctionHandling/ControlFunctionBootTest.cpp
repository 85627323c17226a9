// Control functions, notifications, the status screen and the welcome phase in the booted
// program (demo "cfunct", pump simulation, test screen factory). One boot per process.

#include "APP_Application.h"
#include "APP_ApplicationNotifier.h"
#include "BootHarness.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Clock = std::chrono::steady_clock;

namespace {

// Last startup line of the booted program; both tests wait for it before acting.
const char* const BOOT_DONE = "Application initialization complete";
// Prefix of every screen-creation line; counting the bare prefix counts all screens, and created()
// appends a "screen/control" pair such as "1/1" to match one screen.
const char* const CREATE = "-- Create screen with screen/control id:  ";
// Request type codes as they appear in the requestType field of the pump's request list.
constexpr int READ = 0;
constexpr int WRITE = 1;

std::string created(const char* screenAndControl)
{
    return std::string(CREATE) + screenAndControl;
}

// Both tests boot the "cfunct" package; only the configured boot sets pump setting 900 to true
// beforehand, and the welcome test sets it later itself.
BootHarness::Options cfunct(bool configured)
{
    BootHarness::Options options;
    options.package = "cfunct";
    if (configured) {
        options.pumpSettings = {"900=true"};
    }
    return options;
}

// Polls every 20 ms and returns false once the deadline, 15 seconds by default, has passed without
// the condition holding.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = std::chrono::seconds(15))
{
    const auto end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void pump(const std::string& command)
{
    // Any reply other than exactly "OK" is reported, with the command in the message.
    EXPECT_EQ(BootHarness::pumpCommand(command), "OK") << command;
}

std::string pumpValue(uint32_t id)
{
    const std::string reply = BootHarness::pumpCommand("get " + std::to_string(id));
    // A reply of "OK 1" gives "1"; any reply without the "OK " prefix is returned whole so failure
    // messages show it.
    return reply.rfind("OK ", 0) == 0 ? reply.substr(3) : reply;
}

struct Request
{
    int type;
    uint32_t id;
    std::string value;
    bool operator==(const Request& other) const { return type == other.type && id == other.id && value == other.value; }
};

std::ostream& operator<<(std::ostream& out, const Request& request)
{
    return out << "{" << request.type << ", " << request.id << ", " << request.value << "}";
}

// Expects "OK " followed by a JSON array of objects with requestType, id and an optional value;
// anything else is reported with its first 200 characters and yields an empty list.
std::vector<Request> requests()
{
    const std::string reply = BootHarness::pumpCommand("requests");
    std::vector<Request> result;
    rapidjson::Document document;
    if (reply.rfind("OK ", 0) != 0 || document.Parse(reply.c_str() + 3).HasParseError() || !document.IsArray()) {
        ADD_FAILURE() << reply.substr(0, 200);
        return result;
    }
    for (const auto& object : document.GetArray()) {
        Request request{object["requestType"].GetInt(), object["id"].GetUint(), ""};
        // Only an integer value is kept, as decimal text; other requests compare with an empty
        // value.
        if (object.HasMember("value") && object["value"].IsInt64()) {
            request.value = std::to_string(object["value"].GetInt64());
        }
        result.push_back(request);
    }
    return result;
}

// The requests of the type for ids in [first, last], in arrival order.
std::vector<Request> requestsOf(int type, uint32_t first, uint32_t last)
{
    std::vector<Request> selected;
    for (const Request& request : requests()) {
        if (request.type == type && request.id >= first && request.id <= last) {
            selected.push_back(request);
        }
    }
    return selected;
}

bool waitForRequest(int type, uint32_t id)
{
    // Sends "wait-request <type> <id>" and counts only a reply starting with "OK " as success.
    return BootHarness::pumpCommand("wait-request " + std::to_string(type) + " " + std::to_string(id))
               .rfind("OK ", 0) == 0;
}

// Hears the notification and status events the handlers post, without taking them.
class AnnouncementListener : public Hmi::Core::Application::ApplicationNotifier
{
public:
    // Anything that is not a notification is recorded as a status event, which relies on
    // listenToAnnouncements registering only these two types; entries read like "notification 0
    // 22".
    void event(Event& event) override
    {
        // The lock guards heard between this callback and the test thread polling it in waitFor.
        std::lock_guard<std::mutex> guard(lock);
        if (event.getType() == Event::NotificationEvent) {
            heard.push_back("notification " + std::to_string(event.notificationEventData.type) + " " +
                            std::to_string(event.notificationEventData.notificationScreenId));
        } else {
            heard.push_back("status " + std::to_string(event.statusEventData.type) + " " +
                            std::to_string(event.statusEventData.statusScreenId));
        }
    }

    bool waitFor(const std::string& text)
    {
        // Uses the file-level waitFor with its 15-second default; text is captured by value for
        // the polling lambda.
        return ::waitFor([this, text] {
            std::lock_guard<std::mutex> guard(lock);
            return std::find(heard.begin(), heard.end(), text) != heard.end();
        });
    }

private:
    std::mutex lock;
    std::vector<std::string> heard;
};

AnnouncementListener* listenToAnnouncements()
{
    auto* listener = new AnnouncementListener; // the program outlives the test body
    // Registration runs through onAppTask on the program's own task; if that fails the failure is
    // recorded, but the listener is still returned.
    EXPECT_TRUE(BootHarness::onAppTask([listener] {
        Application::getInstance().registerEventReceiver(listener, Event::NotificationEvent);
        Application::getInstance().registerEventReceiver(listener, Event::StatusEvent);
    }));
    return listener;
}

// Waits for one more line with the text than `before`.
bool waitForAnotherLine(const std::string& text, size_t before)
{
    return waitFor([&] { return BootHarness::countLines(text) > before; });
}

// Index of the first captured line holding `text` at or after `from`, or -1.
long lineIndex(const std::string& text, long from = 0)
{
    const auto all = BootHarness::lines();
    // A negative start is clamped to zero, and the search runs over one snapshot of the captured
    // lines.
    for (size_t i = static_cast<size_t>(std::max(from, 0L)); i < all.size(); ++i) {
        if (all[i].find(text) != std::string::npos) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

} // namespace

TEST(ControlFunctionBoot, ScreensFollowTheActiveControlFunction)
{
    // Configured boot, so setting 900 is already true and the home screen rather than the welcome
    // screen is expected.
    ASSERT_TRUE(BootHarness::boot(cfunct(true)));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    for (const char* line : {"Register ControlFunctionParameterHandler", "Activate ControlFunctionHandler",
                             "Activate NotificationHandler", "Activate StatusHandler"}) {
        EXPECT_GE(BootHarness::countLines(line), 1u) << line;
    }
    // init(): its blocking reads (a polled parameter is read at its registration too, so
    // repeats are folded; 962 is only polled), then the derived local writes.
    std::vector<uint32_t> reads;
    // Only ids 961 to 966 are looked at, and each run of repeated reads of one id counts once.
    for (const Request& request : requestsOf(READ, 961, 966)) {
        if (request.id != 962 && (reads.empty() || reads.back() != request.id)) {
            reads.push_back(request.id);
        }
    }
    EXPECT_EQ(reads, (std::vector<uint32_t>{963, 964, 965, 966, 961}));
    std::vector<Request> writes = requestsOf(WRITE, 967, 976);
    // Only the first ten writes in the range are compared; later writes follow the polled values.
    // The expected order is 976, 974, 975, then 967 to 973, all zero.
    writes.resize(std::min<size_t>(writes.size(), 10));
    std::vector<Request> expectedWrites = {{WRITE, 976, "0"}, {WRITE, 974, "0"}, {WRITE, 975, "0"}};
    for (uint32_t id = 967; id <= 973; ++id) {
        expectedWrites.push_back({WRITE, id, "0"});
    }
    EXPECT_EQ(writes, expectedWrites);

    // Once the loop runs the polled values arrive and the home screen follows them.
    ASSERT_TRUE(BootHarness::waitForLine(created("1/1")));
    // Once the loop runs, each of these parameters must reach 1 on the pump.
    for (uint32_t id : {974u, 975u, 976u, 971u, 968u, 967u}) {
        EXPECT_TRUE(waitFor([id] { return pumpValue(id) == "1"; })) << id << " = " << pumpValue(id);
    }
    // The home screen's source parameters for this control function must be requested from the
    // pump.
    for (uint32_t id : {3001u, 3011u, 3021u}) {
        EXPECT_TRUE(waitForRequest(READ, id)) << id;
    }

    // Two notifications: the second waits behind the first.
    AnnouncementListener* listener = listenToAnnouncements();
    // Setting 1500 brings up notification screen 21.
    pump("set 1500 1");
    ASSERT_TRUE(BootHarness::waitForLine(created("21/1")));
    ASSERT_TRUE(BootHarness::waitIdle());
    // Counted after waitIdle so that no pending creation is included.
    const size_t screensBefore = BootHarness::countLines(CREATE);
    // The second notification is announced as "notification 0 22", but while 21 is up no new
    // screen is created.
    pump("set 1502 1");
    EXPECT_TRUE(listener->waitFor("notification 0 22"));
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(BootHarness::countLines(CREATE), screensBefore);
    // Later searches look only at lines captured after this point.
    const long beforeEnd = static_cast<long>(BootHarness::lines().size());
    pump("set 1500 0");
    // Clearing 1500 shows home 1/1 before the queued notification 22/1 appears.
    ASSERT_TRUE(waitFor([&] { return lineIndex(created("22/1"), beforeEnd) >= 0; }));
    const long home = lineIndex(created("1/1"), beforeEnd);
    EXPECT_GE(home, 0);
    EXPECT_LT(home, lineIndex(created("22/1"), beforeEnd));
    const size_t homes = BootHarness::countLines(created("1/1"));
    // Clearing 1502 returns to the home screen once more.
    pump("set 1502 0");
    EXPECT_TRUE(waitForAnotherLine(created("1/1"), homes));

    // A second control function: its own source ids, one write of the active id.
    pump("mark");
    pump("set 961 2");
    ASSERT_TRUE(BootHarness::waitForLine(created("1/2")));
    for (uint32_t id : {3003u, 3013u, 3023u}) {
        EXPECT_TRUE(waitForRequest(READ, id)) << id;
    }
    // Exactly one write of 975 with value 2 and none of 974; repeating the same value adds no
    // second write.
    EXPECT_EQ(requestsOf(WRITE, 975, 975), (std::vector<Request>{{WRITE, 975, "2"}}));
    EXPECT_TRUE(requestsOf(WRITE, 974, 974).empty());
    pump("set 961 2");
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(requestsOf(WRITE, 975, 975).size(), 1u);
    // A value of 0 gives screen 1/-1, and 975 follows with -1.
    pump("set 961 0");
    ASSERT_TRUE(BootHarness::waitForLine(created("1/-1")));
    EXPECT_TRUE(waitFor([] { return pumpValue(975) == "-1"; })) << pumpValue(975);

    // Control function 4 has no sensor-2 table entry. Its number goes first: switched on
    // with the old number, the function before it would read its own sensor-2 id.
    pump("mark");
    pump("set 965 4");
    pump("set 961 1");
    ASSERT_TRUE(BootHarness::waitForLine(created("1/4")));
    for (uint32_t id : {3004u, 3014u}) {
        EXPECT_TRUE(waitForRequest(READ, id)) << id;
    }
    // Without a sensor-2 table entry the lookup fails and the read of 982 is refused.
    EXPECT_TRUE(BootHarness::waitForLine("Could not get parameter id for SourceIDSensor2[4]!"));
    EXPECT_TRUE(BootHarness::waitForLine("Parameter Handler returned false on read/write request for param-Id: 982"));
    ASSERT_TRUE(BootHarness::waitIdle());
    // No read in the sensor-2 source range 3020 to 3029 was requested for function 4.
    EXPECT_TRUE(requestsOf(READ, 3020, 3029).empty());

    // Control function 5 names no application type.
    pump("set 965 5");
    EXPECT_TRUE(BootHarness::waitForLine("Invalid Control Function: application missing."));
    EXPECT_TRUE(BootHarness::waitForLine("Failure reported: HMI_CONTROL_FUNCTION_APPLICATION_TYPE_MISSING (2740)"));
    EXPECT_TRUE(BootHarness::waitForLine("New failure inserted at index position:"));
}

TEST(ControlFunctionBoot, WelcomePhaseAndStatusScreen)
{
    // Unconfigured boot: without setting 900 the welcome screen 5/1 is shown first.
    ASSERT_TRUE(BootHarness::boot(cfunct(false)));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine(created("5/1")));
    ASSERT_TRUE(BootHarness::waitIdle());
    const size_t welcomes = BootHarness::countLines(created("5/1"));
    // Setting 1501 creates the welcome screen again.
    pump("set 1501 1");
    EXPECT_TRUE(waitForAnotherLine(created("5/1"), welcomes));
    // Once 900 is true, status screen 30/1 appears.
    pump("set 900 true");
    EXPECT_TRUE(BootHarness::waitForLine(created("30/1")));
    ASSERT_TRUE(BootHarness::waitIdle());
    // After 1501 is cleared, the first screen created must not be a status screen 30/x.
    const long before = static_cast<long>(BootHarness::lines().size());
    pump("set 1501 0");
    ASSERT_TRUE(waitFor([&] { return lineIndex(CREATE, before) >= 0; }));
    const std::string next = BootHarness::lines()[static_cast<size_t>(lineIndex(CREATE, before))];
    EXPECT_EQ(next.find(created("30/")), std::string::npos) << next;
}

int main(int argc, char** argv)
{
    // Tests run through the harness's own runner instead of the default gtest main.
    return BootHarness::runAllTests(argc, argv);
}

// Power management, the output handler and the key lock in the booted program (full demo,
// pump simulation, test screen factory): the dimming value the window blends, keys as the
// window posts them, timeouts and the lock from the pump. One scenario per process.

#include "BootHarness.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterObserver.h"
#include "SUI_FrameBuffer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace Hmi::Service::ParameterService;
using Key = Hmi::Core::Application::Event::KeyEventData;
using Clock = std::chrono::steady_clock;

namespace {

const char* const BOOT_DONE = "Application initialization complete";
const char* const HOME = "-- Create screen with screen/control id:  1/-1";
// The overlay at 80 % and with the backlight off.
constexpr uint8_t DIM_80 = 28;
constexpr uint8_t DIM_OFF = 136;

BootHarness::Options fullDemo()
{
    BootHarness::Options options;
    options.pumpSettings = {"900=true"};
    return options;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const auto end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Boots and waits until the home screen was built after the boot, with the loop idle.
void bootToHome(const BootHarness::Options& options, const char* home = HOME)
{
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine(home));
    ASSERT_TRUE(BootHarness::waitIdle());
}

// Hears the values of the parameters it watches after the program's own observers.
class ParameterWatcher : public ParameterObserver
{
public:
    // Registered on "AppTask"; the program outlives the test body.
    static ParameterWatcher* watch(std::vector<uint32_t> ids)
    {
        auto* watcher = new ParameterWatcher;
        EXPECT_TRUE(BootHarness::onAppTask([watcher, ids] {
            for (uint32_t id : ids) {
                watcher->parameters.push_back(ParameterFactory::createParameter(id));
            }
            for (Parameter& parameter : watcher->parameters) {
                watcher->registerParameterConsumer(parameter, ParameterRegistry::AllRequests,
                                                   ParameterRegistry::AllReceiveModes);
            }
        }));
        return watcher;
    }

    void dataReceived(const Parameter& parameter) override
    {
        std::lock_guard<std::mutex> guard(lock);
        values[parameter.getParameterId()] = parameter.getValue().asUInt();
    }

    bool waitForValue(uint32_t id, uint32_t value)
    {
        return waitFor(
            [&] {
                std::lock_guard<std::mutex> guard(lock);
                const auto found = values.find(id);
                return found != values.end() && found->second == value;
            },
            std::chrono::seconds(10));
    }

private:
    std::vector<Parameter> parameters;
    std::mutex lock;
    std::map<uint32_t, uint32_t> values;
};

bool dimmingBecomes(uint8_t value, std::chrono::milliseconds deadline)
{
    return waitFor([value] { return SUI_getDimmingFactor() == value; }, deadline);
}

// True when the dimming value stayed at `value` for the whole time.
bool dimmingStays(uint8_t value, std::chrono::milliseconds time)
{
    return !waitFor([value] { return SUI_getDimmingFactor() != value; }, time);
}

void pump(const std::string& command)
{
    EXPECT_EQ(BootHarness::pumpCommand(command), "OK") << command;
}

// The pump's request history: (request type, id, value as JSON text).
struct Request
{
    int type;
    uint32_t id;
    std::string value;
};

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
        if (object.HasMember("value")) {
            request.value = object["value"].IsBool() ? (object["value"].GetBool() ? "true" : "false")
                                                     : std::to_string(object["value"].GetInt64());
        }
        result.push_back(request);
    }
    return result;
}

size_t countRequests(int type, uint32_t id)
{
    const auto all = requests();
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [&](const Request& r) { return r.type == type && r.id == id; }));
}

constexpr int READ = 0;
constexpr int WRITE = 1;

// The value of the last write of `id` ("true"/"false"/number), empty when none came.
std::string waitForWrite(uint32_t id)
{
    const std::string reply = BootHarness::pumpCommand("wait-request 1 " + std::to_string(id));
    rapidjson::Document document;
    if (reply.rfind("OK ", 0) != 0 || document.Parse(reply.c_str() + 3).HasParseError()) {
        return "";
    }
    const auto& value = document["value"];
    return value.IsBool() ? (value.GetBool() ? "true" : "false") : std::to_string(value.GetInt64());
}

std::vector<uint32_t> subscriptions()
{
    const std::string reply = BootHarness::pumpCommand("status");
    rapidjson::Document document;
    std::vector<uint32_t> ids;
    if (reply.rfind("OK ", 0) == 0 && !document.Parse(reply.c_str() + 3).HasParseError()) {
        for (const auto& id : document["subscriptions"].GetArray()) {
            ids.push_back(id.GetUint());
        }
    }
    return ids;
}

} // namespace

TEST(PowerBoot, ServicesStartAndMirrorTheBrightness)
{
    bootToHome(fullDemo());
    EXPECT_GE(BootHarness::countLines("Activate KeyLockHandler"), 1u);
    EXPECT_GE(BootHarness::countLines("Activate PowerManagment"), 1u);
    const auto subscribed = subscriptions();
    std::vector<uint32_t> expected = {912, 951, 953, 1100};
    for (uint32_t id = 932; id <= 939; ++id) {
        expected.push_back(id);
    }
    for (uint32_t id : expected) {
        EXPECT_NE(std::find(subscribed.begin(), subscribed.end(), id), subscribed.end()) << id;
    }
    EXPECT_GE(countRequests(READ, 910), 1u);
    EXPECT_TRUE(dimmingBecomes(DIM_80, std::chrono::seconds(10)));
    pump("set 1100 100");
    EXPECT_TRUE(dimmingBecomes(0, std::chrono::seconds(10)));
}

TEST(PowerBoot, ShortTimeoutDimsAndAKeyWakesWithoutActing)
{
    bootToHome(fullDemo());
    ASSERT_TRUE(dimmingBecomes(DIM_80, std::chrono::seconds(10)));
    const auto set = Clock::now();
    pump("set 933 3");
    ASSERT_TRUE(waitFor([] { return SUI_getDimmingFactor() != DIM_80; }, std::chrono::seconds(15)));
    EXPECT_GE(Clock::now() - set, std::chrono::seconds(3));
    ASSERT_TRUE(dimmingBecomes(DIM_OFF, std::chrono::seconds(15)));

    // The first key only wakes the display.
    const size_t transactions = BootHarness::countLines("TH:");
    BootHarness::postKey(Key::Enter);
    EXPECT_TRUE(dimmingBecomes(DIM_80, std::chrono::seconds(10)));
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(BootHarness::countLines("TH:"), transactions);
    BootHarness::postKey(Key::Enter);
    EXPECT_TRUE(BootHarness::waitForLine("TH: Start new transaction (Home screen gets focused)"));
}

TEST(PowerBoot, AWarningKeepsTheDisplayLit)
{
    bootToHome(fullDemo());
    ASSERT_TRUE(dimmingBecomes(DIM_80, std::chrono::seconds(10)));
    pump("fail 559 warning");
    ASSERT_TRUE(BootHarness::waitForLine("559"));
    pump("set 933 3");
    // The single-shot timer runs out meanwhile, without effect.
    EXPECT_TRUE(dimmingStays(DIM_80, std::chrono::seconds(10)));
    pump("clear 559");
    EXPECT_TRUE(dimmingBecomes(DIM_OFF, std::chrono::seconds(15)));
}

// The short timer runs out while the remote connection keeps the display lit; when the
// connection ends, by either of its two parameters, the timeouts start again.
TEST(PowerBoot, TheEndOfTheRemoteConnectionStartsTheTimeoutsAgain)
{
    bootToHome(fullDemo());
    ASSERT_TRUE(dimmingBecomes(DIM_80, std::chrono::seconds(10)));
    ParameterWatcher* watcher = ParameterWatcher::watch({938, 939});
    for (const char* end : {"set 938 0", "set 939 0"}) {
        SCOPED_TRACE(end);
        pump("set 938 1");
        pump("set 939 1");
        ASSERT_TRUE(watcher->waitForValue(938, 1));
        ASSERT_TRUE(watcher->waitForValue(939, 1));
        pump("set 933 3");
        // The single-shot timer runs out meanwhile, without effect.
        EXPECT_TRUE(dimmingStays(DIM_80, std::chrono::seconds(6)));
        pump(end);
        ASSERT_TRUE(dimmingBecomes(DIM_OFF, std::chrono::seconds(15)));
        // Awake again with a long timeout for the next round; the key only wakes.
        pump("set 938 0");
        pump("set 939 0");
        pump("set 933 600");
        ASSERT_TRUE(watcher->waitForValue(938, 0));
        ASSERT_TRUE(watcher->waitForValue(939, 0));
        BootHarness::postKey(Key::Enter);
        ASSERT_TRUE(dimmingBecomes(DIM_80, std::chrono::seconds(10)));
        ASSERT_TRUE(BootHarness::waitIdle());
    }
}

TEST(PowerBoot, MediumTimeoutGoesHome)
{
    bootToHome(fullDemo());
    ParameterWatcher* watcher = ParameterWatcher::watch({934});
    pump("set 934 2");
    ASSERT_TRUE(watcher->waitForValue(934, 2));
    ASSERT_TRUE(BootHarness::waitIdle());
    const size_t homes = BootHarness::countLines(HOME);
    const auto away = Clock::now();
    BootHarness::postKey(Key::WheelRight);
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  2/-1"));
    ASSERT_TRUE(waitFor([homes] { return BootHarness::countLines(HOME) > homes; }, std::chrono::seconds(10)));
    EXPECT_GE(Clock::now() - away, std::chrono::seconds(2));
}

TEST(PowerBoot, KeyLockFromKeyAndPump)
{
    bootToHome(fullDemo());
    pump("mark");
    BootHarness::postKey(Key::KeyLock);
    EXPECT_EQ(waitForWrite(910), "true");
    BootHarness::postKey(Key::Enter);
    EXPECT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  60/-1"));
    pump("mark");
    BootHarness::postKey(Key::KeyLock);
    EXPECT_EQ(waitForWrite(910), "false");

    // The pump's lock holds the user's lock where it is.
    ParameterWatcher* watcher = ParameterWatcher::watch({912, 951, 953});
    pump("set 912 1");
    ASSERT_TRUE(watcher->waitForValue(912, 1));
    ASSERT_TRUE(BootHarness::waitIdle());
    pump("mark");
    BootHarness::postKey(Key::KeyLock);
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(countRequests(WRITE, 910), 0u);
    pump("set 912 0");
    ASSERT_TRUE(watcher->waitForValue(912, 0));

    pump("set 951 2");
    pump("set 953 1");
    ASSERT_TRUE(watcher->waitForValue(951, 2));
    ASSERT_TRUE(watcher->waitForValue(953, 1));
    ASSERT_TRUE(BootHarness::waitIdle());
    BootHarness::postKey(Key::Enter);
    EXPECT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  61/-1"));
}

TEST(PowerBoot, KeyLockKeyWhileDarkIsTakenByTheLock)
{
    bootToHome(fullDemo());
    pump("set 933 3");
    ASSERT_TRUE(dimmingBecomes(DIM_OFF, std::chrono::seconds(20)));
    pump("mark");
    BootHarness::postKey(Key::KeyLock);
    EXPECT_EQ(waitForWrite(910), "true");
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(SUI_getDimmingFactor(), DIM_OFF);
}

// The input tasks are made after the kernel started, so they never sample (the board's
// tick stub would print a line on standard error each time).
TEST(PowerBoot, InputTasksStayParked)
{
    char name[] = "/tmp/simbra_stderr_XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    BootHarness::Options options;
    options.package = "cfunct";
    options.pumpSettings = {"900=true"};
    bootToHome(options, "-- Create screen with screen/control id:  1/1");
    EXPECT_GE(BootHarness::countLines("Activate ButtonHandler"), 1u);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream captured(name);
    std::stringstream text;
    text << captured.rdbuf();
    std::remove(name);
    EXPECT_EQ(text.str().find("HAL.cpp, "), std::string::npos) << text.str().substr(0, 500);
}

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}

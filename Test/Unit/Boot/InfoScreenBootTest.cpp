// The information screens on the booted program with the program's own screen factory
// and the pump simulation. One boot per test (see BootHarness.h).

#include "BootSteps.h"
#include "MS_VersionInformationScreenModel.h"
#include "Monitoring.h"
#include "OH_OutputHandler.h"

#include <chrono>
#include <regex>
#include <string>
#include <thread>

namespace {

using namespace BootSteps;
using Hmi::Service::OutputHandling::OutputHandler;

const uint32_t versionScreen = 50;
const uint32_t maxPowerScreen = 52;

void bootToHome(const BootHarness::Options& options)
{
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
}

// The writes of `id` the simulation received since its last mark, as their values.
std::vector<long> writesOf(uint32_t id)
{
    const std::string reply = BootHarness::pumpCommand("requests");
    const std::regex write("\\{[^{}]*\"requestType\":1,\"id\":" + std::to_string(id) + ",[^{}]*\"value\":(-?[0-9]+)");
    std::vector<long> values;
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), write); it != std::sregex_iterator(); ++it) {
        values.push_back(std::stol((*it)[1]));
    }
    return values;
}

// Polls the condition on "AppTask" every 50 ms; false at the deadline.
template <typename Check> bool eventually(Check check, std::chrono::seconds deadline = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        bool met = false;
        EXPECT_TRUE(BootHarness::onAppTask([&] { met = check(); }));
        if (met) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// While the screen is shown the unit runs at full power and counts the test parameter up
// once per answer, wrapping above its maximum; Back ends both.
TEST(InfoScreenScenario, MaxPowerCountsTheTestParameterAtFullPower)
{
    BootHarness::Options options;
    options.package = "monitoring";
    options.fixture = true;
    options.table = "pump_parameters_still.json";
    options.pumpSettings = {"900=true"};
    bootToHome(options);
    OutputHandler& outputs = OutputHandler::getInstance();

    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    request([](NavigationService* navigation) { navigation->navigateToScreen(maxPowerScreen); });
    EXPECT_EQ(shown().screenId, maxPowerScreen);
    EXPECT_TRUE(eventually([&] { return outputs.isStateSet(OutputHandler::StateMaximumPowerMode); }));
    bool fullBrightness = false;
    ASSERT_TRUE(BootHarness::onAppTask([&] { fullBrightness = outputs.getCommonBrightness() == 100; }));
    EXPECT_TRUE(fullBrightness);

    // The registration's read is answered with 0: the first write is 1.
    EXPECT_EQ(BootHarness::pumpCommand("wait-request 1 911 10").rfind("OK", 0), 0u);
    ASSERT_FALSE(writesOf(911).empty());
    EXPECT_EQ(writesOf(911).front(), 1);

    // 99 is the maximum: the next value is the minimum.
    ASSERT_EQ(BootHarness::pumpCommand("set 911 99").rfind("OK", 0), 0u);
    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<long> writes;
    while (std::chrono::steady_clock::now() < end) {
        writes = writesOf(911);
        if (std::find(writes.begin(), writes.end(), 0) != writes.end()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(std::find(writes.begin(), writes.end(), 0), writes.end()) << "no write of 0 after 99";

    // Green and blue LEDs and the display at full brightness.
    EXPECT_TRUE(eventually(
        [] { return Hmi::Analysis::Monitoring::Monitoring::getInstance().getLastAveragePowerConsumption() == 170; }));

    press(Key::Back);
    EXPECT_NE(shown().screenId, maxPowerScreen);
    bool maxPower = true;
    ASSERT_TRUE(BootHarness::onAppTask([&] { maxPower = outputs.isStateSet(OutputHandler::StateMaximumPowerMode); }));
    EXPECT_FALSE(maxPower);
}

// The page is repainted once, when the last of its twelve answers is in.
TEST(InfoScreenScenario, VersionPageWaitsForItsLastAnswer)
{
    BootHarness::Options options;
    options.table = "pump_parameters_still.json";
    options.pumpSettings = {"900=true", "920=16909060",   "921=66051",      "925=258",
                            "927=171",  "929=1094861636", "930=1162233672", "931=1229605708"};
    bootToHome(options);
    ASSERT_EQ(BootHarness::pumpCommand("hold 925").rfind("OK", 0), 0u);
    request([](NavigationService* navigation) { navigation->navigateToScreen(versionScreen); });
    ASSERT_EQ(shown().screenId, versionScreen);
    auto pending = [] {
        auto* model = static_cast<Hmi::App::Model::Screen::VersionInformationScreenModel*>(
            NavigationService::getInstance()->getCurrentScreenModel());
        return model != nullptr ? model->getPendingResponses() : 0xFFFF;
    };
    EXPECT_TRUE(eventually([&] { return pending() == 1; }));
    const auto before = columns(69, 479);
    ASSERT_EQ(BootHarness::pumpCommand("release 925").rfind("OK", 0), 0u);
    EXPECT_TRUE(eventually([&] { return pending() == 0; }));
    EXPECT_TRUE(BootHarness::waitIdle());
    EXPECT_TRUE(columns(69, 479) != before) << "the page was not repainted with the last answer";

    std::string text;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        text = static_cast<Hmi::App::Model::Screen::VersionInformationScreenModel*>(
                   NavigationService::getInstance()->getCurrentScreenModel())
                   ->getText();
    }));
    for (const char* part :
         {"bundle: v01.02.03.04", "system controller: v01.02.03", "HMI: v00.00.01", "DemoFull",
          "Param. set version of system controller: v00.01.02", "variant of system controller: 0xab", "ABCDEFGHIJKL"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}

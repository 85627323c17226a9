// The information screens on the booted program with the program's own screen factory
// and the pump simulation. One boot per test (see BootHarness.h).

#include "AbstractWidget.h"
#include "APP_Application.h"
#include "BootSteps.h"
#include "LO_Locale.h"
#include "MS_DebugInformationScreenModel.h"
#include "MS_HelpScreenDynamicModel.h"
#include "MS_VersionInformationScreenModel.h"
#include "Monitoring.h"
#include "OH_OutputHandler.h"

#include <atomic>
#include <chrono>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

namespace {

using namespace BootSteps;
using Hmi::Core::Application::Application;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Service::OutputHandling::OutputHandler;

const uint32_t versionScreen = 50;
const uint32_t debugScreen = 51;
const uint32_t maxPowerScreen = 52;
const uint32_t longHelpScreen = 91;
const uint32_t liveHelpScreen = 92;
// The full overlay's body; the strip left of it shows what was shown before.
const unsigned bodyLeft = 98;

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

// Requests of one type and id the simulation received since its last mark.
size_t requestsOf(int requestType, uint32_t id)
{
    const std::string reply = BootHarness::pumpCommand("requests");
    const std::regex request("\"requestType\":" + std::to_string(requestType) + ",\"id\":" + std::to_string(id) +
                             "[,}]");
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(reply.begin(), reply.end(), request), std::sregex_iterator()));
}

bool ok(const std::string& reply)
{
    return reply.rfind("OK", 0) == 0;
}

// Window paints, counted through the display's flush hook, which it passes on.
std::atomic<int> paints{0};
Hmi::Core::Gui::AbstractWidget::FlushHook displayFlush = nullptr;

void countingFlush(unsigned x, unsigned y, unsigned width, unsigned height)
{
    ++paints;
    displayFlush(x, y, width, height);
}

void countPaints()
{
    ASSERT_TRUE(BootHarness::onAppTask([] {
        displayFlush = Hmi::Core::Gui::AbstractWidget::getFlushHook();
        Hmi::Core::Gui::AbstractWidget::setFlushHook(countingFlush);
    }));
    ASSERT_NE(displayFlush, nullptr);
}

// Sees the released keys the application hands to its registered receivers.
struct WheelRightReceiver : ApplicationNotifier
{
    void event(Event& event) override
    {
        const Event::KeyEventData& key = event.keyEventData;
        if (event.getType() == Event::KeyReleaseEvent && key.keyType == Event::KeyEventData::WheelRight &&
            !key.fastEvent && key.ticks == 0) {
            ++seen;
        }
    }
    std::atomic<int> seen{0};
};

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
    struct Modes
    {
        int blue, green, display;
        uint16_t brightness;
        bool operator==(const Modes& o) const
        {
            return blue == o.blue && green == o.green && display == o.display && brightness == o.brightness;
        }
    };
    auto modes = [&outputs] {
        Modes now{};
        EXPECT_TRUE(BootHarness::onAppTask([&] {
            now = {outputs.getCurrentBlueLedBehaviour(), outputs.getCurrentGreenLedBehaviour(),
                   outputs.getCurrentDisplayBehaviour(), outputs.getCommonBrightness()};
        }));
        return now;
    };
    const Modes former = modes();
    static WheelRightReceiver wheels;
    ASSERT_TRUE(BootHarness::onAppTask(
        [] { Application::getInstance().registerEventReceiver(&wheels, Event::KeyReleaseEvent); }));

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
    // The keys are not locked: every answer's wheel event reaches the receivers.
    EXPECT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(wheels.seen.load(), 1);

    // Each pushed value is written back one higher; 99 is the maximum, after it comes the
    // minimum.
    const struct
    {
        long pushed;
        long written;
    } steps[] = {{7, 8}, {42, 43}, {99, 0}};
    int answers = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pushed);
        ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
        ASSERT_TRUE(ok(BootHarness::pumpCommand("set 911 " + std::to_string(step.pushed))));
        EXPECT_TRUE(ok(BootHarness::pumpCommand("wait-request 1 911 10")));
        EXPECT_EQ(writesOf(911), std::vector<long>{step.written});
        EXPECT_TRUE(BootHarness::waitIdle());
        EXPECT_EQ(wheels.seen.load(), ++answers);
    }

    // Green and blue LEDs and the display at full brightness.
    EXPECT_TRUE(eventually(
        [] { return Hmi::Analysis::Monitoring::Monitoring::getInstance().getLastAveragePowerConsumption() == 170; }));

    press(Key::Back);
    EXPECT_NE(shown().screenId, maxPowerScreen);
    bool maxPower = true;
    ASSERT_TRUE(BootHarness::onAppTask([&] { maxPower = outputs.isStateSet(OutputHandler::StateMaximumPowerMode); }));
    EXPECT_FALSE(maxPower);
    EXPECT_TRUE(modes() == former);

    // Nobody asks for the test parameter any more: a pushed value is not written back.
    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    ASSERT_TRUE(ok(BootHarness::pumpCommand("set 911 5")));
    EXPECT_FALSE(ok(BootHarness::pumpCommand("wait-request 1 911 3")));
    EXPECT_TRUE(writesOf(911).empty());
    EXPECT_EQ(wheels.seen.load(), answers);
    ASSERT_TRUE(BootHarness::onAppTask([] { Application::getInstance().deregisterEventReceiver(&wheels); }));
}

// The page subscribes to its eleven values and reads each once; only the fused flow's
// answer repaints it.
TEST(InfoScreenScenario, DebugPageRepaintsOnTheFusedFlow)
{
    BootHarness::Options options;
    options.table = "pump_parameters_still.json";
    options.pumpSettings = {"900=true"};
    bootToHome(options);

    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    request([](NavigationService* navigation) { navigation->navigateToScreen(debugScreen); });
    ASSERT_EQ(shown().screenId, debugScreen);
    ASSERT_TRUE(ok(BootHarness::pumpCommand("wait-request 0 950 10")));
    // Long enough for three rounds of the one-second polling that the subscriptions replace.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (uint32_t id = 940; id <= 950; ++id) {
        EXPECT_EQ(requestsOf(2, id), 1u) << "subscriptions of " << id;
        EXPECT_EQ(requestsOf(0, id), 1u) << "reads of " << id;
    }

    // True once the page's text holds every part.
    auto pageHas = [](const std::vector<std::pair<std::string, float>>& lines) {
        auto* model = static_cast<Hmi::App::Model::Screen::DebugInformationScreenModel*>(
            NavigationService::getInstance()->getCurrentScreenModel());
        const std::string text = model->getText();
        for (const auto& line : lines) {
            const std::string number = Hmi::Core::Localization::Locale::getInstance().toString(
                line.second, Hmi::Core::Localization::Locale::defaultFormatConfig);
            if (text.find(line.first + number) == std::string::npos) {
                return false;
            }
        }
        return true;
    };
    const std::pair<std::string, float> head{"Delivery head of hydraulic observer: ", 2.5f};
    const std::pair<std::string, float> flow{"Volume flow (fusioned): ", 1.5f};
    ASSERT_TRUE(BootHarness::waitIdle());
    const auto before = columns(bodyLeft, 479);
    ASSERT_TRUE(ok(BootHarness::pumpCommand("set 949 2.5")));
    EXPECT_TRUE(eventually([&] { return pageHas({head}); }));
    EXPECT_TRUE(BootHarness::waitIdle());
    EXPECT_TRUE(columns(bodyLeft, 479) == before) << "the delivery head's answer repainted the page";

    ASSERT_TRUE(ok(BootHarness::pumpCommand("set 950 1.5")));
    EXPECT_TRUE(eventually([&] { return pageHas({head, flow}); }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool repainted = false;
    while (!repainted && std::chrono::steady_clock::now() < deadline) {
        EXPECT_TRUE(BootHarness::waitIdle());
        repainted = columns(bodyLeft, 479) != before;
    }
    EXPECT_TRUE(repainted) << "the fused flow's answer did not repaint the page";
    // The last line: the number, "m", the single byte 0xB3 and "/h".
    std::string text;
    std::string end;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        text = static_cast<Hmi::App::Model::Screen::DebugInformationScreenModel*>(
                   NavigationService::getInstance()->getCurrentScreenModel())
                   ->getText();
        end = flow.first +
            Hmi::Core::Localization::Locale::getInstance().toString(
                flow.second, Hmi::Core::Localization::Locale::defaultFormatConfig) +
            "m\xB3/h\\line";
    }));
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// The long help scrolls to its end, where the wheel paints nothing; the live help reads its
// arguments when it opens.
TEST(InfoScreenScenario, HelpScrollsToItsEndAndTheLiveHelpReadsOnOpening)
{
    BootHarness::Options options;
    options.table = "pump_parameters_still.json";
    options.pumpSettings = {"900=true"};
    bootToHome(options);
    countPaints();

    request([](NavigationService* navigation) { navigation->navigateToScreen(longHelpScreen); });
    ASSERT_EQ(shown().screenId, longHelpScreen);
    auto body = columns(bodyLeft, 479);
    int pages = 0;
    for (;;) {
        paints = 0;
        press(Key::WheelRight);
        const auto now = columns(bodyLeft, 479);
        if (paints.load() == 0) {
            EXPECT_TRUE(now == body) << "the display changed without a paint";
            break;
        }
        EXPECT_TRUE(now != body) << "a paint without a move, page " << pages;
        body = now;
        ASSERT_LT(++pages, 60) << "no end of the text";
    }
    EXPECT_GE(pages, 1);
    press(Key::Back);
    EXPECT_NE(shown().screenId, longHelpScreen);

    // The arguments are read once, when the screen opens.
    ASSERT_TRUE(ok(BootHarness::pumpCommand("set 101 60")));
    request([](NavigationService* navigation) { navigation->navigateToScreen(liveHelpScreen); });
    ASSERT_EQ(shown().screenId, liveHelpScreen);
    std::string speed;
    EXPECT_TRUE(eventually([&] {
        auto* model = static_cast<Hmi::App::Model::Screen::HelpScreenDynamicModel*>(
            NavigationService::getInstance()->getCurrentScreenModel());
        Hmi::Core::Gui::ITextureDynamicContentHandler* handler = model->getHelpText()->getDynamicContentHandler();
        speed = handler != nullptr ? handler->getArgumentText(0) : std::string();
        return !model->isPending() && speed.find("60") != std::string::npos;
    })) << speed;
    EXPECT_EQ(speed, "60 %");
    press(Key::Back);
    EXPECT_NE(shown().screenId, liveHelpScreen);
    ASSERT_TRUE(ok(BootHarness::pumpCommand("set 101 50")));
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

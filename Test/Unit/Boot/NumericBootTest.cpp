// The brightness element of the full demo's half editor 10 and the home value in the booted
// program, with the program's own screen factory and the pump simulation: the display
// follows each wheel step at once, Back puts the old brightness back, and only Enter on the
// editor writes it; home shows the pump's value again after its own write. The dimming
// overlay is not in screenshots, so the output handler is asked. One boot per test (see
// BootHarness.h).

#include "AbstractWidget.h"
#include "BootSteps.h"
#include "MS_AbstractScreenModel.h"
#include "ME_HomeModel.h"
#include "ME_NumericModel.h"
#include "MS_EditorScreenModel.h"
#include "OH_OutputHandler.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "VS_EditorScreen.h"

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace BootSteps;
using Hmi::App::View::Screen::EditorScreen;
using Hmi::Service::OutputHandling::OutputHandler;

const uint32_t HALF_EDITOR = 10;
const uint32_t BRIGHTNESS = 1100;
const uint32_t SET_POINT = 1000;
const uint32_t ACTIVE_INFLUENCE_OVERRIDE = 901;
const int16_t NO_EDITOR = -2;

void bootToHome()
{
    BootHarness::Options options;
    options.table = "pump_parameters_still.json";
    options.pumpSettings = {"900=true"};
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
}

unsigned brightness()
{
    unsigned percent = 0;
    EXPECT_TRUE(BootHarness::onAppTask([&percent] { percent = OutputHandler::getInstance().getCommonBrightness(); }));
    return percent;
}

// The selected element of the editor that holds the kit's focus; NO_EDITOR without one.
int16_t selectedElement()
{
    int16_t index = NO_EDITOR;
    EXPECT_TRUE(BootHarness::onAppTask([&index] {
        for (WM_HWIN window = WM_GetFocussedWindow(); window != 0; window = WM_GetParent(window)) {
            Hmi::Core::Gui::AbstractWidget* widget = nullptr;
            WM_GetUserData(window, &widget, sizeof widget);
            if (auto* editor = dynamic_cast<EditorScreen*>(widget)) {
                index = editor->getSelectedViewIndex();
                return;
            }
        }
    }));
    return index;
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

// Waits until the current screen has all its answers and the loop is idle.
void settle()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
        bool pending = true;
        ASSERT_TRUE(BootHarness::onAppTask([&pending] {
            const auto* model = NavigationService::getInstance()->getCurrentScreenModel();
            pending = model == nullptr || model->isPending();
        }));
        if (!pending) {
            break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the screen never got all its answers";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(BootHarness::waitIdle());
}

// Opens the half editor with its set point selected; Enter then selects the brightness.
void openAtTheBrightness()
{
    request([](NavigationService* navigation) { navigation->navigateToScreen(HALF_EDITOR); });
    settle();
    ASSERT_EQ(shown().screenId, HALF_EDITOR);
    ASSERT_EQ(selectedElement(), 0);
    press(Key::Enter);
    ASSERT_EQ(selectedElement(), 1);
}

TEST(NumericBootScenario, BrightnessIsPreviewedPutBackAndSavedOnEnter)
{
    bootToHome();
    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    openAtTheBrightness();
    EXPECT_EQ(brightness(), 80u);
    for (unsigned expected : {81u, 82u, 83u}) {
        press(Key::WheelRight);
        EXPECT_EQ(brightness(), expected);
    }
    press(Key::Back);
    EXPECT_EQ(brightness(), 80u);
    EXPECT_EQ(selectedElement(), 0);
    press(Key::Back);
    EXPECT_NE(shown().screenId, HALF_EDITOR);
    EXPECT_EQ(brightness(), 80u);
    EXPECT_TRUE(writesOf(BRIGHTNESS).empty());

    openAtTheBrightness();
    for (int step = 0; step < 3; ++step) {
        press(Key::WheelRight);
    }
    press(Key::Enter);
    EXPECT_NE(shown().screenId, HALF_EDITOR);
    const std::string write = BootHarness::pumpCommand("wait-request 1 1100 10");
    EXPECT_NE(write.find("\"value\":83"), std::string::npos) << write;
    EXPECT_EQ(writesOf(BRIGHTNESS), std::vector<long>{83});
    EXPECT_EQ(brightness(), 83u);
}

// The value of the home screen's set point element, in tenths; -1 without one.
int homeValue()
{
    int tenths = -1;
    EXPECT_TRUE(BootHarness::onAppTask([&tenths] {
        auto* home = dynamic_cast<Hmi::App::Model::Screen::EditorScreenModel*>(
            NavigationService::getInstance()->getCurrentScreenModel());
        if (home == nullptr || home->getElementModels()->empty()) {
            return;
        }
        tenths = static_cast<int>(home->getElementModels()->front()->getParameterValue().asFloat() * 10.0f + 0.5f);
    }));
    return tenths;
}

// The set point's box on the display, as BGR rows: its frame, bar and value line.
std::vector<std::vector<uint8_t>> setPointBox()
{
    const auto rows = columns(75, 320);
    return {rows.begin() + 40, rows.begin() + 176};
}

bool homeShowsSoon(int tenths)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (homeValue() != tenths) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return BootHarness::waitIdle();
}

// Whether home's set point element is in the OFF state.
bool homeOff()
{
    bool off = false;
    EXPECT_TRUE(BootHarness::onAppTask([&off] {
        using Hmi::App::Model::Element::HomeModel;
        using Hmi::App::Model::Element::NumericModel;
        auto* home = dynamic_cast<Hmi::App::Model::Screen::EditorScreenModel*>(
            NavigationService::getInstance()->getCurrentScreenModel());
        auto* element = home != nullptr && !home->getElementModels()->empty()
            ? dynamic_cast<HomeModel<NumericModel>*>(home->getElementModels()->front())
            : nullptr;
        off = element != nullptr && element->isStateOffActive();
    }));
    return off;
}

// The local OFF-state parameter, written as the pump's control would; returns once home
// has heard it (the local handler answers on its own task).
void setOverride(unsigned value)
{
    ASSERT_TRUE(BootHarness::onAppTask([value] {
        using namespace Hmi::Service::ParameterService;
        Parameter override = ParameterFactory::createParameter(ACTIVE_INFLUENCE_OVERRIDE);
        override.setValue(Hmi::Core::Container::DataContainer(Hmi::Core::Container::DataContainer::UInt8, value));
        override.setPending(false);
        ParameterService::getInstance().setParameter(override, true);
    }));
    const bool off = value == 7;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (homeOff() != off) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "home did not hear the OFF state " << value;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(BootHarness::waitIdle());
}

// Home writes the set point itself, by the wheel (4,0 -> 4,3) or by leaving the OFF state
// (its minimum 0,5); the pump then puts 4,0 back, which home shows as it showed it first.
TEST(NumericBootScenario, HomeShowsThePumpsValueAfterItsOwnWrite)
{
    bootToHome();
    settle();
    const auto first = setPointBox();
    ASSERT_EQ(homeValue(), 40);
    struct Case
    {
        const char* name;
        bool offState;
        int written;
        size_t writes;
    };
    // Leaving the OFF state writes at once, and Enter again with the screen's transaction.
    const Case cases[] = {{"wheel", false, 43, 1}, {"OFF state", true, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
        if (c.offState) {
            setOverride(7);
        }
        press(Key::Enter);
        for (int step = 0; step < (c.offState ? 1 : 3); ++step) {
            press(Key::WheelRight);
        }
        press(Key::Enter);
        if (c.offState) {
            setOverride(0);
        }
        ASSERT_TRUE(homeShowsSoon(c.written));
        // Every write has reached the pump before it changes the value back.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (writesOf(SET_POINT).size() < c.writes) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "writes: " << writesOf(SET_POINT).size();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(setPointBox() != first) << "the written value is not shown";

        ASSERT_EQ(BootHarness::pumpCommand("set " + std::to_string(SET_POINT) + " 4.0"), "OK");
        EXPECT_TRUE(homeShowsSoon(40)) << "home still shows " << homeValue();
        EXPECT_TRUE(setPointBox() == first) << "the set point does not look as it did at the start";
    }
    EXPECT_TRUE(BootHarness::screenshot("HomeShowsThePumpsValueAfterItsOwnWrite.png"));
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}

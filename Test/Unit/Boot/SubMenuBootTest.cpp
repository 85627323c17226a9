// The sub-menus of the demo in the booted program, with the program's own screen factory
// and the tests' element table: editors opened from a menu and left again, and what the
// command processor answers about the visible entries. One boot per test (see BootHarness.h).

#include "AbstractScreen.h"
#include "BootSteps.h"
#include "../Command/CommandSupport.h"
#include "MS_EditorScreenModel.h"
#include "SimbraCommandProcessor.h"
#include "TestElementTable.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace BootSteps;
using Hmi::App::Model::Screen::EditorScreenModel;
using Hmi::App::Model::Widget::AbstractModel;
using Hmi::App::View::Screen::AbstractScreen;
using Simbra::SimbraCommandProcessor;

const uint32_t SETTINGS = 2;
const uint32_t MORE = 3;
const uint32_t SPEED_EDITOR = 11;
const char* const WRITE_OF_101 = "\"requestType\":1,\"id\":101,";

BootHarness::Options package(const char* name)
{
    BootHarness::Options options;
    options.package = name;
    options.table = "pump_parameters_still.json";
    return options;
}

void bootTo(const BootHarness::Options& options, const std::string& screenLine)
{
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine(screenLine));
    ASSERT_TRUE(BootHarness::waitIdle());
}

// The view a screen model paints into; the navigation service hands out the model only.
struct ViewOf : AbstractModel
{
    static AbstractScreen* of(AbstractModel* model)
    {
        constexpr auto member = &ViewOf::view;
        return model != nullptr ? dynamic_cast<AbstractScreen*>(model->*member) : nullptr;
    }
};

// The shown screen's state, as the history stores it when navigating on.
uint16_t screenState()
{
    uint16_t state = 0xFFFF;
    EXPECT_TRUE(BootHarness::onAppTask([&state] {
        AbstractScreen* screen = ViewOf::of(NavigationService::getInstance()->getCurrentScreenModel());
        if (screen != nullptr) {
            state = screen->getScreenState();
        }
    }));
    return state;
}

// Polls until `condition` holds; false at the deadline.
bool soon(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (BootHarness::waitIdle() && condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The shown screen has everything it waits for.
bool ready()
{
    bool pending = true;
    EXPECT_TRUE(BootHarness::onAppTask([&pending] {
        const Hmi::App::Model::Screen::AbstractScreenModel* model =
            NavigationService::getInstance()->getCurrentScreenModel();
        pending = model == nullptr || model->isPending();
    }));
    return !pending;
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// What `executeSubMenuGetVisibleItems` answered: the codes and the listed indexes.
struct VisibleItems
{
    bool ok = false;
    std::vector<Simbra::ResponseCode> codes;
    std::vector<int32_t> indexes;
};

VisibleItems visibleItems()
{
    ResponseRecorder responses;
    VisibleItems result;
    result.ok = SimbraCommandProcessor::getInstance()->executeSubMenuGetVisibleItems(responses.handler());
    for (const auto& answer : responses.answers()) {
        result.codes.push_back(answer.code);
        if (answer.code == Simbra::RESPONSE_LIST_INT) {
            result.indexes.push_back(answer.as<int32_t>());
        }
    }
    return result;
}

std::vector<Simbra::ResponseCode> listCodes(size_t count)
{
    std::vector<Simbra::ResponseCode> codes(count, Simbra::RESPONSE_LIST_INT);
    codes.push_back(Simbra::RESPONSE_COMPLETE);
    return codes;
}

// "Pump speed" opens its editor; Enter on its last element commits the value, Back
// cancels it, and either way the menu comes back on "Pump speed".
TEST(SubMenuBoot, EditorFromTheMenuCommitsOrCancels)
{
    bootTo(package("minimal"), "-- Create screen with screen/control id:  1/-1");
    press(Key::WheelRight);
    press(Key::Enter);
    ASSERT_EQ(shown().focusId, SETTINGS);
    ASSERT_TRUE(soon(ready));
    press(Key::WheelRight);
    ASSERT_EQ(screenState(), 1u);

    size_t before = mark();
    press(Key::Enter);
    ASSERT_EQ(shown().screenId, SPEED_EDITOR);
    // Keys reach the elements once their values are there.
    ASSERT_TRUE(soon(ready));
    EXPECT_EQ(countSince(before, "TH: Start new transaction (Navigate from non-editor to an editor)"), 1u);
    size_t selectable = 0;
    size_t tests = 0;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        auto* editor = dynamic_cast<EditorScreenModel*>(NavigationService::getInstance()->getCurrentScreenModel());
        ASSERT_NE(editor, nullptr);
        for (auto* element : *editor->getElementModels()) {
            selectable += element->isSelectable() ? 1 : 0;
            tests += dynamic_cast<TestSelectableElementModel*>(element) != nullptr ? 1 : 0;
        }
    }));
    EXPECT_EQ(selectable, 2u);
    EXPECT_EQ(tests, 2u);

    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    before = mark();
    press(Key::Enter);
    press(Key::Enter);
    EXPECT_EQ(countSince(before, "TH: Commit transaction (Navigate from editor to non-editor via OK-trigger)"), 1u);
    const std::string write = BootHarness::pumpCommand("wait-request 1 101 10");
    EXPECT_EQ(write.rfind("OK", 0), 0u) << write;
    ASSERT_TRUE(soon([] { return shown().screenId == SETTINGS; }));
    ASSERT_TRUE(soon(ready));
    EXPECT_EQ(shown().focusId, SETTINGS);
    EXPECT_EQ(screenState(), 1u);

    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    before = mark();
    press(Key::Enter);
    ASSERT_EQ(shown().screenId, SPEED_EDITOR);
    ASSERT_TRUE(soon(ready));
    press(Key::Enter);
    press(Key::Back);
    press(Key::Back);
    EXPECT_EQ(countSince(before, "TH: Cancel transaction (Navigate from editor to non-editor)"), 1u);
    ASSERT_TRUE(soon([] { return shown().screenId == SETTINGS; }));
    ASSERT_TRUE(soon(ready));
    EXPECT_EQ(screenState(), 1u);
    EXPECT_EQ(occurrences(BootHarness::pumpCommand("requests"), WRITE_OF_101), 0u);
}

// The visible entries of a sub-menu, counted from 0 in menu order ("Service" is hidden);
// an editor answers only the completion.
TEST(SubMenuBoot, VisibleEntriesOfSubMenusOnly)
{
    bootTo(package("minimal"), "-- Create screen with screen/control id:  1/-1");
    VisibleItems home = visibleItems();
    EXPECT_TRUE(home.ok);
    EXPECT_EQ(home.codes, listCodes(0));

    const std::vector<std::pair<uint32_t, std::vector<int32_t>>> menus = {
        {SETTINGS, {0, 1, 2, 4, 5, 6, 7}},
        {MORE, {0, 1, 2}},
        {SPEED_EDITOR, {}},
    };
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.first);
        request([&menu](NavigationService* navigation) { navigation->navigateToScreen(menu.first); });
        ASSERT_TRUE(soon(ready));
        ASSERT_EQ(shown().screenId, menu.first);
        const VisibleItems answer = visibleItems();
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.indexes, menu.second);
        EXPECT_EQ(answer.codes, listCodes(menu.second.size()));
    }
}

// The welcome screen is built as a sub-menu but is not one to the command processor.
TEST(SubMenuBoot, TheWelcomeScreenListsNothing)
{
    bootTo(package("full"), "-- Create screen with screen/control id:  5/-1");
    ASSERT_EQ(shown().screenId, 5u);
    const VisibleItems answer = visibleItems();
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.codes, listCodes(0));
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}

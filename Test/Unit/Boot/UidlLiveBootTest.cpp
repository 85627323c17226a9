// Texts, actions and activations of the demo packages in the booted program, against the
// pump simulation: one scenario per process (see BootHarness.h), each a CTest test.

#include "BootHarness.h"
#include "ITextureDynamicContentHandler.h"
#include "ME_TextElementModel.h"
#include "MS_EditorScreenModel.h"
#include "MS_HomeScreenModel.h"
#include "MW_MainMenuModel.h"
#include "NavigationRecorder.h"
#include "NavigationService.h"
#include "PS_ParameterService.h"
#include "RH_UidlActivation.h"
#include "RH_UidlActivationFactory.h"
#include "RH_UidlAction.h"
#include "RH_UidlReader.h"
#include "RecordingModel.h"
#include "UidlKeys.h"
#include "VE_TextElement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Hmi::App::NavigationService;
using Hmi::App::Model::Element::TextElementModel;
using Hmi::App::Model::Screen::EditorScreenModel;
using Hmi::App::Model::Screen::HomeScreenModel;
using Hmi::Core::Entities::Rect;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::UidlActivationFactory;
using Hmi::Service::ResourceHandling::UidlActivationType;
using Hmi::Service::ResourceHandling::UidlReader;
using Key = Hmi::Core::Application::Event::KeyEventData;

const char* const BOOT_DONE = "Application initialization complete";

BootHarness::Options still(const char* package)
{
    BootHarness::Options options;
    options.package = package;
    options.table = "pump_parameters_still.json";
    options.pumpSettings = {"900=true"};
    return options;
}

// Boots to the home screen with nothing left to do.
void bootToHome(const BootHarness::Options& options)
{
    ASSERT_TRUE(BootHarness::boot(options));
    ASSERT_TRUE(BootHarness::waitForLine(BOOT_DONE));
    ASSERT_TRUE(BootHarness::waitForLine("-- Create screen with screen/control id:  1/-1"));
    ASSERT_TRUE(BootHarness::waitIdle());
}

// Asks `read` on "AppTask" until it is true; false at the deadline.
bool eventually(const std::function<bool()>& read, std::chrono::seconds deadline = std::chrono::seconds(15))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        bool done = false;
        if (!BootHarness::onAppTask([&] { done = read(); })) {
            return false;
        }
        if (done) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The position of item `index` of a screen's "items" in the UIDL; 0 when there is none.
uint32_t itemPosition(uint32_t screenId, size_t index)
{
    UidlReader& reader = UidlReader::getInstance();
    if (!reader.enterScreenMap(screenId, -1)) {
        return 0;
    }
    const auto items = reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyItems));
    if (index >= items.size()) {
        return 0;
    }
    auto it = items.begin();
    std::advance(it, index);
    return *it;
}

// The texts of a text's arguments as they are drawn; empty while any is pending.
std::vector<std::string> argumentTexts(const Hmi::Core::Gui::DynamicText& text, unsigned short count)
{
    std::vector<std::string> texts;
    Hmi::Core::Gui::ITextureDynamicContentHandler* handler = text.getDynamicContentHandler();
    if (!text.isReady() || handler == nullptr) {
        return texts;
    }
    for (unsigned short n = 0; n < count; ++n) {
        texts.push_back(handler->getArgumentText(n));
    }
    return texts;
}

// Waits until the current screen has all its answers and the loop is idle.
void settle()
{
    ASSERT_TRUE(eventually([] {
        const auto* model = NavigationService::getInstance()->getCurrentScreenModel();
        return model != nullptr && !model->isPending();
    }));
    ASSERT_TRUE(BootHarness::waitIdle());
}

// The text element's view, keeping what its last paint drew: the text box repaints its parent.
// A count of paints would race: the paint may come before the test sees the new texts.
class PaintRecordingTextElement : public Hmi::App::View::Element::TextElement
{
public:
    using TextElement::TextElement;
    void paintEvent(LCD_RECT* rect) override
    {
        if (watched != nullptr) {
            painted = argumentTexts(*watched->getText(), 5);
        }
        TextElement::paintEvent(rect);
    }
    TextElementModel* watched = nullptr;
    std::vector<std::string> painted;
};

struct Shown
{
    uint32_t screenId = 0;
    uint32_t focusId = 0;
};

Shown shown()
{
    Shown now;
    EXPECT_TRUE(BootHarness::onAppTask([&now] {
        now.screenId = NavigationService::getInstance()->getCurrentScreenId();
        now.focusId = NavigationService::getInstance()->getFocusId();
    }));
    return now;
}

void press(Key::KeyType_enum key, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        BootHarness::postKey(key);
        ASSERT_TRUE(BootHarness::waitIdle());
    }
}

// Screen 17's live text: every argument answered, the box told and repainted; a new state
// of 957 reaches the text and the screen.
TEST(UidlLiveBoot, LiveTextsOfScreen17)
{
    bootToHome(still("full"));
    TextElementModel* model = nullptr;
    PaintRecordingTextElement* view = nullptr;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        const uint32_t position = itemPosition(17, 1);
        ASSERT_NE(position, 0u);
        model = new TextElementModel(position, nullptr);
        view = new PaintRecordingTextElement(Rect(96, 60, 384, 110), nullptr);
        view->watched = model;
        view->setBackgroundColor(0xFFFFFF);
        view->setModel(model);
        // As the editor does once its screen shows: the element's own parameter is polled.
        view->enableParameterUpdates(true);
        view->setVisible(true);
    }));
    ASSERT_FALSE(model->hasError());
    std::vector<std::string> texts;
    ASSERT_TRUE(eventually([&] { return !(texts = argumentTexts(*model->getText(), 5)).empty(); }))
        << "the arguments are never all answered";
    EXPECT_EQ(texts, (std::vector<std::string>{"gültig", "gültig, einzeln", "0,5", "10,0 m", "5 min 0 s"}));
    EXPECT_TRUE(eventually([&] { return view->painted == texts; })) << "no repaint after the answers";
    EXPECT_TRUE(BootHarness::screenshot("LiveTextsOfScreen17.png"));

    ASSERT_EQ(BootHarness::pumpCommand("set 957 2"), "OK");
    std::vector<std::string> changed;
    EXPECT_TRUE(eventually([&] { return (changed = argumentTexts(*model->getText(), 5)) != texts; }))
        << "957 = 2 never reached the text";
    EXPECT_EQ(changed, (std::vector<std::string>{"ungültig", "andere", "0,5", "10,0 m", "5 min 0 s (Zeit ungültig)"}));
    EXPECT_TRUE(eventually([&] { return view->painted == changed; })) << "no repaint after the change";
    EXPECT_TRUE(BootHarness::screenshot("LiveTextsOfScreen17_changed.png"));
    EXPECT_TRUE(BootHarness::onAppTask([&] {
        delete view;
        delete model;
    }));
}

// The same text on the editor screen 17 itself, opened on the running program.
TEST(UidlLiveBoot, LiveTextsOnTheEditorScreen17)
{
    bootToHome(still("full"));
    ASSERT_TRUE(BootHarness::onAppTask([] { NavigationService::getInstance()->navigateToScreen(17); }));
    settle();
    ASSERT_EQ(shown().screenId, 17u);
    auto screenText = [] {
        auto* editor = dynamic_cast<EditorScreenModel*>(NavigationService::getInstance()->getCurrentScreenModel());
        if (editor == nullptr) {
            return std::vector<std::string>();
        }
        for (auto* element : *editor->getElementModels()) {
            if (auto* text = dynamic_cast<TextElementModel*>(element)) {
                return argumentTexts(*text->getText(), 5);
            }
        }
        return std::vector<std::string>();
    };
    std::vector<std::string> texts;
    ASSERT_TRUE(eventually([&] { return !(texts = screenText()).empty(); }));
    EXPECT_EQ(texts, (std::vector<std::string>{"gültig", "gültig, einzeln", "0,5", "10,0 m", "5 min 0 s"}));
    EXPECT_TRUE(BootHarness::screenshot("LiveTextsOnTheEditorScreen17.png"));
    // A plain editor screen polls nothing: the screen opened again reads the new state.
    ASSERT_EQ(BootHarness::pumpCommand("set 957 0"), "OK");
    ASSERT_TRUE(BootHarness::onAppTask([] { NavigationService::getInstance()->navigateToScreen(2); }));
    settle();
    ASSERT_TRUE(BootHarness::onAppTask([] { NavigationService::getInstance()->navigateToScreen(17); }));
    settle();
    std::vector<std::string> changed;
    EXPECT_TRUE(eventually([&] { return !(changed = screenText()).empty(); }));
    EXPECT_EQ(changed, (std::vector<std::string>{"unbenutzt", "andere", "0,5", "10,0 m", "-"}));
    EXPECT_TRUE(BootHarness::screenshot("LiveTextsOnTheEditorScreen17_changed.png"));
}

// The minimal home screen's bottom text follows the polled flow.
TEST(UidlLiveBoot, HomeTextFollowsTheFlow)
{
    BootHarness::Options options = still("minimal");
    options.pumpSettings.clear();
    bootToHome(options);
    auto homeText = [] {
        auto* home = dynamic_cast<HomeScreenModel*>(NavigationService::getInstance()->getCurrentScreenModel());
        const auto texts = home != nullptr ? argumentTexts(*home->getBottomText(), 1) : std::vector<std::string>();
        return texts.empty() ? std::string() : texts.front();
    };
    std::string before;
    ASSERT_TRUE(eventually([&] { return !(before = homeText()).empty(); }));
    EXPECT_NE(before.find("12,5"), std::string::npos) << before;
    ASSERT_EQ(BootHarness::pumpCommand("set 1001 31.5"), "OK");
    std::string after;
    EXPECT_TRUE(eventually([&] { return (after = homeText()) != before; })) << "the text stayed " << before;
    EXPECT_NE(after.find("31,5"), std::string::npos) << after;
    EXPECT_TRUE(BootHarness::screenshot("HomeTextFollowsTheFlow.png"));
}

// Entries of the full demo's sub-menus, chosen with the keys: a "navigate" reaches the
// navigation seam with its screen, "Lock keys" posts one key-lock event.
TEST(UidlLiveBoot, SubMenuEntriesNavigateAndLockKeys)
{
    bootToHome(still("full"));
    ASSERT_TRUE(BootHarness::onAppTask([] { NavigationService::getInstance()->navigateToScreen(2); }));
    settle();
    ASSERT_EQ(shown().screenId, 2u);
    ASSERT_EQ(shown().focusId, 2u) << "the menu has the focus";
    NavigationRecorder* recorder = nullptr;
    ASSERT_TRUE(BootHarness::onAppTask([&] { recorder = new NavigationRecorder; }));
    press(Key::Enter);
    std::vector<NavigationRecorder::Call> calls;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        calls = recorder->calls();
        delete recorder;
    }));
    std::vector<uint32_t> targets;
    for (const auto& call : calls) {
        if (call.function == NavigationRecorder::NavigateToScreen) {
            targets.push_back(call.screenId);
        }
    }
    EXPECT_EQ(targets, std::vector<uint32_t>{10});
    EXPECT_EQ(shown().screenId, 2u) << "the recorder navigated nowhere";

    // The key-lock handler takes the event: one event toggles the user lock once.
    ASSERT_TRUE(BootHarness::onAppTask([] { NavigationService::getInstance()->navigateToScreen(3); }));
    settle();
    ASSERT_EQ(shown().screenId, 3u);
    press(Key::WheelRight, 11);
    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    ASSERT_TRUE(BootHarness::onAppTask([&] { recorder = new NavigationRecorder; }));
    press(Key::Enter);
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        calls = recorder->calls();
        delete recorder;
    }));
    std::vector<bool> locks;
    for (const auto& call : calls) {
        if (call.function == NavigationRecorder::ActivateLock) {
            locks.push_back(call.flag);
        }
    }
    EXPECT_EQ(locks, std::vector<bool>{true});
    EXPECT_NE(BootHarness::pumpCommand("wait-request 1 910 10").find("\"value\":true"), std::string::npos);
    const std::string requests = BootHarness::pumpCommand("requests");
    size_t writes = 0;
    for (size_t at = requests.find("\"requestType\":1,\"id\":910,"); at != std::string::npos;
         at = requests.find("\"requestType\":1,\"id\":910,", at + 1)) {
        ++writes;
    }
    EXPECT_EQ(writes, 1u) << requests;
}

// Screen 21's immediate write passes a running transaction; screen 30's visibility follows
// 1501 with one layout event per change.
TEST(UidlLiveBoot, NotificationWriteAndStatusVisibility)
{
    bootToHome(still("full"));
    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    bool valid = false;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        UidlReader& reader = UidlReader::getInstance();
        ParameterService::getInstance().startTransaction(21);
        if (reader.enterScreenMap(21, -1)) {
            const auto action = reader.getUidlAction();
            valid = action.isValid();
            action.executeAll();
        }
    }));
    EXPECT_TRUE(valid);
    const std::string write = BootHarness::pumpCommand("wait-request 1 1500 10");
    EXPECT_NE(write.find("\"value\":0"), std::string::npos) << write;
    ASSERT_TRUE(BootHarness::onAppTask([] { ParameterService::getInstance().cancelTransaction(); }));

    RecordingModel* model = nullptr;
    UidlActivationType* visible = nullptr;
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        UidlReader& reader = UidlReader::getInstance();
        size_t position = 0;
        ASSERT_TRUE(reader.enterScreenMap(30, -1));
        ASSERT_TRUE(reader.getMapValuePosition(static_cast<uint32_t>(UIDL::KeyVisible), position));
        model = new RecordingModel;
        visible = new UidlActivationType(
            UidlActivationFactory::getActivationTypeElement(reader, static_cast<uint32_t>(position)));
        visible->setParent(model);
        visible->request();
    }));
    ASSERT_TRUE(visible->isValid());
    size_t events = 0;
    ASSERT_TRUE(eventually([&] { return !visible->isPending(); })) << "1501 never answered";
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        EXPECT_FALSE(visible->isEnabled());
        events = model->count(Hmi::Core::Gui::LayoutEvent);
    }));
    EXPECT_EQ(events, 1u);
    ASSERT_EQ(BootHarness::pumpCommand("set 1501 1"), "OK");
    EXPECT_TRUE(eventually([&] { return visible->isEnabled(); })) << "1501 = 1 never reached the part";
    ASSERT_TRUE(BootHarness::onAppTask([&] {
        EXPECT_EQ(model->count(Hmi::Core::Gui::LayoutEvent), events + 1);
        delete visible;
        delete model;
    }));
}

// Screen 21 on the running program: 1500 = 1 at the pump brings it up, Back runs its
// ["set_param_i", 1500, 0] and the pump gets the write.
TEST(UidlLiveBoot, NotificationScreen21ComesAndGoes)
{
    bootToHome(still("full"));
    ASSERT_EQ(BootHarness::pumpCommand("set 1500 1"), "OK");
    ASSERT_TRUE(eventually([] { return NavigationService::getInstance()->getCurrentScreenId() == 21; }))
        << "the notification screen never came";
    settle();
    EXPECT_TRUE(BootHarness::screenshot("NotificationScreen21ComesAndGoes.png"));
    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    press(Key::Back);
    const std::string write = BootHarness::pumpCommand("wait-request 1 1500 10");
    EXPECT_NE(write.find("\"value\":0"), std::string::npos) << write;
    EXPECT_TRUE(eventually([] { return NavigationService::getInstance()->getCurrentScreenId() != 21; }))
        << "the notification screen stayed";
}

// "Lock keys" on the running program locks it: the home-lock screen 60 answers the keys.
TEST(UidlLiveBoot, LockKeysShowsTheLockScreen)
{
    bootToHome(still("full"));
    ASSERT_TRUE(BootHarness::onAppTask([] { NavigationService::getInstance()->navigateToScreen(3); }));
    settle();
    press(Key::WheelRight, 11);
    press(Key::Enter);
    // Locked, the program goes home; the next key shows the lock screen.
    EXPECT_TRUE(eventually([] { return NavigationService::getInstance()->getCurrentScreenId() == 1; }));
    press(Key::WheelRight);
    EXPECT_EQ(shown().screenId, 60u);
    EXPECT_NE(BootHarness::pumpCommand("wait-request 1 910 10").find("\"value\":true"), std::string::npos);
    settle();
    EXPECT_TRUE(BootHarness::screenshot("LockKeysShowsTheLockScreen.png"));
}

// Screen 30 on the running program: 1501 = 1 at the pump shows the status entry of the
// main menu (index 3); the screen opens with every element built.
TEST(UidlLiveBoot, StatusScreen30Shows)
{
    bootToHome(still("full"));
    auto statusEntry = [] {
        const auto* menu = NavigationService::getInstance()->getMainMenuModel();
        return menu != nullptr && menu->isItemBindable(3);
    };
    bool before = true;
    ASSERT_TRUE(BootHarness::onAppTask([&] { before = statusEntry(); }));
    EXPECT_FALSE(before);
    ASSERT_EQ(BootHarness::pumpCommand("set 1501 1"), "OK");
    EXPECT_TRUE(eventually(statusEntry)) << "the status entry never came";
    ASSERT_TRUE(BootHarness::onAppTask([] { NavigationService::getInstance()->navigateToScreen(30); }));
    settle();
    EXPECT_EQ(shown().screenId, 30u);
    EXPECT_EQ(BootHarness::countLines("Failure reported"), 0u);
    EXPECT_TRUE(BootHarness::screenshot("StatusScreen30Shows.png"));
}

// The decision editor 15 of a package whose third button is disabled ("set_param" 1200 = 4,
// "navigate" 3): the wheel reaches it, Enter there does nothing; the enabled second button
// then runs its own action (1200 = 3, "navigate" 2).
TEST(UidlLiveBoot, ADisabledDecisionButtonDoesNothingOnEnter)
{
    BootHarness::Options options = still("decision_disabled");
    options.fixture = true;
    bootToHome(options);
    ASSERT_TRUE(BootHarness::onAppTask([] { NavigationService::getInstance()->navigateToScreen(15); }));
    settle();
    ASSERT_EQ(shown().focusId, 15u);
    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    press(Key::WheelRight);
    press(Key::Enter);
    settle();
    EXPECT_EQ(shown().screenId, 15u);
    EXPECT_EQ(shown().focusId, 15u);
    EXPECT_TRUE(BootHarness::screenshot("ADisabledDecisionButtonDoesNothingOnEnter.png"));

    press(Key::WheelLeft);
    press(Key::Enter);
    EXPECT_TRUE(eventually([] { return NavigationService::getInstance()->getCurrentScreenId() == 2; }));
    EXPECT_NE(BootHarness::pumpCommand("wait-request 1 1200 10").find("\"value\":3"), std::string::npos);
    const std::string requests = BootHarness::pumpCommand("requests");
    EXPECT_EQ(requests.find("\"requestType\":1,\"id\":1200,\"value\":4"), std::string::npos) << requests;
}

} // namespace

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}

/*
 * Tests the base screen and overlay screen views. For overlays it covers title layout and
 * wrapping, the full-screen overlay without an outline, the background switch on disabling, the
 * rounded outlined corner and the stored background beside the overlay. For every screen it covers
 * key handling, recorded by a NavigationRecorder, and how the info box and context hint follow
 * model, focus, lock, hint height and info text. ScreenBaseTest loads eight test screens, and its
 * TearDown clears the stored overlay background so a device stored in one test never shows in the
 * next.
 */
#include "ScreenViewFixture.h"

#include "CO_Event.h"
#include "ContextHint.h"
#include "GUI_Test.h"
#include "InfoBox.h"
#include "InfoPane.h"
#include "MW_InfoBoxModel.h"
#include "NavigationRecorder.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace GuiTest;
using Hmi::App::Model::Widget::InfoBoxModel;
using Hmi::App::View::Screen::AbstractScreen;
using Hmi::App::View::Screen::OverlayScreen;
using Hmi::App::View::Widget::ContextHint;
using Hmi::App::View::Widget::InfoPane;
using Hmi::Core::Application::Event;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::StyleColors;

// Screen ids of the UIDL loaded in ScreenBaseTest::SetUp, which also sets their types and texts.
constexpr uint32_t Home = 1;
constexpr uint32_t Status = 5;
constexpr uint32_t Menu = 20;
constexpr uint32_t MenuLongHint = 21;
constexpr uint32_t MenuNoInfo = 22;
constexpr uint32_t MenuDisabledInfo = 23;
constexpr uint32_t Half = 30;
constexpr uint32_t HalfLong = 31;

Event key(Event::KeyEventData::KeyType_enum type, Event::Type_enum eventType = Event::KeyReleaseEvent)
{
    // Only the key and the event type vary; fastEvent and ticks are fixed at false and 0.
    Event e(eventType);
    e.keyEventData.keyType = type;
    e.keyEventData.fastEvent = false;
    e.keyEventData.ticks = 0;
    return e;
}

// (x, y, width, height) for comparing rectangles.
std::string text(const Rect& r)
{
    // A string form, so a failed comparison prints every coordinate.
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) + "," +
        std::to_string(r.height());
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal and gives false; an empty prefix gives true.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Paints the enabled and the disabled look in two colours.
class TwoColourScreen : public TestScreen
{
public:
    void paintEvent(LCD_RECT*) override
    {
        // Blue when enabled and grey when disabled, so pixel reads show which state a stored copy
        // was taken in.
        GUI_SetBkColor(isEnabled() ? 0x0000FFu : 0x404040u);
        GUI_Clear();
    }
};

class ColourLoggingOverlay : public OverlayScreen
{
public:
    using OverlayScreen::OverlayScreen;
    void setBackgroundColor(const unsigned& color) override
    {
        // Records the enabled state at each colour change, which shows whether the colour changes
        // before the enabled flag.
        enabledWhenColoured.push_back(isEnabled());
        OverlayScreen::setBackgroundColor(color);
    }
    void paintEvent(LCD_RECT* rect) override { OverlayScreen::paintEvent(rect); }
    std::vector<bool> enabledWhenColoured;
};

class ScreenBaseTest : public ScreenViewTest
{
protected:
    void SetUp() override
    {
        ScreenViewTest::SetUp();
        // Besides the title and info text, this screen gets a separate info text for the disabled
        // state.
        UidlEntry disabledInfo = titledScreen(MenuDisabledInfo, "screen_submenu", ShortTitle, InfoText);
        disabledInfo.u(UIDL::KeyTInfoDisabled, DisabledInfoText);
        // Home has no title, and MenuNoInfo has only a title; MenuLongHint differs from Menu only
        // in its longer hint.
        loadScreens({titledScreen(Home, "screen_home", 0, InfoText, ShortHint).build(),
                     titledScreen(Status, "screen_status", ShortTitle, InfoText, ShortHint).build(),
                     titledScreen(Menu, "screen_submenu", ShortTitle, InfoText, ShortHint).build(),
                     titledScreen(MenuLongHint, "screen_submenu", ShortTitle, InfoText, LongHint).build(),
                     titledScreen(MenuNoInfo, "screen_submenu", ShortTitle).build(), disabledInfo.build(),
                     titledScreen(Half, "editor_half", ShortTitle, InfoText).build(),
                     titledScreen(HalfLong, "editor_half", LongTitle, InfoText).build()});
    }
    void TearDown() override
    {
        // Drops any background stored by the test before the base teardown.
        OverlayScreen::clearStoredBackground();
        ScreenViewTest::TearDown();
    }
};

// ---- overlay screens ----

TEST_F(ScreenBaseTest, halfOverlayTitleTakesOneLineOrWrapsInTheSmallerFont)
{
    struct TitleCase
    {
        uint32_t screen;
        int16_t rectHeight;
        size_t lines;
        int advance;
    };
    // The short title fits one row 24 high with TitleAdvance spacing; the long one wraps to two
    // rows in a 36-high box with SmallTitleAdvance spacing.
    const TitleCase cases[] = {{Half, 24, 1, TitleAdvance}, {HalfLong, 36, 2, SmallTitleAdvance}};
    for (const TitleCase& c : cases) {
        auto m = model(c.screen);
        ASSERT_FALSE(m->hasError());
        OverlayScreen overlay(OverlayScreen::HalfOverlay, nullptr);
        overlay.setAbstractScreenModel(m.get());
        overlay.setVisible(true);
        EXPECT_EQ(text(Rect(202, 8, 207, c.rectHeight)), text(overlay.getTitleRect())) << c.screen;

        const std::vector<DrawnChar> chars = drawnChars(paintAll());
        std::set<int> rows;
        for (const DrawnChar& ch : chars) {
            // Characters from x 202 onwards belong to the title; none may pass below the 36-row
            // box that starts at y 8.
            if (ch.x >= 202) {
                rows.insert(ch.y);
                EXPECT_LE(ch.y, 8 + 36) << c.screen;
            }
        }
        EXPECT_EQ(c.lines, rows.size()) << c.screen;
        ASSERT_GE(chars.size(), 2u);
        // The advance is measured between the first two drawn characters.
        EXPECT_EQ(c.advance, chars[1].x - chars[0].x) << c.screen;
        overlay.setAbstractScreenModel(nullptr);
    }
}

TEST_F(ScreenBaseTest, fullScreenOverlayCoversTheDisplayWithoutOutline)
{
    auto m = model(Half);
    OverlayScreen overlay(OverlayScreen::FullScreen, nullptr);
    overlay.setAbstractScreenModel(m.get());
    overlay.setVisible(true);
    // The full-screen overlay's desktop rect covers the whole 480 by 272 display, with no overlay
    // width.
    EXPECT_EQ(text(Rect(0, 0, 480, 272)), text(overlay.getDesktopRect()));
    EXPECT_EQ(0, overlay.getOverlayWidth());
    const std::string record = paintAll();
    // No outline lines, corner arc or memory-device copy may be drawn.
    EXPECT_TRUE(calls(record, "GUI_DrawLine").empty());
    EXPECT_TRUE(calls(record, "GUI_AA_DrawArc").empty());
    EXPECT_TRUE(calls(record, "GUI_MEMDEV_Write").empty());
    overlay.setAbstractScreenModel(nullptr);
}

TEST_F(ScreenBaseTest, disablingAnOverlaySwitchesItsBackgroundFirst)
{
    ColourLoggingOverlay overlay(OverlayScreen::HalfOverlay, StyleColors::COLOR_10, StyleColors::COLOR_10,
                                 StyleColors::COLOR_24, nullptr);
    EXPECT_EQ(styleColor(StyleColors::COLOR_10), overlay.getBackgroundColor() & 0xFFFFFFu);
    overlay.setEnabled(false);
    // The second disable changes nothing, so exactly one colour change is logged, made while the
    // overlay was still enabled.
    overlay.setEnabled(false);
    EXPECT_EQ(std::vector<bool>{true}, overlay.enabledWhenColoured);
    // The disabled background is COLOR_2, replacing the COLOR_10 it was built with.
    EXPECT_EQ(styleColor(StyleColors::COLOR_2), overlay.getBackgroundColor() & 0xFFFFFFu);
    EXPECT_FALSE(overlay.isEnabled());
}

TEST_F(ScreenBaseTest, overlayBodiesHaveARoundedOutlinedCorner)
{
    struct BodyCase
    {
        OverlayScreen::OverlayType_enum type;
        int width;
    };
    for (const BodyCase& c : {BodyCase{OverlayScreen::HalfOverlay, 227}, BodyCase{OverlayScreen::FullOverlay, 402}}) {
        // Fills the frame buffer first so pixels left by an earlier case show up as mismatches.
        std::fill(SUI_getFrameBuffer0(), SUI_getFrameBuffer0() + Width * Height, Background);
        OverlayScreen overlay(c.type, nullptr);
        overlay.setVisible(true);
        const std::string record = paintAll();
        // Bodies end at x 411, so the half overlay starts at 411 - 227 = 184 and the full one at
        // 411 - 402 = 9.
        const int x0 = 411 - c.width;
        // The corner is a filled circle and a 90 to 180 degree arc of radius 20, centred 20 in
        // from the body's left and top edges.
        EXPECT_TRUE(startsWith(calls(record, "GUI_AA_FillCircle").at(0), std::to_string(x0 + 20) + ",20,20 "));
        EXPECT_TRUE(startsWith(calls(record, "GUI_AA_DrawArc").at(0), std::to_string(x0 + 20) + ",20,20,20,90,180 "));
        const std::vector<std::string> lines = calls(record, "GUI_DrawLine");
        ASSERT_EQ(2u, lines.size());
        // One vertical line runs down the left edge from y 20 and one horizontal line runs along
        // the top from the corner's end to x 411.
        EXPECT_TRUE(startsWith(lines[0], std::to_string(x0) + ",20," + std::to_string(x0) + ",272 ")) << lines[0];
        EXPECT_TRUE(startsWith(lines[1], std::to_string(x0 + 20) + ",0,411,0 ")) << lines[1];

        const int dx = 69 + x0; // display x of the body's left edge
        const unsigned body = styleColor(StyleColors::COLOR_2);
        const unsigned outline = styleColor(StyleColors::COLOR_24);
        EXPECT_EQ(outline, color(dx, 100)) << c.width;
        EXPECT_EQ(outline, color(dx + 60, 0)) << c.width;
        EXPECT_EQ(body, color(dx + 30, 100)) << c.width;
        EXPECT_EQ(body, color(dx + 20, 20)) << c.width;
        // Without a stored background the strip beside the body is cleared, and so is the
        // square above the rounded corner: no stale pixels outside the arc.
        EXPECT_EQ(body, color(69, 100)) << c.width;
        EXPECT_EQ(body, color(dx + 1, 1)) << c.width;
        EXPECT_EQ(body, color(dx + 5, 0)) << c.width;
    }
}

TEST_F(ScreenBaseTest, storedBackgroundShowsTheDisabledScreenBesideTheOverlay)
{
    TwoColourScreen* old = new TwoColourScreen;
    old->setVisible(true);
    paintAll();
    // The enabled screen paints blue.
    EXPECT_EQ(0x0000FFu, color(100, 100));

    OverlayScreen::storeBackground(old);
    // Storing the background disables the screen and creates a memory device for its image.
    EXPECT_FALSE(old->isEnabled());
    EXPECT_TRUE(OverlayScreen::hasStoredBackground());
    const GUI_MEMDEV_Handle device = OverlayScreen::getBackgroundDevice();
    ASSERT_NE(0, device);
    // The screen is deleted before the overlay paints, so the grey strip can only come from the
    // stored device.
    delete old;

    OverlayScreen half(OverlayScreen::HalfOverlay, nullptr);
    half.setVisible(true);
    paintAll();
    // For the half overlay the body starts at 69 + 184 = 253, so columns 69 to 252 show the
    // stored, greyed screen.
    for (int x : {69, 150, 252}) {
        EXPECT_EQ(0x404040u, color(x, 100)) << x;
        EXPECT_EQ(0x404040u, color(x, 271)) << x;
    }
    EXPECT_EQ(styleColor(StyleColors::COLOR_24), color(253, 100));
    // The square above the body's rounded corner (x 253 to 272, y 0 to 19) shows the
    // greyed screen too, outside the arc.
    for (const std::pair<int, int>& xy : {std::make_pair(253, 0), std::make_pair(254, 1), std::make_pair(258, 3),
                                          std::make_pair(258, 0), std::make_pair(253, 10)}) {
        EXPECT_EQ(0x404040u, color(xy.first, xy.second)) << xy.first << "," << xy.second;
    }

    // A second store reuses the device; clearing it leaves a plain strip.
    TwoColourScreen another;
    OverlayScreen::storeBackground(&another);
    // A second store keeps the same device handle.
    EXPECT_EQ(device, OverlayScreen::getBackgroundDevice());
    OverlayScreen::clearStoredBackground();
    // After clearing, the repaint fills the strip with the body colour instead.
    half.update();
    paintAll();
    EXPECT_EQ(styleColor(StyleColors::COLOR_2), color(100, 100));
}

// ---- keys and info pane of every screen ----

TEST_F(ScreenBaseTest, screenKeysNavigateAndLeaveTheRestUnaccepted)
{
    TestScreen screen;
    NavigationRecorder recorder;
    struct KeyCase
    {
        Event::KeyEventData::KeyType_enum key;
        Event::Type_enum type;
        bool accepted;
        std::vector<NavigationRecorder::Call> calls;
    };
    const KeyCase cases[] = {
        {Event::KeyEventData::Enter, Event::KeyReleaseEvent, false, {}},
        {Event::KeyEventData::Back, Event::KeyReleaseEvent, true, {{NavigationRecorder::NavigateToLastMenu, 0, false}}},
        {Event::KeyEventData::LongBack,
         Event::KeyReleaseEvent,
         true,
         {{NavigationRecorder::NavigateHomeAndCancel, 0, false}}},
        {Event::KeyEventData::ContextMenu, Event::KeyReleaseEvent, true, {{NavigationRecorder::OpenContextMenuDialog}}},
        {Event::KeyEventData::WheelLeft, Event::KeyReleaseEvent, false, {}},
        {Event::KeyEventData::WheelRight, Event::KeyReleaseEvent, false, {}},
        {Event::KeyEventData::LongEnter, Event::KeyReleaseEvent, false, {}},
        {Event::KeyEventData::LongContextMenu, Event::KeyReleaseEvent, false, {}},
        {Event::KeyEventData::KeyLock, Event::KeyReleaseEvent, false, {}},
        {Event::KeyEventData::Back, Event::KeyLockEvent, false, {}},
    };
    for (const KeyCase& c : cases) {
        // Clears the recorder so each case sees only the calls of its own key.
        recorder.clear();
        Event e = key(c.key, c.type);
        screen.userEvent(e);
        EXPECT_EQ(c.accepted, e.isAccepted()) << c.key;
        EXPECT_EQ(c.calls, recorder.calls()) << c.key;
    }
}

TEST_F(ScreenBaseTest, infoBoxAndHintFollowModelTypeFocusAndLock)
{
    enum Focus
    {
        Unfocused,
        Focused
    };
    struct InfoCase
    {
        const char* name;
        uint32_t screen; // 0: no model
        Focus focus;
        AbstractScreen::UpdateInfoBoxType_enum update;
        bool lock;
        bool infoVisible;
        bool infoModel;
        bool hintVisible;
    };
    // Home and Status show both parts whatever the focus. On a sub-menu, forced focus gives the
    // box a model and hides the hint, and forced unfocus keeps the box without a model and shows
    // the hint. Auto update follows the focus. An active lock hides the hint in every case that
    // sets it.
    const InfoCase cases[] = {
        {"no model", 0, Focused, AbstractScreen::InfoBoxForcedFocus, false, false, false, false},
        {"home", Home, Unfocused, AbstractScreen::InfoBoxForcedUnfocus, false, true, true, true},
        {"status", Status, Unfocused, AbstractScreen::InfoBoxAutoUpdate, false, true, true, true},
        {"forced focus", Menu, Unfocused, AbstractScreen::InfoBoxForcedFocus, false, true, true, false},
        {"forced unfocus", Menu, Focused, AbstractScreen::InfoBoxForcedUnfocus, false, true, false, true},
        {"auto focused", Menu, Focused, AbstractScreen::InfoBoxAutoUpdate, false, true, true, true},
        {"auto unfocused", Menu, Unfocused, AbstractScreen::InfoBoxAutoUpdate, false, true, false, false},
        {"home locked", Home, Unfocused, AbstractScreen::InfoBoxAutoUpdate, true, true, true, false},
        {"focused locked", Menu, Focused, AbstractScreen::InfoBoxAutoUpdate, true, true, true, false},
    };
    for (const InfoCase& c : cases) {
        NavigationRecorder recorder;
        // Sets the lock state that the locked cases expect to hide the hint.
        recorder.setActiveLock(c.lock);
        std::unique_ptr<AbstractScreenModel> m;
        TestScreen screen;
        screen.setVisible(true);
        if (c.screen != 0) {
            m = model(c.screen);
            screen.setAbstractScreenModel(m.get());
        }
        if (c.focus == Focused) {
            screen.setFocus(true, Hmi::Core::Gui::AbstractWidget::UNKNOWN);
            ASSERT_TRUE(screen.isFocused()) << c.name;
        }
        screen.updateInfoBox(c.update);
        InfoPane* pane = screen.getInfoPane();
        EXPECT_EQ(c.infoVisible, pane->getInfoBox()->isVisible()) << c.name;
        EXPECT_EQ(c.infoModel, pane->getInfoBox()->getModel() != nullptr) << c.name;
        EXPECT_EQ(c.hintVisible, pane->getContextHint()->isVisible()) << c.name;
        screen.setAbstractScreenModel(nullptr);
    }
}

TEST_F(ScreenBaseTest, hintHeightSetsTheInfoBoxSize)
{
    struct HintCase
    {
        uint32_t screen;
        ContextHint::HintMode_enum mode;
        int16_t hintHeight;
    };
    for (const HintCase& c :
         {HintCase{Menu, ContextHint::SingleLineHint, 34}, HintCase{MenuLongHint, ContextHint::DoubleLineHint, 49}}) {
        auto m = model(c.screen);
        TestScreen screen;
        screen.setVisible(true);
        screen.setAbstractScreenModel(m.get());
        screen.setFocus(true, Hmi::Core::Gui::AbstractWidget::UNKNOWN);
        InfoPane* pane = screen.getInfoPane();
        ContextHint* hint = pane->getContextHint();
        EXPECT_EQ(c.mode, hint->getHintMode()) << c.screen;
        // The hint sits just above y 235 at a width of 154: y 201 for 34 high, y 186 for 49 high.
        // The box starts at (13, 8), 133 wide, and its height is 234 - 16 minus the hint height:
        // 184 or 169.
        EXPECT_EQ(text(Rect(0, 235 - c.hintHeight, 154, c.hintHeight)), text(hint->getRect())) << c.screen;
        EXPECT_EQ(text(Rect(13, 8, 133, 234 - c.hintHeight - 16)), text(pane->getInfoBox()->getRect())) << c.screen;

        // Hiding the hint keeps the box until the next arrangement.
        screen.updateContextHint(false);
        EXPECT_FALSE(hint->isVisible());
        EXPECT_EQ(234 - c.hintHeight - 16, pane->getInfoBox()->getHeight()) << c.screen;
        screen.updateInfoBox(AbstractScreen::InfoBoxForcedFocus);
        EXPECT_EQ(234 - 16, pane->getInfoBox()->getHeight()) << c.screen;
        screen.setAbstractScreenModel(nullptr);
    }
}

TEST_F(ScreenBaseTest, infoBoxShowsTheTextOfItsModel)
{
    struct TextCase
    {
        uint32_t screen;
        InfoBoxModel::StringDataUsage_enum usage;
        std::string text;
        FailureIdConstants failure;
    };
    const TextCase cases[] = {
        {Menu, InfoBoxModel::StringDataUsageEnabled, "Sets how the pump runs", HMI_FAILURE_NONE},
        {Menu, InfoBoxModel::StringDataUsageDisabled, "Sets how the pump runs", HMI_FAILURE_NONE},
        {MenuDisabledInfo, InfoBoxModel::StringDataUsageDisabled, "Not available now", HMI_FAILURE_NONE},
        {MenuNoInfo, InfoBoxModel::StringDataUsageEnabled, "", HMI_MODEL_INVALID_INFO_BOX_MODEL},
    };
    for (const TextCase& c : cases) {
        auto m = model(c.screen);
        // The usage is set on the screen's info box model before the model is attached to the
        // screen.
        m->getScreenInfoBoxModel()->setStringDataTypeUsage(c.usage);
        TestScreen screen;
        screen.setVisible(true);
        screen.setAbstractScreenModel(m.get());
        screen.updateInfoBox(AbstractScreen::InfoBoxForcedFocus);
        EXPECT_EQ(c.failure, m->getScreenInfoBoxModel()->getError()) << c.screen;
        // Forced focus hides the hint and the test screen draws no title, so the info box's text
        // is the only drawn text.
        EXPECT_EQ(c.text, drawnText(drawnChars(paintAll()))) << c.screen << " " << c.usage;
        screen.setAbstractScreenModel(nullptr);
    }
}

} // namespace

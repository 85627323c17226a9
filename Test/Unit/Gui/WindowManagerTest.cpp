/*
 * Exercises the window manager on the fixture's restarted GUI kit. It checks that key events reach
 * only the focused widget and that painting starts only after activate, then happens again after
 * forceCompleteRepaint. It also checks that updateNow queues its repaint on the application loop,
 * and that a screen repainted into a memory device can serve as the backdrop of an overlay
 * covering part of the display. Each test gets its own WindowManager, and the screenshot test
 * reads the saved PNGs back with libpng to check single pixels.
 */
#include "WindowManager.h"
#include "WidgetFixture.h"

#include "APP_Application.h"
#include "WM.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

using namespace WidgetTesting;
using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Hmi::Core::Entities::Rect;
using Hmi::Core::Gui::AbstractWidget;
using Hmi::Core::Gui::WindowManager;

class WindowManagerTest : public WidgetTest
{
protected:
    WindowManager wm;
};

TEST_F(WindowManagerTest, EventsGoToTheFocusedWidgetOrAreIgnoredByTheDesktop)
{
    TestWidget screen("S", Rect(69, 0, 411, 272), nullptr);
    TestWidget other("O", Rect(0, 0, 69, 272), nullptr);
    Event ev(Event::KeyReleaseEvent);
    ev.keyEventData.keyType = Event::KeyEventData::Enter;
    wm.event(ev);
    // With no focused widget nothing is delivered, and the event stays unaccepted.
    EXPECT_EQ(takeLog(), "");
    EXPECT_FALSE(ev.isAccepted());

    screen.setFocus(true, AbstractWidget::UNKNOWN);
    // This drops the focus hook's entry so that only the delivery is checked.
    takeLog();
    screen.acceptEvents = true;
    wm.event(ev);
    // The 2 is KeyReleaseEvent's type number as printed by userEvent.
    EXPECT_EQ(takeLog(), "S.user2");
    // The widget accepted its event, yet the caller's ev still reads unaccepted, and the test
    // holds that.
    EXPECT_FALSE(ev.isAccepted());
    EXPECT_EQ(screen.lastEvent.keyEventData.keyType, Event::KeyEventData::Enter);
}

TEST_F(WindowManagerTest, PaintsOnlyOnceActivatedAndRepaintsEverythingOnRequest)
{
    TestWidget column("C", Rect(0, 0, 69, 272), nullptr);
    TestWidget screen("S", Rect(69, 0, 411, 272), nullptr);
    column.setVisible(true);
    screen.setVisible(true);
    wm.update();
    // Before activate, an update paints nothing even though both widgets are visible.
    EXPECT_EQ(takeLog(), "");
    wm.activate();
    wm.update();
    EXPECT_EQ(takeLog(), "C.paint S.paint");
    wm.update();
    // With nothing changed, a second update paints nothing.
    EXPECT_EQ(takeLog(), "");
    wm.forceCompleteRepaint();
    wm.update();
    EXPECT_EQ(takeLog(), "C.paint S.paint");
}

TEST_F(WindowManagerTest, UpdateNowRepaintsThroughTheLoopWithNothingElseQueued)
{
    Application& app = Application::getInstance();
    // The registration lets updateNow's request travel through the application queue; it is undone
    // at the end so later tests don't see this stack object.
    app.setWindowManager(&wm);
    TestWidget screen("S", Rect(69, 0, 411, 272), nullptr);
    screen.setVisible(true);
    wm.activate();
    wm.update();
    takeLog();
    screen.updateNow();
    // updateNow only queues the work; the paint happens inside processEvents.
    EXPECT_TRUE(app.hasEvent());
    app.processEvents();
    EXPECT_EQ(takeLog(), "S.paint");
    app.setWindowManager(nullptr);
}

// A screen painting its colour, greyed while disabled, with a child patch.
class Screen : public TestWidget
{
public:
    // The patch covers x 150..249 and y 40..99 inside the screen, which is absolute x 219..318.
    Screen(const Rect& rect) : TestWidget("S", rect, nullptr), patch("P", Rect(150, 40, 100, 60), this)
    {
        patch.setBackgroundColor(0x00C0C0);
        patch.setVisible(true);
    }
    void paintEvent(LCD_RECT*) override
    {
        GUI_SetBkColor(isEnabled() ? 0x203040 : 0x808080);
        GUI_Clear();
        GUI_SetColor(0xFFFFFF);
        GUI_DrawRect(0, 0, getWidth() - 1, getHeight() - 1);
    }
    TestWidget patch;
};

// A half overlay: the stored background, then its own body right of it.
class Overlay : public TestWidget
{
public:
    // The memory device is not released here; the test deletes it after its checks.
    Overlay(const Rect& rect, GUI_MEMDEV_Handle background) : TestWidget("V", rect, nullptr), dev(background) {}
    void paintEvent(LCD_RECT*) override
    {
        GUI_MEMDEV_Write(dev);
        GUI_SetColor(0x40C040);
        // 411 - 227 = 184, so the body fills local x 184..410, which is absolute x 253..479, just
        // right of the 184-wide stored background.
        GUI_FillRect(getWidth() - 227, 0, getWidth() - 1, getHeight() - 1);
    }
    GUI_MEMDEV_Handle dev;
};

std::vector<unsigned char> shot(const char* name)
{
    SUI_saveScreenShot(name);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (png_image_begin_read_from_file(&image, name)) {
        image.format = PNG_FORMAT_RGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            pixels.clear();
        }
    }
    return pixels;
}

unsigned shotColor(const std::vector<unsigned char>& px, int x, int y)
{
    // Each row holds 480 pixels of 3 bytes; the bytes are repacked as r | g << 8 | b << 16.
    const unsigned char* p = &px[(y * 480 + x) * 3];
    return p[0] | p[1] << 8 | p[2] << 16;
}

TEST_F(WindowManagerTest, StoredBackgroundShowsBesideAHalfOverlay)
{
    wm.activate();
    auto old = std::make_unique<Screen>(Rect(69, 0, 411, 272));
    old->setVisible(true);
    old->setFocus(true, AbstractWidget::UNKNOWN);
    wm.update();
    const std::vector<unsigned char> before = shot("wm_old_screen.png");
    ASSERT_FALSE(before.empty());

    // The device covers absolute x 69..252 and all 272 rows.
    const GUI_MEMDEV_Handle dev = GUI_MEMDEV_Create(69, 0, 184, 272);
    ASSERT_NE(dev, 0);
    GUI_MEMDEV_Select(dev);
    old->setEnabled(false);
    // While the device is selected, the greyed repaint lands in it; selecting 0 returns drawing to
    // the display.
    old->repaint();
    GUI_MEMDEV_Select(0);
    EXPECT_EQ(shot("wm_old_screen_again.png"), before); // the display is not touched

    Overlay overlay(Rect(69, 0, 411, 272), dev);
    // The old screen is gone before the overlay shows; its greyed picture survives only in the
    // device.
    old.reset();
    overlay.setVisible(true);
    wm.update();
    const std::vector<unsigned char> after = shot("wm_half_overlay.png");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(shotColor(after, 69, 0), 0xFFFFFFu);    // the old screen's frame
    EXPECT_EQ(shotColor(after, 100, 100), 0x808080u); // greyed
    EXPECT_EQ(shotColor(after, 230, 50), 0x00C0C0u);  // its child, up to x 252
    EXPECT_EQ(shotColor(after, 252, 50), 0x00C0C0u);
    EXPECT_EQ(shotColor(after, 253, 50), 0x40C040u); // the overlay's own body
    EXPECT_EQ(shotColor(after, 479, 271), 0x40C040u);
    // x 68 lies outside both the device and the overlay, so it keeps the zero colour from SetUp's
    // fill.
    EXPECT_EQ(shotColor(after, 68, 0), 0u);
    GUI_MEMDEV_Delete(dev);
}

} // namespace

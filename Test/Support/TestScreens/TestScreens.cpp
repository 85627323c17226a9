/*
 * Implements the test screen views. Each view records itself as the newest screen when built and
 * clears that record when deleted, if it is still the newest. TestScreen paints a flat background
 * and, when it has a model, the model's title.
 */
#include "TestScreens.h"

#include "GUI.h"
#include "RH_StyleManager.h"

namespace TestScreens {

using Hmi::App::View::Screen::AbstractScreen;
using Hmi::Service::ResourceHandling::StyleManager;

namespace {

// A plain pointer with no locking, shared by both view kinds.
AbstractScreen* newest = nullptr;

void forget(AbstractScreen* screen)
{
    // Only the newest screen clears it, so deleting an older screen keeps it on the newer one.
    // Once the newest is deleted, it reads null even while older screens live.
    if (newest == screen) {
        newest = nullptr;
    }
}

} // namespace

AbstractScreen* newestScreen()
{
    return newest;
}

// Shown from the start, as the screens the navigation builds are.
TestScreen::TestScreen(Hmi::Core::Gui::AbstractWidget* parent) : AbstractScreen(screenRect, parent)
{
    setVisible(true);
    newest = this;
}

TestScreen::~TestScreen()
{
    forget(this);
}

void TestScreen::paintEvent(LCD_RECT*)
{
    const StyleManager& style = StyleManager::getInstance();
    // Enabled screens clear to COLOR_2 and disabled ones to COLOR_4, so screenshots show that
    // state.
    GUI_SetBkColor(style.getColor(isEnabled() ? StyleManager::COLOR_2 : StyleManager::COLOR_4));
    GUI_Clear();
    Hmi::App::Model::Screen::AbstractScreenModel* model = getAbstractScreenModel();
    // Without a model, only the background is painted.
    if (model == nullptr) {
        return;
    }
    GUI_SetColor(style.getColor(StyleManager::COLOR_1));
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetFont(&GUI_Font16B_ASCII);
    // The title is clipped to the box from (8, 8) to (250, 30), top-left aligned.
    GUI_RECT titleRect = {8, 8, 250, 30};
    GUI_DispStringInRect(model->getScreenTitle()->getText(), &titleRect, GUI_TA_LEFT | GUI_TA_TOP);
}

void TestScreen::userEvent(Hmi::Core::Application::Event& event)
{
    AbstractScreen::userEvent(event);
}

TestOverlayScreen::TestOverlayScreen(OverlayType_enum type, Hmi::Core::Gui::AbstractWidget* parent)
    : OverlayScreen(type, parent)
{
    setVisible(true);
    newest = this;
}

TestOverlayScreen::~TestOverlayScreen()
{
    forget(this);
}

} // namespace TestScreens

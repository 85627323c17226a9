#include "VS_PictureTestScreen.h"

#include "CO_Event.h"
#include "GUI.h"
#include "INavigationSeam.h"
#include "MS_PictureTestScreenModel.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Event;
using Core::Entities::Rect;
using Key = Event::KeyEventData;

const Rect PictureTestScreen::screenRect(0, 0, 480, 272);

namespace {

// The kit's colours are 0x00BBGGRR.
constexpr GUI_COLOR blue = 0xFF0000;
constexpr GUI_COLOR green = 0x00FF00;
constexpr GUI_COLOR red = 0x0000FF;
constexpr GUI_COLOR white = 0xFFFFFF;
constexpr GUI_COLOR black = 0x000000;

// Patterns 1 to 5: the whole window in one colour.
constexpr GUI_COLOR plainColors[] = {blue, green, red, white, black};

void clearTo(GUI_COLOR color)
{
    GUI_SetBkColor(color);
    GUI_Clear();
}

// Black lines on even rows, white on odd.
void paintRows()
{
    for (int y = 0; y < 272; ++y) {
        GUI_SetColor(y % 2 == 0 ? black : white);
        GUI_DrawLine(0, y, 480, y);
    }
}

// Black lines on even columns, white on odd.
void paintColumns()
{
    for (int x = 0; x < 480; ++x) {
        GUI_SetColor(x % 2 == 0 ? black : white);
        GUI_DrawLine(x, 0, x, 272);
    }
}

} // namespace

PictureTestScreen::PictureTestScreen(Core::Gui::AbstractWidget* parent)
    : AbstractScreen(screenRect, parent), contentNo(firstContent)
{
    setVisible(true);
    setInfoPaneVisible(false);
}

void PictureTestScreen::setScreenModel(Model::Screen::PictureTestScreenModel* model)
{
    setAbstractScreenModel(model);
}

void PictureTestScreen::paintEvent(LCD_RECT*)
{
    if (contentNo >= firstContent && contentNo <= 5) {
        clearTo(plainColors[contentNo - firstContent]);
    } else if (contentNo == 6) {
        paintRows();
    } else if (contentNo == lastContent) {
        paintColumns();
    }
}

// A navigation may delete this screen: accept first, touch nothing after it.
void PictureTestScreen::userEvent(Event& event)
{
    if (event.getType() == Event::KeyReleaseEvent) {
        switch (event.keyEventData.keyType) {
        case Key::Enter:
        case Key::Back:
            event.accept();
            INavigationSeam::get().navigateBack();
            return;
        case Key::ContextMenu:
            event.accept();
            return;
        case Key::WheelLeft:
            event.accept();
            contentNo = contentNo <= firstContent ? lastContent : contentNo - 1;
            update();
            return;
        case Key::WheelRight:
            event.accept();
            contentNo = contentNo >= lastContent ? firstContent : contentNo + 1;
            update();
            return;
        default:
            break;
        }
    }
    AbstractScreen::userEvent(event);
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

/*
 * A side pane that owns an InfoBox and a ContextHint, creating both in its constructor and
 * deleting them in its destructor. The hint stays anchored to the bottom of the pane.
 * arrangeInfoPaneChilds shrinks the info box by the hint's height while both are visible. The
 * visibility and model setters call the arrangement only when the affected child is, or becomes,
 * visible. paintEvent fills the area behind the box in the foreground colour, with a rounded
 * top-left corner, so the box looks like a rounded panel.
 */
#include "InfoPane.h"

#include "ContextHint.h"
#include "GUI.h"
#include "InfoBox.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Entities::Rect;

// Rect takes x, y, width and height, as arrangeInfoPaneChilds reads width 149 and height 234 back
// from it.
const Rect InfoPane::InfoBoxRect(5, 0, 149, 234);
const Rect InfoPane::ContextHintRect(0, 0, 154, 49);

namespace {

Rect paddedInfoBoxRect()
{
    // The box is inset by the padding on all four sides; with padding p its width becomes 149 -
    // 2p, matching the width that arrangeInfoPaneChilds uses.
    Rect rect = InfoPane::InfoBoxRect;
    rect.adjust(InfoPane::InfoBoxTextPadding, InfoPane::InfoBoxTextPadding, -InfoPane::InfoBoxTextPadding,
                -InfoPane::InfoBoxTextPadding);
    return rect;
}

} // namespace

InfoPane::InfoPane(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), infoBox(nullptr), contextHint(nullptr), bkColor(DefaultBackgroundColor),
      color(DefaultForegroundColor)
{
    infoBox = new InfoBox(paddedInfoBoxRect(), this);
    // The box background takes the pane's foreground colour, so it merges with the coloured panel
    // that paintEvent draws behind it.
    infoBox->setBackgroundColor(color);
    Rect hintRect = ContextHintRect;
    // The hint is aligned to the bottom: its y is pane height minus 49, so on a 320 px pane it
    // starts at 271.
    hintRect.setY(static_cast<int16_t>(getHeight() - ContextHintRect.height()));
    contextHint = new ContextHint(hintRect, this);
    setBackgroundColor(bkColor);
    setVisible(true);
}

InfoPane::~InfoPane()
{
    // Both children were allocated with new in the constructor, and they are released only here.
    delete infoBox;
    delete contextHint;
}

void InfoPane::setBackgroundColor(Core::Gui::Color value)
{
    bkColor = value;
    AbstractWidget::setBackgroundColor(value);
}

void InfoPane::setForegroundColor(Core::Gui::Color value)
{
    color = value;
    // The box background follows the foreground colour, so box and panel keep the same colour.
    infoBox->setBackgroundColor(value);
    AbstractWidget::setForegroundColor(value);
}

void InfoPane::setInfoBoxVisible(bool visible)
{
    // Nothing happens if the visibility is unchanged; showing rearranges the layout, hiding does
    // not.
    if (infoBox->isVisible() != visible) {
        infoBox->setVisible(visible);
        if (visible) {
            arrangeInfoPaneChilds();
        }
    }
}

void InfoPane::setContextHintVisible(bool visible)
{
    if (contextHint->isVisible() != visible) {
        contextHint->setVisible(visible);
        if (visible) {
            arrangeInfoPaneChilds();
        }
    }
}

void InfoPane::setInfoBoxModel(Model::Widget::InfoBoxModel* model)
{
    infoBox->setModel(model);
    if (infoBox->isVisible()) {
        arrangeInfoPaneChilds();
    }
}

void InfoPane::setContextModel(Model::Widget::ContextModel* model)
{
    contextHint->setModel(model);
    // After a model change the hint takes its preferred height and moves so its bottom stays on
    // the pane's bottom; for example a 320 px pane and a 60 px hint put it at y 260.
    const int16_t preferred = contextHint->getPreferredHeight();
    if (contextHint->getHeight() != preferred) {
        contextHint->resize(contextHint->getWidth(), preferred);
        contextHint->move(static_cast<uint16_t>(ContextHintRect.x()), static_cast<uint16_t>(getHeight() - preferred));
    }
    if (contextHint->isVisible()) {
        arrangeInfoPaneChilds();
    }
}

// Hiding the hint leaves the box as it is until the next arrangement.
void InfoPane::arrangeInfoPaneChilds()
{
    // A hidden box is not resized, so it keeps its old size until it is shown again.
    if (!infoBox->isVisible()) {
        return;
    }
    // A hidden hint takes no space, so the box gets the full height.
    const int16_t hintHeight = contextHint->isVisible() ? contextHint->getHeight() : 0;
    const int16_t width = static_cast<int16_t>(InfoBoxRect.width() - 2 * InfoBoxTextPadding);
    // With a 49 px hint the box height is 234 - 49 - 2p; with no visible hint it is 234 - 2p.
    const int16_t height = static_cast<int16_t>(InfoBoxRect.height() - hintHeight - 2 * InfoBoxTextPadding);
    // The box is resized only when a dimension actually differs, so repeated calls cause no extra
    // resize.
    if (infoBox->getWidth() != width || infoBox->getHeight() != height) {
        infoBox->resize(width, height);
    }
}

void InfoPane::paintEvent(LCD_RECT*)
{
    GUI_SetBkColor(bkColor);
    // With the box hidden, the whole pane is just cleared to the background colour.
    if (!infoBox->isVisible()) {
        GUI_Clear();
        return;
    }
    const int x0 = InfoBoxRect.x();
    const int y0 = InfoBoxRect.y();
    const int x1 = InfoBoxRect.x1();
    const int y1 = InfoBoxRect.y1();
    GUI_SetColor(bkColor);
    // A left strip cornerRadius wide is filled with the background, together with the corner
    // square of the box area.
    GUI_FillRect(0, 0, cornerRadius, getHeight() - 1);
    GUI_FillRect(x0, y0, x0 + cornerRadius, y0 + cornerRadius);
    GUI_SetColor(color);
    // An anti-aliased circle in the foreground colour rounds the top-left corner of the panel.
    GUI_AA_FillCircle(x0 + cornerRadius, y0 + cornerRadius, cornerRadius);
    // The two rectangles fill the rest of the panel below and to the right of the circle; the
    // lower one goes one row past y1.
    GUI_FillRect(x0, y0 + cornerRadius + 1, x1, y1 + 1);
    GUI_FillRect(x0 + cornerRadius + 1, y0, x1, y0 + cornerRadius);
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

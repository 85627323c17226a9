/*
 * Draws the external-control hint over an element's whole area: a frame along its edges and a
 * filled tab in the bottom-right corner, with the hint text centred in it by the given label. The
 * tab is sized from the measured width of the text.
 */
#include "VE_ExternalControlHint.h"

#include "FontManager.h"
#include "Rect.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Entities::Rect;

void ExternalControlHint::paint(Core::Gui::Label& label, Core::Gui::DynamicText* hint, int16_t width, int16_t height,
                                GUI_COLOR frameColor, GUI_COLOR textColor)
{
    const int x1 = width - 1;
    const int y1 = height - 1;
    GUI_SetColor(frameColor);
    GUI_DrawRoundedFrame(0, 0, x1, y1, 0, externalControlhintFrameWidth);
    label.setFont(1, Core::Font::FontManager::FS_Bold);
    const int textWidth = label.simulateTextSize(hint).width();
    // The tab is 7 pixels wider than the text and ends at the bottom-right corner; for example,
    // width 226 and text 50 give x 168 and width 57.
    const Rect box(static_cast<int16_t>(x1 - textWidth - 7),
                   static_cast<int16_t>(y1 - externalControlhintTextRectHeight), static_cast<int16_t>(textWidth + 7),
                   externalControlhintTextRectHeight);
    // Measuring the text sets the text colour: the box colour goes last.
    GUI_SetColor(frameColor);
    GUI_FillRect(box.x(), box.y(), box.x() + box.width() - 1, box.y() + box.height() - 1);
    label.setRect(box);
    label.setAlignment(Core::Gui::AlignCenter);
    label.setTransparentBackground(true);
    label.setText(hint);
    label.setTextColor(textColor);
    label.paint();
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

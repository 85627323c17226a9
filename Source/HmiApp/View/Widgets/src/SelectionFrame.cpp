/*
 * SelectionFrame draws a rounded frame whose width and colour depend on the selected flag, and can
 * also fill its interior. FramedTextLabel combines that frame with a Label and keeps the label
 * inside the frame's content rectangle. The content rectangle is inset by the larger of the two
 * frame widths, so switching the selection never moves the content.
 */
#include "SelectionFrame.h"

#include "GUI.h"
#include "RH_StyleManager.h"

#include <algorithm>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Entities::Rect;
using Core::Entities::Size;
using Service::ResourceHandling::StyleManager;

namespace {

// Returns x and y plus by, and width and height minus 2*by; for example (0,0,100,40) shrunk by 3
// gives (3,3,94,34).
Rect shrunk(const Rect& rect, int16_t by)
{
    return Rect(static_cast<int16_t>(rect.x() + by), static_cast<int16_t>(rect.y() + by),
                static_cast<int16_t>(rect.width() - 2 * by), static_cast<int16_t>(rect.height() - 2 * by));
}

} // namespace

void SelectionFrame::setRect(const Rect& value)
{
    // Only stores the rectangle; nothing repaints until paint is called.
    rect = value;
}

uint16_t SelectionFrame::getFrameBorder() const
{
    // Uses the larger width, so the content keeps the same place whether or not the frame is
    // selected.
    return std::max(selectedFrameWidth, frameWidth);
}

Rect SelectionFrame::getContentRectangle() const
{
    return shrunk(rect, static_cast<int16_t>(getFrameBorder()));
}

void SelectionFrame::setFillWithBackgroundColor(ColorDefinition_enum color, ColorDefinition_enum colorSelection)
{
    // Once filling is turned on here, it stays on.
    fillBackground = true;
    fillBackgroundColor = color;
    fillBackgroundColorSelection = colorSelection;
}

Size SelectionFrame::paint()
{
    const StyleManager& style = StyleManager::getInstance();
    const uint16_t width = selected ? selectedFrameWidth : frameWidth;
    GUI_SetColor(style.getColor(selected ? selectedFrameColor : frameColor));

    // The thinner frame is inset by the difference in widths, so its inner edge lines up with the
    // content rectangle. With a selected width of 3 and a normal width of 1, the normal frame is
    // inset by 2 and ends at 3 px, like the selected one.
    const uint16_t inset = static_cast<uint16_t>(getFrameBorder() - width);
    const Rect band = inset != 0 ? shrunk(rect, static_cast<int16_t>(inset)) : rect;
    // The drawing call takes inclusive corners, so the right edge is x plus width minus 1.
    GUI_DrawRoundedFrame(band.x(), band.y(), band.x() + band.width() - 1, band.y() + band.height() - 1,
                         frameCornerRadius, width);

    if (fillBackground) {
        const GUI_COLOR fill = style.getColor(selected ? fillBackgroundColorSelection : fillBackgroundColor);
        const Rect content = getContentRectangle();
        GUI_SetColor(fill);
        GUI_FillRoundedRect(content.x(), content.y(), content.x() + content.width() - 1,
                            content.y() + content.height() - 1, frameCornerRadius);
        // The background colour is set to the fill, so text drawn afterwards sits on a matching
        // background.
        GUI_SetBkColor(fill);
    }
    // Returns the drawn frame width and band height, not the full outer size.
    return Size(static_cast<int16_t>(width), band.height());
}

FramedTextLabel::FramedTextLabel() : SelectionFrame(), Label(nullptr) {}

void FramedTextLabel::setParent(Core::Gui::AbstractWidget* widget)
{
    SelectionFrame::setParent(widget);
    Label::setParent(widget);
}

void FramedTextLabel::setRect(const Rect& rect)
{
    SelectionFrame::setRect(rect);
    // The label first covers the whole content rectangle; updateTextRectangle narrows it by the
    // margins.
    Label::setRect(getContentRectangle());
}

Size FramedTextLabel::paint()
{
    // The frame paints first, so the label's text ends up on top of the frame and fill.
    const Size size = SelectionFrame::paint();
    Label::paint();
    return size;
}

Size FramedTextLabel::calculateSize(const char* text)
{
    // Width is text width, plus both borders, plus both margins, plus 2, but never below
    // minimumWidth; for example 60 px of text, a border of 2 and margins of 4 each give 60 + 4 + 8
    // + 2 = 74. Height is always fixedHeight.
    const int width = simulateTextSize(text).width() + 2 * getFrameBorder() + textLeftMargin + textRightMargin + 2;
    return Size(static_cast<int16_t>(std::max(width, static_cast<int>(minimumWidth))), fixedHeight);
}

void FramedTextLabel::updateTextRectangle()
{
    const Rect content = getContentRectangle();
    // Margins are taken off horizontally only; the label keeps the full content height.
    Label::setRect(Rect(static_cast<int16_t>(content.x() + textLeftMargin), content.y(),
                        static_cast<int16_t>(content.width() - textLeftMargin - textRightMargin), content.height()));
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

/*
 * Draws a rounded button whose content is a text label and an optional image, both attached as the
 * button's children but painted by the button itself. Frame size plus frame-content spacing insets
 * the content, margins pad it, and spacing separates the image from the text. Setters that move
 * content only mark needsRepositioning and the next paint places it again, while a resize places
 * it at once. The frame is drawn only while the button is enabled and selected.
 */
#include "Button.h"

#include "LogManager.h"

namespace Hmi {
namespace Core {
namespace Gui {

Button::Button(const Entities::Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), needsRepositioning(false), textLabel(this), image(), marginX(0), marginY(0),
      spacing(6), frameContentSpacing(0), frameSize(0), buttonRadius(0), frameRadius(0), bgColor(0), frameColor(0)
{
    textLabel.setParent(this);
    image.setParent(this);
    setVisible(true);
}

void Button::setMarginX(uint16_t margin)
{
    setPlacement(marginX, margin);
}

void Button::setMarginY(uint16_t margin)
{
    setPlacement(marginY, margin);
}

void Button::setSpacing(uint16_t newSpacing)
{
    setPlacement(spacing, newSpacing);
}

void Button::setFrameContentSpacing(uint16_t newSpacing)
{
    setPlacement(frameContentSpacing, newSpacing);
}

void Button::setFrameSize(uint16_t size)
{
    setPlacement(frameSize, size);
}

// Margins, spacing and the frame move the content: it is placed again at the next paint.
void Button::setPlacement(uint16_t& field, uint16_t value)
{
    field = value;
    needsRepositioning = true;
}

void Button::setButtonRadius(uint16_t radius)
{
    // Radii only change drawing, not placement, so no repositioning is marked.
    buttonRadius = radius;
}

void Button::setFrameRadius(uint16_t radius)
{
    frameRadius = radius;
}

void Button::setFont(const uint8_t& number, const Font::FontManager::FontStyle& style)
{
    textLabel.setFont(number, style);
}

void Button::setTextColor(const unsigned& color)
{
    textLabel.setTextColor(color);
}

void Button::setBackgroundColor(const unsigned& color)
{
    // Only the fill colour inside the frame; the widget background follows the parent at paint.
    bgColor = color;
}

void Button::setFrameColor(const unsigned& color)
{
    frameColor = color;
}

void Button::setText(const char* text)
{
    textLabel.setText(text);
    needsRepositioning = true;
}

void Button::setImageFilename(const char* filename)
{
    image.setFilename(filename);
    needsRepositioning = true;
}

Image& Button::getImage()
{
    return image;
}

void Button::resizeEvent()
{
    setContentPositions();
}

uint16_t Button::inset() const
{
    return static_cast<uint16_t>(frameContentSpacing + frameSize);
}

// ---- Content placement ----

bool Button::checkImage(const Entities::Rect& content) const
{
    if (!image.isValid()) {
        return false;
    }
    const Entities::Size imageSize = image.getImageSize();
    // Checked against the content minus one margin: content 40 high with marginY 4 fits an image
    // up to 36 high.
    if (static_cast<uint16_t>(imageSize.height()) > static_cast<uint16_t>(content.height() - marginY)) {
        HMI_LOG(LOG_LEVEL_WARNING, "Could not display button image. Does not fit vertically.");
        return false;
    }
    if (static_cast<uint16_t>(imageSize.width()) > static_cast<uint16_t>(content.width() - marginX)) {
        HMI_LOG(LOG_LEVEL_WARNING, "Could not display button image. Does not fit horizontally.");
        return false;
    }
    return true;
}

void Button::setContentPositions()
{
    const int16_t in = static_cast<int16_t>(inset());
    // Example: 120 by 40 with frameSize 2 and frameContentSpacing 1 gives inset 3 and content (3,
    // 3, 114, 34); marginX 5 and marginY 4 then give the text (8, 7, 104, 26).
    const Entities::Rect content(in, in, static_cast<int16_t>(getWidth() - 2 * in),
                                 static_cast<int16_t>(getHeight() - 2 * in));
    Entities::Rect text(static_cast<int16_t>(content.x() + marginX), static_cast<int16_t>(content.y() + marginY),
                        static_cast<int16_t>(content.width() - 2 * marginX),
                        static_cast<int16_t>(content.height() - 2 * marginY));

    if (checkImage(content)) {
        const Entities::Size imageSize = image.getImageSize();
        // A 20 by 20 image sits at x 8, y 3 + (34 - 20) / 2 = 10, and the text's left edge moves
        // to 8 + 20 + 6 = 34.
        image.setPosition(static_cast<int16_t>(content.x() + marginX),
                          static_cast<int16_t>(content.y() + (content.height() - imageSize.height()) / 2));
        text.setLeft(static_cast<int16_t>(text.left() + imageSize.width() + spacing));
    }
    textLabel.setRect(text);
    textLabel.setAlignment(AlignHCenter);
}

// ---- Painting ----

void Button::paintEvent(LCD_RECT*)
{
    if (needsRepositioning) {
        setContentPositions();
    }
    if (const AbstractWidget* parent = getParent()) {
        // The base setter, since Button's own one only stores the fill colour; clearing in the
        // parent's colour makes the corners outside the rounded fill match the parent.
        AbstractWidget::setBackgroundColor(parent->getBackgroundColor());
        GUI_Clear();
    }

    const int w = getWidth();
    const int h = getHeight();
    const int in = inset();
    GUI_SetColor(bgColor);
    GUI_SetBkColor(bgColor);
    // Filled inside the inset, leaving the outer ring for the frame.
    GUI_FillRoundedRect(in, in, w - 1 - in, h - 1 - in, buttonRadius);

    if (isEnabled() && isSelected()) {
        GUI_SetColor(frameColor);
        // Spans the full window, frameSize pixels thick.
        GUI_DrawRoundedFrame(0, 0, w - 1, h - 1, frameRadius, frameSize);
    }
    if (image.isValid()) {
        image.paint();
    }
    textLabel.paint();
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

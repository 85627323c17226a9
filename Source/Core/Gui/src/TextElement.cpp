/*
 * Draws one block of text inside a rectangle, keeping its text and style in a TextureEngineData
 * and drawing it with its own TextureEngine. setRect, setTextMargin, setAlignment and the text
 * setters mark the placement as stale. paint then recomputes the placed rectangle with placeText
 * only when it is stale. setFont, setLinePitch and setTextColor leave the flag unchanged. The text
 * can be plain or bound to a DynamicText, whose handler reports its end through
 * textureDynamicContentHandlerGone.
 */
#include "TextElement.h"

#include "TextPlacement.h"

namespace Hmi {
namespace Core {
namespace Gui {

using Entities::Rect;
using Entities::Size;

TextElement::TextElement(const Rect& r, TextureEngineData::LineOption lineOption, Alignment_enum alignment)
    : GuiElement(), TextureDynamicContentObserver(), textData(), textEngine(), recalcOfAlignmentNecessary(true),
      rect(r), textMargin(0)
{
    textData.setLineOption(lineOption);
    textData.setAlignment(alignment);
}

TextElement::~TextElement()
{
    // Clears the handler's observer so the handler no longer names this element.
    textData.dropDynamicContentHandler();
}

void TextElement::textureDynamicContentHandlerGone(ITextureDynamicContentHandler* handler)
{
    textData.forgetDynamicContentHandler(handler);
}

void TextElement::setRect(const Rect& r)
{
    rect = r;
    recalcOfAlignmentNecessary = true;
}

Rect TextElement::getRect() const
{
    return rect;
}

void TextElement::setTextMargin(uint16_t margin)
{
    textMargin = margin;
    recalcOfAlignmentNecessary = true;
}

void TextElement::setAlignment(const Alignment_enum& alignment)
{
    textData.setAlignment(alignment);
    recalcOfAlignmentNecessary = true;
}

void TextElement::setLinePitch(const uint8_t& pitch)
{
    textData.setLinePitch(pitch);
}

void TextElement::setFont(const uint8_t& number, const Font::FontManager::FontStyle& style)
{
    textData.setFont(number, style);
}

void TextElement::setTextColor(const unsigned& color)
{
    textData.setTextColor(color);
}

void TextElement::setText(const char* text)
{
    textData.dropDynamicContentHandler();
    textData.setText(text);
    recalcOfAlignmentNecessary = true;
}

bool TextElement::setText(DynamicText* text)
{
    // The old handler is dropped first. Returns true only when the DynamicText came with a
    // handler.
    return textData.bindDynamicText(text, this);
}

void TextElement::clearText()
{
    textData.dropDynamicContentHandler();
    textData.setText(nullptr);
    recalcOfAlignmentNecessary = true;
}

Size TextElement::paint()
{
    const char* text = textData.getText();
    // A missing or empty text reports a zero size and also skips placement.
    if (text == nullptr || text[0] == '\0') {
        return Size(0, 0);
    }
    if (recalcOfAlignmentNecessary) {
        // placeText points the engine at a local copy of the data while measuring, so the setData
        // below must come after it.
        textData.setRect(placeText(textEngine, textData, rect, textMargin));
        recalcOfAlignmentNecessary = false;
    }
    // Copied on every paint so the characters and images are drawn with the element's current
    // state.
    textData.setState(getState());
    textEngine.setData(&textData);
    return textEngine.draw();
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

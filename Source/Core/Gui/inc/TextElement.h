#ifndef TEXT_ELEMENT_H
#define TEXT_ELEMENT_H

#include "FontManager.h"
#include "GuiElement.h"
#include "ITextureDynamicContentHandler.h"
#include "Rect.h"
#include "Size.h"
#include "TextureEngine.h"
#include "TextureEngineData.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class DynamicText;

// A formatted text drawn into a rectangle of its parent widget, inside a margin and
// placed vertically as a block. Borrows its text and its dynamic-content handler. The
// text elements differ in their line option, their alignment and how they follow
// changes of dynamic content.
class TextElement : public GuiElement, public TextureDynamicContentObserver
{
public:
    TextElement(const TextElement&) = delete;
    TextElement& operator=(const TextElement&) = delete;
    ~TextElement() override;

    void setRect(const Entities::Rect& rect) override;
    Entities::Rect getRect() const;
    void setTextMargin(uint16_t margin);
    void setAlignment(const Alignment_enum& alignment);
    void setLinePitch(const uint8_t& pitch);
    void setFont(const uint8_t& number, const Font::FontManager::FontStyle& style);
    void setTextColor(const unsigned& color);
    void setText(const char* text);
    // True when the text brings a dynamic-content handler, which this element now observes.
    bool setText(DynamicText* text);
    void clearText();
    Entities::Size paint() override;
    void textureDynamicContentHandlerGone(ITextureDynamicContentHandler* handler) override;

protected:
    TextElement(const Entities::Rect& rect, TextureEngineData::LineOption lineOption, Alignment_enum alignment);

    TextureEngineData textData;
    TextureEngine textEngine;

private:
    bool recalcOfAlignmentNecessary;
    Entities::Rect rect;
    uint16_t textMargin;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

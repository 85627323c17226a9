#ifndef LABEL_H
#define LABEL_H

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

// One formatted text in a rectangle of its parent widget, cut with "..." by default and
// placed vertically as a block. Borrows its text and its dynamic-content handler.
class Label : public GuiElement, public TextureDynamicContentObserver
{
public:
    explicit Label(AbstractWidget* parent);
    Label(const Entities::Rect& rect, AbstractWidget* parent);
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;
    ~Label() override;

    void setRect(const Entities::Rect& rect) override;
    Entities::Rect getRect() const;
    void setTextMargin(uint16_t margin);
    void setAlignment(const Alignment_enum& alignment);
    void setLinePitch(const uint8_t& pitch);
    void setText(const char* text);
    void setText(DynamicText* text);
    void clearText();
    void setFont(const uint8_t& number, Font::FontManager::FontStyle style);
    void setTextColor(const unsigned& color);
    void setTransparentBackground(bool transparent);
    void setLineOption(const TextureEngineData::LineOption& option);
    Entities::Size paint() override;
    Entities::Size simulateTextSize(const char* text);
    Entities::Size simulateTextSize(DynamicText* text);
    Entities::Size simulateTextHeight(uint16_t width, const char* text);
    void textureDynamicContentChanged() override;

private:
    void recalculateAlignment();
    void dropDynamicContentHandler();

    bool recalcOfAlignmentNecessary;
    Entities::Rect rect;
    uint16_t textMargin;
    TextureEngineData textData;
    TextureEngine textEngine;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

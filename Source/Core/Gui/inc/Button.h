#ifndef BUTTON_H
#define BUTTON_H

// A rounded, filled face with an optional image at its left and a text label, framed
// while it is enabled and selected. No key behaviour of its own: derived buttons choose
// colours and image states and paint through it.

#include "AbstractWidget.h"
#include "FontManager.h"
#include "GuiNamespace.h"
#include "Image.h"
#include "Label.h"
#include "StyleColors.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class Button : public AbstractWidget
{
public:
    // For derived buttons; the button itself does not read it.
    struct ButtonStyle_struct
    {
        uint32_t fontNumber;
        Font::FontManager::FontStyle fontStyle;
        StyleColors::ColorDefinition_enum enabledBgColor;
        StyleColors::ColorDefinition_enum disabledBgColor;
        StyleColors::ColorDefinition_enum selectedEnabledBgColor;
        StyleColors::ColorDefinition_enum selectedDisabledBgColor;
        StyleColors::ColorDefinition_enum enabledTextColor;
        StyleColors::ColorDefinition_enum disabledTextColor;
        StyleColors::ColorDefinition_enum selectedEnabledTextColor;
        StyleColors::ColorDefinition_enum selectedDisabledTextColor;
        StyleColors::ColorDefinition_enum selectedFrameColor;
    };

    Button(const Entities::Rect& rect, AbstractWidget* parent);

    void setMarginX(uint16_t margin);
    void setMarginY(uint16_t margin);
    void setSpacing(uint16_t newSpacing);
    void setFrameContentSpacing(uint16_t newSpacing);
    void setFrameSize(uint16_t size);
    void setButtonRadius(uint16_t radius);
    void setFrameRadius(uint16_t radius);
    void setFont(const uint8_t& number, const Font::FontManager::FontStyle& style);
    void setTextColor(const unsigned& color);
    // The face colour; the widget's own background property is left alone.
    void setBackgroundColor(const unsigned& color) override;
    void setFrameColor(const unsigned& color);
    void setText(const char* text);
    void setImageFilename(const char* filename);
    // So that owners can choose the image's state variant.
    Image& getImage();

    void resizeEvent() override;
    void paintEvent(LCD_RECT* rect) override;

private:
    void setPlacement(uint16_t& field, uint16_t value);
    void setContentPositions();
    bool checkImage(const Entities::Rect& content) const;
    uint16_t inset() const;

    // Once set it stays: every later paint places the content again, so changes made to
    // the image through getImage() are followed too.
    bool needsRepositioning;
    Label textLabel;
    Image image;
    uint16_t marginX;
    uint16_t marginY;
    uint16_t spacing;
    uint16_t frameContentSpacing;
    uint16_t frameSize;
    uint16_t buttonRadius;
    uint16_t frameRadius;
    Color bgColor;
    Color frameColor;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

/*
 * Declares a frame element drawn around content and a text label that sits inside one.
 * SelectionFrame keeps its rectangle, a selected flag, and separate width and colour settings for
 * the plain and the selected look. It also has one corner radius for both looks and optional fill
 * colours for each. getContentRectangle gives the inner area left by the frame border.
 * FramedTextLabel inherits from both the frame and the label and sizes itself for its text at a
 * fixed height. Its using-declarations resolve the names both bases share in favour of the frame.
 */
#ifndef SELECTION_FRAME_H
#define SELECTION_FRAME_H

#include "GuiElement.h"
#include "Label.h"
#include "Rect.h"
#include "Size.h"
#include "StyleColors.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

// A frame around an element's content: thin and light, or thick and dark while selected.
// Both looks share the band of the thicker one, so the content never moves.
class SelectionFrame : public Core::Gui::GuiElement
{
public:
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;

    static constexpr uint16_t defaultSelectedFrameWidth = 3;
    static constexpr uint16_t defaultSelectedFrameCornerRadius = 0;
    static constexpr ColorDefinition_enum defaultSelectedFrameColor = Core::Gui::StyleColors::COLOR_8;
    static constexpr uint16_t defaultFrameWidth = 1;
    static constexpr uint16_t defaultFrameCornerRadius = 0;
    static constexpr ColorDefinition_enum defaultFrameColor = Core::Gui::StyleColors::COLOR_3;

    SelectionFrame() = default;
    ~SelectionFrame() override = default;

    void setRect(const Core::Entities::Rect& rect) override;
    Core::Entities::Size paint() override;

    const Core::Entities::Rect& getRect() const { return rect; }
    // Only stores the flag; nothing is repainted here.
    void setSelected(bool value) { selected = value; }
    bool isSelected() const { return selected; }
    uint16_t getFrameBorder() const;
    Core::Entities::Rect getContentRectangle() const;

    void setSelectedFrameColor(ColorDefinition_enum color) { selectedFrameColor = color; }
    void setFrameColor(ColorDefinition_enum color) { frameColor = color; }
    void setSelectedFrameWidth(uint16_t width) { selectedFrameWidth = width; }
    void setFrameWidth(uint16_t width) { frameWidth = width; }
    // One radius shared by the plain and the selected frame.
    void setCornerRadiusOfFrames(uint16_t radius) { frameCornerRadius = radius; }
    // Takes the fill colour for the plain look first, then the one for the selected look.
    void setFillWithBackgroundColor(ColorDefinition_enum color, ColorDefinition_enum colorSelection);
    // Only clears the flag; the stored fill colours are kept.
    void clearFillWithBackgroundColor() { fillBackground = false; }

private:
    Core::Entities::Rect rect;
    bool selected = false;
    uint16_t selectedFrameWidth = defaultSelectedFrameWidth;
    ColorDefinition_enum selectedFrameColor = defaultSelectedFrameColor;
    uint16_t frameWidth = defaultFrameWidth;
    uint16_t frameCornerRadius = defaultFrameCornerRadius;
    ColorDefinition_enum frameColor = defaultFrameColor;
    bool fillBackground = false;
    // Both fill colours stay undefined until setFillWithBackgroundColor is called.
    ColorDefinition_enum fillBackgroundColor = Core::Gui::StyleColors::COLOR_UNDEFINED;
    ColorDefinition_enum fillBackgroundColorSelection = Core::Gui::StyleColors::COLOR_UNDEFINED;
};

// A value shown in a selection frame that is sized for its text.
class FramedTextLabel : public SelectionFrame, public Core::Gui::Label
{
public:
    static constexpr int16_t minimumWidth = 29;
    // The height does not depend on the text; getHeight returns this constant whatever the label
    // shows.
    static constexpr int16_t fixedHeight = 46;

    FramedTextLabel();
    ~FramedTextLabel() override = default;

    void setParent(Core::Gui::AbstractWidget* widget) override;
    void setRect(const Core::Entities::Rect& rect) override;
    Core::Entities::Size paint() override;

    // Both margins are zero unless set.
    void setTextLeftMargin(const uint16_t& margin) { textLeftMargin = margin; }
    void setTextRightMargin(const uint16_t& margin) { textRightMargin = margin; }
    Core::Entities::Size calculateSize(const char* text);
    int16_t getHeight() const { return fixedHeight; }
    void updateTextRectangle();

    // The frame's state and its rectangle are the element's; the label's follow them.
    using SelectionFrame::getParent;
    using SelectionFrame::getRect;
    using SelectionFrame::getState;
    using SelectionFrame::setState;

private:
    uint16_t textLeftMargin = 0;
    uint16_t textRightMargin = 0;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif

/*
 * Declares the context hint widget: a bubble image with text drawn over it, one or two lines high
 * depending on how tall the model's hint text wraps. setModel sets the text and picks the mode.
 * The owner then reads getPreferredHeight or getCoveredSize to lay it out, and paintEvent draws
 * the bubble for the chosen mode with the text over it. The mode is not recomputed elsewhere, so
 * it reflects the widget width at the time setModel ran.
 */
#ifndef CONTEXT_HINT_H
#define CONTEXT_HINT_H

#include "AbstractWidget.h"
#include "Image.h"
#include "RH_StyleManager.h"
#include "Rect.h"
#include "Size.h"
#include "StyleColors.h"
#include "TextBox.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {
class ContextModel;
} // namespace Widget
} // namespace Model

namespace View {
namespace Widget {

// The bubble beneath the info box that says what the context key offers.
class ContextHint : public Core::Gui::AbstractWidget
{
public:
    using ColorDefinition_enum = Core::Gui::StyleColors::ColorDefinition_enum;
    using ImageDefinition_enum = Service::ResourceHandling::StyleManager::ImageDefinition_enum;

    // EmptyHint holds while no model is set, and paintEvent draws nothing in it.
    enum HintMode_enum
    {
        EmptyHint = 0,
        SingleLineHint = 1,
        DoubleLineHint = 2
    };

    static constexpr ColorDefinition_enum hintBackgroundColor = Core::Gui::StyleColors::COLOR_24;
    static constexpr ColorDefinition_enum textColor = Core::Gui::StyleColors::COLOR_2;
    // Bubble heights without the arrow; getPreferredHeight adds arrowDimension, so one line gives
    // 25 + 9 = 34 and two lines give 40 + 9 = 49.
    static constexpr int16_t singleLineHintHeight = 25;
    static constexpr int16_t doubleLineHintHeight = 40;
    static constexpr int16_t textMargin = 5;
    static constexpr int16_t arrowDimension = 9;
    static constexpr ImageDefinition_enum contextHintSingle =
        Service::ResourceHandling::StyleManager::ContextHintSingle;
    static constexpr ImageDefinition_enum contextHintDouble =
        Service::ResourceHandling::StyleManager::ContextHintDouble;

    ContextHint(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~ContextHint() override = default;

    void setModel(Model::Widget::ContextModel* model);
    Model::Widget::ContextModel* getModel() const { return model; }
    HintMode_enum getHintMode() const { return hintMode; }
    int16_t getPreferredHeight() const;
    Core::Entities::Size getCoveredSize() const;

    void paintEvent(LCD_RECT* rect) override;

private:
    // Uses the current widget width, so it must run after the hint has its final size.
    void setHintMode();

    Model::Widget::ContextModel* model;
    Core::Gui::TextBox textBox;
    Core::Gui::Image hintImage;
    Core::Entities::Rect hintBoxRect;
    HintMode_enum hintMode;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif

#ifndef VW_DECISION_BUTTON_H
#define VW_DECISION_BUTTON_H

#include "Button.h"
#include "MW_ButtonModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

// One button of a decision element, coloured by its state and its model's activation.
class DecisionButton : public Core::Gui::Button
{
public:
    enum ButtonStyleType_enum
    {
        EditorButtonStyle = 0,
        ProcessButtonStyle = 1
    };

    static const ButtonStyle_struct styles[2];
    static constexpr uint16_t frameSize = 3;
    static constexpr uint16_t marginX = 8;
    static constexpr uint16_t spacing = 8;
    static constexpr uint16_t frameContentSpacing = 1;

    DecisionButton(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    // The model outlives its buttons, which are made again on every layout.
    ~DecisionButton() override;

    DecisionButton(const DecisionButton&) = delete;
    DecisionButton& operator=(const DecisionButton&) = delete;

    void setModel(Model::Widget::ButtonModel* model);
    Model::Widget::ButtonModel* getModel() const;
    void setButtonStyle(ButtonStyleType_enum style) { styleType = style; }

    void paintEvent(LCD_RECT* rect) override;

private:
    ButtonStyleType_enum styleType;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif

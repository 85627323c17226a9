/*
 * Declares the home screen's large numeric element. Each colour comes as a constant per state, and
 * colorsFor gathers one set into a Colors value from the enabled and selected flags. The private
 * paint helpers each take such a set, and some also take an off flag, so one paint pass can choose
 * colours and state once and hand them on. The value from before a change lives in preValue
 * together with showPreValue, and the two public getters let other code read both. The labels'
 * texts are held as string members of the element.
 */
#ifndef VE_NUMERIC_HOME_H
#define VE_NUMERIC_HOME_H

#include "CO_DataContainer.h"
#include "Image.h"
#include "Label.h"
#include "ME_HomeModel.h"
#include "ME_NumericModel.h"
#include "Rect.h"
#include "StyleColors.h"
#include "VE_Numeric.h"

#include <cstdint>
#include <string>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// The large value of the home screen, as a bar graph between its limits or as big digits.
// The wheel changes it in place; until Enter or Back the value from before the change
// stays visible small, and Back brings it back. While the pump is switched off the
// first right turn switches it on; an external set point source frames the element.
class NumericHome : public Numeric
{
public:
    using HomeNumericModel = Model::Element::HomeModel<Model::Element::NumericModel>;

    // Fixed places of the small title, the large title, the pre-value, the value and the two limit
    // labels.
    static const Core::Entities::Rect lblTitleRect;
    static const Core::Entities::Rect lblLargeTitleRect;
    static const Core::Entities::Rect lblPreValueRect;
    static const Core::Entities::Rect lblValueRect;
    static const Core::Entities::Rect lblminValueRect;
    static const Core::Entities::Rect lblmaxValueRect;
    static constexpr int16_t digitFrameYOffset = 60;
    static constexpr int16_t backHintMargin = 5;
    // Bar graph geometry in pixels. A selected bar's border is three times as wide as an
    // unselected one's (3 against 1).
    static constexpr int16_t PROGRESSBAR_ELEMENT_MARGIN_X = 19;
    static constexpr int16_t PROGRESSBAR_ELEMENT_MARGIN_Y = 51;
    static constexpr int16_t PROGRESSBAR_BAR_HEIGHT = 15;
    static constexpr int16_t PROGRESSBAR_ELEMENT_BORDER_WIDTH = 1;
    static constexpr int16_t PROGRESSBAR_ELEMENT_SELECTED_BORDER_WIDTH = 3;
    // A pointer to a string literal, so the text has static storage and needs no member of its
    // own.
    static constexpr const char* offStateStr = "OFF";

    // Each colour kind comes in four variants: enabled or disabled, crossed with selected or not.
    // Several variants share a value. For example, lettering changes only with the enabled state
    // (COLOR_1 against COLOR_40), and the bar background likewise (COLOR_5 against COLOR_2).
    static constexpr ColorDefinition_enum currentTextColorEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum currentTextColorSelectedEnabled = Core::Gui::StyleColors::COLOR_7;
    static constexpr ColorDefinition_enum currentTextColorDisabled = Core::Gui::StyleColors::COLOR_40;
    static constexpr ColorDefinition_enum currentTextColorSelectedDisabled = Core::Gui::StyleColors::COLOR_12;
    static constexpr ColorDefinition_enum currentLetteringColorEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum currentLetteringColorSelectedEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum currentLetteringColorDisabled = Core::Gui::StyleColors::COLOR_40;
    static constexpr ColorDefinition_enum currentLetteringColorSelectedDisabled = Core::Gui::StyleColors::COLOR_40;
    static constexpr ColorDefinition_enum progressBarBorderColorEnabled = Core::Gui::StyleColors::COLOR_41;
    static constexpr ColorDefinition_enum progressBarBorderColorSelectedEnabled = Core::Gui::StyleColors::COLOR_8;
    static constexpr ColorDefinition_enum progressBarBorderColorDisabled = Core::Gui::StyleColors::COLOR_41;
    static constexpr ColorDefinition_enum progressBarBorderColorSelectedDisabled = Core::Gui::StyleColors::COLOR_41;
    static constexpr ColorDefinition_enum progressBarBackgroundColorEnabled = Core::Gui::StyleColors::COLOR_5;
    static constexpr ColorDefinition_enum progressBarBackgroundColorSelectedEnabled = Core::Gui::StyleColors::COLOR_5;
    static constexpr ColorDefinition_enum progressBarBackgroundColorDisabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum progressBarBackgroundColorSelectedDisabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum progressBarForegroundColorEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr ColorDefinition_enum progressBarForegroundColorSelectedEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr ColorDefinition_enum progressBarForegroundColorDisabled = Core::Gui::StyleColors::COLOR_27;
    static constexpr ColorDefinition_enum progressBarForegroundColorSelectedDisabled = Core::Gui::StyleColors::COLOR_27;
    // The external control hint has only enabled and disabled colours, with no selected variant.
    static constexpr ColorDefinition_enum textColorExternalControlHintEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum textColorExternalControlHintDisabled = Core::Gui::StyleColors::COLOR_30;
    static constexpr ColorDefinition_enum externalControlHintFrameColorEnabled = Core::Gui::StyleColors::COLOR_15;
    static constexpr ColorDefinition_enum externalControlHintFrameColorDisabled = Core::Gui::StyleColors::COLOR_11;

    // The colours of one state of the element.
    struct Colors
    {
        ColorDefinition_enum text;
        ColorDefinition_enum lettering;
        ColorDefinition_enum barBorder;
        ColorDefinition_enum barBackground;
        ColorDefinition_enum barForeground;
        ColorDefinition_enum hintText;
        ColorDefinition_enum hintFrame;
    };
    // Static, so it has no element of its own to read; callers pass the enabled and selected state
    // in.
    static Colors colorsFor(bool enabled, bool selected);

    // Whether the value is drawn as a bar graph or as big digits is fixed here. There is no setter
    // for hasBarGraph.
    NumericHome(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent, bool hasBarGraph);
    ~NumericHome() override = default;

    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    void setModel(Model::Element::EditorElementModel* model) override;

    // Both are const reads, so other code can look at the pre-value without disturbing the
    // element's state.
    bool isPreValueShown() const { return showPreValue; }
    const Core::Container::DataContainer& getPreValue() const { return preValue; }

private:
    HomeNumericModel* getHomeModel() const;
    void paintTitle(const Colors& colors);
    void paintPreValue(const Colors& colors);
    void paintDigits(const Colors& colors, bool off);
    // The borderWidth argument lets the caller choose the frame thickness instead of the helper
    // deciding it.
    void paintBarGraph(const Colors& colors, bool off, bool external, int16_t borderWidth);
    void paintExternalControlHint(const Colors& colors);
    // Const, so it can only return the text; storing the result in one of the string members is
    // left to the caller.
    std::string localizedValue(const Core::Container::DataContainer& value) const;

    // The value from before the wheel changed it. It matters only while showPreValue is set.
    Core::Container::DataContainer preValue;
    bool showPreValue;
    // Set once by the constructor argument.
    bool hasBarGraph;
    // Hides the base's title: this one is larger and sits elsewhere.
    Core::Gui::Label lblTitle;
    Core::Gui::Label externalControlHintText;
    Core::Gui::Label lblPreValue;
    Core::Gui::Label lblminValue;
    Core::Gui::Label lblmaxValue;
    Core::Gui::Image backHintImage;
    // The labels borrow their texts, which therefore live here.
    std::string preValueText;
    std::string minValueText;
    std::string maxValueText;
    std::string valueLineText;
    std::string digitText;
    std::string unitText;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif

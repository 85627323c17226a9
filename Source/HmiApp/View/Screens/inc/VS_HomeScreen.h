#ifndef VS_HOME_SCREEN_H
#define VS_HOME_SCREEN_H

#include "Image.h"
#include "Label.h"
#include "Rect.h"
#include "TextBox.h"
#include "VS_EditorScreen.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class HomeScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// The screen the display rests on: a headline with the main menu's icon, up to two
// editor elements that the wheel edits directly once the screen has the focus, and a
// bottom text on a rounded area.
class HomeScreen : public EditorScreen
{
public:
    static const Core::Entities::Rect layoutArea;
    static constexpr uint16_t maxNumberOfElements = 2;
    static const Core::Entities::Rect headlineRect;
    static constexpr int16_t headlineOutlineY = 30;
    static const Core::Entities::Rect bottomAreaRect;
    static constexpr int16_t bottomAreaRadius = 3;
    static constexpr uint16_t bottomTextMargin = 7;
    static constexpr ColorDefinition_enum backgroundColor = Core::Gui::StyleColors::COLOR_9;
    static constexpr ColorDefinition_enum headlineBackgroundColor = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum headlineOutlineColor = Core::Gui::StyleColors::COLOR_24;
    static constexpr ColorDefinition_enum titleColorEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr ColorDefinition_enum titleColorDisabled = Core::Gui::StyleColors::COLOR_27;
    static constexpr ColorDefinition_enum bottomAreaColor = Core::Gui::StyleColors::COLOR_5;
    static constexpr ColorDefinition_enum editAreaColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum editAreaColorDisabled = Core::Gui::StyleColors::COLOR_38;

    explicit HomeScreen(Core::Gui::AbstractWidget* parent);
    ~HomeScreen() override;

    void setScreenModel(Model::Screen::HomeScreenModel* model);
    Model::Screen::HomeScreenModel* getHomeScreenModel() const;
    void setFocus(bool focus, FocusReason_enum reason) override;
    void focusEvent(bool hasFocus) override;
    void modelEvent(Core::Gui::ModelEventType_enum event) override;
    void paintEvent(LCD_RECT* rect) override;

    const Core::Gui::Image& getIconImage() const { return imgIcon; }
    const Core::Gui::Label& getHeadlineLabel() const { return lblHeadline; }

private:
    Core::Gui::Image imgIcon;
    Core::Gui::Label lblHeadline;
    Core::Gui::TextBox txtBottom;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

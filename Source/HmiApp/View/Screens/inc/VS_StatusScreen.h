#ifndef VS_STATUS_SCREEN_H
#define VS_STATUS_SCREEN_H

#include "Rect.h"
#include "VS_EditorScreen.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class StatusScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// Up to three live values over the content; Enter and Back both leave it, the elements
// take no keys.
class StatusScreen : public EditorScreen
{
public:
    static const Core::Entities::Rect layoutArea;
    static constexpr uint16_t maxNumberOfElements = 3;
    static const Core::Entities::Rect titleRect;
    static const Core::Entities::Rect subTitleRect;
    static constexpr ColorDefinition_enum backgroundColorEnabled = Core::Gui::StyleColors::COLOR_29;
    static constexpr ColorDefinition_enum backgroundColorDisabled = Core::Gui::StyleColors::COLOR_45;
    static constexpr ColorDefinition_enum titleColor = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum subtitleColor = Core::Gui::StyleColors::COLOR_1;

    explicit StatusScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::StatusScreenModel* model);
    void userEvent(Core::Application::Event& event) override;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

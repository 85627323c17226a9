#ifndef VS_NOTIFICATION_SCREEN_H
#define VS_NOTIFICATION_SCREEN_H

#include "CO_Event.h"
#include "Image.h"
#include "Rect.h"
#include "VS_EditorScreen.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class NotificationScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// A message over the whole display with its icon and a coloured rim. It keeps every key:
// only the key its trigger names runs its actions, nothing else leaves it.
class NotificationScreen : public EditorScreen
{
public:
    static const Core::Entities::Rect layoutArea;
    static constexpr uint16_t maxNumberOfElements = 2;
    static const Core::Entities::Rect titleRect;
    static const Core::Entities::Rect titleNoSubTitleRect;
    static const Core::Entities::Rect subTitleRect;
    static const Core::Entities::Rect iconRect;
    static constexpr int16_t heightLayoutArea1 = 134;
    static constexpr int16_t heightLayoutArea2 = 60;
    static constexpr int16_t editorElementSpacing = 8;
    static constexpr ColorDefinition_enum backgroundColor = Core::Gui::StyleColors::COLOR_29;
    static constexpr ColorDefinition_enum titleColor = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum subtitleColor = Core::Gui::StyleColors::COLOR_1;
    static constexpr uint8_t titleFont = 4;
    static constexpr uint8_t subtitleFont = 1;
    static constexpr int16_t screenWidth = 480;
    static constexpr int16_t screenHeight = 272;
    static constexpr int16_t screenRimWidth = 8;
    static constexpr ColorDefinition_enum screenRimColor = Core::Gui::StyleColors::COLOR_2;

    explicit NotificationScreen(Core::Gui::AbstractWidget* parent);

    void setScreenModel(Model::Screen::NotificationScreenModel* model);
    Model::Screen::NotificationScreenModel* getNotificationScreenModel() const;
    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override { return nullptr; }
    void layoutViews() override;

private:
    bool isTriggeredBy(const Core::Application::Event& event) const;

    Core::Gui::Image icon;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

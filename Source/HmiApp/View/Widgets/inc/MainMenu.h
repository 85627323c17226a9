/*
 * Declares the main menu column and its tiles. MainMenu holds the background image and the up and
 * down scroll hint images, and builds the tile views through constructItemViews. It also handles
 * user events and keeps a target screen type, which starts undefined. Each MainMenuItem is created
 * with an index. The static itemData table gives each tile's rectangle, icon position and
 * background, process, warning and error images.
 */
#ifndef MAIN_MENU_H
#define MAIN_MENU_H

#include "AbstractWidget.h"
#include "Image.h"
#include "Point.h"
#include "RH_StyleManager.h"
#include "Rect.h"
#include "ScreenKeys.h"

#include <cstdint>
#include <deque>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {
class MainMenuModel;
class MainMenuItemModel;
} // namespace Widget
} // namespace Model

namespace View {
namespace Widget {

class MainMenuItem;

// The column of tiles on the left edge: background, scroll hints and the keys.
class MainMenu : public Core::Gui::AbstractWidget
{
public:
    using ImageDefinition_enum = Service::ResourceHandling::StyleManager::ImageDefinition_enum;

    static const Core::Entities::Point scrollUpHintPosition;
    static const Core::Entities::Point scrollDownHintPosition;

    MainMenu(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~MainMenu() override = default;

    // Returns the tile views it creates, in a deque for the caller to keep.
    std::deque<MainMenuItem*> constructItemViews();
    void setModel(Model::Widget::MainMenuModel* model);
    Model::Widget::MainMenuModel* getModel() const;
    void setTargetScreenType(UIDL::ScreenType type);
    void setMainMenuOverlayed(bool overlayed);
    ImageDefinition_enum getCurrentBackgroundImage() const { return currentBackgroundImage; }

    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;

private:
    void setImageStates();
    void showLockScreen();

    Core::Gui::Image bkgImage;
    Core::Gui::Image scrollUpImage;
    Core::Gui::Image scrollDownImage;
    ImageDefinition_enum currentBackgroundImage;
    // Stays undefined until setTargetScreenType is called.
    UIDL::ScreenType targetScreenType = UIDL::SCREEN_TYPE_UNDEFINED;
};

// One tile of the column, showing the entry bound to it.
class MainMenuItem : public Core::Gui::AbstractWidget
{
public:
    using ImageDefinition_enum = Service::ResourceHandling::StyleManager::ImageDefinition_enum;

    // One row of the tile table: where a tile sits, where its icon goes, and which image it shows
    // in each state.
    struct ItemData
    {
        Core::Entities::Rect bounds;
        Core::Entities::Point iconPosition;
        ImageDefinition_enum background;
        ImageDefinition_enum process;
        ImageDefinition_enum warning;
        ImageDefinition_enum error;
    };
    // Declared without a size here; rows are looked up by the tile index given to the constructor.
    static const ItemData itemData[];
    static constexpr uint32_t getMaxItemCount() { return 5; }
    static constexpr ImageDefinition_enum mainMenuLockImage = Service::ResourceHandling::StyleManager::MainMenuLock;

    MainMenuItem(int index, Core::Gui::AbstractWidget* parent);
    ~MainMenuItem() override = default;

    void setModel(Model::Widget::MainMenuItemModel* model);
    Model::Widget::MainMenuItemModel* getModel() const;
    void paintEvent(LCD_RECT* rect) override;

private:
    uint32_t itemIndex;
    Core::Gui::Image bkgImage;
    Core::Entities::Point iconPosition;
};

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

#endif

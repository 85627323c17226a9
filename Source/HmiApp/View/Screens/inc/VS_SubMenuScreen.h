#ifndef VS_SUB_MENU_SCREEN_H
#define VS_SUB_MENU_SCREEN_H

#include "AbstractScreen.h"
#include "CO_Event.h"
#include "GuiNamespace.h"
#include "Image.h"
#include "Label.h"
#include "Point.h"
#include "Rect.h"
#include "StyleColors.h"
#include "VW_SubMenuScrollHint.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {
class SubMenuItemModel;
} // namespace Element
namespace Screen {
class SubMenuScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Element {
class SubMenuItem;
} // namespace Element

namespace Screen {

// A headline over a list of menu entries shown four at a time; hidden entries take no
// slot. The selected entry is kept as the screen state, so returning to the menu
// selects it again.
class SubMenuScreen : public AbstractScreen
{
public:
    using SubMenuItem = Element::SubMenuItem;
    using SubMenuItemModel = Model::Element::SubMenuItemModel;
    using SubMenuScreenModel = Model::Screen::SubMenuScreenModel;

    static constexpr int8_t maxNumberOfSubMenuItems = 4;
    static const Core::Entities::Rect subMenuRect;
    static const Core::Entities::Rect subMenuListRect;
    static const Core::Entities::Rect subMenuItemRects[maxNumberOfSubMenuItems];
    static const Core::Entities::Rect headlineRect;
    static const Core::Entities::Rect headlineOutlineRect;
    static const Core::Entities::Point iconPosition;
    static constexpr int16_t breadcrumbWidth = 22;
    static constexpr int16_t rightPadding = 10;
    static constexpr int16_t rightAlignedIconTop = 4;
    static constexpr ColorDefinition_enum backgroundColor = Core::Gui::StyleColors::COLOR_9;
    static constexpr ColorDefinition_enum headlineBackgroundColor = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum headlineTextColorEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr ColorDefinition_enum headlineTextColorDisabled = Core::Gui::StyleColors::COLOR_36;
    static constexpr ColorDefinition_enum headlineOutlineColor = Core::Gui::StyleColors::COLOR_24;

    explicit SubMenuScreen(Core::Gui::AbstractWidget* parent, bool initialConfigurationPending = false);
    ~SubMenuScreen() override;

    SubMenuScreen(const SubMenuScreen&) = delete;
    SubMenuScreen& operator=(const SubMenuScreen&) = delete;

    void setEnabled(bool enable) override;
    void paintEvent(LCD_RECT* rect) override;
    void focusEvent(bool hasFocus) override;
    void modelEvent(Core::Gui::ModelEventType_enum event) override;
    void userEvent(Core::Application::Event& event) override;
    uint16_t getScreenState() const override;
    void setScreenState(uint16_t newState) override;
    void clearSelection() override;
    Model::Widget::InfoBoxModel* getInfoBoxModel() override;
    virtual void setModel(SubMenuScreenModel* model);

    SubMenuScreenModel* getModel() const;
    // The factory makes every view with its parent only; the flag follows before the model.
    void setInitialConfigurationPending(bool pending) { initialConfigurationPending = pending; }

    bool canScrollUp() const;
    bool canScrollDown() const;
    void scrollUp();
    void scrollDown();
    SubMenuItemModel* getSelectedModel() const;
    int8_t getSelectedIndex() const { return selectedIndex; }
    int32_t getFirstBoundModelPosition() const { return firstBoundModelPosition; }
    int32_t getLastBoundModelPosition() const { return lastBoundModelPosition; }
    SubMenuItem* getItem(int8_t slot) const { return items[slot]; }
    const Widget::SubMenuScrollHint& getScrollHint() const { return scrollHint; }
    const Core::Gui::Label& getHeadline() const { return lblHeadline; }
    const Core::Gui::Image& getIconImage() const { return imgIcon; }
    const Core::Gui::Image& getBreadcrumbImage() const { return imgBreadcrumbIcon; }

protected:
    int32_t getPreviousModelPosition(int32_t position) const;
    int32_t getNextModelPosition(int32_t position) const;
    void rebindFromFirst(int32_t first);
    void rebindFromLast(int32_t last);
    void updateScreenState();
    void updateScrollHints();
    void clear();

private:
    void init();
    bool isComplete() const;
    bool isVisibleEntry(int32_t position) const;
    int32_t entryCount() const;
    void bind(int8_t slot, int32_t position);
    void select(int8_t slot);
    int32_t selectedPosition() const;
    void enterKey();

    Widget::SubMenuScrollHint scrollHint;
    SubMenuItem* items[maxNumberOfSubMenuItems];
    // Index in the model's entries of the entry each slot shows, -1 for none.
    int32_t boundPositions[maxNumberOfSubMenuItems];
    int8_t selectedIndex;
    // Indexes into the entry list: wide enough for any package's list.
    int32_t firstBoundModelPosition;
    int32_t lastBoundModelPosition;
    uint16_t state;
    Core::Gui::Label lblHeadline;
    Core::Gui::Image imgIcon;
    Core::Gui::Image imgBreadcrumbIcon;
    Core::Entities::Point iconPositionRightAligned;
    bool initialConfigurationPending;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

/*
 * Declares the main-menu column's models: item models read from the UIDL, each with its icons,
 * target screen and bindable, selectable and selected flags, and a column model that keeps the
 * items in UIDL order. The column model remembers where the welcome, error, warning and home items
 * sit, the run of bindable items, the run the tiles currently show and the one selected item.
 * Every index field uses NON_INDEX for none, and getItem turns any such index into a null item.
 */
#ifndef MW_MAIN_MENU_MODEL_H
#define MW_MAIN_MENU_MODEL_H

#include "AbstractModel.h"
#include "Rect.h"
#include "RH_UidlReader.h"
#include "ScreenKeys.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace Hmi {
namespace App {
namespace View {
namespace Widget {
class MainMenu;
class MainMenuItem;
} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

// One entry of the main menu (screen 0).
class MainMenuItemModel : public AbstractModel
{
public:
    static constexpr size_t fileNameSize = 256;

    // Always returns a new heap item, and the caller owns it; the column model deletes its items
    // when it is destroyed. Incomplete UIDL data leaves the item with an error set.
    static MainMenuItemModel* createItem(const uint32_t& position);

    const char* getIcon() const { return iconFilename; }
    const char* getTargetIcon() const { return targetIconFilename; }
    uint32_t getIconOffset() const { return iconOffset; }
    uint32_t getTargetScreenId() const { return targetScreenId; }
    UIDL::ScreenType getTargetScreenType() const { return targetType; }
    // Bindable means the item may be placed on a tile; an item the UIDL marks invisible starts
    // unbindable.
    bool isBindable() const { return bindable; }
    void setBindable(bool value) { bindable = value; }
    bool isSelected() const { return selected; }
    void setSelected(bool value);
    // Both flags are needed, so two kinds of item can't be selected: a shown item that the lock
    // made unselectable, and a hidden item whatever its own flag.
    bool isSelectable() const { return selectable && bindable; }
    void setSelectable(bool value);
    bool needsLockIcon(bool lockActive) const { return lockActive && targetType == UIDL::SCREEN_TYPE_HOME; }

private:
    char iconFilename[fileNameSize] = {};
    char targetIconFilename[fileNameSize] = {};
    uint32_t iconOffset = 0;
    uint32_t targetScreenId = 0;
    UIDL::ScreenType targetType = UIDL::SCREEN_TYPE_UNDEFINED;
    bool bindable = true;
    bool selectable = true;
    bool selected = false;
};

// The entries of the main-menu column, which of them is selected and which are on the
// five tiles. Owns the column view; lives for the whole run.
class MainMenuModel : public AbstractModel
{
public:
    // Bigger than any item count, so every range check against the item list also rejects it.
    static constexpr uint32_t NON_INDEX = 0xFFFFFFFF;
    static const Core::Entities::Rect mainMenuRect;

    MainMenuModel();
    ~MainMenuModel() override;

    void setActive(bool value);
    bool isActive() const { return active; }

    void activateWelcomeItem(bool on);
    void activateErrorItem(bool on);
    void activateWarningItem(bool on);
    bool enableErrorItem(bool on);
    bool enableWarningItem(bool on);
    void activateStatusItem(uint32_t screenId, bool on);
    void activateLock(bool lock, bool doublePumpRoleB);

    bool isWelcomeItemActive() const { return isItemBindable(welcomeIndex); }
    bool isErrorItemActive() const { return isItemBindable(errorIndex); }
    bool isWarningItemActive() const { return isItemBindable(warningIndex); }
    // The NON_INDEX check keeps a menu without an error item from counting as selected when
    // nothing is selected, as both indices would then be NON_INDEX.
    bool isErrorItemSelected() const { return errorIndex != NON_INDEX && selectedItem == errorIndex; }
    bool isWarningItemSelected() const { return warningIndex != NON_INDEX && selectedItem == warningIndex; }
    bool isStatusItemActive() const;
    bool isStatusItemActive(uint32_t screenId) const;
    bool isStatusItemSelected() const;
    uint32_t getFirstActiveStatusItemId() const;
    bool hasErrorItem() const { return errorIndex != NON_INDEX; }

    void selectWelcome() { selectIndex(welcomeIndex); }
    void selectError() { selectIndex(errorIndex); }
    void selectWarning() { selectIndex(warningIndex); }
    void selectHome() { selectIndex(homeIndex); }
    void selectStatus(uint32_t screenId);
    void selectKeyLock();

    void setSelectedModel(uint32_t index);
    void refreshSelection(bool toFirst);
    MainMenuItemModel* getSelectedItemModel() const;
    // Truncated to 16 bits: no selection reads as 0xFFFF.
    uint16_t getSelectedModelIndex() const { return static_cast<uint16_t>(selectedItem); }
    bool scrollUp();
    bool scrollDown();

    uint16_t getLastBoundItemIndex() const { return static_cast<uint16_t>(lastBoundItem); }
    uint32_t getFirstBoundItem() const { return firstBoundItem; }
    // True while the shown page starts after the first bindable item.
    bool canScrollUp() const { return firstBoundItem != NON_INDEX && firstBoundItem > firstBindableItem; }
    // lastPageHeadItem heads the page that ends at the last bindable item, so any earlier head
    // leaves items below the tiles.
    bool canScrollDown() const { return firstBoundItem != NON_INDEX && firstBoundItem < lastPageHeadItem; }
    bool showScrollHints() const { return !isWelcomeItemActive(); }
    void clearSelection();

    void setTargetScreenType(UIDL::ScreenType type);
    UIDL::ScreenType getTargetScreenType() const { return targetScreenType; }
    UIDL::ScreenType getTopTargetScreenType() const;
    void setMainMenuOverlayed(bool value);
    bool isMainMenuOverlayed() const { return overlayed; }
    View::Widget::MainMenu* getView() const { return mainMenu; }
    uint32_t getWelcomeScreenId() const;

    uint32_t getLockScreenId() const;
    uint32_t getErrorScreenId() const;
    bool isActiveLock() const { return activeLock; }
    bool isItemBindable(uint32_t index) const;
    size_t getItemCount() const { return itemModels.size(); }
    MainMenuItemModel* getItem(uint32_t index) const;

private:
    void selectIndex(uint32_t index);
    bool changeSelection(uint32_t index);
    void setItemBindable(uint32_t index, bool on);
    uint32_t findStatusItem(uint32_t screenId) const;
    bool isItemSelectable(uint32_t index) const;
    bool selectionLost() const;
    void reorganizeItems();
    void rebindItems(uint32_t head);
    void setTilesVisible(bool visible);

    View::Widget::MainMenu* mainMenu = nullptr;
    bool active = false;
    bool overlayed = false;
    // Set while reading the items, from their target screen types; they stay NON_INDEX when the
    // package has no such item.
    uint32_t welcomeIndex = NON_INDEX;
    uint32_t errorIndex = NON_INDEX;
    uint32_t warningIndex = NON_INDEX;
    uint32_t homeIndex = NON_INDEX;
    bool activeLock = false;
    bool isDoublePumpRoleB = false;
    UIDL::ScreenType targetScreenType = UIDL::SCREEN_TYPE_UNDEFINED;
    // Range of bindable items, recomputed by reorganizeItems after each change of a bindable flag.
    uint32_t firstBindableItem = NON_INDEX;
    // Head of the page the tiles show, set by rebindItems; lastBoundItem is the last item it
    // placed.
    uint32_t firstBoundItem = NON_INDEX;
    uint32_t selectedItem = NON_INDEX;
    uint32_t lastPageHeadItem = NON_INDEX;
    uint32_t lastBoundItem = NON_INDEX;
    uint32_t lastBindableItem = NON_INDEX;
    // Cleared when bindability or the lock changes, so the next selection change rebinds the tiles
    // even if the page head stays the same.
    bool bindingIsValid = false;
    std::deque<View::Widget::MainMenuItem*> itemViews;
    // Indices match the order of the UIDL items array, invalid items included.
    std::deque<MainMenuItemModel*> itemModels;
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

#ifndef MW_MAIN_MENU_MODEL_H
#define MW_MAIN_MENU_MODEL_H

#include "AbstractModel.h"
#include "RH_UidlReader.h"
#include "ScreenKeys.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

// One entry of the main menu (screen 0).
class MainMenuItemModel : public AbstractModel
{
public:
    static constexpr size_t fileNameSize = 256;

    static MainMenuItemModel* createItem(const uint32_t& position);

    const char* getIcon() const { return iconFilename; }
    const char* getTargetIcon() const { return targetIconFilename; }
    uint32_t getIconOffset() const { return iconOffset; }
    uint32_t getTargetScreenId() const { return targetScreenId; }
    UIDL::ScreenType getTargetScreenType() const { return targetType; }
    bool isBindable() const { return bindable; }
    void setBindable(bool value) { bindable = value; }
    bool isSelected() const { return selected; }
    void setSelected(bool value);
    bool isSelectable() const { return selectable && bindable; }
    void setSelectable(bool value);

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

// The entries of the main-menu column and which of them is selected. The column's
// views (tiles, scrolling, backgrounds) come with the screen views; until then the
// model keeps the entries and the selection only.
class MainMenuModel : public AbstractModel
{
public:
    static constexpr uint32_t NON_INDEX = 0xFFFFFFFF;

    MainMenuModel();
    ~MainMenuModel() override;

    void setActive(bool value) { active = value; }
    bool isActive() const { return active; }

    void activateWelcomeItem(bool on);
    void activateErrorItem(bool on);
    void activateWarningItem(bool on);
    void enableErrorItem(bool on);
    void enableWarningItem(bool on);
    void activateStatusItem(uint32_t screenId, bool on);
    void activateLock(bool lock, bool doublePumpRoleB);

    bool isWelcomeItemActive() const { return isItemBindable(welcomeIndex); }
    bool isErrorItemActive() const { return isItemBindable(errorIndex); }
    bool isWarningItemActive() const { return isItemBindable(warningIndex); }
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
    uint16_t getSelectedModelIndex() const { return static_cast<uint16_t>(selectedItem); }
    bool scrollUp();
    bool scrollDown();

    void setTargetScreenType(UIDL::ScreenType type) { targetScreenType = type; }
    UIDL::ScreenType getTargetScreenType() const { return targetScreenType; }
    void setMainMenuOverlayed(bool value) { overlayed = value; }
    bool isMainMenuOverlayed() const { return overlayed; }

    uint32_t getLockScreenId() const;
    uint32_t getErrorScreenId() const;
    bool isActiveLock() const { return activeLock; }
    bool isItemBindable(uint32_t index) const;
    size_t getItemCount() const { return itemModels.size(); }
    MainMenuItemModel* getItem(uint32_t index) const;

private:
    void selectIndex(uint32_t index);
    void changeSelection(uint32_t index);
    void setItemBindable(uint32_t index, bool on);
    uint32_t findStatusItem(uint32_t screenId) const;

    bool active = false;
    bool overlayed = false;
    uint32_t welcomeIndex = NON_INDEX;
    uint32_t errorIndex = NON_INDEX;
    uint32_t warningIndex = NON_INDEX;
    uint32_t homeIndex = NON_INDEX;
    bool activeLock = false;
    bool isDoublePumpRoleB = false;
    UIDL::ScreenType targetScreenType = UIDL::SCREEN_TYPE_UNDEFINED;
    uint32_t selectedItem = NON_INDEX;
    std::deque<MainMenuItemModel*> itemModels;
};

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

/*
 * Holds a sub menu item's subtitle as dynamic text read from its UIDL map. hasSubMenuNavigation
 * checks whether the item's navigation action leads to a screen of sub menu type.
 */
#include "ME_SubMenuItemModel.h"

#include "CF_ControlFunctionHandler.h"
#include "LogManager.h"
#include "RH_UidlDynamicTextFactory.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Service::ResourceHandling::UidlAction;
using Service::ResourceHandling::UidlReader;

SubMenuItemModel::SubMenuItemModel(const uint32_t& position, Widget::AbstractModel* parent)
    : EditorElementModel(position, TypeSubMenuItem, parent), infoLineStr(), arrayIndex(-1)
{
    if (hasError()) {
        return;
    }
    UidlReader& reader = getUidlReader();
    if (!reader.enterMap(position)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    Service::ResourceHandling::UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyTSubtitle,
                                                                      UIDL::KeyTSubtitleActiveText, infoLineStr);
}

void SubMenuItemModel::refreshParameter()
{
    HMI_LOG(LOG_LEVEL_WARNING, "SubMenuItemModel does not implement parameter refresh!");
}

bool SubMenuItemModel::hasSubMenuNavigation() const
{
    if (!uidlAction.hasNavigationAction()) {
        return false;
    }
    const UidlAction::Action action = uidlAction.getNavigationAction();
    // Only Navigate, ShowHelpScreen and ShowDefaultHelpScreen carry a target screen worth
    // checking; any other type answers false.
    if (action.type != UidlAction::Navigate && action.type != UidlAction::ShowHelpScreen &&
        action.type != UidlAction::ShowDefaultHelpScreen) {
        return false;
    }
    const uint32_t target = action.navigationData.targetScreenId;
    const UidlReader& reader = UidlReader::getInstance();
    // The screen type is looked up for the control function that is currently active for the
    // target's control mode, so the same target can answer differently when that function changes.
    const int32_t controlId =
        Service::ControlFunctionHandling::ControlFunctionHandler::getInstance().getActiveControlFunctionId(
            reader.getControlMode(target));
    return reader.getScreenType(target, controlId) == UIDL::SCREEN_TYPE_SUB_MENU;
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

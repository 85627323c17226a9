#ifndef ME_SUB_MENU_ITEM_MODEL_H
#define ME_SUB_MENU_ITEM_MODEL_H

#include "DynamicText.h"
#include "ME_EditorElementModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// One entry of a sub-menu: title, info line and the action Enter runs.
class SubMenuItemModel : public EditorElementModel
{
public:
    SubMenuItemModel(const uint32_t& position, Widget::AbstractModel* parent);

    bool isSelectable() const override { return true; }
    void refreshParameter() override;

    Core::Gui::DynamicText* getInfoLine() { return &infoLineStr; }
    void setArrayIndex(int index) { arrayIndex = index; }
    int32_t getArrayIndex() const { return arrayIndex; }
    // True when Enter leads to a further sub-menu (the entry then shows a hint).
    bool hasSubMenuNavigation() const;

protected:
    Core::Gui::DynamicText infoLineStr;
    int32_t arrayIndex;
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

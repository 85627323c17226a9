#ifndef ME_DECISION_MODEL_H
#define ME_DECISION_MODEL_H

#include "ME_EditorElementModel.h"
#include "MW_ButtonModel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// A column of buttons; confirming the element runs the selected button's action.
class DecisionModel : public EditorElementModel
{
public:
    using ButtonModelList = std::vector<Widget::ButtonModel*>;

    DecisionModel(const uint32_t& uidlPosition, ElementType_enum type, AbstractModel* parent);
    ~DecisionModel() override;

    bool isPending() override;
    bool isSelectable() const override { return true; }
    void refreshParameter() override;

    const ButtonModelList& getItemList() const { return buttonModelList; }
    size_t getNumberOfItems() const { return buttonModelList.size(); }
    Widget::ButtonModel* getItem(size_t index) const;

private:
    ButtonModelList buttonModelList;

    void readButtons(const uint32_t& uidlPosition);
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

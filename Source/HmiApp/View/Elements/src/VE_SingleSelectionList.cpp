/*
 * Fits the selection list view to single-selection list models. setModel accepts only such a
 * model, or none, and attaches the same object as the list model. Row count, checking and
 * per-entry enabling come from that model. For the selected entry, its info box and UIDL action
 * replace the element's own when they are usable.
 */
#include "VE_SingleSelectionList.h"

#include "ME_SingleSelectionListModel.h"
#include "MW_ListEntry.h"

#include <cassert>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Model::Element::SingleSelectionListModel;

SingleSelectionList::SingleSelectionList(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent)
    : SelectionListView(rect, parent, RowStyle{textWidthReduction, true})
{}

void SingleSelectionList::setModel(EditorElementModel* model)
{
    const bool fits = model == nullptr || model->getType() == EditorElementModel::TypeSingleSelectionList;
    assert(fits && "selection list given a model of another kind");
    // If the assert is compiled out, a model of the wrong kind is replaced by null, not used.
    EditorElement::setModel(fits ? model : nullptr);
    attachListModel(getListElementModel());
}

SingleSelectionListModel* SingleSelectionList::getListElementModel() const
{
    // setModel attaches selection-list models only.
    return static_cast<SingleSelectionListModel*>(getModel());
}

uint32_t SingleSelectionList::getModelRows()
{
    // Does not check for null. It relies on a model being attached, which visibleRows checks
    // before calling it.
    return getListElementModel()->getNumberOfRows();
}

bool SingleSelectionList::checkModelItemAt(uint16_t index)
{
    return getListElementModel()->checkItemAt(index);
}

bool SingleSelectionList::isEntryEnabled(const Core::Gui::AbstractListItem& item) const
{
    // Every item of this model is a list entry.
    return static_cast<const Model::Widget::ListEntry&>(item).isActivationStateEnabled();
}

Model::Widget::InfoBoxModel* SingleSelectionList::getElementInfoBoxModel()
{
    SingleSelectionListModel* model = getListElementModel();
    // With no model, or a selected index past the items (for example an empty list), the element's
    // own info box is used.
    if (model == nullptr || getSelectedItemIndex() >= getNumberOfItems()) {
        return EditorElement::getElementInfoBoxModel();
    }
    Model::Widget::InfoBoxModel* info = model->getInfoBoxModelAt(getSelectedItemIndex());
    // An entry's info box is used only if it exists and reports no error. Otherwise the element's
    // own is used.
    return info != nullptr && !info->hasError() ? info : EditorElement::getElementInfoBoxModel();
}

Service::ResourceHandling::UidlAction* SingleSelectionList::getElementUidlAction()
{
    SingleSelectionListModel* model = getListElementModel();
    if (model != nullptr) {
        Service::ResourceHandling::UidlAction* action = model->getUidlActionAt(getSelectedItemIndex());
        // If the entry's action is not valid, the element's own action is used.
        if (action->isValid()) {
            return action;
        }
    }
    return EditorElement::getElementUidlAction();
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

/*
 * List element over a localisation-list model: the selection-list view takes its row count and
 * item checks from that model. The info box follows the selected row and falls back to the
 * element's own. setModel gives the same model to the element and to the list.
 */
#include "VE_LocalizationList.h"

#include "ME_LocalizationListModel.h"

#include <cassert>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Model::Element::LocalizationListModel;

LocalizationList::LocalizationList(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent)
    : SelectionListView(rect, parent, RowStyle{textWidthReduction, false})
{}

void LocalizationList::setModel(EditorElementModel* model)
{
    const bool fits = model == nullptr || model->getType() == EditorElementModel::TypeLocalizationList;
    // A model of another type fails the assert in debug builds; without asserts, it is replaced by
    // null.
    assert(fits && "localisation list given a model of another kind");
    EditorElement::setModel(fits ? model : nullptr);
    attachListModel(getListElementModel());
}

LocalizationListModel* LocalizationList::getListElementModel() const
{
    // setModel attaches localisation-list models only.
    return static_cast<LocalizationListModel*>(getModel());
}

uint32_t LocalizationList::getModelRows()
{
    // Both model queries need a model to be attached.
    return getListElementModel()->getNumberOfRows();
}

bool LocalizationList::checkModelItemAt(uint16_t index)
{
    return getListElementModel()->checkItemAt(index);
}

Model::Widget::InfoBoxModel* LocalizationList::getElementInfoBoxModel()
{
    LocalizationListModel* model = getListElementModel();
    // Falls back when there is no model or when the selected index lies past the items.
    if (model == nullptr || getSelectedItemIndex() >= getNumberOfItems()) {
        return EditorElement::getElementInfoBoxModel();
    }
    Model::Widget::InfoBoxModel* info = model->getInfoBoxModelAt(getSelectedItemIndex());
    // A row without an info box, or whose info box has an error, also falls back.
    return info != nullptr && !info->hasError() ? info : EditorElement::getElementInfoBoxModel();
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

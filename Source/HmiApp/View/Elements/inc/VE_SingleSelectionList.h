#ifndef VE_SINGLE_SELECTION_LIST_H
#define VE_SINGLE_SELECTION_LIST_H

#include "VE_SelectionListView.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {
class SingleSelectionListModel;
} // namespace Element
} // namespace Model

namespace View {
namespace Element {

// The list of named values of one parameter; the selected entry brings its own info text
// and action.
class SingleSelectionList : public SelectionListView
{
public:
    static constexpr int16_t textWidthReduction = 48;

    SingleSelectionList(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~SingleSelectionList() override = default;

    void setModel(EditorElementModel* model) override;
    Model::Widget::InfoBoxModel* getElementInfoBoxModel() override;
    Service::ResourceHandling::UidlAction* getElementUidlAction() override;

protected:
    uint32_t getModelRows() override;
    bool checkModelItemAt(uint16_t index) override;
    bool isEntryEnabled(const Core::Gui::AbstractListItem& item) const override;

private:
    Model::Element::SingleSelectionListModel* getListElementModel() const;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif

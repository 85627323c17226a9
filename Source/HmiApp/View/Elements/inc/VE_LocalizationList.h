#ifndef VE_LOCALIZATION_LIST_H
#define VE_LOCALIZATION_LIST_H

#include "VE_SelectionListView.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {
class LocalizationListModel;
} // namespace Element
} // namespace Model

namespace View {
namespace Element {

// The list of languages, countries or unit sets; the selected entry brings its info text.
class LocalizationList : public SelectionListView
{
public:
    static constexpr int16_t textWidthReduction = 32;

    LocalizationList(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~LocalizationList() override = default;

    void setModel(EditorElementModel* model) override;
    Model::Widget::InfoBoxModel* getElementInfoBoxModel() override;

protected:
    uint32_t getModelRows() override;
    bool checkModelItemAt(uint16_t index) override;

private:
    Model::Element::LocalizationListModel* getListElementModel() const;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif

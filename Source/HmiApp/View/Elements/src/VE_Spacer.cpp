/*
 * An empty element that only takes space. The spacer model's spacing is used as both width and
 * height, capped to what an int16_t holds. Like the other plain elements, it takes the parent's
 * background and autofills. Key events skip the editor element's handling.
 */
#include "VE_Spacer.h"

#include "ME_SpacerModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Model::Element::SpacerModel;

namespace {
// The spacing comes from the package: anything beyond a widget's size is cut.
int16_t sizeOf(const SpacerModel& model)
{
    const uint32_t spacing = model.getSpacing();
    // For example, a spacing of 40000 gives 32767, and 120 stays 120.
    return static_cast<int16_t>(spacing > INT16_MAX ? INT16_MAX : spacing);
}
} // namespace

Spacer::Spacer(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent) : EditorElement(rect, parent)
{
    if (parent != nullptr) {
        if (parent->isBackgroundColorSet()) {
            setBackgroundColor(parent->getBackgroundColor());
        }
        enableAutofillBackground();
    }
}

void Spacer::setModel(EditorElementModel* model)
{
    if (model != nullptr && model->getType() == EditorElementModel::TypeSpacer) {
        const SpacerModel& spacer = *static_cast<const SpacerModel*>(model);
        setSizePolicy(spacer.getSizePolicy());
        // A square of the spacing, set before the base stores the model. A model of another kind
        // leaves the size as it was.
        resize(sizeOf(spacer), sizeOf(spacer));
    }
    EditorElement::setModel(model);
}

int16_t Spacer::getSpacing() const
{
    const EditorElementModel* model = getModel();
    // A model of another kind counts as no spacing, so the layout gives the spacer no room.
    if (model == nullptr || model->getType() != EditorElementModel::TypeSpacer) {
        return 0;
    }
    return sizeOf(*static_cast<const SpacerModel*>(model));
}

int16_t Spacer::getPreferredHeightForWidth(int16_t)
{
    return getSpacing();
}

int16_t Spacer::getPreferredWidthForHeight(int16_t)
{
    return getSpacing();
}

void Spacer::userEvent(Core::Application::Event& event)
{
    // Passes straight to AbstractWidget, skipping the editor element's own key handling.
    AbstractWidget::userEvent(event);
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

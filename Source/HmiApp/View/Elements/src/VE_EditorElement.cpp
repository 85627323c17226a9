/*
 * Base for editor elements: it owns the title label, reaches the attached model through the
 * widget's abstract model, and switches the model's polling on or off. The title is drawn at the
 * top, and getPaintYTitleOffset tells subclasses where their own content starts. The polling flag
 * survives a model change: setModel passes it on to the new model. Update events from the model
 * repaint the element only while polling is enabled.
 */
#include "VE_EditorElement.h"

#include "FontManager.h"
#include "GUI.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Entities::Rect;
using Service::ResourceHandling::StyleManager;

const Rect EditorElement::lblTitleRect(0, 0, 180, 18);

EditorElement::EditorElement(const Rect& rect, Core::Gui::AbstractWidget* parent)
    : AbstractWidget(rect, parent), lblTitle(nullptr), parameterUpdatesEnabled(false)
{
    // The title label is a child placed at the fixed lblTitleRect.
    lblTitle.setParent(this);
    lblTitle.setRect(lblTitleRect);
    lblTitle.setFont(2, Core::Font::FontManager::FS_Bold);
}

void EditorElement::setModel(EditorElementModel* model)
{
    setAbstractModel(model);
    if (model != nullptr) {
        lblTitle.setText(model->getTitle());
    }
    if (parameterUpdatesEnabled) {
        // The flag is cleared first so that the early return in enableParameterUpdates does not
        // skip starting polling on the new model.
        parameterUpdatesEnabled = false;
        enableParameterUpdates(true);
    }
}

EditorElement::EditorElementModel* EditorElement::getModel() const
{
    return static_cast<EditorElementModel*>(getAbstractModel());
}

void EditorElement::injectUserEvent(Core::Application::Event& event)
{
    userEvent(event);
}

Model::Widget::InfoBoxModel* EditorElement::getElementInfoBoxModel()
{
    EditorElementModel* model = getModel();
    return model != nullptr ? model->getInfoBoxModel() : nullptr;
}

Service::ResourceHandling::UidlAction* EditorElement::getElementUidlAction()
{
    EditorElementModel* model = getModel();
    return model != nullptr ? model->getUidlAction() : nullptr;
}

// The base element asks for no height.
int16_t EditorElement::getPreferredHeightToWidth(uint16_t)
{
    return 0;
}

// With a title this is 18 + lblTitleSpace; without a model or without a title it is 0.
int16_t EditorElement::getPaintYTitleOffset() const
{
    const EditorElementModel* model = getModel();
    if (model == nullptr || !model->hasTitel()) {
        return 0;
    }
    return static_cast<int16_t>(lblTitleRect.height() + lblTitleSpace);
}

void EditorElement::enableParameterUpdates(bool enable)
{
    // Repeated calls with the same value do nothing. The flag is set even without a model, so a
    // later setModel can start polling.
    if (enable == parameterUpdatesEnabled) {
        return;
    }
    parameterUpdatesEnabled = enable;
    EditorElementModel* model = getModel();
    if (model == nullptr) {
        return;
    }
    if (enable) {
        model->setPollingEnabled(DefaultPollingTime);
    } else {
        model->setPollingDisabled();
    }
}

// Clears the element with the parent's background colour when the parent has one set; the title's
// colour needs both the model's activation and the widget to be enabled.
void EditorElement::paintEvent(LCD_RECT*)
{
    const AbstractWidget* parent = getParent();
    if (parent != nullptr && parent->isBackgroundColorSet()) {
        GUI_SetBkColor(parent->getBackgroundColor());
    }
    GUI_Clear();
    EditorElementModel* model = getModel();
    if (model == nullptr || !model->hasTitel()) {
        return;
    }
    const bool enabled = model->isActivationStateEnabled() && isEnabled();
    lblTitle.setTextColor(StyleManager::getInstance().getColor(enabled ? textColorEnabled : textColorDisabled));
    lblTitle.paint();
}

void EditorElement::modelEvent(Core::Gui::ModelEventType_enum event)
{
    // Any other event is ignored here.
    if (event == Core::Gui::UpdateEvent && parameterUpdatesEnabled) {
        update();
    }
}

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

/*
 * Declares the base view that editor elements derive from: a title label, an attached model and a
 * flag that switches parameter updates on and off. Each element kind overrides setModel, the
 * info-box and UIDL-action getters and its preferred height, and paints its content below the
 * title. Keys reach an element through injectUserEvent rather than directly.
 */
#ifndef VE_EDITOR_ELEMENT_H
#define VE_EDITOR_ELEMENT_H

#include "AbstractWidget.h"
#include "CO_Event.h"
#include "Label.h"
#include "ME_EditorElementModel.h"
#include "PS_ParameterPoller.h"
#include "Rect.h"
#include "StyleColors.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// The view of an editor element: the element's title above the content that each
// kind paints below it.
class EditorElement : public Core::Gui::AbstractWidget
{
public:
    using EditorElementModel = Model::Element::EditorElementModel;

    static const Core::Entities::Rect lblTitleRect;
    static constexpr int16_t lblTitleSpace = 2;
    static constexpr Core::Gui::StyleColors::ColorDefinition_enum textColorEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr Core::Gui::StyleColors::ColorDefinition_enum textColorDisabled = Core::Gui::StyleColors::COLOR_25;
    static constexpr Service::ParameterService::ParameterPoller::PollingTime_enum DefaultPollingTime =
        Service::ParameterService::ParameterPoller::PollingTime1S;

    EditorElement(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~EditorElement() override = default;

    virtual void setModel(EditorElementModel* model);
    virtual Model::Widget::InfoBoxModel* getElementInfoBoxModel();
    virtual Service::ResourceHandling::UidlAction* getElementUidlAction();
    // This is a separate virtual from getPreferredHeightForWidth(int16_t), which the element kinds
    // override; a kind overriding only one of them leaves the other at its base behaviour.
    virtual int16_t getPreferredHeightToWidth(uint16_t width);

    EditorElementModel* getModel() const;
    // Keys reach an element only through its screen.
    void injectUserEvent(Core::Application::Event& event);
    int16_t getPaintYTitleOffset() const;
    void enableParameterUpdates(bool enable);
    bool areParameterUpdatesEnabled() const { return parameterUpdatesEnabled; }

    void paintEvent(LCD_RECT* rect) override;
    void modelEvent(Core::Gui::ModelEventType_enum event) override;

protected:
    Core::Gui::Label lblTitle;
    // Read through areParameterUpdatesEnabled and set through enableParameterUpdates; it is
    // protected, so element kinds can test it directly while painting or handling model events.
    bool parameterUpdatesEnabled;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif

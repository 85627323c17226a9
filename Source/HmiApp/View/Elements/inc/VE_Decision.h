/*
 * Declares the decision element: DecisionButton pointers kept in buttonList and laid out under the
 * title, with selectedIndex naming the button the wheel has reached. Because the element holds its
 * buttons as raw pointers, copying is deleted, so two elements never share the same buttons.
 */
#ifndef VE_DECISION_H
#define VE_DECISION_H

#include "Rect.h"
#include "VE_EditorElement.h"
#include "VW_DecisionButton.h"

#include <cstdint>
#include <vector>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// A column of buttons under the title; the wheel moves between them.
class Decision : public EditorElement
{
public:
    // Pixels left between neighbouring buttons when they are stacked.
    static constexpr int16_t buttonSpacing = 4;
    static const Core::Entities::Rect buttonRectangle;

    Decision(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);
    ~Decision() override;

    Decision(const Decision&) = delete;
    Decision& operator=(const Decision&) = delete;

    void setSelected(bool selected) override;
    int16_t getPreferredHeightForWidth(int16_t width) override;
    void resizeEvent() override;
    void modelEvent(Core::Gui::ModelEventType_enum type) override;
    void userEvent(Core::Application::Event& event) override;
    void setModel(EditorElementModel* model) override;
    Model::Widget::InfoBoxModel* getElementInfoBoxModel() override;
    Service::ResourceHandling::UidlAction* getElementUidlAction() override;

    int16_t getSelectedIndex() const { return selectedIndex; }
    const std::vector<Widget::DecisionButton*>& getButtons() const { return buttonList; }

private:
    // Filled by createAndLayoutButtons and emptied by deleteButtons; getButtons exposes the
    // pointers but not their ownership.
    std::vector<Widget::DecisionButton*> buttonList;
    int16_t selectedIndex;

    void createAndLayoutButtons();
    void deleteButtons();
    void setInitialButtonSelection();
    void scrollUp();
    void scrollDown();
    Widget::DecisionButton* selectedButton() const;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif

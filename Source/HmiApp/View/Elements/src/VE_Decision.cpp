/*
 * Shows one button per visible item of a decision model, stacked under the element's title. The
 * widgets are rebuilt from the models on each model change and on each layout event, and
 * selectedIndex is the only link between them. Wheel keys move that index, and the element's
 * selected state is passed to whichever button it points at. The info box and action also come
 * from the selected button, falling back to the element's own. setModel builds the buttons before
 * choosing a selection, because the choice reads the list of buttons.
 */
#include "VE_Decision.h"

#include "CO_Event.h"
#include "ME_DecisionModel.h"

#include <new>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

using Core::Application::Event;
using Core::Entities::Rect;
using Model::Element::DecisionModel;
using Model::Widget::ButtonModel;
using Widget::DecisionButton;

// Each button's height, and the button width used while the element itself still has no width.
const Rect Decision::buttonRectangle(0, 0, 214, 51);

namespace {
// Returns the model only when it reports the decision type, so the static_cast never reinterprets
// another kind of model; null or any other type gives null.
DecisionModel* decisionOf(EditorElement::EditorElementModel* model)
{
    return model != nullptr && model->getType() == EditorElement::EditorElementModel::TypeDecision
        ? static_cast<DecisionModel*>(model)
        : nullptr;
}
} // namespace

// A selectedIndex of -1 means no button is selected.
Decision::Decision(const Rect& rect, Core::Gui::AbstractWidget* parent)
    : EditorElement(rect, parent), buttonList(), selectedIndex(-1)
{}

Decision::~Decision()
{
    // The buttons are allocated by this element in createAndLayoutButtons and are released here.
    deleteButtons();
}

void Decision::setModel(EditorElementModel* model)
{
    EditorElement::setModel(model);
    // The order matters: setInitialButtonSelection works on the list that this call fills.
    createAndLayoutButtons();
    setInitialButtonSelection();
}

void Decision::deleteButtons()
{
    for (DecisionButton* button : buttonList) {
        delete button;
    }
    buttonList.clear();
}

// The models stay; their buttons are made again, so that a button shown or hidden by its
// activation takes or gives up its place.
void Decision::createAndLayoutButtons()
{
    deleteButtons();
    DecisionModel* model = decisionOf(getModel());
    if (model != nullptr) {
        // Buttons start below the title, or at 0 when there is no model title.
        int16_t y = getPaintYTitleOffset();
        // Once laid out, new buttons take the element's width at once.
        const int16_t width = getWidth() > 0 ? getWidth() : buttonRectangle.width();
        for (ButtonModel* buttonModel : model->getItemList()) {
            // A hidden item gets no widget, so it takes no place in the list or in the layout.
            if (!buttonModel->isActivationStateVisible()) {
                continue;
            }
            DecisionButton* button =
                new (std::nothrow) DecisionButton(Rect(0, y, width, buttonRectangle.height()), this);
            // If allocation fails, layout stops there and the list keeps the buttons made so far.
            if (button == nullptr) {
                break;
            }
            button->setModel(buttonModel);
            button->setVisible(true);
            buttonList.push_back(button);
            // Each button is placed below the previous one plus buttonSpacing; for example, with a
            // title offset T the first button sits at T and the second at T + 51 + spacing.
            y = static_cast<int16_t>(y + button->getHeight() + buttonSpacing);
        }
    }
    // The kept index may point past a shorter list.
    if (selectedIndex >= static_cast<int16_t>(buttonList.size())) {
        selectedIndex = -1;
        setInitialButtonSelection();
    }
}

// Selects the first button whose model asks for initial focus, otherwise the first button; an
// empty list gives -1.
void Decision::setInitialButtonSelection()
{
    if (buttonList.empty()) {
        selectedIndex = -1;
        return;
    }
    selectedIndex = 0;
    for (size_t i = 0; i < buttonList.size(); ++i) {
        if (buttonList[i]->getModel()->hasIntialFocus()) {
            selectedIndex = static_cast<int16_t>(i);
            return;
        }
    }
}

DecisionButton* Decision::selectedButton() const
{
    // Covers both -1 and an index left past a list that has become shorter.
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= buttonList.size()) {
        return nullptr;
    }
    return buttonList[static_cast<size_t>(selectedIndex)];
}

void Decision::setSelected(bool selected)
{
    AbstractWidget::setSelected(selected);
    // The first time the element is selected, the button that should start with focus is chosen.
    if (selectedIndex == -1) {
        setInitialButtonSelection();
    }
    if (DecisionButton* button = selectedButton()) {
        button->setSelected(selected);
    }
}

// Works from the models rather than the widgets, so it holds before any button exists; the width
// argument is ignored. For example, a title offset T with 3 visible items gives T + 3*51 +
// 2*spacing.
int16_t Decision::getPreferredHeightForWidth(int16_t)
{
    DecisionModel* model = decisionOf(getModel());
    if (model == nullptr) {
        return 0;
    }
    int visible = 0;
    for (ButtonModel* button : model->getItemList()) {
        if (button->isActivationStateVisible()) {
            ++visible;
        }
    }
    const int offset = getPaintYTitleOffset();
    if (visible == 0) {
        // Without buttons the title keeps its place, less the spacing no button follows.
        return static_cast<int16_t>(offset > buttonSpacing ? offset - buttonSpacing : 0);
    }
    return static_cast<int16_t>(offset + visible * buttonRectangle.height() + (visible - 1) * buttonSpacing);
}

void Decision::resizeEvent()
{
    // Children take the element's width and keep their own heights.
    for (AbstractWidget* child = getFirstChild(); child != nullptr; child = getNextChild(child)) {
        child->resize(getWidth(), child->getHeight());
    }
}

void Decision::modelEvent(Core::Gui::ModelEventType_enum type)
{
    if (type == Core::Gui::LayoutEvent) {
        // The rebuilt buttons then receive the element's current selected state through
        // setSelected.
        createAndLayoutButtons();
        setSelected(isSelected());
        return;
    }
    EditorElement::modelEvent(type);
}

void Decision::userEvent(Event& event)
{
    if (event.getType() == Event::KeyReleaseEvent) {
        switch (event.keyEventData.keyType) {
        case Event::KeyEventData::WheelLeft:
            // Both wheel keys are accepted even when the selection is already at an end, so the
            // screen never sees them.
            event.accept();
            scrollUp();
            break;
        case Event::KeyEventData::WheelRight:
            event.accept();
            scrollDown();
            break;
        case Event::KeyEventData::Enter:
            // A disabled button can be selected to read its info text, but confirms nothing:
            // the key stays here, so the screen neither saves, moves on nor runs an action.
            if (DecisionButton* button = selectedButton()) {
                if (button->getModel() != nullptr && !button->getModel()->isActivationStateEnabled()) {
                    event.accept();
                }
            }
            break;
        default:
            break;
        }
    }
    // Accepted keys repaint the element; every other event goes to the base widget.
    if (event.isAccepted()) {
        update();
    } else {
        AbstractWidget::userEvent(event);
    }
}

void Decision::scrollUp()
{
    // Returns at the first button, and also when nothing is selected (-1).
    if (getModel() == nullptr || selectedIndex < 1 || selectedButton() == nullptr) {
        return;
    }
    selectedButton()->setSelected(false);
    --selectedIndex;
    selectedButton()->setSelected(true);
}

void Decision::scrollDown()
{
    // With an empty list last is -1, so the guard always returns; with -1 selected and buttons
    // present, the first button becomes selected.
    const int16_t last = static_cast<int16_t>(buttonList.size()) - 1;
    if (getModel() == nullptr || selectedIndex >= last) {
        return;
    }
    if (DecisionButton* button = selectedButton()) {
        button->setSelected(false);
    }
    ++selectedIndex;
    selectedButton()->setSelected(true);
}

Model::Widget::InfoBoxModel* Decision::getElementInfoBoxModel()
{
    // The selected button's info box is used unless it reports an error, and the element's own
    // info box otherwise.
    if (DecisionButton* button = selectedButton()) {
        Model::Widget::InfoBoxModel* info = button->getModel()->getInfoBoxModel();
        if (!info->hasError()) {
            return info;
        }
    }
    return EditorElement::getElementInfoBoxModel();
}

Service::ResourceHandling::UidlAction* Decision::getElementUidlAction()
{
    // The selected button's action is used only when it is valid.
    if (DecisionButton* button = selectedButton()) {
        Service::ResourceHandling::UidlAction* action = button->getModel()->getUidlAction();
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

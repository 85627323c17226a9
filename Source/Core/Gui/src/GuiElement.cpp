/*
 * Stores a parent widget pointer and a state, starting with no parent and Enabled; a copy takes
 * both, so it shares the source's parent.
 */
#include "GuiElement.h"

namespace Hmi {
namespace Core {
namespace Gui {

GuiElement::GuiElement() : parent(nullptr), state(Enabled) {}

GuiElement::GuiElement(const GuiElement& other) : parent(other.parent), state(other.state) {}

GuiElement::~GuiElement() = default;

void GuiElement::setParent(AbstractWidget* widget)
{
    parent = widget;
}

void GuiElement::setState(GuiState_enum newState)
{
    state = newState;
}

GuiState GuiElement::getState() const
{
    return state;
}

AbstractWidget* GuiElement::getParent() const
{
    return parent;
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

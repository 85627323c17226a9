#ifndef GUI_ELEMENT_H
#define GUI_ELEMENT_H

#include "GuiNamespace.h"
#include "Rect.h"
#include "Size.h"

namespace Hmi {
namespace Core {
namespace Gui {

class AbstractWidget;

// A rectangle of drawing without a window of its own: its parent widget paints it from
// inside its own paint handler, in the parent window's coordinates.
class GuiElement
{
public:
    GuiElement();
    GuiElement(const GuiElement& other);
    virtual ~GuiElement();

    virtual void setParent(AbstractWidget* widget);
    virtual void setRect(const Entities::Rect& rect) = 0;
    virtual void setState(GuiState_enum newState);
    virtual GuiState getState() const;
    // What the returned size means is stated by each element.
    virtual Entities::Size paint() = 0;

    AbstractWidget* getParent() const;

protected:
    AbstractWidget* parent;
    GuiState state;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

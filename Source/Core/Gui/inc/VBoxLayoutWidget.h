#ifndef VBOX_LAYOUT_WIDGET_H
#define VBOX_LAYOUT_WIDGET_H

// Stacks its children from top to bottom: each gets the available width (or keeps its
// size) and its preferred height; the height left over goes to the expanding children.
// Listed children belong to the box and are deleted with it.

#include "LayoutWidget.h"

#include <list>

namespace Hmi {
namespace Core {
namespace Gui {

class VBoxLayoutWidget : public LayoutWidget
{
public:
    VBoxLayoutWidget(const Entities::Rect& rect, AbstractWidget* parent);
    ~VBoxLayoutWidget() override;

    // Passes the value on to the children; the box's own bit stays, so its effective
    // state keeps following its ancestors.
    void setEnabled(bool enabled) override;

    void resizeToParentEvent(AbstractWidget* child) override;
    void showToParentEvent(AbstractWidget* child) override;
    void hideToParentEvent(AbstractWidget* child) override;
    void deleteToParentEvent(AbstractWidget* child) override;
    void sizePolicyToParentEvent(AbstractWidget* child) override;

    int16_t getCount() const override;
    int16_t addChild(AbstractWidget* child) override;
    AbstractWidget* takeChildAt(int16_t index) override;
    AbstractWidget* getChildAt(int16_t index) override;
    int16_t getIndexOf(AbstractWidget* child) override;
    void layoutElements() override;

private:
    using WidgetList = std::list<AbstractWidget*>;

    // The list's end for an index outside 0 .. count - 1.
    WidgetList::iterator getWidgetListIteratorToIndex(int16_t index);
    bool isListed(AbstractWidget* child);
    void setWidgetGeometry();
    void setWidgetPositions();

    WidgetList widgetList;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

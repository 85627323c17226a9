/*
 * LayoutWidget is a container that arranges its children, paints nothing itself and fills its
 * background automatically. Changes to spacing, alignment or margins relayout at once, but only
 * while the widget is visible, has children and has layout enabled. Removed children go back to
 * the layout's own parent, so a layout must have a parent before children are taken out of it.
 */
#include "LayoutWidget.h"

#include <cassert>

namespace Hmi {
namespace Core {
namespace Gui {

LayoutWidget::LayoutWidget(const Entities::Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), layoutEnabled(true), spacing(DefaultSpacing), margins(),
      alignment(AlignLeft | AlignTop), bkColorOverloaded(false), bkColor(0)
{
    setIsLayoutManager(true);
    enableAutofillBackground();
}

void LayoutWidget::update()
{
    // Here update only relayouts; the base's update is not called.
    updateLayoutOnDemand();
}

void LayoutWidget::setVisible(bool visible)
{
    AbstractWidget::setVisible(visible);
    // Visibility is pushed to every child, so the children show and hide with the layout.
    for (int16_t i = 0; i < getCount(); ++i) {
        AbstractWidget* wid = getChildAt(i);
        assert(wid);
        wid->setVisible(visible);
    }
}

void LayoutWidget::paintEvent(LCD_RECT*) {}

void LayoutWidget::handBackToParent(AbstractWidget* child)
{
    AbstractWidget* layoutParent = getParent();
    assert(layoutParent != nullptr);
    child->setParent(layoutParent);
}

void LayoutWidget::removeChild(AbstractWidget* child)
{
    const int16_t index = getIndexOf(child);
    if (index >= 0) {
        handBackToParent(takeChildAt(index));
    }
}

void LayoutWidget::removeAllChilds()
{
    // Takes the first child until takeChildAt returns null for an empty list.
    while (AbstractWidget* child = takeChildAt(0)) {
        handBackToParent(child);
    }
}

void LayoutWidget::deleteAllChilds()
{
    while (AbstractWidget* child = takeChildAt(0)) {
        delete child;
    }
}

void LayoutWidget::setSpacing(int16_t newSpacing)
{
    spacing = newSpacing;
    updateLayoutOnDemand();
}

void LayoutWidget::setAlignment(const Alignment_enum& newAlignment)
{
    alignment = newAlignment;
    updateLayoutOnDemand();
}

void LayoutWidget::setContentMargins(const Entities::Margins& newMargins)
{
    margins = newMargins;
    updateLayoutOnDemand();
}

void LayoutWidget::setLayoutEnabled(bool enabled)
{
    // Turning layout back on does not relayout by itself; the next change or update does.
    layoutEnabled = enabled;
}

bool LayoutWidget::isLayoutEnabled() const
{
    return layoutEnabled;
}

bool LayoutWidget::isEmpty() const
{
    return getCount() == 0;
}

void LayoutWidget::updateLayoutOnDemand()
{
    if (isVisible() && !isEmpty() && layoutEnabled) {
        layoutElements();
    }
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

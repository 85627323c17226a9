/*
 * Stacks the listed child widgets top to bottom inside the margins, in list order. addChild
 * reparents and appends a child, and the children's resize, show, hide, size-policy and delete
 * notices call updateLayoutOnDemand, but only for children that are listed. layoutElements runs
 * two passes in a fixed order: setWidgetGeometry sizes every child and hands out spare height,
 * then setWidgetPositions places the visible ones using those sizes. Hidden children are still
 * sized but take no room and are skipped when placing.
 */
#include "VBoxLayoutWidget.h"

#include "LogManager.h"

#include <algorithm>
#include <cassert>

namespace Hmi {
namespace Core {
namespace Gui {

VBoxLayoutWidget::VBoxLayoutWidget(const Entities::Rect& rect, AbstractWidget* parent) : LayoutWidget(rect, parent)
{
    setVisible(true);
}

VBoxLayoutWidget::~VBoxLayoutWidget()
{
    // Each child leaves the list before it goes, so its deletion notice finds nothing to do.
    deleteAllChilds();
}

void VBoxLayoutWidget::setEnabled(bool enabled)
{
    // The new state is passed on to every listed child only when it differs from what isEnabled()
    // reports.
    if (isEnabled() != enabled) {
        for (AbstractWidget* child : widgetList) {
            child->setEnabled(enabled);
        }
    }
}

// ---- Child notifications ----

bool VBoxLayoutWidget::isListed(AbstractWidget* child)
{
    return std::find(widgetList.begin(), widgetList.end(), child) != widgetList.end();
}

void VBoxLayoutWidget::resizeToParentEvent(AbstractWidget* child)
{
    assert(child != NULL);
    // A hidden child takes no room, so its resize cannot move the others and needs no layout.
    if (isListed(child) && child->isVisible()) {
        updateLayoutOnDemand();
    }
}

void VBoxLayoutWidget::showToParentEvent(AbstractWidget* child)
{
    assert(child != NULL);
    // Showing or hiding a child changes which children take room, so the stack is always redone.
    if (isListed(child)) {
        updateLayoutOnDemand();
    }
}

void VBoxLayoutWidget::hideToParentEvent(AbstractWidget* child)
{
    assert(child != NULL);
    if (isListed(child)) {
        updateLayoutOnDemand();
    }
}

void VBoxLayoutWidget::sizePolicyToParentEvent(AbstractWidget* child)
{
    assert(child != NULL);
    if (isListed(child)) {
        updateLayoutOnDemand();
    }
}

void VBoxLayoutWidget::deleteToParentEvent(AbstractWidget* child)
{
    assert(child != NULL);
    if (isListed(child)) {
        // The child leaves the list before the layout runs, so the layout never sizes or moves a
        // widget that is being deleted.
        widgetList.remove(child);
        updateLayoutOnDemand();
    }
}

// ---- The list ----

int16_t VBoxLayoutWidget::getCount() const
{
    return static_cast<int16_t>(widgetList.size());
}

int16_t VBoxLayoutWidget::addChild(AbstractWidget* child)
{
    assert(child != NULL);
    child->setParent(this);
    widgetList.push_back(child);
    if (isVisible()) {
        updateLayoutOnDemand();
    }
    // The new child is at the back, so its index is the count minus one, e.g. 2 after the third
    // add.
    return static_cast<int16_t>(getCount() - 1);
}

VBoxLayoutWidget::WidgetList::iterator VBoxLayoutWidget::getWidgetListIteratorToIndex(int16_t index)
{
    // Out-of-range indexes, negative ones included, give end() so that callers can test for it.
    if (index < 0 || index >= getCount()) {
        return widgetList.end();
    }
    return std::next(widgetList.begin(), index);
}

AbstractWidget* VBoxLayoutWidget::takeChildAt(int16_t index)
{
    const auto it = getWidgetListIteratorToIndex(index);
    if (it == widgetList.end()) {
        return nullptr;
    }
    AbstractWidget* child = *it;
    // Only unlinks the child from the list; no layout is requested here.
    widgetList.erase(it);
    return child;
}

AbstractWidget* VBoxLayoutWidget::getChildAt(int16_t index)
{
    const auto it = getWidgetListIteratorToIndex(index);
    return it != widgetList.end() ? *it : nullptr;
}

int16_t VBoxLayoutWidget::getIndexOf(AbstractWidget* child)
{
    const auto it = std::find(widgetList.begin(), widgetList.end(), child);
    // -1 when the child is not listed; the distance is linear on the list.
    return it != widgetList.end() ? static_cast<int16_t>(std::distance(widgetList.begin(), it)) : -1;
}

// ---- Layout ----

void VBoxLayoutWidget::layoutElements()
{
    // Off while laying out: the children's resize notices must not start a nested layout.
    const bool wasEnabled = layoutEnabled;
    layoutEnabled = false;
    setWidgetGeometry();
    setWidgetPositions();
    layoutEnabled = wasEnabled;
}

void VBoxLayoutWidget::setWidgetGeometry()
{
    // The room inside the margins, e.g. width 200 with margins 10 and 10 gives 180.
    const int16_t availableWidth = static_cast<int16_t>(getWidth() - margins.getLeft() - margins.getRight());
    const int16_t availableHeight = static_cast<int16_t>(getHeight() - margins.getTop() - margins.getBottom());
    int16_t used = 0;
    int16_t expanding = 0;

    for (AbstractWidget* child : widgetList) {
        int16_t h = -1;
        int16_t w = -1;
        // A child whose policy is not fixed gets the full available width and the height it
        // prefers for it; a negative preference keeps its current height. Fixed children keep both
        // sizes.
        if (child->getSizePolicy() != FixedSize) {
            h = child->getPreferredHeightForWidth(availableWidth);
            w = availableWidth;
        }
        if (h < 0) {
            h = child->getHeight();
        }
        if (w < 0) {
            w = child->getWidth();
        }
        if (w > availableWidth) {
            HMI_LOG(LOG_LEVEL_WARNING, "Editor width bigger than available layout width");
            HMI_LOG(LOG_LEVEL_SIMBRA, "Editor width bigger than available layout width");
        }
        child->resize(w, h);
        if (child->isVisible()) {
            // Each visible child adds its height plus one gap, so one gap too many is counted and
            // taken off below.
            used = static_cast<int16_t>(used + spacing + h);
            if (child->getSizePolicy() == ExpandingSize) {
                ++expanding;
            }
        }
    }
    // E.g. three visible 40 px children with spacing 5: 3 × 45 − 5 = 130. With no visible child,
    // used becomes −spacing.
    used = static_cast<int16_t>(used - spacing);

    if (expanding > 0 && used < availableHeight) {
        // Integer division: 150 available, 130 used and 3 expanding children give 6 px each, and
        // the last 2 px stay unused.
        const int16_t growth = static_cast<int16_t>((availableHeight - used) / expanding);
        for (AbstractWidget* child : widgetList) {
            if (child->isVisible() && child->getSizePolicy() == ExpandingSize) {
                child->resize(child->getWidth(), child->getHeight() + growth);
            }
        }
    } else if (used > availableHeight) {
        HMI_LOG(LOG_LEVEL_WARNING, "Editor paints outside of layout area");
        HMI_LOG(LOG_LEVEL_SIMBRA, "Editor paints outside of layout area");
    }
}

void VBoxLayoutWidget::setWidgetPositions()
{
    const int16_t boxWidth = getWidth();
    const int16_t availableWidth = static_cast<int16_t>(boxWidth - margins.getLeft() - margins.getRight());
    // Only visible children move y on, so hidden ones leave no gap.
    int16_t y = margins.getTop();

    for (AbstractWidget* child : widgetList) {
        if (!child->isVisible()) {
            continue;
        }
        const int16_t cw = child->getWidth();
        const int16_t ch = child->getHeight();
        int16_t x = 0;
        // A child that is too wide keeps x = 0 and is logged.
        if (cw > availableWidth) {
            HMI_LOG(LOG_LEVEL_ERROR, "Layout area width to small for widget");
            HMI_LOG(LOG_LEVEL_SIMBRA, "Layout area width to small for widget");
        } else if ((alignment & AlignLeft) != 0) {
            x = margins.getLeft();
        } else if ((alignment & AlignRight) != 0) {
            x = static_cast<int16_t>(boxWidth - margins.getRight() - cw);
        } else {
            // Neither edge named: centred in the available width.
            x = static_cast<int16_t>(margins.getLeft() + (availableWidth - cw) / 2);
        }
        child->move(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        y = static_cast<int16_t>(y + ch + spacing);
    }
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

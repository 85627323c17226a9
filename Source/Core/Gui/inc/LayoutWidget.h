#ifndef LAYOUT_WIDGET_H
#define LAYOUT_WIDGET_H

// The base of the widgets that place other widgets. A layout lays itself out again
// whenever it is visible, not empty and enabled for layouting; its children report
// their changes through the child notifications of the widget base.

#include "AbstractWidget.h"
#include "GuiNamespace.h"
#include "Margins.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class LayoutWidget : public AbstractWidget
{
public:
    static constexpr int16_t DefaultSpacing = 8;

    LayoutWidget(const Entities::Rect& rect, AbstractWidget* parent);

    // Re-runs the layout only; the window is not invalidated.
    void update() override;
    // Shows or hides the children with the layout.
    void setVisible(bool visible) override;
    // The background comes from the autofill when a background colour is set.
    void paintEvent(LCD_RECT* rect) override;

    virtual int16_t getCount() const = 0;
    virtual int16_t addChild(AbstractWidget* child) = 0;
    virtual AbstractWidget* takeChildAt(int16_t index) = 0;
    virtual AbstractWidget* getChildAt(int16_t index) = 0;
    virtual int16_t getIndexOf(AbstractWidget* child) = 0;
    virtual void layoutElements() = 0;

    // Both hand the children back to the layout's own parent without deleting them;
    // the layout must have a parent widget.
    void removeChild(AbstractWidget* child);
    void removeAllChilds();
    void deleteAllChilds();

    void setSpacing(int16_t newSpacing);
    void setAlignment(const Alignment_enum& newAlignment);
    void setContentMargins(const Entities::Margins& newMargins);
    void setLayoutEnabled(bool enabled);
    bool isLayoutEnabled() const;
    bool isEmpty() const;
    void updateLayoutOnDemand();

protected:
    bool layoutEnabled;
    int16_t spacing;
    Entities::Margins margins;
    Alignment alignment;
    bool bkColorOverloaded;
    Color bkColor;

private:
    void handBackToParent(AbstractWidget* child);
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

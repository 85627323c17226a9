/*
 * A widget that draws a sub-menu's scroll cues: a thin scroll bar near the right edge, plus up and
 * down arrow images at the top and bottom. The constructor parents both images and the bar to the
 * widget and styles them from the StyleManager singleton. paintEvent always clears its area first,
 * then draws only the cues that the scrollUp and scrollDown flags ask for.
 */
#include "VW_SubMenuScrollHint.h"

#include "GUI.h"
#include "RH_StyleManager.h"

namespace Hmi {
namespace App {
namespace View {
namespace Widget {

using Core::Entities::Point;
using Core::Entities::Rect;
using Service::ResourceHandling::StyleManager;

// The bar starts at x 242, is 2 pixels wide and 206 tall from y 17, so it covers y 17 to 222,
// between the up image at y 0 and the down image at y 229.
const Rect SubMenuScrollHint::scrollBarRect(242, 17, 2, 206);
const Point SubMenuScrollHint::scrollUpHintPosition(113, 0);
const Point SubMenuScrollHint::scrollDownHintPosition(113, 229);

SubMenuScrollHint::SubMenuScrollHint(const Rect& rect, AbstractWidget* parent)
    : AbstractWidget(rect, parent), scrollUp(false), scrollDown(false)
{
    StyleManager& style = StyleManager::getInstance();
    scrollUpImage.setParent(this);
    scrollUpImage.setFilename(style.getImageToDefinition(StyleManager::SubMenuListScrollUpHint));
    scrollUpImage.setPosition(scrollUpHintPosition);
    scrollDownImage.setParent(this);
    scrollDownImage.setFilename(style.getImageToDefinition(StyleManager::SubMenuListScrollDownHint));
    scrollDownImage.setPosition(scrollDownHintPosition);
    scrollBar.setParent(this);
    scrollBar.setRect(scrollBarRect);
    scrollBar.setBarColor(style.getColor(scrollBarColor));
    scrollBar.setStretchFactor(scrollBarStretchFactor);
    enableAutofillBackground();
}

void SubMenuScrollHint::paintEvent(LCD_RECT*)
{
    if (isBackgroundColorSet()) {
        GUI_SetBkColor(getBackgroundColor());
    }
    GUI_Clear();
    // The clear runs before this check, so a disabled hint, or one with neither direction set,
    // leaves only the background.
    if (!isEnabled() || (!scrollUp && !scrollDown)) {
        return;
    }
    scrollBar.paint();
    if (scrollUp) {
        scrollUpImage.paint(scrollUpHintPosition.x(), scrollUpHintPosition.y());
    }
    if (scrollDown) {
        scrollDownImage.paint(scrollDownHintPosition.x(), scrollDownHintPosition.y());
    }
}

} // namespace Widget
} // namespace View
} // namespace App
} // namespace Hmi

/*
 * Sets up an editor screen in the half overlay, with its element layout at x 202, y 56, 199 wide
 * and 202 high, and hides the info pane.
 */
#include "VS_HalfEditorScreen.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

const Core::Entities::Rect HalfEditorScreen::layoutArea(202, 56, 199, 202);

HalfEditorScreen::HalfEditorScreen(Core::Gui::AbstractWidget* parent)
    : EditorScreen(HalfOverlay, layoutArea, maxNumberOfElements, parent)
{
    setInfoPaneVisible(false);
    setVisible(true);
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#include "VS_FullEditorScreen.h"

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

const Core::Entities::Rect FullEditorScreen::layoutArea(27, 56, 217, 202);

FullEditorScreen::FullEditorScreen(Core::Gui::AbstractWidget* parent)
    : EditorScreen(FullOverlay, layoutArea, maxNumberOfElements, parent)
{
    setVisible(true);
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

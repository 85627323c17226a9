#ifndef VE_EXTERNAL_CONTROL_HINT_H
#define VE_EXTERNAL_CONTROL_HINT_H

#include "DynamicText.h"
#include "GUI.h"
#include "Label.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// The mark of a home element whose set point comes from outside: a frame along the
// element's own edges and the hint text in a box at its bottom right corner. Drawn in the
// element's own coordinates, so it stays on the element wherever the layout places it.
struct ExternalControlHint
{
    static constexpr int16_t externalControlhintFrameWidth = 3;
    static constexpr int16_t externalControlhintTextRectHeight = 17;
    static constexpr int16_t externalControlhintTextPadding = 4;

    static void paint(Core::Gui::Label& label, Core::Gui::DynamicText* hint, int16_t width, int16_t height,
                      GUI_COLOR frameColor, GUI_COLOR textColor);
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif

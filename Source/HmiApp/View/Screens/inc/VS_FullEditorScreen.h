/*
 * Declares the full-size editor: an EditorScreen with its own static layoutArea and room for three
 * elements, the upper end of the base class's one-to-three range.
 */
#ifndef VS_FULL_EDITOR_SCREEN_H
#define VS_FULL_EDITOR_SCREEN_H

#include "VS_EditorScreen.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

class FullEditorScreen : public EditorScreen
{
public:
    static const Core::Entities::Rect layoutArea;
    static constexpr uint16_t maxNumberOfElements = 3;

    explicit FullEditorScreen(Core::Gui::AbstractWidget* parent);
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

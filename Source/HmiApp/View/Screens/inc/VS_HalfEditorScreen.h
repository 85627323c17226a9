#ifndef VS_HALF_EDITOR_SCREEN_H
#define VS_HALF_EDITOR_SCREEN_H

#include "VS_EditorScreen.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

class HalfEditorScreen : public EditorScreen
{
public:
    static const Core::Entities::Rect layoutArea;
    static constexpr uint16_t maxNumberOfElements = 2;

    explicit HalfEditorScreen(Core::Gui::AbstractWidget* parent);

    // The half editor shows no info pane.
    Model::Widget::InfoBoxModel* getInfoBoxModel() override { return nullptr; }
    Model::Widget::ContextModel* getContextHintModel() override { return nullptr; }
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

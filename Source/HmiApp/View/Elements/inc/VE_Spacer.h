#ifndef VE_SPACER_H
#define VE_SPACER_H

#include "VE_EditorElement.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// Empty space in an editor's layout: fixed at spacing × spacing, or expanding over the
// layout's width and its spare height.
class Spacer : public EditorElement
{
public:
    Spacer(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    int16_t getPreferredHeightForWidth(int16_t width) override;
    int16_t getPreferredWidthForHeight(int16_t height) override;
    void paintEvent(LCD_RECT*) override {}
    void userEvent(Core::Application::Event& event) override;
    void setModel(EditorElementModel* model) override;

private:
    int16_t getSpacing() const;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif

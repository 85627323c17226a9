#ifndef VE_SHOW_IMAGE_H
#define VE_SHOW_IMAGE_H

#include "Image.h"
#include "VE_EditorElement.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Element {

// A picture of the package centred in the element.
class ShowImage : public EditorElement
{
public:
    ShowImage(const Core::Entities::Rect& rect, Core::Gui::AbstractWidget* parent);

    int16_t getPreferredHeightForWidth(int16_t width) override;
    void paintEvent(LCD_RECT* rect) override;
    void setModel(EditorElementModel* model) override;

    Core::Gui::Image getImage() const { return image; }

protected:
    Core::Gui::Image image;
};

} // namespace Element
} // namespace View
} // namespace App
} // namespace Hmi

#endif

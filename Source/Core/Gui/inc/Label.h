#ifndef LABEL_H
#define LABEL_H

#include "Rect.h"
#include "Size.h"
#include "TextElement.h"
#include "TextureEngineData.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class DynamicText;

// One formatted text in a rectangle of its parent widget, cut with "..." by default;
// a change of its dynamic content repaints the parent at once.
class Label : public TextElement
{
public:
    explicit Label(AbstractWidget* parent);
    Label(const Entities::Rect& rect, AbstractWidget* parent);

    void setTransparentBackground(bool transparent);
    void setLineOption(const TextureEngineData::LineOption& option);
    Entities::Size simulateTextSize(const char* text);
    Entities::Size simulateTextSize(DynamicText* text);
    Entities::Size simulateTextHeight(uint16_t width, const char* text);
    void textureDynamicContentChanged() override;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

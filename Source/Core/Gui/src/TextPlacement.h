#ifndef TEXT_PLACEMENT_H
#define TEXT_PLACEMENT_H

#include "Rect.h"
#include "TextureEngine.h"
#include "TextureEngineData.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

// Where the text elements draw their text: inside the margin, with the whole text block
// moved down by AlignHCenter (centred) or AlignBottom when it fits.
inline Entities::Rect placeText(TextureEngine& engine, TextureEngineData& textData, const Entities::Rect& rect,
                                uint16_t margin)
{
    Entities::Rect placed = rect;
    if (margin != 0) {
        placed.setX(static_cast<int16_t>(placed.x() + margin));
        placed.setY(static_cast<int16_t>(placed.y() + margin));
        placed.setWidth(static_cast<int16_t>(placed.width() - 2 * margin));
        placed.setHeight(static_cast<int16_t>(placed.height() - 2 * margin));
    }
    const Alignment_enum alignment = textData.getAlignment();
    if ((alignment & (AlignHCenter | AlignBottom)) == 0) {
        return placed;
    }
    TextureEngineData measured(textData);
    measured.setRect(placed);
    engine.setData(&measured);
    const int textHeight = engine.simulateTextHeight(static_cast<unsigned short>(placed.width())).height();
    const int height = placed.height();
    if (textHeight <= height) {
        const int shift = (alignment & AlignHCenter) != 0 ? (height - textHeight) / 2 : height - textHeight;
        placed.setTop(static_cast<int16_t>(placed.top() + shift));
    }
    return placed;
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

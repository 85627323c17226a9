#include "TextureEngineData.h"

namespace Hmi {
namespace Core {
namespace Gui {

void TextureEngineData::setFont(const unsigned short& number, const Font::FontManager::FontStyle& style)
{
    defaultFormat.fontNumber = static_cast<int16_t>(number);
    defaultFormat.style = style;
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

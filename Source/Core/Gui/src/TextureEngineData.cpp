/*
 * Holds the text, default format and dynamic content handler that a text element gives the engine.
 * Binding links both ways: the data keeps the handler, and the handler keeps an observer.
 */
#include "TextureEngineData.h"

#include "DynamicText.h"
#include "ITextureDynamicContentHandler.h"

namespace Hmi {
namespace Core {
namespace Gui {

void TextureEngineData::setFont(const unsigned short& number, const Font::FontManager::FontStyle& style)
{
    defaultFormat.fontNumber = static_cast<int16_t>(number);
    defaultFormat.style = style;
}

void TextureEngineData::dropDynamicContentHandler()
{
    // The field is cleared before the handler is told, so nothing reached from setObserver finds
    // this handler still bound.
    ITextureDynamicContentHandler* handler = dynamicHandler;
    if (handler != nullptr) {
        dynamicHandler = nullptr;
        handler->setObserver(nullptr);
    }
}

void TextureEngineData::forgetDynamicContentHandler(const ITextureDynamicContentHandler* handler)
{
    // Only the matching handler is forgotten, so a notice from an older handler leaves a newer
    // binding alone.
    if (dynamicHandler == handler) {
        dynamicHandler = nullptr;
    }
}

bool TextureEngineData::bindDynamicText(DynamicText* dynamicText, TextureDynamicContentObserver* observer)
{
    dropDynamicContentHandler();
    // Cleared before the null check, so a null DynamicText leaves no text and no handler.
    text = nullptr;
    if (dynamicText == nullptr) {
        return false;
    }
    text = dynamicText->getText();
    dynamicHandler = dynamicText->getDynamicContentHandler();
    if (dynamicHandler != nullptr) {
        dynamicHandler->setObserver(observer);
    }
    return dynamicHandler != nullptr;
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

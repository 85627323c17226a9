/*
 * Fills a DynamicText from UIDL: the translated string under textKey becomes its text, and when
 * argumentKey is present, a UidlDynamicTextHandler built from that position is attached to supply
 * the argument values.
 */
#include "RH_UidlDynamicTextFactory.h"

#include "RH_UidlDynamicTextHandler.h"

#include <memory>
#include <string>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

bool UidlDynamicTextFactory::getDynamicText(UidlReader& reader, UIDL::UIDLKey_enum textKey,
                                            UIDL::UIDLKey_enum argumentKey, Core::Gui::DynamicText& text)
{
    std::string translated;
    if (!reader.getTranslatedString(textKey, translated)) {
        return false;
    }
    text.setText(translated);
    // The handler result is ignored: a text without arguments, or with arguments that fail to
    // parse, still counts as found.
    getDynamicHandler(reader, argumentKey, text);
    return true;
}

bool UidlDynamicTextFactory::getDynamicHandler(UidlReader& reader, UIDL::UIDLKey_enum argumentKey,
                                               Core::Gui::DynamicText& text)
{
    size_t position = 0;
    if (!reader.getMapValuePosition(static_cast<uint32_t>(argumentKey), position)) {
        return false;
    }
    // The unique_ptr deletes the handler when collectData fails; on success, ownership passes to
    // the text.
    std::unique_ptr<UidlDynamicTextHandler> handler(new UidlDynamicTextHandler(reader));
    if (!handler->collectData(static_cast<uint32_t>(position))) {
        return false;
    }
    text.setDynamicContentHandler(handler.release());
    return true;
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

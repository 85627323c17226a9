#ifndef RH_UIDL_DYNAMIC_TEXT_FACTORY_H
#define RH_UIDL_DYNAMIC_TEXT_FACTORY_H

#include "DynamicText.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// Fills texts of the map at the reader's cursor, with the handler of their live
// arguments. The cursor is kept.
class UidlDynamicTextFactory
{
public:
    // True when the text was found and translated; the arguments do not change that.
    static bool getDynamicText(UidlReader& reader, UIDL::UIDLKey_enum textKey, UIDL::UIDLKey_enum argumentKey,
                               Core::Gui::DynamicText& text);
    // True when a valid handler now belongs to the text.
    static bool getDynamicHandler(UidlReader& reader, UIDL::UIDLKey_enum argumentKey, Core::Gui::DynamicText& text);
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif

#include "MW_ContextModel.h"

#include "DA_CursorKeeper.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Widget {

using Service::ResourceHandling::UidlReader;

ContextModel::ContextModel() : text(), contextHintStr(), uidlMenuListPosition(0) {}

bool ContextModel::collectUidlContextData(UidlReader& reader)
{
    const Core::Data::CursorKeeper keeper(reader);
    bool found = false;
    const uint32_t contextPosition = reader.getSubMapPosition(static_cast<uint32_t>(UIDL::KeyContext));
    if (contextPosition != 0 && reader.enterMap(contextPosition)) {
        // Cut rather than refused: a long hint still says what the key offers.
        found = reader.getTranslatedString(UIDL::KeyTName, contextHintStr, sizeof(contextHintStr), true);
        uidlMenuListPosition = reader.getSubArrayPosition(static_cast<uint32_t>(UIDL::KeyMenu));
    }
    return found;
}

void ContextModel::disableContextContent()
{
    text.setText("");
    contextHintStr[0] = '\0';
    uidlMenuListPosition = 0;
}

} // namespace Widget
} // namespace Model
} // namespace App
} // namespace Hmi

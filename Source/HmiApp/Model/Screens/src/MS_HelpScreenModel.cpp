#include "MS_HelpScreenModel.h"

#include "DA_CursorKeeper.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

char HelpScreenModel::textPageBuffer[HelpScreenModel::textPageBufferSize] = {};

// A text that does not fit whole is refused rather than cut: the screen would end
// mid-sentence.
HelpScreenModel::HelpScreenModel(uint32_t screenId) : AbstractScreenModel(screenId)
{
    textPageBuffer[0] = '\0';
    if (hasError()) {
        return;
    }
    Service::ResourceHandling::UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    if (!reader.getTranslatedString(UIDL::KeyTInfo, textPageBuffer, textPageBufferSize, false)) {
        setError(HMI_MODEL_HELP_TEXT_TO_LONG);
    }
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

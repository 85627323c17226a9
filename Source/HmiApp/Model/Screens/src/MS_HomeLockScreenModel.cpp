#include "MS_HomeLockScreenModel.h"

#include "DA_CursorKeeper.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

HomeLockScreenModel::HomeLockScreenModel(const uint32_t& screenId) : EditorScreenModel(screenId), imageFilename()
{
    if (hasError()) {
        return;
    }
    Service::ResourceHandling::UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    // A name longer than the buffer is refused by the reader as a missing one.
    if (!reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyIcon), imageFilename, sizeof(imageFilename))) {
        imageFilename[0] = '\0';
        setError(HMI_MODEL_INVALID);
    }
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

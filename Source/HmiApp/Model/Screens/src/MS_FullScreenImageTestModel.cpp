#include "MS_FullScreenImageTestModel.h"

#include "DA_CursorKeeper.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Service::ResourceHandling::UidlReader;

// A missing title does not matter once the image name is there.
FullScreenImageTestModel::FullScreenImageTestModel(uint32_t screenId) : AbstractScreenModel(screenId), imageName()
{
    UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    if (reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyImage), imageName, sizeof(imageName))) {
        clearError();
    } else {
        imageName[0] = '\0';
    }
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

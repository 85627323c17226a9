#include "MS_PictureScreenModel.h"

#include "DA_CursorKeeper.h"
#include "LogManager.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Service::ResourceHandling::UidlReader;

PictureScreenModel::PictureScreenModel(uint32_t screenId) : AbstractScreenModel(screenId), imagePaths()
{
    if (hasError()) {
        return;
    }
    if (!addImages()) {
        HMI_LOG(LOG_LEVEL_WARNING, "No images found for class PictureScreenModel");
    }
}

// The first item that is no string of the allowed length ends the list; the names read
// before it stay.
bool PictureScreenModel::addImages()
{
    UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    const Core::Data::MsgPackReader::PositionList positions =
        reader.getSubArrayInfo(static_cast<uint32_t>(UIDL::KeyItems));
    bool lastRead = false;
    for (const auto position : positions) {
        char name[maxImagePathSize];
        lastRead = reader.readStringValueOnPosition(position, name, sizeof(name));
        if (!lastRead) {
            break;
        }
        imagePaths.emplace_back(name);
    }
    return lastRead;
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

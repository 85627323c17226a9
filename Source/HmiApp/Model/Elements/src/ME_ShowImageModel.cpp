/*
 * Reads an image element's file name and size policy from its UIDL map when it is built; the same
 * class serves plain and home images. A missing or too long name leaves the file name empty, and
 * the size policy stays fixed unless the map names the expanding one.
 */
#include "ME_ShowImageModel.h"

#include "LogManager.h"
#include "UidlKeys.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Service::ResourceHandling::UidlReader;

ShowImageModel::ShowImageModel(const uint32_t& uidlPosition, AbstractModel* parent)
    : ShowImageModel(uidlPosition, TypeImage, parent)
{}

ShowImageModel::ShowImageModel(const uint32_t& uidlPosition, ElementType_enum type, AbstractModel* parent)
    : EditorElementModel(uidlPosition, type, parent), imageFilename{}, sizePolicy(Core::Gui::FixedSize)
{
    // assert only checks in builds without NDEBUG; other builds accept any type here.
    assert((type == TypeImage || type == TypeHomeImage) && "an image model of another kind");
    readImageEntry(uidlPosition);
}

void ShowImageModel::readImageEntry(const uint32_t& uidlPosition)
{
    if (hasError()) {
        return;
    }
    UidlReader& reader = getUidlReader();
    if (!reader.enterMap(uidlPosition)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    // A name that does not fit leaves the element without a picture.
    if (!reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyIcon), imageFilename, sizeof(imageFilename))) {
        imageFilename[0] = '\0';
    }
    // The last byte is forced to zero so the name is terminated whatever the reader left in the
    // buffer.
    imageFilename[sizeof(imageFilename) - 1] = '\0';
    char policy[sizePolicyBufferSize] = {};
    // Any policy text other than the exact expanding value, or none, keeps FixedSize.
    if (reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeySizePolicy), policy, sizeof(policy)) &&
        std::strcmp(policy, UidlReader::valueSizePolicyExpanding) == 0) {
        sizePolicy = Core::Gui::ExpandingSize;
    }
}

void ShowImageModel::refreshParameter()
{
    HMI_LOG(LOG_LEVEL_WARNING, "ShowImageModel does not implement parameter refresh!");
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

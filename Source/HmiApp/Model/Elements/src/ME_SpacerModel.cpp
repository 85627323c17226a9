/*
 * Reads a spacer element's spacing and size policy from its UIDL map; a missing spacing value
 * leaves the model with an error. The policy is expanding only when the map names the expanding
 * value exactly, otherwise it stays fixed.
 */
#include "ME_SpacerModel.h"

#include "UidlKeys.h"

#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Service::ResourceHandling::UidlReader;

SpacerModel::SpacerModel(const uint32_t& uidlPosition, Widget::AbstractModel* parent)
    : EditorElementModel(uidlPosition, TypeSpacer, parent), spacing(0), sizePolicy(Core::Gui::FixedSize)
{
    if (hasError()) {
        return;
    }
    UidlReader& reader = getUidlReader();
    if (!reader.enterMap(uidlPosition)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    unsigned int value = 0;
    // The spacing is required; on failure spacing stays 0 and the policy is not read.
    if (!reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyValue), value)) {
        setError(HMI_MODEL_SPACER_EDITELEMENT_MISSING_SPACE);
        return;
    }
    spacing = value;
    char policy[sizePolicyBufferSize] = {};
    if (reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeySizePolicy), policy, sizeof(policy)) &&
        std::strcmp(policy, UidlReader::valueSizePolicyExpanding) == 0) {
        sizePolicy = Core::Gui::ExpandingSize;
    }
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

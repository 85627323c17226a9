/*
 * Shows a numeric parameter's current value as a whole percentage of its min–max range, with an
 * inverted mode that counts from the other end. The constructor reads the element's UIDL map for
 * the mode string and the dynamic text, then enables polling every 500 ms so the bar follows the
 * parameter. getProgress chooses double arithmetic for float values and 64-bit integer arithmetic
 * for signed or unsigned ones, and both go through percentOf.
 */
#include "ME_ProgressBarElementModel.h"

#include "LogManager.h"
#include "RH_UidlDynamicTextFactory.h"
#include "UidlKeys.h"

#include <cmath>
#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Core::Container::DataContainer;

namespace {
const char* const invertedModeText = "inverted";

// The steps of the percentage, for integer and floating values alike.
template <typename Number> uint32_t percentOf(Number current, Number min, Number max)
{
    // An empty range reads as full rather than dividing by zero.
    if (min == max) {
        return ProgressBarElementModel::MaxPercent;
    }
    if (current <= min) {
        return ProgressBarElementModel::MinPercent;
    }
    if (current < max) {
        // current is above min here, so the numerator is positive and integer truncation matches
        // floor. For example, current 25, min 0, max 200 gives floor(2500 / 200) = 12.
        return static_cast<uint32_t>(std::floor((current - min) * 100 / (max - min)));
    }
    return ProgressBarElementModel::MaxPercent;
}

// Integers widened so that a range of the whole 32-bit width neither overflows nor
// changes its sign.
int64_t wide(const DataContainer& value)
{
    // The wide type keeps max - min and (current - min) * 100 in range for any pair of 32-bit
    // values.
    return value.isSignedInteger() ? static_cast<int64_t>(value.nativeInt()) : static_cast<int64_t>(value.nativeUInt());
}
} // namespace

ProgressBarElementModel::ProgressBarElementModel(const uint32_t& uidlPosition, AbstractModel* parent)
    : EditorElementModel(uidlPosition, TypeProgressBar, parent), invertedMode(false), dynamicText()
{
    readEntry(uidlPosition);
}

void ProgressBarElementModel::readEntry(const uint32_t& uidlPosition)
{
    // An error already set by the base constructor skips all reading.
    if (hasError()) {
        return;
    }
    Service::ResourceHandling::UidlReader& reader = getUidlReader();
    if (!reader.enterMap(uidlPosition)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    // The zeroed buffer keeps the mode at normal when the key is missing or unreadable; only an
    // exact match with "inverted" turns inversion on.
    char mode[modeBufferSize] = {};
    if (reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyMode), mode, sizeof(mode)) &&
        std::strcmp(mode, invertedModeText) == 0) {
        invertedMode = true;
    }
    Service::ResourceHandling::UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyTText, UIDL::KeyTTextActiveText,
                                                                      dynamicText);
    // Polling is enabled even when the map contained no mode or text.
    setPollingEnabled(Service::ParameterService::ParameterPoller::PollingTime500MS);
}

void ProgressBarElementModel::refreshParameter()
{
    HMI_LOG(LOG_LEVEL_WARNING, "ProgressBarElementModel does not implement parameter refresh!");
}

// Without a valid parameter of a number type there is no progress to show: 0, never
// inverted.
uint32_t ProgressBarElementModel::getProgress() const
{
    if (!parameter.isValid()) {
        return MinPercent;
    }
    const DataContainer current = parameter.getValue();
    const DataContainer min = parameter.getMinValue();
    const DataContainer max = parameter.getMaxValue();
    uint32_t percent = MinPercent;
    // The type of the current value decides the arithmetic; min and max are read the same way.
    if (current.getType() == DataContainer::Float) {
        percent = percentOf<double>(current.nativeFloat(), min.nativeFloat(), max.nativeFloat());
    } else if (current.isSignedInteger() || current.isUnsignedInteger()) {
        percent = percentOf<int64_t>(wide(current), wide(min), wide(max));
    } else {
        return MinPercent;
    }
    // Inverted shows the remainder, MaxPercent - percent, so a value at min shows as full.
    return invertedMode ? MaxPercent - percent : percent;
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

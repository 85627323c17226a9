/*
 * Implements a parameter with display metadata. Static limits and step sizes are stored as raw
 * uint32 and turned back into DataContainers of the parameter's own data type. An optional dynamic
 * min/max provider replaces the static limits and can be clamped by them; overriding either limit
 * drops the provider. Post-decimal places are fixed or adapt to the current value. Pre-decimal
 * width comes from the wider of min and max, with a minus sign counted as one place.
 */
#include "PS_ExtendedParameter.h"

#include "CO_FloatUtility.h"
#include "PS_ParameterService.h"

#include <cmath>
#include <cstdlib>

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Container::DataContainer;
using Core::Container::FloatUtility;

namespace {
constexpr float floatTolerance = 1.1920929e-7f;
constexpr uint8_t maxPredecimalDigits = 10;

// Counts decimal digits, with 0 giving 1 and the result capped at maxPredecimalDigits. For example
// 12345 gives 5, and 10^12 stops at 10.
uint8_t digitsOf(uint64_t magnitude)
{
    uint8_t digits = 1;
    while (magnitude >= 10 && digits < maxPredecimalDigits) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}
} // namespace

const float ExtendedParameter::decimalsLimit3 = 0.1f;
const float ExtendedParameter::decimalsLimit2 = 1.0f;
const float ExtendedParameter::decimalsLimit1 = 10.0f;
const float ExtendedParameter::decimalsLimitNeg2 = -0.1f;
const float ExtendedParameter::decimalsLimitNeg1 = -1.0f;
const float ExtendedParameter::decimalsLimitNeg0 = -10.0f;

ExtendedParameter::ExtendedParameter()
    : Parameter(ExtendedParamterInstance), unitIdent(Core::Localization::UndefinedUnitIdent),
      unitClass(Core::Localization::UndefinedUnitClass), rawMaxValue(0xFFFFFFFFu), rawMinValue(0), rawStepSize(1),
      rawLargeStepSize(1), flagAdaptiveStepping(false), preDecimalPlaces(0),
      postDecimalPlaces(postDecimalPlacesDefault), limitMin(false), limitMax(false)
{}

ExtendedParameter::~ExtendedParameter() = default;

bool ExtendedParameter::isPending() const
{
    return flagCurrentValuePending || (dynamicMinMaxProvider && dynamicMinMaxProvider->isPending());
}

DataContainer ExtendedParameter::fromRaw(uint32_t raw) const
{
    // Text parameters have no numeric raw form, so each raw value becomes an empty String
    // container.
    if (isText()) {
        return DataContainer(DataContainer::String);
    }
    return DataContainer(getDataType(), raw);
}

void ExtendedParameter::setStepSize(const DataContainer& step)
{
    // A String step is ignored and the previous step stays in place.
    if (step.getType() != DataContainer::String) {
        rawStepSize = step.getRawData();
    }
}

void ExtendedParameter::setLargeStepSize(const DataContainer& step)
{
    if (step.getType() != DataContainer::String) {
        rawLargeStepSize = step.getRawData();
    }
}

DataContainer ExtendedParameter::getStepSize() const
{
    return fromRaw(rawStepSize);
}

DataContainer ExtendedParameter::getStepSizeLarge() const
{
    return fromRaw(rawLargeStepSize);
}

uint8_t ExtendedParameter::getPostDecimalPlaces() const
{
    if (flagAdaptiveStepping) {
        return getAdaptivePostDecimalPlaces(dataContainer.asFloat());
    }
    return postDecimalPlaces;
}

// The bands are checked from most negative upward, with tolerance at the borders. -20 gives 0, -5
// gives 1, -0.5 gives 2, -0.05 and 0.05 give 3, 0.5 gives 2, 5 gives 1, and 10 or more gives 0.
uint8_t ExtendedParameter::getAdaptivePostDecimalPlaces(float v)
{
    if (FloatUtility::isLessOrEqualThan(v, decimalsLimitNeg0, floatTolerance)) {
        return 0;
    }
    if (FloatUtility::isLessOrEqualThan(v, decimalsLimitNeg1, floatTolerance)) {
        return 1;
    }
    if (FloatUtility::isLessOrEqualThan(v, decimalsLimitNeg2, floatTolerance)) {
        return 2;
    }
    if (FloatUtility::isLessThan(v, decimalsLimit3, floatTolerance)) {
        return 3;
    }
    if (FloatUtility::isLessThan(v, decimalsLimit2, floatTolerance)) {
        return 2;
    }
    if (FloatUtility::isLessThan(v, decimalsLimit1, floatTolerance)) {
        return 1;
    }
    return 0;
}

DataContainer ExtendedParameter::getMaxValue() const
{
    if (isText()) {
        return fromRaw(0);
    }
    // A dynamic maximum wins over the static one. With limitMax set, the smaller of the two is
    // used: dynamic 150 and static 100 give 100.
    if (dynamicMinMaxProvider && dynamicMinMaxProvider->hasDynamicMaxValue()) {
        const DataContainer d = fromRaw(dynamicMinMaxProvider->getDynamicMaxRawValue());
        if (limitMax) {
            const DataContainer s = fromRaw(rawMaxValue);
            return d > s ? s : d;
        }
        return d;
    }
    return fromRaw(rawMaxValue);
}

DataContainer ExtendedParameter::getMinValue() const
{
    if (isText()) {
        return fromRaw(0);
    }
    if (dynamicMinMaxProvider && dynamicMinMaxProvider->hasDynamicMinValue()) {
        const DataContainer d = fromRaw(dynamicMinMaxProvider->getDynamicMinRawValue());
        // Mirrors getMaxValue: with limitMin set, the larger of the dynamic and static minimum is
        // used.
        if (limitMin) {
            const DataContainer s = fromRaw(rawMinValue);
            return d < s ? s : d;
        }
        return d;
    }
    return fromRaw(rawMinValue);
}

bool ExtendedParameter::overrideLimit(const DataContainer& value, uint32_t& limit)
{
    // The provider is released before the checks, so even a rejected override drops the dynamic
    // limits. The value must match the data type exactly and must not be an array, and text
    // parameters always refuse.
    releaseProvider();
    if (value.getType() != getDataType() || value.isDataArray() || isText()) {
        return false;
    }
    limit = value.getRawData();
    return true;
}

bool ExtendedParameter::overrideMinValue(const DataContainer& value)
{
    return overrideLimit(value, rawMinValue);
}

bool ExtendedParameter::overrideMaxValue(const DataContainer& value)
{
    return overrideLimit(value, rawMaxValue);
}

bool ExtendedParameter::releaseProvider()
{
    const bool had = dynamicMinMaxProvider != nullptr;
    dynamicMinMaxProvider.reset();
    return had;
}

uint8_t ExtendedParameter::countPredecimalPlaces(const DataContainer& value)
{
    // A minus sign adds one place. For example -3.7 truncates to 3, giving 1 digit plus 1 = 2;
    // -0.5 also gives 2; -120 gives 4; unsigned 0 gives 1. Floats at or above 1e10 in magnitude
    // cap at 10 digits before the sign is added, and types not listed count 0.
    switch (value.getType()) {
    case DataContainer::Float: {
        const float v = value.nativeFloat();
        const double magnitude = std::fabs(std::trunc(static_cast<double>(v)));
        const uint8_t digits = magnitude < 1e10 ? digitsOf(static_cast<uint64_t>(magnitude)) : maxPredecimalDigits;
        return static_cast<uint8_t>(digits + (v < 0.0f ? 1 : 0));
    }
    case DataContainer::Int32:
    case DataContainer::Int16:
    case DataContainer::Int8: {
        const int64_t v = value.nativeInt();
        return static_cast<uint8_t>(digitsOf(static_cast<uint64_t>(std::llabs(v))) + (v < 0 ? 1 : 0));
    }
    case DataContainer::UInt32:
    case DataContainer::UInt16:
    case DataContainer::UInt8:
        return digitsOf(value.nativeUInt());
    case DataContainer::Bool:
        return 1;
    default:
        return 0;
    }
}

void ExtendedParameter::setPredecimalPlaces()
{
    const uint8_t maxPlaces = countPredecimalPlaces(getMaxValue());
    const uint8_t minPlaces = countPredecimalPlaces(getMinValue());
    preDecimalPlaces = maxPlaces > minPlaces ? maxPlaces : minPlaces;
}

// Only ever widens. If the current width is 3 and the values are 99 and -1234, the needed width is
// 5, so it is stored and true is returned.
bool ExtendedParameter::updatePredecimalPlaces(const DataContainer& a, const DataContainer& b)
{
    const uint8_t countA = countPredecimalPlaces(a);
    const uint8_t countB = countPredecimalPlaces(b);
    const uint8_t needed = countA > countB ? countA : countB;
    if (preDecimalPlaces >= needed) {
        return false;
    }
    preDecimalPlaces = needed;
    return true;
}

bool ExtendedParameter::refreshBlocking()
{
    // Both refreshes run before the results are combined, so the limit provider is refreshed even
    // when the own read fails.
    const bool own = ParameterService::getInstance().requestParameterBlocking(*this, true);
    const bool limits = dynamicMinMaxProvider ? dynamicMinMaxProvider->refreshBlocking() : true;
    return own && limits;
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

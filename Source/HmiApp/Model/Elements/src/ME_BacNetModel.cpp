/*
 * Edits an unsigned parameter digit by digit in a decimal, hexadecimal or separated format. The
 * constructor reads the format name from the UIDL, sets the digit count and puts the cursor
 * `position` at it, and registers for every answer. The digit helpers work with steps of base to
 * the power of the position. Increase and decrease change the digit at `position`, and each change
 * is saved at once through `setAndSave`. In decimal, decreasing a zero digit enters a "space" mode
 * that shows the higher digits shifted down and keeps the full value in `decimalSpaceValue`. The
 * first matching answer is kept as the restore point that `restoreLastConfirmed` writes back.
 */
#include "ME_BacNetModel.h"

#include "LogManager.h"
#include "UidlKeys.h"

#include <cstring>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Core::Container::DataContainer;
using Service::ParameterService::ParameterRegistry;

namespace {
struct FormatRow
{
    const char* name;
    BacNetModel::BacNetFormat format;
};
// `readFormat` compares against these names with `strcmp`, so a match must be exact and is
// case-sensitive.
const FormatRow formatRows[] = {{"decimal", BacNetModel::Decimal},
                                {"hexadecimal", BacNetModel::Hexadecimal},
                                {"separated", BacNetModel::Separated}};
} // namespace

BacNetModel::BacNetModel(const uint32_t& uidlPosition, AbstractModel* parent)
    : EditorElementModel(uidlPosition, TypeBacNet, parent), parameterRestorepoint(), restorePointSaved(false),
      position(0), numberOfDigits(0), showDecimalSpace(false), decimalSpaceValue(0), format(Unknown)
{
    // An unknown format gives 0 digits, so the cursor starts at position 0.
    readFormat(uidlPosition);
    numberOfDigits = getMaxNumberOfDigits(format);
    position = numberOfDigits;
    if (parameter.isValid()) {
        // Replaces the base's registration: every answer, written values included, once.
        registerParameterConsumer(parameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    }
}

// A format text that names no format counts as a missing one: no digit arithmetic runs
// without a base.
void BacNetModel::readFormat(const uint32_t& uidlPosition)
{
    // After an earlier error the format stays Unknown and no second error is set.
    if (hasError()) {
        return;
    }
    Service::ResourceHandling::UidlReader& reader = getUidlReader();
    char text[formatBufferSize] = {};
    if (reader.enterMap(uidlPosition) &&
        reader.getMapStringValue(static_cast<uint32_t>(UIDL::KeyFormat), text, sizeof(text))) {
        for (const FormatRow& row : formatRows) {
            if (std::strcmp(row.name, text) == 0) {
                format = row.format;
                return;
            }
        }
    }
    // Reached when the map cannot be entered, the key is missing, or the text matches no row.
    setError(HMI_MODEL_BACNET_EDITELEMENT_MISSING_FORMAT);
}

void BacNetModel::refreshParameter()
{
    HMI_LOG(LOG_LEVEL_WARNING, "BacNetModel does not implement parameter refresh!");
}

// ---- Digit arithmetic ----

uint32_t BacNetModel::getBaseNumber() const
{
    // Unknown yields base 0, which `getDigit` and `changeToDigit` check for.
    switch (format) {
    case Decimal:
        return decimalDigitsBase;
    case Hexadecimal:
        return hexadecimalDigitsBase;
    case Separated:
        return separatedDigitsBase;
    default:
        return 0;
    }
}

// The largest digit value, one below the base: for example 9 in decimal.
uint32_t BacNetModel::getMaxDigit(BacNetFormat format)
{
    switch (format) {
    case Decimal:
        return decimalDigitsBase - 1;
    case Hexadecimal:
        return hexadecimalDigitsBase - 1;
    case Separated:
        return separatedDigitsBase - 1;
    default:
        return 0;
    }
}

uint8_t BacNetModel::getMaxNumberOfDigits(BacNetFormat format)
{
    switch (format) {
    case Decimal:
        return numberDecimalDigits;
    case Hexadecimal:
        return numberHexadecimalDigits;
    case Separated:
        return numberSeperatedDigits;
    default:
        return 0;
    }
}

// The byte fields count from the other side: the leftmost box holds the lowest byte.
uint32_t BacNetModel::getStepSize(uint32_t p) const
{
    // For separated, the exponent counts down from the last box: position `numberSeperatedDigits`
    // has step 1 and the position before it has one base.
    uint32_t q = p;
    if (format == Separated) {
        q = p <= numberSeperatedDigits ? numberSeperatedDigits - p : 0;
    }
    const uint32_t base = getBaseNumber();
    uint32_t step = 1;
    // The step is base to the power q; with base 0, q = 0 still gives 1 and any larger q gives 0.
    for (uint32_t i = 0; i < q; ++i) {
        step *= base;
    }
    return step;
}

uint32_t BacNetModel::getDigit(uint32_t v, uint32_t p) const
{
    // The span is computed in 64 bits, so base times step for the top digit does not wrap.
    // Example: decimal v = 1205, p = 2 gives step 100, span 1000, and (1205 % 1000) / 100 = 2.
    const uint64_t step = getStepSize(p);
    const uint64_t span = step * getBaseNumber();
    if (span == 0) {
        return 0;
    }
    return static_cast<uint32_t>((v % span) / step);
}

uint32_t BacNetModel::changeToDigit(uint32_t v, uint32_t d, uint32_t p) const
{
    // Example of the wrap: v = 1205, d = 1, p = 2. The current digit is 2, so (1 - 2) wraps and
    // times 100 is minus 100 modulo 2^32, giving 1105.
    if (getBaseNumber() == 0) {
        return v;
    }
    // Unsigned throughout: a smaller digit wraps the difference, and the sum wraps back.
    return v + (d - getDigit(v, p)) * getStepSize(p);
}

uint32_t BacNetModel::calculateValueWithSpace(uint32_t v, uint32_t p) const
{
    uint32_t result = 0;
    // Shifts the digits above p down by p + 1 places. Decimal v = 1205, p = 1 takes 2 from place 2
    // and 1 from place 3, giving 12.
    for (uint32_t k = 0; p + 1 + k <= getMaxNumberOfDigits(format); ++k) {
        result += getDigit(v, p + 1 + k) * getStepSize(k);
    }
    return result;
}

uint32_t BacNetModel::getMaxStepSize() const
{
    // The most a single digit at the cursor can add: decimal at position 2 gives 9 × 100 = 900.
    return getMaxDigit(format) * getStepSize(position);
}

void BacNetModel::switchShowDecimalSpace()
{
    // Space mode exists only for decimal; in other formats the toggle does nothing.
    if (format == Decimal) {
        showDecimalSpace = !showDecimalSpace;
    }
}

// ---- Editing ----

uint32_t BacNetModel::currentValue() const
{
    return parameter.getValue().nativeUInt();
}

void BacNetModel::setAndSave(uint32_t value)
{
    // Keeps the container's data type and replaces only the number. Then it saves non-direct, so
    // every digit step is stored.
    DataContainer container = parameter.getValue();
    container.setNativeUInt(value);
    setParameterValue(container);
    saveParameter(false);
}

void BacNetModel::increaseCurrentDigit()
{
    const uint32_t v = currentValue();
    uint32_t next = v;
    // In space mode, increase restores the value saved on entering it and leaves the mode, without
    // changing a digit.
    if (showDecimalSpace) {
        next = decimalSpaceValue;
        showDecimalSpace = false;
    } else {
        const uint32_t digit = getDigit(v, position);
        // At the largest digit the value stays, but it is still saved.
        if (digit < getMaxDigit(format)) {
            next = changeToDigit(v, digit + 1, position);
        }
    }
    setAndSave(next);
}

void BacNetModel::decreaseCurrentDigit()
{
    // Decrease is ignored in space mode; only increase leaves it.
    if (showDecimalSpace) {
        return;
    }
    const uint32_t v = currentValue();
    uint32_t next = v;
    const uint32_t digit = getDigit(v, position);
    // A zero digit enters space mode in decimal: v = 1205 at position 1 shows 12 and keeps 1205.
    // In other formats a zero digit stays as it is.
    if (digit == 0) {
        if (format == Decimal) {
            showDecimalSpace = true;
            decimalSpaceValue = v;
            next = calculateValueWithSpace(v, position);
        }
    } else {
        next = changeToDigit(v, digit - 1, position);
    }
    setAndSave(next);
}

bool BacNetModel::isValueInRange() const
{
    const uint32_t v = currentValue();
    // Both bounds are inclusive.
    return v <= parameter.getMaxValue().nativeUInt() && v >= parameter.getMinValue().nativeUInt();
}

void BacNetModel::autoSetToMinMax()
{
    DataContainer value = parameter.getValue();
    // Clamps and refreshes the widget but does not save.
    value.limitContainer(parameter.getMinValue(), parameter.getMaxValue());
    setParameterValue(value);
    parameterDataReceived(parameter);
}

void BacNetModel::restoreLastConfirmed()
{
    // Before the first answer there is nothing to restore.
    if (!restorePointSaved) {
        return;
    }
    // Leaves space mode so the restored value shows whole, then updates the widget and saves.
    showDecimalSpace = false;
    setParameterValue(parameterRestorepoint.getValue());
    parameterDataReceived(parameter);
    saveParameter(false);
}

// ---- Answers ----

void BacNetModel::processData(const Parameter& received)
{
    // Answers for other parameters only refresh the widget.
    if (received.compare(parameter)) {
        // The answer to an immediate element's own write must not write again.
        if (parameter.isPending() || parameter.getValue() != received.getValue()) {
            setParameterValue(received.getValue());
        }
        // Only the first matching answer becomes the restore point.
        if (!restorePointSaved) {
            parameterRestorepoint.setDataType(received.getValue().getType());
            parameterRestorepoint.setValue(received.getValue());
            restorePointSaved = true;
        }
    }
    parameterDataReceived(received);
}

void BacNetModel::dataReceived(const Parameter& received)
{
    // Unlike `EditorElementModel::dataReceived`, every valid settled answer is processed whether
    // or not the element is pending or polling. No layout or update event is sent from here.
    if (!received.isValid() || received.isPending()) {
        return;
    }
    processData(received);
}

void BacNetModel::parameterDataReceived(const Parameter&)
{
    updateWidget();
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

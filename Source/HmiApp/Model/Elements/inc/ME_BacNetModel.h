/*
 * Declares an editor element whose value is edited one digit at a time in the format read from its
 * UIDL entry. Each format has a digit count and a digit base: the count bounds the digit position,
 * the base sets the step between neighbouring positions. The parameter answers arrive through the
 * received-data overrides. A restore point holds the value to bring back when the element is left
 * unconfirmed.
 */
#ifndef ME_BAC_NET_MODEL_H
#define ME_BAC_NET_MODEL_H

#include "ME_EditorElementModel.h"
#include "PS_ExtendedParameter.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// An unsigned 32-bit address edited digit by digit: decimal or hexadecimal digits, or
// three byte fields. Leaving without confirming brings back the last confirmed value.
class BacNetModel : public EditorElementModel
{
public:
    // The number of digits and the digit base follow from this format, through
    // getMaxNumberOfDigits and getMaxDigit.
    enum BacNetFormat
    {
        Unknown = 0,
        Decimal = 1,
        Hexadecimal = 2,
        Separated = 3
    };

    // Six decimal digits reach at most 999999, and five hexadecimal digits reach 16^5 − 1 =
    // 1048575.
    static constexpr uint8_t numberDecimalDigits = 6;
    static constexpr uint8_t numberHexadecimalDigits = 5;
    static constexpr uint8_t numberSeperatedDigits = 2;
    static constexpr uint32_t decimalDigitsBase = 10;
    static constexpr uint32_t hexadecimalDigitsBase = 16;
    static constexpr uint32_t separatedDigitsBase = 256;
    // Longest format text read, with its terminating zero.
    static constexpr size_t formatBufferSize = 50;

    BacNetModel(const uint32_t& uidlPosition, AbstractModel* parent);

    bool isSelectable() const override { return true; }
    void refreshParameter() override;
    void parameterDataReceived(const Parameter& parameter) override;
    void dataReceived(const Parameter& parameter) override;
    void processData(const Parameter& parameter) override;

    // Digit arithmetic on v at digit position p.
    uint32_t getBaseNumber() const;
    static uint32_t getMaxDigit(BacNetFormat format);
    static uint8_t getMaxNumberOfDigits(BacNetFormat format);
    uint32_t getStepSize(uint32_t p) const;
    uint32_t getDigit(uint32_t v, uint32_t p) const;
    uint32_t changeToDigit(uint32_t v, uint32_t d, uint32_t p) const;
    uint32_t calculateValueWithSpace(uint32_t v, uint32_t p) const;
    uint32_t getMaxStepSize() const;
    void switchShowDecimalSpace();

    void increaseCurrentDigit();
    void decreaseCurrentDigit();
    uint32_t getDigitPosition() const { return position; }
    void setDigitPosition(uint32_t p) { position = p; }
    void resetDigitPosition() { position = numberOfDigits; }
    uint8_t getNumberOfDigits() const { return numberOfDigits; }
    bool isShowDecimalSpace() const { return showDecimalSpace; }
    uint32_t getDecimalSpaceValue() const { return decimalSpaceValue; }
    BacNetFormat getFormat() const { return format; }
    bool isValueInRange() const;
    void autoSetToMinMax();
    void restoreLastConfirmed();
    // Drops the saved restore point, so the value now held is the one kept.
    void disableRestore() { restorePointSaved = false; }

private:
    // The last confirmed parameter state; it only counts while restorePointSaved is set.
    Service::ParameterService::ExtendedParameter parameterRestorepoint;
    bool restorePointSaved;
    uint32_t position;
    // The digit count of the current format; resetDigitPosition moves the position to it.
    uint8_t numberOfDigits;
    bool showDecimalSpace;
    uint32_t decimalSpaceValue;
    BacNetFormat format;

    void readFormat(const uint32_t& uidlPosition);
    uint32_t currentValue() const;
    void setAndSave(uint32_t value);
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

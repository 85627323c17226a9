/*
 * Holds one value of a run-time type (float, 8-, 16- or 32-bit signed or unsigned integer, truth
 * value, or heap text of up to maxStringLength bytes) in a 32-bit union word plus a type byte and
 * a text length. The type byte decides how every reader interprets the word. For String the word
 * is a pointer to a terminated copy the container owns, released through dropText in setType, the
 * text setters and the destructor. Conversions, arithmetic, comparisons and step rounding dispatch
 * on the type, and integer inputs are narrowed to the type's width on the raw, assignment and step
 * paths. Mismatched types and zero steps or divisors go to the failure handler, misuse of a String
 * is logged, and streamOut/streamIn write and read a fixed head followed by the text.
 */
#include "CO_DataContainer.h"

#include "FH_FailureHandler.h"
#include "LogManager.h"
#include "RTOS.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Hmi {
namespace Core {
namespace Container {

using Service::FailureHandling::FailureHandler;

namespace {

// Reports a failure id at error level to the failure handler; used for type mismatches,
// non-numeric operands and zero steps or divisors.
void reportError(FailureIdConstants id)
{
    FailureHandler::reportFailure(id, LevelError);
}

// Width and signedness of each integer type: the one rule by which a 32-bit word is
// narrowed to the type, and the type's bounds.
struct IntegerRow
{
    // The DataType_enum value the row describes, kept unsigned so it compares directly with the
    // container's uint8_t type field.
    unsigned type;
    unsigned bits;
    bool isSigned;
};

// Only the six integer types have rows; Float, Bool, String and invalid types find none, which is
// how the rest of the file tells integers apart.
constexpr IntegerRow integerRows[] = {
    {DataContainer::Int32, 32, true},   {DataContainer::Int16, 16, true},   {DataContainer::Int8, 8, true},
    {DataContainer::UInt32, 32, false}, {DataContainer::UInt16, 16, false}, {DataContainer::UInt8, 8, false},
};

// Linear search over the six rows; returns null for any type without a row.
const IntegerRow* integerRow(unsigned type)
{
    for (const IntegerRow& row : integerRows) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

// The word as the type holds it: sign-extended from the type's width for the signed
// types, masked to it for the unsigned ones. A type that is no integer keeps the word.
uint32_t narrow(unsigned type, uint32_t word)
{
    const IntegerRow* row = integerRow(type);
    if (row == nullptr || row->bits >= 32) {
        return word;
    }
    // Example for Int8 and word 0x000000F0: mask 0xFF, sign 0x80, the masked word has the sign bit
    // set, so the result is 0xFFFFFFF0 (-16); for UInt8 it stays 0xF0.
    const uint32_t mask = (1u << row->bits) - 1u;
    const uint32_t sign = 1u << (row->bits - 1u);
    word &= mask;
    return row->isSigned && (word & sign) != 0 ? (word | ~mask) : word;
}

// Float to integer conversions saturate and take NaN as 0: a value from the pump
// or a computation must never reach the undefined conversion of the language.
template <typename Int> Int truncateSaturated(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // The bounds are powers of two, so they are exact in single precision.
    const float upper = -static_cast<float>(std::numeric_limits<Int>::min());
    const float lower = static_cast<float>(std::numeric_limits<Int>::min());
    // Written as a negated < so that +infinity also saturates to the maximum; for int16 the upper
    // bound is 32768.0f, so 40000.0f gives 32767.
    if (!(value < upper)) {
        return std::numeric_limits<Int>::max();
    }
    if (value < lower) {
        return std::numeric_limits<Int>::min();
    }
    // Here lower <= value < upper, so truncation toward zero lands inside the range, e.g. -1.7f
    // gives -1.
    return static_cast<Int>(value);
}

// A float as an integer type holds it: saturated at the bounds of the type the value
// goes through for that type, then narrowed.
uint32_t integerWordOf(unsigned type, float value)
{
    // Example: Int16 with 40000.0f saturates at 32767 through int16_t, and narrowing keeps 0x7FFF.
    // UInt32 takes the default path through int64_t, so -1.0f becomes 0xFFFFFFFF by the modular
    // conversion to uint32_t.
    switch (type) {
    case DataContainer::Int32:
        return static_cast<uint32_t>(truncateSaturated<int32_t>(value));
    case DataContainer::Int16:
    case DataContainer::Int8:
    case DataContainer::UInt8:
        return narrow(type, static_cast<uint32_t>(truncateSaturated<int16_t>(value)));
    case DataContainer::UInt16:
        return narrow(type, static_cast<uint32_t>(truncateSaturated<int32_t>(value)));
    default:
        return static_cast<uint32_t>(truncateSaturated<int64_t>(value));
    }
}

// Clamps a 64-bit arithmetic result into int32, e.g. 2147483648 becomes 2147483647.
int32_t saturate32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// Cuts a text to the 255 bytes a container can hold without splitting a UTF-8
// sequence: the first byte left out must not continue a character.
unsigned int lengthThatFits(const unsigned char* bytes, unsigned int length)
{
    if (length <= DataContainer::maxStringLength) {
        return length;
    }
    // Reached only when length exceeds the maximum, so bytes holds at least maxStringLength + 1
    // bytes and bytes[cut] is readable.
    unsigned int cut = DataContainer::maxStringLength;
    // A byte of the form 10xxxxxx continues a sequence. Stepping back until bytes[cut] starts a
    // character drops the partial character whole: a two-byte character at offsets 254 and 255
    // moves the cut to 254.
    while (cut > 0 && (bytes[cut] & 0xC0u) == 0x80u) {
        --cut;
    }
    HMI_LOG(LOG_LEVEL_WARNING, "DataContainer text of %u bytes cut to %u", length, cut);
    return cut;
}

// Text memory comes from the RTOS heap; each block taken here is given back through releaseText.
char* allocateText(unsigned int size)
{
    return static_cast<char*>(OS_malloc(size));
}

void releaseText(char* text)
{
    OS_free(text);
}

// Declared ahead because floorFloat and ceilFloat call each other for negative values.
float floorFloat(float value, float step);

float ceilFloat(float value, float step)
{
    // Negative values are mirrored: the ceiling of -x is minus the floor of x, and adding +0 turns
    // a -0 result into 0.
    if (value < 0.0f) {
        return -floorFloat(-value, step) + 0.0f;
    }
    // A tenth of the step acts as a tolerance, so a value at most that far above a multiple stays
    // at it. With step 1, 1.05 shifts to 0.95, q is 0, rest 1.05 is positive, and the result is 1.
    // 1.5 shifts to 1.4, q is 1, rest 0.5, and the result is 2.
    const float tenth = step / 10.0f;
    const float shifted = value - tenth;
    // Adding +0 turns the -0 of a truncated small negative quotient into 0.
    float q = std::trunc(shifted / step) + 0.0f;
    const float rest = value - step * q;
    if (rest > 0.0f) {
        q += 1.0f;
    }
    return step * q;
}

float floorFloat(float value, float step)
{
    if (value < 0.0f) {
        return -ceilFloat(-value, step) + 0.0f;
    }
    // The tolerance works upward here: a value within a tenth of the step below a multiple rounds
    // up to it. With step 1, 0.95 shifts to 1.05 and gives 1, while 0.85 gives 0.
    const float tenth = step / 10.0f;
    const float shifted = value + tenth;
    const float q = std::trunc(shifted / step) + 0.0f;
    return step * q;
}

// Declared ahead for the same mutual recursion as the float pair; step is above zero, as
// acceptsStep checks before these run.
int64_t floorSigned(int64_t value, int64_t step);

int64_t ceilSigned(int64_t value, int64_t step)
{
    if (value < 0) {
        return -floorSigned(-value, step);
    }
    // Integer division truncates toward zero, which for a non-negative value is the floor, and a
    // remainder bumps the quotient: 7 with step 3 gives q 2, remainder 1, result 9.
    int64_t q = value / step;
    if (value - step * q > 0) {
        ++q;
    }
    return step * q;
}

int64_t floorSigned(int64_t value, int64_t step)
{
    // Example: -7 with step 3 becomes -ceilSigned(7, 3) = -9.
    if (value < 0) {
        return -ceilSigned(-value, step);
    }
    return (value / step) * step;
}

// A multiple beyond the 32-bit range is replaced by the nearest one inside it.
int32_t multipleInSignedRange(int64_t multiple, int64_t step)
{
    // One step back suffices because the multiple lies less than one step from an int32 value.
    // Ceiling 2147483647 to step 10 gives 2147483650, which becomes 2147483640.
    if (multiple > std::numeric_limits<int32_t>::max()) {
        multiple -= step;
    } else if (multiple < std::numeric_limits<int32_t>::min()) {
        multiple += step;
    }
    return static_cast<int32_t>(multiple);
}

uint32_t ceilUnsigned(uint32_t value, uint32_t step)
{
    // Quotient and product are 64-bit so q * step cannot wrap. 0xFFFFFFFF with step 16 gives
    // 0x100000000, which is pulled back to 0xFFFFFFF0.
    uint64_t q = value / step;
    if (value != q * step) {
        ++q;
    }
    uint64_t multiple = q * step;
    if (multiple > std::numeric_limits<uint32_t>::max()) {
        multiple -= step;
    }
    return static_cast<uint32_t>(multiple);
}

} // namespace

// Every constructor delegates here, so the type is not String and the word is zero before setType
// runs; dropText therefore frees nothing on first use.
DataContainer::DataContainer() : type(InvalidDataType), arraySize(0)
{
    clearValue();
}

// A type outside the enum's range becomes InvalidDataType through setType.
DataContainer::DataContainer(DataType_enum t) : DataContainer()
{
    setType(t);
}

DataContainer::DataContainer(float value) : DataContainer(Float)
{
    data.fValue = value;
}

DataContainer::DataContainer(unsigned char value) : DataContainer(UInt8)
{
    data.uValue = value;
}

DataContainer::DataContainer(unsigned short value) : DataContainer(UInt16)
{
    data.uValue = value;
}

DataContainer::DataContainer(int value) : DataContainer(Int32)
{
    data.iValue = value;
}

// setRawData narrows the word to the type's width, or keeps it as float bits for Float.
DataContainer::DataContainer(DataType_enum t, unsigned int raw) : DataContainer(t)
{
    setRawData(raw);
}

// For any type other than String the bytes are ignored and the value stays zero.
DataContainer::DataContainer(DataType_enum t, const unsigned char* bytes, unsigned int length) : DataContainer(t)
{
    if (t == String) {
        setRawDataArray(bytes, length);
    }
}

// Starting from the default state lets operator= call dropText without reading an uninitialised
// pointer.
DataContainer::DataContainer(const DataContainer& other) : DataContainer()
{
    *this = other;
}

DataContainer& DataContainer::operator=(const DataContainer& other)
{
    if (this == &other) {
        return *this;
    }
    // setType releases this object's old text and zeroes the word before anything is copied.
    setType(other.getType());
    if (type == String) {
        if (other.data.arrayValue != nullptr) {
            // The text goes into a new block so each container owns its own. If allocation fails,
            // or the source String has no text, the copy is an empty String.
            storeText(reinterpret_cast<const unsigned char*>(other.data.arrayValue), other.arraySize);
        }
    } else {
        // For every other type the whole value union is copied bit for bit.
        data = other.data;
    }
    return *this;
}

DataContainer::~DataContainer()
{
    // Releases memory only when the type is String; other types hold none.
    dropText();
}

void DataContainer::clearValue()
{
    // Zeroes the whole union, so bytes a narrower setter leaves unwritten read as zero.
    std::memset(&data, 0, sizeof(data));
}

void DataContainer::dropText()
{
    // Decides by the current type, so callers must run this before changing the type; otherwise
    // the pointer would be read as a number and never freed.
    if (type == String) {
        releaseText(data.arrayValue);
        data.arrayValue = nullptr;
        arraySize = 0;
    }
}

bool DataContainer::storeText(const unsigned char* bytes, unsigned int length)
{
    // The old text is released first, so on allocation failure the container is an empty String
    // rather than holding stale text.
    dropText();
    // One extra byte for the terminator lets asString hand out a C string; the stored length
    // excludes it.
    char* text = allocateText(length + 1);
    if (text == nullptr) {
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer: no memory for a text of %u bytes", length);
        return false;
    }
    std::memcpy(text, bytes, length);
    text[length] = '\0';
    data.arrayValue = text;
    // arraySize is 8 bits wide. Callers pass at most 255 bytes: a lengthThatFits result, another
    // container's arraySize or an 8-bit stream length.
    arraySize = static_cast<uint8_t>(length);
    return true;
}

void DataContainer::setBoolWord(bool value)
{
    // The truth value is kept as the whole word 1 or 0, with all other bits cleared.
    clearValue();
    data.uValue = value ? 1u : 0u;
}

uint8_t DataContainer::firstByte() const
{
    uint8_t byte;
    // Reads the byte at the start of the union, the one setNativeBool writes; Bool values are
    // tested through it.
    std::memcpy(&byte, &data, 1);
    return byte;
}

// The native setters write the value word; on a String that word is the text's
// pointer, and overwriting it would lose or corrupt memory.
bool DataContainer::refusesNativeWrite() const
{
    if (type == String) {
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer: native value written to a String");
        return true;
    }
    return false;
}

void DataContainer::setType(DataType_enum t)
{
    // The text goes before the type changes, because dropText decides by the current type.
    dropText();
    clearValue();
    // Any value at or above MaxIndexDataType is stored as InvalidDataType.
    type = static_cast<uint8_t>(static_cast<unsigned int>(t) < MaxIndexDataType ? t : InvalidDataType);
}

bool DataContainer::isValid() const
{
    return type != InvalidDataType;
}

bool DataContainer::isSignedInteger() const
{
    return type == Int32 || type == Int16 || type == Int8;
}

bool DataContainer::isUnsignedInteger() const
{
    return type == UInt32 || type == UInt16 || type == UInt8;
}

bool DataContainer::isNumeric() const
{
    return type == Float || isSignedInteger() || isUnsignedInteger();
}

bool DataContainer::isDataArray() const
{
    return type == String;
}

unsigned int DataContainer::getValueSize() const
{
    switch (type) {
    case Float:
    case Int32:
    case UInt32:
        return 4;
    case Int16:
    case UInt16:
        return 2;
    case Int8:
    case UInt8:
    case Bool:
        return 1;
    case String:
        // For a String the size is the text length without its terminator.
        return arraySize;
    default:
        return 0;
    }
}

int DataContainer::nativeInt() const
{
    // A String answers zero rather than exposing its pointer's bits as a number.
    return type == String ? 0 : data.iValue;
}

unsigned int DataContainer::nativeUInt() const
{
    return type == String ? 0u : data.uValue;
}

float DataContainer::nativeFloat() const
{
    return type == String ? 0.0f : data.fValue;
}

bool DataContainer::nativeBool() const
{
    return type == String ? false : firstByte() != 0;
}

void DataContainer::setNativeInt(int value)
{
    if (!refusesNativeWrite()) {
        data.iValue = value;
    }
}

void DataContainer::setNativeUInt(unsigned int value)
{
    if (!refusesNativeWrite()) {
        data.uValue = value;
    }
}

void DataContainer::setNativeFloat(float value)
{
    if (!refusesNativeWrite()) {
        data.fValue = value;
    }
}

void DataContainer::setNativeBool(bool value)
{
    if (!refusesNativeWrite()) {
        // Only the first byte is written; the rest of the word keeps what it held.
        const uint8_t byte = value ? 1 : 0;
        std::memcpy(&data, &byte, 1);
    }
}

void DataContainer::setNativeString(const char* text)
{
    // Calls on any other type are ignored.
    if (type != String) {
        return;
    }
    dropText();
    // A null text leaves the String empty, its old text already released.
    if (text == nullptr) {
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Counting stops at maxStringLength + 1, which is enough for lengthThatFits to see that the
    // text is too long without scanning the rest.
    const auto length = static_cast<unsigned int>(strnlen(text, maxStringLength + 1));
    storeText(bytes, lengthThatFits(bytes, length));
}

const char* DataContainer::asString() const
{
    return type == String ? data.arrayValue : nullptr;
}

// Every numeric type keeps its raw value in the whole word.
unsigned int DataContainer::getRawData() const
{
    if (isNumeric()) {
        // Float returns its IEEE bit pattern, and integer words come back as stored; an Int8 of -1
        // set through setRawData reads 0xFFFFFFFF.
        return data.uValue;
    }
    switch (type) {
    case Bool:
        return firstByte() != 0 ? 1u : 0u;
    case String:
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer: a String has no raw value");
        return 0;
    default:
        return 0;
    }
}

void DataContainer::setRawData(unsigned int raw)
{
    if (isNumeric()) {
        // Example: Int8 with raw 0xFF stores 0xFFFFFFFF (-1). Float has no integer row, so the raw
        // word is kept as the float's bits.
        data.uValue = narrow(type, raw);
        return;
    }
    switch (type) {
    case Bool:
        // Only the low eight bits count, so raw 0x100 gives false.
        setBoolWord((raw & 0xFFu) != 0);
        break;
    case String:
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer: a String takes no raw value");
        break;
    default:
        // Types without a value, such as InvalidDataType, keep a zero word.
        clearValue();
        break;
    }
}

const unsigned char* DataContainer::getRawDataArray(unsigned int& length) const
{
    if (type != String || data.arrayValue == nullptr) {
        length = 0;
        return nullptr;
    }
    length = arraySize;
    return reinterpret_cast<const unsigned char*>(data.arrayValue);
}

bool DataContainer::setRawDataArray(const unsigned char* bytes, unsigned int length)
{
    if (type != String) {
        return false;
    }
    dropText();
    // An empty text succeeds even with null bytes and leaves the String empty.
    if (length == 0) {
        return true;
    }
    if (bytes == nullptr) {
        return false;
    }
    return storeText(bytes, lengthThatFits(bytes, length));
}

unsigned int DataContainer::getRaw2FloatValue(float value)
{
    unsigned int raw;
    static_assert(sizeof(raw) == sizeof(value), "a float travels as a 32-bit word");
    // memcpy copies the bits without numeric conversion and without reading the float through an
    // integer pointer; 1.0f gives 0x3F800000.
    std::memcpy(&raw, &value, sizeof(raw));
    return raw;
}

float DataContainer::getFloat2RawValue(unsigned int raw)
{
    float value;
    std::memcpy(&value, &raw, sizeof(value));
    return value;
}

int DataContainer::asInt() const
{
    switch (type) {
    case Float:
        return truncateSaturated<int32_t>(data.fValue);
    case Int32:
    case Int16:
    case Int8:
    case UInt32:
    case UInt16:
    case UInt8:
        // Integer words are read as signed, so UInt32 0xFFFFFFFF gives -1.
        return data.iValue;
    case Bool:
        return firstByte() != 0 ? 1 : 0;
    default:
        return 0;
    }
}

unsigned int DataContainer::asUInt() const
{
    if (type == Float) {
        // Through a signed 64-bit value, so that -1.0 gives 0xFFFFFFFF.
        return static_cast<uint32_t>(truncateSaturated<int64_t>(data.fValue));
    }
    if (integerRow(type) != nullptr) {
        return data.uValue;
    }
    return type == Bool && firstByte() != 0 ? 1u : 0u;
}

float DataContainer::asFloat() const
{
    switch (type) {
    case Float:
        return data.fValue;
    case Int32:
    case Int16:
    case Int8:
        return static_cast<float>(data.iValue);
    case UInt32:
    case UInt16:
    case UInt8:
        // UInt32 values above 2^24 may not be exact in single precision.
        return static_cast<float>(data.uValue);
    case Bool:
        return firstByte() != 0 ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

bool DataContainer::asBool() const
{
    switch (type) {
    case Float:
        // Two comparisons instead of != 0, so NaN gives false, as do both zeros.
        return data.fValue > 0.0f || data.fValue < 0.0f;
    case Int32:
    case Int16:
    case Int8:
    case UInt32:
    case UInt16:
    case UInt8:
        return data.uValue != 0;
    case Bool:
        return firstByte() != 0;
    default:
        return false;
    }
}

DataContainer DataContainer::castTo(DataType_enum targetType) const
{
    // The result is built with the target type, so an out-of-range target yields an invalid
    // container with a zero word.
    DataContainer result(targetType);
    switch (result.type) {
    case Float:
        result.data.fValue = asFloat();
        break;
    case Int32:
    case Int16:
    case Int8:
        result.data.iValue = asInt();
        break;
    case UInt32:
    case UInt16:
    case UInt8:
        result.data.uValue = asUInt();
        break;
    case Bool:
        result.setBoolWord(asBool());
        break;
    case String:
        // Text is copied only from a String source; any other source gives an empty String.
        if (type == String && data.arrayValue != nullptr) {
            result.storeText(reinterpret_cast<const unsigned char*>(data.arrayValue), arraySize);
        }
        break;
    default:
        break;
    }
    return result;
}

DataContainer& DataContainer::operator=(unsigned int value)
{
    // Float converts the number (3u becomes 3.0f), integer types narrow the word, Bool takes any
    // nonzero as true, String keeps its text, and other types are zeroed.
    if (type == Float) {
        data.fValue = static_cast<float>(value);
    } else if (integerRow(type) != nullptr) {
        data.uValue = narrow(type, value);
    } else if (type == Bool) {
        setBoolWord(value != 0);
    } else if (type != String) {
        clearValue();
    }
    return *this;
}

DataContainer& DataContainer::operator=(float value)
{
    if (type == Float) {
        data.fValue = value;
    } else if (integerRow(type) != nullptr) {
        // Example: Int32 given NaN stores 0.
        data.uValue = integerWordOf(type, value);
    } else {
        // A truth value, a text or no type takes the float as the number it truncates to.
        *this = static_cast<unsigned int>(truncateSaturated<int64_t>(value));
    }
    return *this;
}

// A truth value is the number 1 or 0 in every type.
DataContainer& DataContainer::operator=(bool value)
{
    // Going through the unsigned assignment gives a Float 1.0f or 0.0f and an Int8 1 or 0.
    return *this = value ? 1u : 0u;
}

void DataContainer::applyArithmetic(const DataContainer& operand, Operation operation, bool narrowOperand)
{
    // One rule for every type, computed in the type given; false on a division by zero.
    const auto compute = [operation](auto value, auto other, auto& result) {
        switch (operation) {
        case Operation::Add:
            result = value + other;
            break;
        case Operation::Subtract:
            result = value - other;
            break;
        case Operation::Multiply:
            result = value * other;
            break;
        case Operation::Divide:
            if (other == 0) {
                return false;
            }
            result = value / other;
            break;
        }
        return true;
    };

    bool divided = true;
    if (type == Float) {
        // The result starts as the current value, so a refused division writes that value back
        // unchanged. A float divisor of 0.0f or -0.0f is refused too.
        float result = data.fValue;
        divided = compute(data.fValue, operand.asFloat(), result);
        data.fValue = result;
    } else if (isSignedInteger()) {
        int32_t other = operand.asInt();
        // With narrowOperand the operand is first cut to this type's width; for an Int8 target,
        // 300 (0x12C) becomes 0x2C, i.e. 44.
        if (narrowOperand) {
            other = static_cast<int32_t>(narrow(type, static_cast<uint32_t>(other)));
        }
        // Computed wide and saturated: signed 32-bit overflow has no defined result.
        int64_t result = data.iValue;
        // Example: Int32 -2147483648 divided by -1 gives 2147483648 in 64 bits, which saturates to
        // 2147483647.
        divided = compute(static_cast<int64_t>(data.iValue), static_cast<int64_t>(other), result);
        data.iValue = saturate32(result);
    } else if (isUnsignedInteger()) {
        uint32_t other = operand.asUInt();
        if (narrowOperand) {
            other = narrow(type, other);
        }
        uint32_t result = data.uValue;
        // Unsigned arithmetic wraps modulo 2^32, so 0 - 1 gives 0xFFFFFFFF.
        divided = compute(data.uValue, other, result);
        data.uValue = result;
    } else {
        // divided stays true here, so a non-numeric type yields exactly one report.
        reportError(HMI_PARAM_CONTAINER_OPERATION_INVALID_DATATYPES);
    }
    if (!divided) {
        reportError(HMI_PARAM_CONTAINER_OPERATION_ZERO_DEVISION);
    }
}

void DataContainer::addValue(const DataContainer& operand)
{
    applyArithmetic(operand, Operation::Add, true);
}

void DataContainer::substractValue(const DataContainer& operand)
{
    applyArithmetic(operand, Operation::Subtract, true);
}

void DataContainer::multiplyWithValue(const DataContainer& operand)
{
    applyArithmetic(operand, Operation::Multiply, true);
}

void DataContainer::devideByValue(const DataContainer& operand)
{
    applyArithmetic(operand, Operation::Divide, true);
}

DataContainer& DataContainer::operator+=(const DataContainer& operand)
{
    // The operator form needs identical types and, unlike addValue, does not narrow the operand.
    if (operand.type != type) {
        reportError(HMI_PARAM_CONTAINER_OPERATION_DIFFERENT_DATATYPES);
        return *this;
    }
    if (type == Bool) {
        // On Bool, += gives true only when both are true.
        setBoolWord(firstByte() != 0 && operand.firstByte() != 0);
    } else if (type == String) {
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer: += on a String");
    } else if (isNumeric()) {
        applyArithmetic(operand, Operation::Add, false);
    }
    return *this;
}

DataContainer& DataContainer::operator-=(const DataContainer& operand)
{
    if (operand.type != type) {
        reportError(HMI_PARAM_CONTAINER_OPERATION_DIFFERENT_DATATYPES);
        return *this;
    }
    if (type == Bool) {
        // On Bool, -= gives true when either is true.
        setBoolWord(firstByte() != 0 || operand.firstByte() != 0);
    } else if (type == String) {
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer: -= on a String");
    } else if (isNumeric()) {
        applyArithmetic(operand, Operation::Subtract, false);
    }
    return *this;
}

void DataContainer::stepByOne(int delta)
{
    if (type == Float) {
        data.fValue += static_cast<float>(delta);
    } else if (integerRow(type) != nullptr) {
        // The step wraps in 32 bits and is then narrowed. Int8 127 plus 1 gives 0x80,
        // sign-extended to -128; UInt8 255 plus 1 gives 0x100, masked to 0.
        data.uValue = narrow(type, data.uValue + static_cast<uint32_t>(delta));
    } else if (type == Bool) {
        // Bool toggles in both directions; String and invalid types are left unchanged.
        setBoolWord(firstByte() == 0);
    }
}

DataContainer& DataContainer::operator++()
{
    stepByOne(1);
    return *this;
}

DataContainer& DataContainer::operator--()
{
    stepByOne(-1);
    return *this;
}

DataContainer DataContainer::operator++(int)
{
    // The copy is taken before the step so that the old value is returned.
    DataContainer before(*this);
    stepByOne(1);
    return before;
}

DataContainer DataContainer::operator--(int)
{
    DataContainer before(*this);
    stepByOne(-1);
    return before;
}

DataContainer::Order DataContainer::compareSameType(const DataContainer& other) const
{
    // Unordered arises only when none of <, > and == holds, i.e. for a NaN float.
    auto orderOf = [](auto a, auto b) {
        if (a < b) {
            return Order::Less;
        }
        if (b < a) {
            return Order::Greater;
        }
        if (a == b) {
            return Order::Equal;
        }
        return Order::Unordered;
    };
    switch (type) {
    case Float:
        return orderOf(data.fValue, other.data.fValue);
    case Int32:
    case Int16:
    case Int8:
        return orderOf(data.iValue, other.data.iValue);
    case UInt32:
    case UInt16:
    case UInt8:
        return orderOf(data.uValue, other.data.uValue);
    case Bool:
        return orderOf(firstByte() != 0, other.firstByte() != 0);
    case String:
        // A missing text sorts before any present text, and two missing texts compare equal.
        if (data.arrayValue == nullptr || other.data.arrayValue == nullptr) {
            return orderOf(data.arrayValue != nullptr, other.data.arrayValue != nullptr);
        }
        // Only the sign of strcmp's result matters, since it is ordered against 0.
        return orderOf(std::strcmp(data.arrayValue, other.data.arrayValue), 0);
    default:
        return Order::Unordered;
    }
}

bool DataContainer::operator==(const DataContainer& other) const
{
    if (type != other.type) {
        return false;
    }
    switch (type) {
    case Bool:
        return firstByte() == other.firstByte();
    case Float:
    case Int32:
    case Int16:
    case Int8:
    case UInt32:
    case UInt16:
    case UInt8:
    case String:
        // A NaN float compares Unordered and is thus unequal even to itself.
        return compareSameType(other) == Order::Equal;
    default:
        // Nil and invalid values are equal to nothing, themselves included.
        return false;
    }
}

bool DataContainer::operator!=(const DataContainer& other) const
{
    return !(*this == other);
}

bool DataContainer::orderedAs(const DataContainer& other, bool onLess, bool onEqual, bool onGreater) const
{
    if (type != other.type) {
        // Containers of different types are reported and give false for every relational operator.
        reportError(HMI_PARAM_CONTAINER_OPERATION_DIFFERENT_DATATYPES);
        return false;
    }
    switch (compareSameType(other)) {
    case Order::Less:
        return onLess;
    case Order::Equal:
        return onEqual;
    case Order::Greater:
        return onGreater;
    default:
        // Unordered, from NaN or a type without a case, makes every relation false.
        return false;
    }
}

bool DataContainer::operator<(const DataContainer& other) const
{
    return orderedAs(other, true, false, false);
}

bool DataContainer::operator>(const DataContainer& other) const
{
    return orderedAs(other, false, false, true);
}

// Truth values are ordered only by < and >; <= and >= hold for any pair.
bool DataContainer::operator<=(const DataContainer& other) const
{
    return orderedAs(other, true, true, type == Bool);
}

bool DataContainer::operator>=(const DataContainer& other) const
{
    return orderedAs(other, type == Bool, true, true);
}

void DataContainer::limitContainer(const DataContainer& min, const DataContainer& max)
{
    if (!isNumeric()) {
        return;
    }
    // Bounds of another type are ignored, and a matching bound's whole word is copied. If min
    // exceeds max, the max check runs last and wins; a NaN compares Unordered and is kept.
    if (min.type == type && compareSameType(min) == Order::Less) {
        data.uValue = min.data.uValue;
    }
    if (max.type == type && compareSameType(max) == Order::Greater) {
        data.uValue = max.data.uValue;
    }
}

// A refusal is reported: a value that is no number, or a step that is not above zero.
bool DataContainer::acceptsStep(const DataContainer& step) const
{
    if (!isNumeric()) {
        reportError(HMI_PARAM_CONTAINER_OPERATION_INVALID_DATATYPES);
        return false;
    }
    bool valid;
    if (type == Float) {
        // The step may be of another type and is converted through asFloat, asInt or asUInt; a NaN
        // float step fails the test.
        valid = step.asFloat() > 0.0f;
    } else if (isSignedInteger()) {
        valid = step.asInt() > 0;
    } else {
        // An unsigned step cannot be negative, so only zero is refused.
        valid = step.asUInt() != 0;
    }
    if (!valid) {
        reportError(HMI_PARAM_CONTAINER_OPERATION_ZERO_DEVISION);
    }
    return valid;
}

uint32_t DataContainer::roundedToStep(const DataContainer& step, Rounding rounding) const
{
    // Returns the rounded word without storing it, so normalizeToStep can compute both neighbours
    // from the same value.
    if (type == Float) {
        const float s = step.asFloat();
        const float rounded = rounding == Rounding::Floor ? floorFloat(data.fValue, s) : ceilFloat(data.fValue, s);
        return getRaw2FloatValue(rounded);
    }
    if (isSignedInteger()) {
        const int64_t s = step.asInt();
        // Kept in 64 bits so the multiple may pass the int32 range before multipleInSignedRange
        // pulls it back.
        const int64_t multiple = rounding == Rounding::Floor ? floorSigned(data.iValue, s) : ceilSigned(data.iValue, s);
        return static_cast<uint32_t>(multipleInSignedRange(multiple, s));
    }
    const uint32_t s = step.asUInt();
    // The unsigned floor is plain truncating division, e.g. 17 with step 5 gives 15.
    return rounding == Rounding::Floor ? (data.uValue / s) * s : ceilUnsigned(data.uValue, s);
}

void DataContainer::roundToStep(const DataContainer& step, Rounding rounding)
{
    if (!acceptsStep(step)) {
        return;
    }
    data.uValue = roundedToStep(step, rounding);
}

void DataContainer::floorToStep(const DataContainer& step)
{
    roundToStep(step, Rounding::Floor);
}

void DataContainer::ceilToStep(const DataContainer& step)
{
    roundToStep(step, Rounding::Ceil);
}

void DataContainer::normalizeToStep(const DataContainer& step)
{
    if (!acceptsStep(step)) {
        return;
    }
    // Both neighbours come from the unchanged value, and the chosen word is stored once at the
    // end.
    const uint32_t floorWord = roundedToStep(step, Rounding::Floor);
    const uint32_t ceilWord = roundedToStep(step, Rounding::Ceil);
    bool ceilIsNearer;
    if (type == Float) {
        const float value = data.fValue;
        const float toFloor = value - getFloat2RawValue(floorWord);
        const float toCeil = getFloat2RawValue(ceilWord) - value;
        ceilIsNearer = toCeil <= toFloor;
    } else if (isSignedInteger()) {
        const int64_t value = data.iValue;
        const int64_t toFloor = value - static_cast<int32_t>(floorWord);
        const int64_t toCeil = static_cast<int32_t>(ceilWord) - value;
        // A tie goes to the ceiling: Int32 15 with step 10 gives 20, and -15 gives -10.
        ceilIsNearer = toCeil <= toFloor;
    } else {
        // Distances are taken in 64 bits, so a ceiling pulled back below the value gives a
        // negative distance and is chosen instead of wrapping.
        const int64_t value = data.uValue;
        const int64_t toFloor = value - static_cast<int64_t>(floorWord);
        const int64_t toCeil = static_cast<int64_t>(ceilWord) - value;
        ceilIsNearer = toCeil <= toFloor;
    }
    data.uValue = ceilIsNearer ? ceilWord : floorWord;
}

unsigned int DataContainer::getDefaultRawMinValue2Type(DataType_enum t)
{
    if (t == Float) {
        return getRaw2FloatValue(std::numeric_limits<float>::lowest());
    }
    const IntegerRow* row = integerRow(t);
    // Example: Int16 narrows 0x8000 to 0xFFFF8000 (-32768) and Int32 keeps 0x80000000; unsigned
    // types, Bool and others give 0.
    return row != nullptr && row->isSigned ? narrow(t, 1u << (row->bits - 1u)) : 0u;
}

unsigned int DataContainer::getDefaultRawMaxValue2Type(DataType_enum t)
{
    if (t == Float) {
        return getRaw2FloatValue(std::numeric_limits<float>::max());
    }
    if (t == Bool) {
        return 1u;
    }
    const IntegerRow* row = integerRow(t);
    if (row == nullptr) {
        return 0u;
    }
    // The sign bit carries no value, so Int8 gives 127 and Int32 0x7FFFFFFF while UInt32 gives all
    // 32 ones; types without a row, String included, give 0.
    const unsigned valueBits = row->isSigned ? row->bits - 1u : row->bits;
    return valueBits >= 32 ? 0xFFFFFFFFu : (1u << valueBits) - 1u;
}

unsigned int DataContainer::sizeofStreamOut() const
{
    // arraySize is nonzero only for a String holding text, so other types stream just the head.
    return streamHeadSize + arraySize;
}

bool DataContainer::streamOut(unsigned char* buffer, unsigned int bufferSize, unsigned int& written) const
{
    const unsigned int size = sizeofStreamOut();
    if (buffer == nullptr || bufferSize < size) {
        return false;
    }
    // Layout: zero bytes before offset 4, the type at 4, the text length at 5, then the value word
    // at offset 8 or the text right after the head, without its terminator.
    std::memset(buffer, 0, streamHeadSize);
    buffer[4] = type;
    buffer[5] = arraySize;
    if (type == String) {
        if (arraySize > 0) {
            std::memcpy(buffer + streamHeadSize, data.arrayValue, arraySize);
        }
    } else {
        // The word is copied in host byte order.
        std::memcpy(buffer + 8, &data.uValue, sizeof(data.uValue));
    }
    written = size;
    return true;
}

bool DataContainer::streamIn(const unsigned char* image, unsigned int size)
{
    if (image == nullptr || size < streamHeadSize) {
        return false;
    }
    const uint8_t imageType = image[4];
    const uint8_t length = image[5];
    // The image is refused if the type is out of range, the size is not exactly head plus length,
    // or a non-String claims text; the container then stays unchanged.
    if (imageType >= MaxIndexDataType || size != streamHeadSize + length || (length > 0 && imageType != String)) {
        HMI_LOG(LOG_LEVEL_ERROR, "DataContainer: stream image of %u bytes does not match its head (type %u, length %u)",
                size, static_cast<unsigned int>(imageType), static_cast<unsigned int>(length));
        return false;
    }
    // setType releases any old text before the new value is read in.
    setType(static_cast<DataType_enum>(imageType));
    if (type == String) {
        // If allocation fails the container is left an empty String and false is returned.
        return length == 0 || storeText(image + streamHeadSize, length);
    }
    // The word is taken as stored, without narrowing to the type's width.
    std::memcpy(&data.uValue, image + 8, sizeof(data.uValue));
    return true;
}

} // namespace Container
} // namespace Core
} // namespace Hmi

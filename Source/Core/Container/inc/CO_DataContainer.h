#ifndef CO_DATA_CONTAINER_H
#define CO_DATA_CONTAINER_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Container {

// The value of a parameter: one number, truth value or short text that knows its
// own type. Misuse is reported to the failure handler; the value then stays.
class DataContainer
{
public:
    enum DataType_enum
    {
        InvalidDataType = 0,
        Nil = 1,
        Float = 2,
        Int32 = 3,
        Int16 = 4,
        Int8 = 5,
        UInt32 = 6,
        UInt16 = 7,
        UInt8 = 8,
        Bool = 9,
        String = 10,
        MaxIndexDataType = 11
    };

    // The text length lives in one byte.
    static constexpr unsigned int maxStringLength = 255;
    static constexpr unsigned int streamHeadSize = 12;

    DataContainer();
    DataContainer(DataType_enum type);
    DataContainer(float value);
    DataContainer(unsigned char value);
    DataContainer(unsigned short value);
    DataContainer(int value);
    DataContainer(DataType_enum type, unsigned int raw);
    DataContainer(DataType_enum type, const unsigned char* bytes, unsigned int length);
    DataContainer(const DataContainer& other);
    DataContainer& operator=(const DataContainer& other);
    virtual ~DataContainer();

    void setType(DataType_enum type);
    DataType_enum getType() const { return static_cast<DataType_enum>(type); }

    bool isValid() const;
    bool isSignedInteger() const;
    bool isUnsignedInteger() const;
    bool isNumeric() const;
    bool isDataArray() const;
    unsigned int getValueSize() const;

    // The value word as stored, whatever the type.
    int nativeInt() const;
    unsigned int nativeUInt() const;
    float nativeFloat() const;
    bool nativeBool() const;
    void setNativeInt(int value);
    void setNativeUInt(unsigned int value);
    void setNativeFloat(float value);
    void setNativeBool(bool value);
    void setNativeString(const char* text);
    DataContainer& operator=(const char* text)
    {
        setNativeString(text);
        return *this;
    }
    const char* asString() const;

    // The 32-bit form in which values travel and limits and steps are stored.
    unsigned int getRawData() const;
    void setRawData(unsigned int raw);
    const unsigned char* getRawDataArray(unsigned int& length) const;
    bool setRawDataArray(const unsigned char* bytes, unsigned int length);
    static unsigned int getRaw2FloatValue(float value);
    static float getFloat2RawValue(unsigned int raw);

    int asInt() const;
    unsigned int asUInt() const;
    float asFloat() const;
    bool asBool() const;
    DataContainer castTo(DataType_enum targetType) const;

    // Keep the container's type.
    DataContainer& operator=(unsigned int value);
    DataContainer& operator=(float value);
    DataContainer& operator=(bool value);

    // The operand is read in this container's type; results are not wrapped to
    // the type's width.
    void addValue(const DataContainer& operand);
    void substractValue(const DataContainer& operand);
    void multiplyWithValue(const DataContainer& operand);
    void devideByValue(const DataContainer& operand);

    DataContainer& operator+=(const DataContainer& operand);
    DataContainer& operator-=(const DataContainer& operand);

    // These wrap to the type's width.
    DataContainer& operator++();
    DataContainer& operator--();
    DataContainer operator++(int);
    DataContainer operator--(int);

    bool operator==(const DataContainer& other) const;
    bool operator!=(const DataContainer& other) const;
    bool operator<(const DataContainer& other) const;
    bool operator>(const DataContainer& other) const;
    bool operator<=(const DataContainer& other) const;
    bool operator>=(const DataContainer& other) const;

    void limitContainer(const DataContainer& min, const DataContainer& max);

    void floorToStep(const DataContainer& step);
    void ceilToStep(const DataContainer& step);
    void normalizeToStep(const DataContainer& step);

    static unsigned int getDefaultRawMinValue2Type(DataType_enum type);
    static unsigned int getDefaultRawMaxValue2Type(DataType_enum type);

    // Byte image for handing a container through a queue inside the process.
    unsigned int sizeofStreamOut() const;
    bool streamOut(unsigned char* buffer, unsigned int bufferSize, unsigned int& written) const;
    bool streamIn(const unsigned char* data, unsigned int size);

private:
    union Data {
        int32_t iValue;
        uint32_t uValue;
        float fValue;
        bool bValue;
        char* arrayValue;
    };

    enum class Order
    {
        Less,
        Equal,
        Greater,
        Unordered
    };
    enum class Operation
    {
        Add,
        Subtract,
        Multiply,
        Divide
    };
    enum class Rounding
    {
        Floor,
        Ceil
    };

    void clearValue();
    void dropText();
    bool storeText(const unsigned char* bytes, unsigned int length);
    void setBoolWord(bool value);
    uint8_t firstByte() const;
    bool refusesNativeWrite() const;

    void applyArithmetic(const DataContainer& operand, Operation operation, bool narrowOperand);
    void stepByOne(int delta);
    Order compareSameType(const DataContainer& other) const;
    bool orderedAs(const DataContainer& other, bool onLess, bool onEqual, bool onGreater) const;
    bool acceptsStep(const DataContainer& step) const;
    uint32_t roundedToStep(const DataContainer& step, Rounding rounding) const;
    void roundToStep(const DataContainer& step, Rounding rounding);

    uint8_t type;
    uint8_t arraySize;
    Data data;
};

} // namespace Container
} // namespace Core
} // namespace Hmi

#endif

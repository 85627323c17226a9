#ifndef PS_PARAMETER_H
#define PS_PARAMETER_H

#include "CO_DataContainer.h"

#include <cstdint>
#include <memory>

namespace Hmi {
namespace Service {
namespace ParameterService {

// One value of the pump or the display unit as it travels between the service, the
// handlers and the observers. Between threads it travels as its byte stream.
class Parameter
{
public:
    enum ParameterInstanceType_enum : uint8_t
    {
        ParameterInstance = 0,
        ExtendedParamterInstance = 1
    };

    enum ParameterType_enum : uint8_t
    {
        UndefinedParameter = 0,
        LocalParameter = 1,
        CanOpenParameter = 2,
        CfpParameter = 3,
        CfunctParameter = 4,
        CanOpenHmiParameter = 5,
        TestHdlrParameter = 6
    };

    enum CacheType_enum : uint32_t
    {
        NotCachable = 0,
        ScreenBasedCachable = 1,
        GlobalCachable = 2
    };

    enum RequestType_enum : uint32_t
    {
        FixedValue = 0,
        DynamicValue = 1,
        Undefined = 2
    };

    static constexpr uint8_t MAX_NUMBER_OF_REQUEST_ARGUMENTS = 3;

    struct RequestArg_struct
    {
        RequestType_enum type = Undefined;
        uint32_t fixedParameterId = 0;
        uint32_t dynamicParameterId = 0;
        Core::Container::DataContainer data;
    };

    // Byte stream sizes: the fixed fields with the value's head, one argument record,
    // and the largest stream (three arguments each way and the longest text).
    static constexpr unsigned int streamFixedSize = 30;
    static constexpr unsigned int streamArgumentSize = 24;
    static constexpr unsigned int maxStreamSize = streamFixedSize +
        2u * MAX_NUMBER_OF_REQUEST_ARGUMENTS * streamArgumentSize + Core::Container::DataContainer::maxStringLength;

    Parameter();
    explicit Parameter(ParameterInstanceType_enum instanceType);
    Parameter(uint32_t id, uint32_t extId, Core::Container::DataContainer::DataType_enum dataType,
              ParameterType_enum type);
    Parameter(const Parameter& other);
    Parameter& operator=(const Parameter& other);
    virtual ~Parameter();

    virtual bool isPending() const;
    virtual bool hasAdaptiveStepping() const;

    ParameterInstanceType_enum getInstanceType() const
    {
        return static_cast<ParameterInstanceType_enum>(parameterInstanceType);
    }
    uint32_t getParameterId() const { return parameterId; }
    void setParameterId(uint32_t id) { parameterId = id; }
    uint32_t getParamExtId() const { return paramExtId; }
    void setParamExtId(uint32_t id) { paramExtId = id; }
    ParameterType_enum getParameterType() const { return static_cast<ParameterType_enum>(pType); }
    void setParameterType(ParameterType_enum type) { pType = type; }
    Core::Container::DataContainer::DataType_enum getDataType() const { return dataContainer.getType(); }
    void setDataType(Core::Container::DataContainer::DataType_enum type) { dataContainer.setType(type); }

    const Core::Container::DataContainer& getValue() const { return dataContainer; }
    void getValue(Core::Container::DataContainer& out) const { out = dataContainer; }
    // Converts to the parameter's type and clears the pending flag.
    void setValue(const Core::Container::DataContainer& value);
    // A text has no raw form: 0, and setting changes nothing.
    unsigned int getAlignedRawData() const;
    void setAlignedData(unsigned int raw);

    void setPending(bool pending) { flagCurrentValuePending = pending; }
    bool isValid() const { return flagValid; }
    void setValid(bool valid) { flagValid = valid; }
    void setInvalid() { flagValid = false; }
    CacheType_enum getCacheType() const { return static_cast<CacheType_enum>(cachable); }
    void setCacheType(CacheType_enum type) { cachable = type; }

    uint8_t getNumOfReadArgs() const { return numReadArgs; }
    uint8_t getNumOfWriteArgs() const { return numWriteArgs; }
    const RequestArg_struct* getReadArgList() const { return readArgList.get(); }
    const RequestArg_struct* getWriteArgList() const { return writeArgList.get(); }

    void setNumOfReadArgsAndInit(uint8_t num);
    void setNumOfWriteArgsAndInit(uint8_t num);
    // Argument data is a number or truth value: a text is refused like a bad index.
    void setRequestArgument(uint8_t index, const RequestArg_struct& arg, bool isWrite);
    void setFixedRequestArgument(uint8_t index, uint32_t parameterId, const Core::Container::DataContainer& value,
                                 bool isWrite);
    bool setReadArgumentValue(uint8_t index, uint32_t value);
    bool setWriteArgumentValue(uint8_t index, uint32_t value);
    bool getReadArgumentValue(uint8_t index, uint32_t& value) const;
    bool getWriteArgumentValue(uint8_t index, uint32_t& value) const;
    bool copyReadArgumentsFrom(const Parameter& other);
    bool copyWriteArgumentsFrom(const Parameter& other);

    bool compare(const Parameter& other) const;

    unsigned int sizeofStreamOut() const;
    bool streamOut(unsigned char* buffer, unsigned int size, uint32_t& written) const;
    // Every field is checked against the bytes that remain; a stream that does not
    // add up is refused whole.
    bool streamIn(const unsigned char* buffer, unsigned int size);

protected:
    using ArgList = std::unique_ptr<RequestArg_struct[]>;

    uint8_t parameterInstanceType;
    uint32_t parameterId;
    uint32_t paramExtId;
    Core::Container::DataContainer dataContainer;
    uint8_t pType;
    bool flagCurrentValuePending;
    bool flagValid;
    uint32_t cachable;
    uint8_t numReadArgs;
    uint8_t numWriteArgs;
    ArgList readArgList;
    ArgList writeArgList;

private:
    void copyFrom(const Parameter& other);
    static ArgList copyArgs(const RequestArg_struct* list, uint8_t count);
    static bool argumentsMatch(const Parameter& a, const Parameter& b, bool write);
    bool setArgumentValue(uint8_t index, uint32_t value, bool isWrite);
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

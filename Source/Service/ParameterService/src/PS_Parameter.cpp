/*
 * Defines the parameter value object: an identity (id, extension id, kind, instance type), a typed
 * value with pending and valid flags, a cache class, and two optional request-argument lists, one
 * for reads and one for writes. The lists are owned arrays that are deep-copied on copy and
 * assignment and may be sized only once per object through the setNumOf...AndInit calls. streamOut
 * and streamIn convert the whole object to and from a flat layout of one-byte and native-order
 * four-byte fields, with StreamCursor checking every read against the end of the buffer.
 */
#include "PS_Parameter.h"

#include "LogManager.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Container::DataContainer;

namespace {

// memcpy writes in the machine's native byte order and needs no alignment of out.
void putU32(unsigned char* out, uint32_t value)
{
    std::memcpy(out, &value, sizeof(value));
}

uint32_t getU32(const unsigned char* in)
{
    uint32_t value;
    std::memcpy(&value, in, sizeof(value));
    return value;
}

const char* directionName(bool isWrite)
{
    return isWrite ? "write" : "read";
}

// Reads a stream front to back and refuses to step past its end.
class StreamCursor
{
public:
    // left counts the bytes not yet consumed; each read checks it first, so a short buffer makes
    // the read fail instead of running past the end.
    StreamCursor(const unsigned char* data, unsigned int size) : data(data), left(size) {}

    bool u8(uint8_t& value)
    {
        if (left < 1) {
            return false;
        }
        value = *data;
        advance(1);
        return true;
    }

    bool u32(uint32_t& value)
    {
        if (left < 4) {
            return false;
        }
        value = getU32(data);
        advance(4);
        return true;
    }

    // An argument's data is its 12-byte head alone, so it never carries text.
    bool argumentData(DataContainer& out)
    {
        // Byte 4 of a streamed head holds the data type and byte 5 the announced text length; an
        // argument is refused if it announces any text, is a text type or has a type outside the
        // enum.
        if (left < DataContainer::streamHeadSize || data[5] != 0 || data[4] == DataContainer::String ||
            data[4] >= DataContainer::MaxIndexDataType) {
            return false;
        }
        const bool ok = out.streamIn(data, DataContainer::streamHeadSize);
        // The cursor moves past the head even when streamIn rejects it; the false result then
        // stops the caller.
        advance(DataContainer::streamHeadSize);
        return ok;
    }

    // The value is the rest: its head, then exactly the text length it announces.
    bool value(DataContainer& out) const
    {
        // The value must fill the rest of the buffer exactly: with a 12-byte head announcing 5
        // text bytes, left must be 17, and a nonzero length is accepted only for a text.
        if (left < DataContainer::streamHeadSize || data[4] >= DataContainer::MaxIndexDataType ||
            left != DataContainer::streamHeadSize + data[5] || (data[5] != 0 && data[4] != DataContainer::String)) {
            return false;
        }
        // Does not advance, because the value is the last field and nothing is read after it.
        return out.streamIn(data, left);
    }

private:
    void advance(unsigned int n)
    {
        data += n;
        left -= n;
    }

    const unsigned char* data;
    unsigned int left;
};

bool readArguments(StreamCursor& cursor, uint8_t count, std::unique_ptr<Parameter::RequestArg_struct[]>& list)
{
    if (count == 0) {
        return true;
    }
    // Allocated before any entry is read, so a failure leaves the list partly filled; streamIn
    // then resets it.
    list.reset(new Parameter::RequestArg_struct[count]);
    for (uint8_t i = 0; i < count; ++i) {
        uint32_t type = 0;
        // Type values above Undefined are refused, which keeps the cast below inside the enum.
        if (!cursor.u32(type) || type > Parameter::Undefined) {
            return false;
        }
        list[i].type = static_cast<Parameter::RequestType_enum>(type);
        if (!cursor.u32(list[i].fixedParameterId) || !cursor.u32(list[i].dynamicParameterId) ||
            !cursor.argumentData(list[i].data)) {
            return false;
        }
    }
    return true;
}

// Writes the count byte, then one record per argument: type, fixed id and dynamic id as four-byte
// fields at offsets 0, 4 and 8, then the value head at offset 12.
unsigned char* writeArguments(unsigned char* out, const Parameter::RequestArg_struct* list, uint8_t count)
{
    *out++ = count;
    for (uint8_t i = 0; i < count; ++i) {
        putU32(out, list[i].type);
        putU32(out + 4, list[i].fixedParameterId);
        putU32(out + 8, list[i].dynamicParameterId);
        // Only the head travels: arguments never hold a text.
        unsigned char head[DataContainer::streamHeadSize + DataContainer::maxStringLength];
        unsigned int written = 0;
        list[i].data.streamOut(head, sizeof(head), written);
        std::memcpy(out + 12, head, DataContainer::streamHeadSize);
        // Steps by streamArgumentSize rather than by bytes just written, so the record stride
        // matches what sizeofStreamOut counts.
        out += Parameter::streamArgumentSize;
    }
    return out;
}

} // namespace

Parameter::Parameter() : Parameter(ParameterInstance) {}

// A default parameter has id 0, an undefined kind, is invalid and pending until filled in.
Parameter::Parameter(ParameterInstanceType_enum instanceType)
    : parameterInstanceType(instanceType), parameterId(0), paramExtId(0), pType(UndefinedParameter),
      flagCurrentValuePending(true), flagValid(false), cachable(NotCachable), numReadArgs(0), numWriteArgs(0)
{}

// Unlike the default constructor this one starts valid; the value stays pending until setValue.
Parameter::Parameter(uint32_t id, uint32_t extId, DataContainer::DataType_enum dataType, ParameterType_enum type)
    : parameterInstanceType(ParameterInstance), parameterId(id), paramExtId(extId), dataContainer(dataType),
      pType(type), flagCurrentValuePending(true), flagValid(true), cachable(NotCachable), numReadArgs(0),
      numWriteArgs(0)
{}

// Delegating to the default constructor leaves the argument lists empty before copyFrom fills
// them.
Parameter::Parameter(const Parameter& other) : Parameter()
{
    copyFrom(other);
}

Parameter& Parameter::operator=(const Parameter& other)
{
    if (this != &other) {
        copyFrom(other);
    }
    return *this;
}

Parameter::~Parameter() = default;

void Parameter::copyFrom(const Parameter& other)
{
    parameterInstanceType = other.parameterInstanceType;
    parameterId = other.parameterId;
    paramExtId = other.paramExtId;
    dataContainer = other.dataContainer;
    pType = other.pType;
    // A copy of an extended parameter is pending while its limits are.
    flagCurrentValuePending = other.isPending();
    flagValid = other.flagValid;
    cachable = other.cachable;
    numReadArgs = other.numReadArgs;
    numWriteArgs = other.numWriteArgs;
    // Each list is rebuilt as its own array, so copy and source never share argument storage; a
    // null or empty source list gives a null list.
    readArgList = copyArgs(other.readArgList.get(), other.numReadArgs);
    writeArgList = copyArgs(other.writeArgList.get(), other.numWriteArgs);
}

Parameter::ArgList Parameter::copyArgs(const RequestArg_struct* list, uint8_t count)
{
    if (list == nullptr || count == 0) {
        return nullptr;
    }
    ArgList copy(new RequestArg_struct[count]);
    for (uint8_t i = 0; i < count; ++i) {
        copy[i] = list[i];
    }
    return copy;
}

bool Parameter::isPending() const
{
    return flagCurrentValuePending;
}

bool Parameter::hasAdaptiveStepping() const
{
    return false;
}

void Parameter::setValue(const DataContainer& value)
{
    // A value of another type is cast to the parameter's own type, so setValue never changes the
    // data type; either way the value stops being pending.
    if (value.getType() != dataContainer.getType()) {
        dataContainer = value.castTo(dataContainer.getType());
    } else {
        dataContainer = value;
    }
    flagCurrentValuePending = false;
}

unsigned int Parameter::getAlignedRawData() const
{
    // Texts have no raw word, so they read as 0 here and setAlignedData leaves them unchanged.
    if (dataContainer.getType() == DataContainer::String) {
        return 0;
    }
    return dataContainer.getRawData();
}

void Parameter::setAlignedData(unsigned int raw)
{
    if (dataContainer.getType() != DataContainer::String) {
        dataContainer.setRawData(raw);
    }
}

void Parameter::setNumOfReadArgsAndInit(uint8_t num)
{
    // The list may be sized only once per object; a second call trips this assertion. A count of
    // zero leaves the list null.
    assert(readArgList == NULL);
    assert(num <= MAX_NUMBER_OF_REQUEST_ARGUMENTS);
    numReadArgs = num;
    if (num > 0) {
        readArgList.reset(new RequestArg_struct[num]);
    }
}

void Parameter::setNumOfWriteArgsAndInit(uint8_t num)
{
    assert(writeArgList == NULL);
    assert(num <= MAX_NUMBER_OF_REQUEST_ARGUMENTS);
    numWriteArgs = num;
    if (num > 0) {
        writeArgList.reset(new RequestArg_struct[num]);
    }
}

void Parameter::setRequestArgument(uint8_t index, const RequestArg_struct& arg, bool isWrite)
{
    assert(index < MAX_NUMBER_OF_REQUEST_ARGUMENTS);
    const uint8_t count = isWrite ? numWriteArgs : numReadArgs;
    RequestArg_struct* list = isWrite ? writeArgList.get() : readArgList.get();
    // An index past the count, an unsized list and text data are all refused with a log line and
    // no other effect.
    if (index >= count || list == nullptr || arg.data.getType() == DataContainer::String) {
        HMI_LOG(LOG_LEVEL_ERROR, "Could not set %s request argument at index %u.", directionName(isWrite),
                static_cast<unsigned int>(index));
        return;
    }
    list[index].type = arg.type;
    list[index].fixedParameterId = arg.fixedParameterId;
    list[index].dynamicParameterId = arg.dynamicParameterId;
    list[index].data = arg.data;
}

void Parameter::setFixedRequestArgument(uint8_t index, uint32_t parameterId, const DataContainer& value, bool isWrite)
{
    RequestArg_struct arg;
    arg.type = FixedValue;
    arg.fixedParameterId = parameterId;
    arg.dynamicParameterId = 0;
    arg.data = value;
    setRequestArgument(index, arg, isWrite);
}

bool Parameter::setArgumentValue(uint8_t index, uint32_t value, bool isWrite)
{
    // Marks the slot as a fixed value holding value as UInt32 and leaves both ids in the slot
    // unchanged. An unsized list is logged; an index past the count fails silently.
    RequestArg_struct* list = isWrite ? writeArgList.get() : readArgList.get();
    const uint8_t count = isWrite ? numWriteArgs : numReadArgs;
    if (list == nullptr) {
        HMI_LOG(LOG_LEVEL_ERROR, "Setting %s request arguments before number of arguments was set is not allowed!",
                directionName(isWrite));
        return false;
    }
    if (index >= count) {
        return false;
    }
    list[index].type = FixedValue;
    list[index].data = DataContainer(DataContainer::UInt32, value);
    return true;
}

bool Parameter::setReadArgumentValue(uint8_t index, uint32_t value)
{
    return setArgumentValue(index, value, false);
}

bool Parameter::setWriteArgumentValue(uint8_t index, uint32_t value)
{
    return setArgumentValue(index, value, true);
}

bool Parameter::getReadArgumentValue(uint8_t index, uint32_t& value) const
{
    // Slots whose type is Undefined count as absent. The value goes through asUInt, while the
    // write-side getter returns the raw word unconverted.
    if (index >= numReadArgs || readArgList == nullptr || readArgList[index].type == Undefined) {
        return false;
    }
    value = readArgList[index].data.asUInt();
    return true;
}

bool Parameter::getWriteArgumentValue(uint8_t index, uint32_t& value) const
{
    if (index >= numWriteArgs || writeArgList == nullptr || writeArgList[index].type == Undefined) {
        return false;
    }
    value = writeArgList[index].data.getRawData();
    return true;
}

bool Parameter::copyReadArgumentsFrom(const Parameter& other)
{
    // Returns false and changes nothing when other has no read arguments; otherwise this object
    // must not have a read list yet, because setNumOfReadArgsAndInit asserts that.
    if (other.numReadArgs == 0 || other.readArgList == nullptr) {
        return false;
    }
    setNumOfReadArgsAndInit(other.numReadArgs);
    for (uint8_t i = 0; i < numReadArgs; ++i) {
        readArgList[i] = other.readArgList[i];
    }
    return true;
}

bool Parameter::copyWriteArgumentsFrom(const Parameter& other)
{
    if (other.numWriteArgs == 0 || other.writeArgList == nullptr) {
        return false;
    }
    setNumOfWriteArgsAndInit(other.numWriteArgs);
    for (uint8_t i = 0; i < numWriteArgs; ++i) {
        writeArgList[i] = other.writeArgList[i];
    }
    return true;
}

bool Parameter::argumentsMatch(const Parameter& a, const Parameter& b, bool write)
{
    // Lists of different lengths count as matching, and a slot decides only when both sides hold a
    // defined value there: read lists (5, unset) and (5, 7) match, while (5) and (6) do not.
    const uint8_t count = write ? a.numWriteArgs : a.numReadArgs;
    if (count != (write ? b.numWriteArgs : b.numReadArgs)) {
        return true;
    }
    for (uint8_t i = 0; i < count; ++i) {
        uint32_t va = 0;
        uint32_t vb = 0;
        const bool hasA = write ? a.getWriteArgumentValue(i, va) : a.getReadArgumentValue(i, va);
        const bool hasB = write ? b.getWriteArgumentValue(i, vb) : b.getReadArgumentValue(i, vb);
        if (hasA && hasB && va != vb) {
            return false;
        }
    }
    return true;
}

bool Parameter::compare(const Parameter& other) const
{
    // Equality covers the id and argument values only; extension id, kind and value are ignored.
    return parameterId == other.parameterId && argumentsMatch(*this, other, false) &&
        argumentsMatch(*this, other, true);
}

unsigned int Parameter::sizeofStreamOut() const
{
    // The value's head is subtracted from its streamed size, so on top of streamFixedSize and the
    // argument records only its text bytes are added.
    return streamFixedSize + streamArgumentSize * (numReadArgs + numWriteArgs) +
        (dataContainer.sizeofStreamOut() - DataContainer::streamHeadSize);
}

bool Parameter::streamOut(unsigned char* buffer, unsigned int size, uint32_t& written) const
{
    const unsigned int totalObjectSize = sizeofStreamOut();
    written = 0;
    // Nothing is written unless the buffer holds the whole object; written stays 0 on failure.
    if (buffer == nullptr || size < totalObjectSize) {
        return false;
    }
    unsigned char* out = buffer;
    *out++ = parameterInstanceType;
    putU32(out, parameterId);
    putU32(out + 4, paramExtId);
    out += 8;
    *out++ = pType;
    *out++ = isPending() ? 1 : 0;
    *out++ = flagValid ? 1 : 0;
    putU32(out, cachable);
    out += 4;
    out = writeArguments(out, readArgList.get(), numReadArgs);
    out = writeArguments(out, writeArgList.get(), numWriteArgs);
    unsigned int valueBytes = 0;
    dataContainer.streamOut(out, size - static_cast<unsigned int>(out - buffer), valueBytes);
    const unsigned int bytesWritten = static_cast<unsigned int>(out - buffer) + valueBytes;
    // Checks that the bytes emitted agree with sizeofStreamOut, which callers use to size the
    // buffer.
    assert(bytesWritten == totalObjectSize);
    written = bytesWritten;
    return true;
}

bool Parameter::streamIn(const unsigned char* buffer, unsigned int size)
{
    // Must run on an object without argument lists, since readArguments allocates fresh ones.
    assert(this->readArgList == NULL);
    assert(this->writeArgList == NULL);
    if (buffer == nullptr) {
        return false;
    }
    StreamCursor in(buffer, size);
    uint8_t instance = 0;
    uint8_t kind = 0;
    uint8_t pending = 0;
    uint8_t valid = 0;
    uint32_t cacheType = 0;
    uint8_t nr = 0;
    uint8_t nw = 0;
    // Each field is range-checked right after it is read, and the chain stops at the first
    // failure. parameterId and paramExtId are read straight into the members, so they change even
    // when a later check fails.
    bool ok = in.u8(instance) && instance <= ExtendedParamterInstance && in.u32(parameterId) && in.u32(paramExtId) &&
        in.u8(kind) && kind <= TestHdlrParameter && in.u8(pending) && pending <= 1 && in.u8(valid) && valid <= 1 &&
        in.u32(cacheType) && cacheType <= GlobalCachable && in.u8(nr) && nr <= MAX_NUMBER_OF_REQUEST_ARGUMENTS &&
        readArguments(in, nr, readArgList);
    // A count is kept only together with a list that was read in full.
    numReadArgs = ok ? nr : 0;
    ok = ok && in.u8(nw) && nw <= MAX_NUMBER_OF_REQUEST_ARGUMENTS && readArguments(in, nw, writeArgList);
    numWriteArgs = ok ? nw : 0;
    ok = ok && in.value(dataContainer);
    if (!ok) {
        readArgList.reset();
        writeArgList.reset();
        numReadArgs = 0;
        numWriteArgs = 0;
        return false;
    }
    // Instance, kind, flags and cache class are committed only after the whole buffer, value
    // included, has been accepted.
    parameterInstanceType = instance;
    pType = kind;
    flagCurrentValuePending = pending != 0;
    flagValid = valid != 0;
    cachable = cacheType;
    return true;
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#ifndef DA_MSG_PACK_READER_H
#define DA_MSG_PACK_READER_H

#include "DA_AbstractKeyMap.h"
#include "FS_IODevice.h"
#include "cmp.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace Hmi {
namespace Core {
namespace Container {
class DataContainer;
}
namespace Filesystem {
class ExternalBufferDevice;
class FileReadBuffer;
} // namespace Filesystem

namespace Data {

enum MsgPackValueTypes
{
    MSG_PACK_UNKNOWN = 0,
    MSG_PACK_MAP = 1,
    MSG_PACK_ARRAY = 2,
    MSG_PACK_STRING = 3,
    MSG_PACK_INT = 4,
    MSG_PACK_UINT = 5,
    MSG_PACK_FLOAT = 6,
    MSG_PACK_BOOL = 7,
    MSG_PACK_NIL = 8
};

// Random-access cursor reader of the MessagePack resource files. It never loads a
// file: the cursor is the device's read position, items are decoded in place, and
// owners keep byte offsets of what they need and come back to them.
//
// A `const char*` key is compared by text; a `uint32_t` key is one of the program's
// key enumeration values, translated by the bound key map.
class MsgPackReader
{
public:
    using PositionList = std::list<uint32_t>;

    static const char* const baseStructureVersion;
    static const char* const baseStructureKeyMap;
    static const char* const baseStructureData;

    MsgPackReader();
    // A copy reads the same device with a decoding context of its own, which must
    // find the copy and not the original.
    MsgPackReader(const MsgPackReader& other);
    MsgPackReader& operator=(const MsgPackReader& other);
    virtual ~MsgPackReader() = default;

    // Binding and top level
    bool setDevice(Filesystem::IODevice* device);
    void setKeyMap(const AbstractKeyMap* map);
    bool setKeyMapAndMapToFile(AbstractKeyMap* map);
    bool getVersion(char* interpreterVersion, char* documentVersion, char* generatorVersion, size_t cSize);
    bool gotoDataPosition();
    bool gotoKeyMapPosition();

    // Cursor
    size_t getLexerPosition() const;
    bool setLexerPosition(size_t pos);
    bool enterMap(const size_t& position);
    bool gotoMapKey(const char* key, size_t* pairsLeft = nullptr);
    bool gotoMapKey(uint32_t key, size_t* pairsLeft = nullptr, bool resetPositionOnSuccess = false);
    bool streamSkipNextTag();

    // Look-ups in the map at the cursor; the cursor is restored.
    bool getMapValuePosition(const char* key, size_t& position);
    bool getMapValuePosition(uint32_t key, size_t& position);
    uint32_t getSubMapPosition(const char* key);
    uint32_t getSubMapPosition(uint32_t key);
    uint32_t getSubArrayPosition(const char* key);
    uint32_t getSubArrayPosition(uint32_t key);
    uint32_t getSubExtPosition(const char* key);
    uint32_t getSubExtPosition(uint32_t key);
    PositionList getSubArrayInfo(const char* key);
    PositionList getSubArrayInfo(uint32_t key);
    bool getMapIntValue(const char* key, int& value);
    bool getMapIntValue(uint32_t key, int& value);
    bool getMapUIntValue(const char* key, unsigned int& value);
    bool getMapUIntValue(uint32_t key, unsigned int& value);
    bool getMapBoolValue(const char* key, bool& value);
    bool getMapBoolValue(uint32_t key, bool& value);
    bool getMapFloatValue(const char* key, float& value);
    bool getMapFloatValue(uint32_t key, float& value);
    bool getMapNumericValue(const char* key, Container::DataContainer& container);
    bool getMapNumericValue(uint32_t key, Container::DataContainer& container);
    bool getMapStringValue(const char* key, char* data, const size_t& size);
    bool getMapStringValue(uint32_t key, char* data, const size_t& size);
    std::list<unsigned int> getUIntArrayValues(const char* key);
    std::list<unsigned int> getUIntArrayValues(uint32_t key);
    std::list<int> getIntArrayValues(const char* key);
    std::list<int> getIntArrayValues(uint32_t key);

    // Streaming at the cursor
    bool streamPeekValueType(MsgPackValueTypes& valueType);
    bool streamMapValue(size_t& mapSize);
    bool streamArrayValue(size_t& arraySize);
    bool streamPeekStringSize(size_t& size);
    bool streamStringSize(size_t& size);
    bool streamStringValue(char* data, const size_t& size);
    bool streamStringValueSafely(char* data, const size_t& size);
    bool streamUintValue(unsigned int& value);
    bool streamIntValue(int& value);
    bool streamFloatValue(float& value);
    bool streamBoolValue(bool& value);
    bool streamNumericValue(Container::DataContainer& container);
    int streamBinaryData(char* data, size_t bufferSize);
    bool streamExtendedValue(size_t& offset, size_t& size);
    PositionList streamArrayInfo();
    bool streamRawData(unsigned char* data, size_t numOfBytes);
    bool streamRawUintValue(size_t offset, int8_t type, unsigned int& value);

    // At an absolute offset; the cursor is restored.
    bool readStringValueOnPosition(const size_t& position, char* data, const size_t& size);
    bool readUintValueOnPosition(const size_t& position, unsigned int& value);
    bool readIntValueOnPosition(const size_t& position, int& value);
    bool readFloatValueOnPosition(const size_t& position, float& value);
    bool readBoolValueOnPosition(const size_t& position, bool& value);
    bool readSubArrayInfoOnPosition(const size_t& position, PositionList& objList);

    // JSON texts of the content, allocated with malloc; the caller frees them.
    char* getMapAsJson();
    char* getUIDLAsJson();
    char* getTopLevelObjectsWithKeyAsJson(uint32_t key);
    char* getValueAsJson();
    char* getArrayAsJson();
    char* getPairAsJson();

private:
    enum class KeyMatch
    {
        Match,
        NoMatch,
        Broken
    };

    static MsgPackValueTypes valueKindOf(const cmp_object_t& item);
    static bool readCallback(cmp_ctx_s* ctx, void* data, size_t limit);
    static size_t writeCallback(cmp_ctx_s* ctx, const void* data, size_t count);

    Filesystem::IODevice& dev() const;
    uint32_t translateKey(uint32_t key) const;
    bool readItem(cmp_object_t& item);
    bool skipPayloadsAfter(cmp_object_t item);
    uint64_t skipInWindow(uint64_t left);

    // The fast path: an item that lies whole in the device's own memory is decoded
    // there, with no call per byte. Each returns false, with the cursor, the output and
    // the context untouched, for anything else; the caller then reads through cmp,
    // which reads, fails and reports as it always did.
    struct Window
    {
        const uint8_t* bytes;
        unsigned available;
    };
    Window bufferedAtCursor(unsigned wanted);
    void passBuffered(unsigned count);
    unsigned peekItem(cmp_object_t& item);
    template <typename Take> bool takeInWindow(Take take);
    bool headerNumberInWindow(MsgPackValueTypes kind, uint32_t& number);
    bool uintInWindow(uint32_t& value);
    bool intInWindow(int32_t& value);
    bool floatInWindow(float& value);
    bool boolInWindow(bool& value);
    bool stringInWindow(char* data, size_t capacity);
    // The typed reads of cmp (cmp_read_uint and so on), through the fast path first.
    bool readUint(uint32_t& value);
    bool readInt(int32_t& value);
    bool readFloat(float& value);
    bool readBool(bool& value);
    bool readString(char* data, size_t capacity);
    bool readArray(uint32_t& size);
    template <typename Out, typename In> bool readAs(bool (MsgPackReader::*read)(In&), Out& value);
    bool seekTo(size_t position);
    void printError(int line) const;

    template <typename KeyT> bool findKey(KeyT key, size_t* pairsLeft, bool resetPositionOnSuccess);
    KeyMatch compareKey(const char* key);
    KeyMatch compareKey(uint32_t fileKey);
    template <typename KeyT, typename Read> bool readMapValue(KeyT key, Read read);
    template <typename KeyT> uint32_t valuePositionIf(KeyT key, bool (*accept)(const cmp_object_t*));
    template <typename T, typename KeyT, typename Read> std::list<T> readArrayValues(KeyT key, Read read);

    bool readStringPayload(uint32_t length, std::string* text);
    // `depth` counts the maps and arrays around the value being rendered.
    bool renderValue(std::string& out, unsigned depth);
    bool renderItem(const cmp_object_t& item, std::string& out, unsigned depth);
    bool renderMapBody(uint32_t pairs, std::string& out, unsigned depth);
    bool renderArrayBody(uint32_t elements, std::string& out, unsigned depth);
    bool renderPair(std::string& out, unsigned depth);
    bool renderKeyName(std::string& out);
    static char* toHeapText(const std::string& text);

    cmp_ctx_s msgPackReader;
    Filesystem::IODevice* device;
    const AbstractKeyMap* keyMap;
    // The device again when it is one of the two kinds that hold their bytes in memory
    // (at most one is set): the fast path reaches their bytes without a virtual call.
    Filesystem::ExternalBufferDevice* memoryDevice;
    Filesystem::FileReadBuffer* fileWindow;
};

} // namespace Data
} // namespace Core
} // namespace Hmi

#endif

// The MessagePack reader over the input, once from a file of the volume and once from
// memory: version, key-map binding, every typed getter walked over the items, and the
// JSON dumps, each of which must parse as JSON.

#include "CO_DataContainer.h"
#include "DA_MsgPackReader.h"
#include "FS_ExternalBufferDevice.h"
#include "FS_FileReadBuffer.h"
#include "FuzzSupport.h"
#include "UidlKeys.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using Hmi::Core::Container::DataContainer;
using Hmi::Core::Data::MsgPackReader;
using Hmi::Core::Data::MsgPackValueTypes;
using namespace Hmi::Core::Data;

namespace {

// Enough for any file within -max_len; a hostile count never makes the walk long.
constexpr unsigned MAX_ITEMS = 4096;
// Caps nesting, so a chain of one-element arrays cannot recurse value() into a stack overflow.
constexpr unsigned MAX_DEPTH = 64;
// The look-ups rewind the device many times per item: they run on the first items only,
// which keeps an input within milliseconds.
constexpr unsigned MAX_LOOKED_UP_ITEMS = 64;
// Caps both the maps whose keys are looked up and the arrays whose sub-array info is read; maps
// longer than MAX_LOOKED_UP_MAP_BYTES once skipped get no look-ups.
constexpr unsigned MAX_LOOKED_UP_MAPS = 6;
constexpr size_t MAX_LOOKED_UP_MAP_BYTES = 512;

// Walks one value tree depth first from the lexer position; the counters belong to the whole walk,
// so MAX_ITEMS bounds all items read, not the items of one map.
struct Walk
{
    MsgPackReader& reader;
    unsigned items = 0;
    unsigned maps = 0;
    unsigned arrays = 0;

    // Reads the value at the cursor with the getter of its kind; false once the cursor
    // cannot move on.
    bool value(unsigned depth)
    {
        // The count rises before the check, so at most MAX_ITEMS calls go on to read; the root is
        // depth 0.
        if (++items > MAX_ITEMS || depth > MAX_DEPTH) {
            return false;
        }
        // The item's start is kept because each getter below may move the cursor.
        const size_t position = reader.getLexerPosition();
        if (items <= MAX_LOOKED_UP_ITEMS) {
            readAtPosition(position);
        }
        MsgPackValueTypes type;
        if (!reader.streamPeekValueType(type)) {
            return false;
        }
        switch (type) {
        case MSG_PACK_MAP:
            // map gets the position of the map header, since it skips the map to measure it and
            // must come back.
            return map(position, depth);
        case MSG_PACK_ARRAY:
            return array(depth);
        case MSG_PACK_STRING: {
            size_t size = 0;
            char text[48];
            // Strings shorter than the 48-byte buffer take the plain getter, longer ones
            // streamStringValueSafely, so the plain getter is only handed strings its buffer can
            // hold.
            return reader.streamPeekStringSize(size) &&
                (size < sizeof text ? reader.streamStringValue(text, sizeof text)
                                    : reader.streamStringValueSafely(text, sizeof text));
        }
        case MSG_PACK_INT: {
            int v;
            return reader.streamIntValue(v);
        }
        case MSG_PACK_UINT: {
            unsigned int v;
            return reader.streamUintValue(v);
        }
        case MSG_PACK_FLOAT: {
            float v;
            return reader.streamFloatValue(v);
        }
        case MSG_PACK_BOOL: {
            bool v;
            return reader.streamBoolValue(v);
        }
        default:
            return other(position);
        }
    }

    bool map(size_t position, unsigned depth)
    {
        // Measuring a map skips it whole, so only the first few are measured.
        if (++maps <= MAX_LOOKED_UP_MAPS && reader.streamSkipNextTag() &&
            reader.getLexerPosition() - position <= MAX_LOOKED_UP_MAP_BYTES) {
            lookUpKeys(position);
        }
        // Back to the map header whether or not it was measured, so streamMapValue reads the pair
        // count.
        reader.setLexerPosition(position);
        size_t pairs = 0;
        if (!reader.streamMapValue(pairs)) {
            return false;
        }
        for (size_t i = 0; i < pairs; ++i) {
            // Each pair is a key and then a value, both walked as values; the first failure ends
            // the whole walk.
            if (!value(depth + 1) || !value(depth + 1)) {
                return false;
            }
        }
        return true;
    }

    bool array(unsigned depth)
    {
        const size_t position = reader.getLexerPosition();
        // Sub-array info is read for the first few arrays only, and the cursor then goes back to
        // the array header.
        if (++arrays <= MAX_LOOKED_UP_MAPS) {
            MsgPackReader::PositionList list;
            reader.readSubArrayInfoOnPosition(position, list);
            reader.setLexerPosition(position);
        }
        size_t elements = 0;
        if (!reader.streamArrayValue(elements)) {
            return false;
        }
        for (size_t i = 0; i < elements; ++i) {
            if (!value(depth + 1)) {
                return false;
            }
        }
        return true;
    }

    // Nil, binary and extension items: the numeric and binary getters first, then a skip.
    bool other(size_t position)
    {
        // Each getter starts from the item's start, since a failed one may leave the cursor
        // elsewhere; if none takes the item, skipping the tag is what moves on.
        DataContainer container;
        if (reader.streamNumericValue(container)) {
            return true;
        }
        reader.setLexerPosition(position);
        char bytes[32];
        if (reader.streamBinaryData(bytes, sizeof bytes) >= 0) {
            return true;
        }
        reader.setLexerPosition(position);
        size_t offset = 0;
        size_t size = 0;
        if (reader.streamExtendedValue(offset, size)) {
            return true;
        }
        reader.setLexerPosition(position);
        return reader.streamSkipNextTag();
    }

    void readAtPosition(size_t position)
    {
        char text[16];
        unsigned int u;
        int i;
        float f;
        bool b;
        reader.readStringValueOnPosition(position, text, sizeof text);
        reader.readUintValueOnPosition(position, u);
        reader.readIntValueOnPosition(position, i);
        reader.readFloatValueOnPosition(position, f);
        reader.readBoolValueOnPosition(position, b);
        // Reset so that the stream getters in value() start at the item again.
        reader.setLexerPosition(position);
    }

    // The look-ups by text key and by bound key, in the map at `position`.
    void lookUpKeys(size_t position)
    {
        static const char* const textKeys[] = {"Version", "type"};
        static const uint32_t boundKeys[] = {UIDL::KeyType, UIDL::KeyId};
        for (const char* key : textKeys) {
            reader.setLexerPosition(position);
            lookUp(key);
        }
        for (uint32_t key : boundKeys) {
            reader.setLexerPosition(position);
            lookUp(key);
        }
        reader.setLexerPosition(position);
    }

    // Runs every map getter for one key from the same start; the results stay unused, as the run
    // only checks that the calls stay inside the input's bytes.
    template <typename Key> void lookUp(Key key)
    {
        const size_t position = reader.getLexerPosition();
        size_t valuePosition = 0;
        int i;
        unsigned int u;
        bool b;
        float f;
        char text[24];
        DataContainer container;
        reader.getMapValuePosition(key, valuePosition);
        reader.getSubMapPosition(key);
        reader.getSubArrayPosition(key);
        reader.getSubExtPosition(key);
        reader.getSubArrayInfo(key);
        reader.getMapIntValue(key, i);
        reader.getMapUIntValue(key, u);
        reader.getMapBoolValue(key, b);
        reader.getMapFloatValue(key, f);
        reader.getMapNumericValue(key, container);
        reader.getMapStringValue(key, text, sizeof text);
        reader.getUIntArrayValues(key);
        reader.getIntArrayValues(key);
        size_t pairsLeft = 0;
        reader.setLexerPosition(position);
        if (reader.enterMap(position)) {
            reader.gotoMapKey(key, &pairsLeft);
        }
        reader.setLexerPosition(position);
    }
};

// Frees the dump before failing, so a finding does not also leak it; a null dump means nothing was
// dumped, and it passes.
void checkJson(char* text)
{
    if (text == nullptr) {
        return;
    }
    rapidjson::Document document;
    document.Parse(text);
    const bool broken = document.HasParseError();
    std::free(text);
    if (broken) {
        Fuzz::fail("a JSON dump does not parse");
    }
}

void exercise(MsgPackReader& reader, Hmi::Core::Filesystem::IODevice& device)
{
    if (!reader.setDevice(&device)) {
        return;
    }
    char interpreter[76];
    char document[76];
    char generator[76];
    reader.getVersion(interpreter, document, generator, sizeof interpreter);
    UIDL::UidlKeys keys;
    reader.setKeyMapAndMapToFile(&keys);

    // Without a data position, the walk starts at byte 0.
    if (!reader.gotoDataPosition()) {
        reader.setLexerPosition(0);
    }
    Walk walk{reader};
    walk.value(0);
    reader.gotoKeyMapPosition();
    reader.setLexerPosition(0);
    // A fresh Walk, so the pass over the whole input from byte 0 starts with its counters at zero.
    Walk{reader}.value(0);

    reader.setLexerPosition(0);
    // The first two dumps run back to back with no rewind; each of the three later ones starts at
    // byte 0.
    checkJson(reader.getUIDLAsJson());
    checkJson(reader.getTopLevelObjectsWithKeyAsJson(UIDL::KeyType));
    reader.setLexerPosition(0);
    checkJson(reader.getMapAsJson());
    reader.setLexerPosition(0);
    checkJson(reader.getArrayAsJson());
    reader.setLexerPosition(0);
    checkJson(reader.getValueAsJson());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    {
        // The bytes are read twice, first as a file of the volume through FileReadBuffer and then
        // straight from memory; the file's reader lives only in this block.
        Fuzz::writeVolumeFile("\\input.mpk", data, size);
        bool ok = false;
        Hmi::Core::Filesystem::FileReadBuffer file("\\input.mpk", &ok);
        if (ok) {
            MsgPackReader reader;
            exercise(reader, file);
        }
    }
    // Exactly the input's bytes, so the sanitizers see any read beyond them.
    std::unique_ptr<char[]> memory(new char[size == 0 ? 1 : size]);
    std::memcpy(memory.get(), data, size);
    Hmi::Core::Filesystem::ExternalBufferDevice buffer(memory.get(), static_cast<unsigned int>(size));
    MsgPackReader reader;
    exercise(reader, buffer);
    return 0;
}

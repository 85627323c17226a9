/*
 * Decodes MessagePack resource files in place through the cmp library, reading from the bound
 * device at its current position instead of loading the file. Every read first tries a fast path:
 * if the device holds its bytes in memory, bufferedAtCursor shows them, decodeItem or the marker
 * table decodes the item there, and passBuffered moves the position past it. Otherwise cmp fetches
 * bytes through readCallback. Look-ups find a key in the map at the cursor with findKey and
 * compareKey, pass over unwanted values with skipPayloadsAfter, and let CursorKeeper restore the
 * position unless a method keeps it. setDevice must come first, because it installs the cmp
 * context.
 */
#include "DA_MsgPackReader.h"

#include "CO_DataContainer.h"
#include "DA_CursorKeeper.h"
#include "FS_ExternalBufferDevice.h"
#include "FS_FileReadBuffer.h"

#include <array>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Hmi {
namespace Core {
namespace Data {

using Container::DataContainer;

namespace {

// Keys looked up by name are at most this long; longer keys in a file never match.
constexpr uint32_t MAX_STRING_KEY_LENGTH = 64;
// A "KeyMap" name has at most 99 bytes of text.
constexpr size_t KEY_NAME_BUFFER_SIZE = 100;

// Accepts only the unsigned forms of up to 32 bits. A 64-bit item, or a signed form even when its
// value is positive, gives false, so the caller treats it as no number.
bool uintOf(const cmp_object_t& item, uint32_t& value)
{
    switch (item.type) {
    case CMP_TYPE_POSITIVE_FIXNUM:
    case CMP_TYPE_UINT8:
        value = item.as.u8;
        return true;
    case CMP_TYPE_UINT16:
        value = item.as.u16;
        return true;
    case CMP_TYPE_UINT32:
        value = item.as.u32;
        return true;
    default:
        return false;
    }
}

// cmp reads capacities as 32-bit; a larger buffer holds every string a file can store.
uint32_t capacityOf(size_t size)
{
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

// A marker and the eight bytes of a 64-bit number: the longest item header.
constexpr unsigned MAX_ITEM_HEADER = 9;

// Folds `width` bytes with the most significant byte first. For example, bytes 01 02 with width 2
// give 0x0102 = 258. Callers pass widths of at most 8, which fit in 64 bits.
uint64_t bigEndian(const uint8_t* p, unsigned width)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// Per marker byte: the length of the item's header (0: the marker is no type) and the
// kind streamPeekValueType reports for it, so that the commonest reads need no decoding.
struct MarkerInfo
{
    // Bytes of the marker plus any fixed-width length or value behind it; the payloads of strings,
    // bins and exts are not counted.
    uint8_t header;
    // A MsgPackValueTypes value stored in one byte. Doubles, 64-bit numbers, bins and exts get
    // UNKNOWN, as they do in valueKindOf, so both ways of peeking agree.
    uint8_t kind;
};

constexpr MarkerInfo markerInfoOf(unsigned m)
{
    // The single-byte ranges are tested first; each remaining marker from 0xC0 to 0xDF carries its
    // own header length in the switch.
    if (m <= 0x7F) {
        return {1, MSG_PACK_UINT};
    }
    if (m <= 0x8F) {
        return {1, MSG_PACK_MAP};
    }
    if (m <= 0x9F) {
        return {1, MSG_PACK_ARRAY};
    }
    if (m <= 0xBF) {
        return {1, MSG_PACK_STRING};
    }
    if (m >= 0xE0) {
        return {1, MSG_PACK_INT};
    }
    switch (m) {
    case 0xC0:
        return {1, MSG_PACK_NIL};
    case 0xC2:
    case 0xC3:
        return {1, MSG_PACK_BOOL};
    case 0xCC:
        return {2, MSG_PACK_UINT};
    case 0xC4:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7:
    case 0xD8:
        return {2, MSG_PACK_UNKNOWN};
    case 0xC5:
        return {3, MSG_PACK_UNKNOWN};
    case 0xC6:
        return {5, MSG_PACK_UNKNOWN};
    case 0xC7:
        return {3, MSG_PACK_UNKNOWN};
    case 0xC8:
        return {4, MSG_PACK_UNKNOWN};
    case 0xC9:
        return {6, MSG_PACK_UNKNOWN};
    case 0xCA:
        return {5, MSG_PACK_FLOAT};
    case 0xCB:
    case 0xCF:
    case 0xD3:
        return {9, MSG_PACK_UNKNOWN};
    case 0xCD:
        return {3, MSG_PACK_UINT};
    case 0xCE:
        return {5, MSG_PACK_UINT};
    case 0xD0:
        return {2, MSG_PACK_INT};
    case 0xD1:
        return {3, MSG_PACK_INT};
    case 0xD2:
        return {5, MSG_PACK_INT};
    case 0xD9:
        return {2, MSG_PACK_STRING};
    case 0xDA:
        return {3, MSG_PACK_STRING};
    case 0xDB:
        return {5, MSG_PACK_STRING};
    case 0xDC:
        return {3, MSG_PACK_ARRAY};
    case 0xDD:
        return {5, MSG_PACK_ARRAY};
    case 0xDE:
        return {3, MSG_PACK_MAP};
    case 0xDF:
        return {5, MSG_PACK_MAP};
    default:
        // Of the markers below 0xE0 only 0xC1 gets here. Its header of 0 marks it as no type, so
        // every fast path declines it and cmp reports it.
        return {0, MSG_PACK_UNKNOWN};
    }
}

constexpr std::array<MarkerInfo, 256> makeMarkerTable()
{
    // Filled at compile time, so the peeks and header readers index one entry instead of branching
    // on the marker.
    std::array<MarkerInfo, 256> table{};
    for (unsigned m = 0; m < 256; ++m) {
        table[m] = markerInfoOf(m);
    }
    return table;
}

constexpr std::array<MarkerInfo, 256> markerTable = makeMarkerTable();

// Decodes the item at `p` into what cmp_read_object gives for it. The result is the
// length of its header; 0 when the header does not lie whole in the `available` bytes
// or the marker is no type (cmp then reads it again and reports the error).
inline unsigned decodeItem(const uint8_t* p, size_t available, cmp_object_t& item)
{
    if (available == 0) {
        return 0;
    }
    const uint8_t marker = p[0];
    // Cleared first, so the union bytes that a branch does not set read as zero.
    item.as.u64 = 0;
    if (marker <= 0x7F) {
        item.type = CMP_TYPE_POSITIVE_FIXNUM;
        item.as.u8 = marker;
        return 1;
    }
    if (marker >= 0xE0) {
        item.type = CMP_TYPE_NEGATIVE_FIXNUM;
        item.as.s8 = static_cast<int8_t>(marker);
        return 1;
    }
    if (marker <= 0x8F) {
        item.type = CMP_TYPE_FIXMAP;
        item.as.map_size = marker & 0x0Fu;
        return 1;
    }
    if (marker <= 0x9F) {
        item.type = CMP_TYPE_FIXARRAY;
        item.as.array_size = marker & 0x0Fu;
        return 1;
    }
    if (marker <= 0xBF) {
        item.type = CMP_TYPE_FIXSTR;
        item.as.str_size = marker & 0x1Fu;
        return 1;
    }
    // Everything below has a fixed-width part behind the marker.
    unsigned width = 0;
    switch (marker) {
    case 0xC0:
        item.type = CMP_TYPE_NIL;
        return 1;
    case 0xC2:
    case 0xC3:
        item.type = CMP_TYPE_BOOLEAN;
        item.as.boolean = marker == 0xC3;
        return 1;
    case 0xC4:
    case 0xC5:
    case 0xC6:
        // Bin8, bin16 and bin32 have 1, 2 and 4 length bytes. For example, marker 0xC5 gives width
        // 2 and a header of 3 bytes.
        width = 1u << (marker - 0xC4);
        if (available < 1 + width) {
            return 0;
        }
        // Relies on cmp listing BIN8, BIN16 and BIN32 one after another, so the marker's offset
        // from 0xC4 selects the type; the ext, str, array and map branches rely on the same
        // ordering.
        item.type = static_cast<uint8_t>(CMP_TYPE_BIN8 + (marker - 0xC4));
        item.as.bin_size = static_cast<uint32_t>(bigEndian(p + 1, width));
        return 1 + width;
    case 0xC7:
    case 0xC8:
    case 0xC9:
        // An ext header also has a type byte after its length, hence 2 + width.
        width = 1u << (marker - 0xC7);
        if (available < 2 + width) {
            return 0;
        }
        item.type = static_cast<uint8_t>(CMP_TYPE_EXT8 + (marker - 0xC7));
        item.as.ext.size = static_cast<uint32_t>(bigEndian(p + 1, width));
        item.as.ext.type = static_cast<int8_t>(p[1 + width]);
        return 2 + width;
    case 0xCA: {
        if (available < 5) {
            return 0;
        }
        // The four bytes are moved into the float bit for bit, so the value keeps its exact
        // encoding and is not converted.
        const auto bits = static_cast<uint32_t>(bigEndian(p + 1, 4));
        item.type = CMP_TYPE_FLOAT;
        std::memcpy(&item.as.flt, &bits, sizeof bits);
        return 5;
    }
    case 0xCB: {
        if (available < 9) {
            return 0;
        }
        const uint64_t bits = bigEndian(p + 1, 8);
        item.type = CMP_TYPE_DOUBLE;
        std::memcpy(&item.as.dbl, &bits, sizeof bits);
        return 9;
    }
    case 0xCC:
        if (available < 2) {
            return 0;
        }
        item.type = CMP_TYPE_UINT8;
        item.as.u8 = p[1];
        return 2;
    case 0xCD:
        if (available < 3) {
            return 0;
        }
        item.type = CMP_TYPE_UINT16;
        item.as.u16 = static_cast<uint16_t>(bigEndian(p + 1, 2));
        return 3;
    case 0xCE:
        if (available < 5) {
            return 0;
        }
        item.type = CMP_TYPE_UINT32;
        item.as.u32 = static_cast<uint32_t>(bigEndian(p + 1, 4));
        return 5;
    case 0xCF:
        if (available < 9) {
            return 0;
        }
        item.type = CMP_TYPE_UINT64;
        item.as.u64 = bigEndian(p + 1, 8);
        return 9;
    case 0xD0:
        if (available < 2) {
            return 0;
        }
        item.type = CMP_TYPE_SINT8;
        item.as.s8 = static_cast<int8_t>(p[1]);
        return 2;
    case 0xD1:
        if (available < 3) {
            return 0;
        }
        item.type = CMP_TYPE_SINT16;
        // Going through uint16 first keeps the sign: the bytes FF FE become -2.
        item.as.s16 = static_cast<int16_t>(static_cast<uint16_t>(bigEndian(p + 1, 2)));
        return 3;
    case 0xD2:
        if (available < 5) {
            return 0;
        }
        item.type = CMP_TYPE_SINT32;
        item.as.s32 = static_cast<int32_t>(static_cast<uint32_t>(bigEndian(p + 1, 4)));
        return 5;
    case 0xD3:
        if (available < 9) {
            return 0;
        }
        item.type = CMP_TYPE_SINT64;
        item.as.s64 = static_cast<int64_t>(bigEndian(p + 1, 8));
        return 9;
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7:
    case 0xD8:
        if (available < 2) {
            return 0;
        }
        item.type = static_cast<uint8_t>(CMP_TYPE_FIXEXT1 + (marker - 0xD4));
        // A fixext's payload size follows from the marker's offset: 0xD4 to 0xD8 give 1, 2, 4, 8
        // and 16 bytes, so 0xD6 gives 4.
        item.as.ext.size = 1u << (marker - 0xD4);
        item.as.ext.type = static_cast<int8_t>(p[1]);
        return 2;
    case 0xD9:
    case 0xDA:
    case 0xDB:
        width = 1u << (marker - 0xD9);
        if (available < 1 + width) {
            return 0;
        }
        item.type = static_cast<uint8_t>(CMP_TYPE_STR8 + (marker - 0xD9));
        item.as.str_size = static_cast<uint32_t>(bigEndian(p + 1, width));
        return 1 + width;
    case 0xDC:
    case 0xDD:
        // Arrays and maps have no form with a one-byte count, so the widths are 2 and 4 instead of
        // continuing from 1.
        width = marker == 0xDC ? 2 : 4;
        if (available < 1 + width) {
            return 0;
        }
        item.type = static_cast<uint8_t>(CMP_TYPE_ARRAY16 + (marker - 0xDC));
        item.as.array_size = static_cast<uint32_t>(bigEndian(p + 1, width));
        return 1 + width;
    case 0xDE:
    case 0xDF:
        width = marker == 0xDE ? 2 : 4;
        if (available < 1 + width) {
            return 0;
        }
        item.type = static_cast<uint8_t>(CMP_TYPE_MAP16 + (marker - 0xDE));
        item.as.map_size = static_cast<uint32_t>(bigEndian(p + 1, width));
        return 1 + width;
    default:
        return 0;
    }
}

// What skipping an item passes over besides its header: payload bytes (strings, bins
// and exts) or further items (the keys and values of maps, the elements of arrays).
void extentOf(const cmp_object_t& item, uint64_t& payload, uint64_t& items)
{
    payload = 0;
    items = 0;
    // Bins are counted through str_size, which shares the union's storage with bin_size.
    switch (item.type) {
    case CMP_TYPE_FIXSTR:
    case CMP_TYPE_STR8:
    case CMP_TYPE_STR16:
    case CMP_TYPE_STR32:
    case CMP_TYPE_BIN8:
    case CMP_TYPE_BIN16:
    case CMP_TYPE_BIN32:
        payload = item.as.str_size;
        break;
    case CMP_TYPE_EXT8:
    case CMP_TYPE_EXT16:
    case CMP_TYPE_EXT32:
    case CMP_TYPE_FIXEXT1:
    case CMP_TYPE_FIXEXT2:
    case CMP_TYPE_FIXEXT4:
    case CMP_TYPE_FIXEXT8:
    case CMP_TYPE_FIXEXT16:
        payload = item.as.ext.size;
        break;
    case CMP_TYPE_FIXMAP:
    case CMP_TYPE_MAP16:
    case CMP_TYPE_MAP32:
        // One item for each key and each value. The 64-bit product keeps 2 * 0xFFFFFFFF from
        // wrapping.
        items = 2ull * item.as.map_size;
        break;
    case CMP_TYPE_FIXARRAY:
    case CMP_TYPE_ARRAY16:
    case CMP_TYPE_ARRAY32:
        items = item.as.array_size;
        break;
    default:
        break;
    }
}

// Widens every signed or unsigned form of up to 32 bits. UINT32 is taken only up to INT32_MAX, so
// 3000000000 gives false instead of a negative number.
bool intOf(const cmp_object_t& item, int32_t& value)
{
    switch (item.type) {
    case CMP_TYPE_POSITIVE_FIXNUM:
    case CMP_TYPE_UINT8:
        value = item.as.u8;
        return true;
    case CMP_TYPE_NEGATIVE_FIXNUM:
    case CMP_TYPE_SINT8:
        value = item.as.s8;
        return true;
    case CMP_TYPE_UINT16:
        value = item.as.u16;
        return true;
    case CMP_TYPE_SINT16:
        value = item.as.s16;
        return true;
    case CMP_TYPE_SINT32:
        value = item.as.s32;
        return true;
    case CMP_TYPE_UINT32:
        if (item.as.u32 <= static_cast<uint32_t>(INT32_MAX)) {
            value = static_cast<int32_t>(item.as.u32);
            return true;
        }
        return false;
    default:
        return false;
    }
}

const uint8_t* bytesOf(const char* data)
{
    return reinterpret_cast<const uint8_t*>(data);
}

// Strips the directories from __FILE__ for error lines; a path without '/' is returned whole.
const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace

// Groups cmp's wire forms into the reader's kinds. A failed read leaves CMP_TYPE_EOD, which lands
// in the default case as MSG_PACK_UNKNOWN.
MsgPackValueTypes MsgPackReader::valueKindOf(const cmp_object_t& item)
{
    switch (item.type) {
    case CMP_TYPE_FIXMAP:
    case CMP_TYPE_MAP16:
    case CMP_TYPE_MAP32:
        return MSG_PACK_MAP;
    case CMP_TYPE_FIXARRAY:
    case CMP_TYPE_ARRAY16:
    case CMP_TYPE_ARRAY32:
        return MSG_PACK_ARRAY;
    case CMP_TYPE_FIXSTR:
    case CMP_TYPE_STR8:
    case CMP_TYPE_STR16:
    case CMP_TYPE_STR32:
        return MSG_PACK_STRING;
    case CMP_TYPE_NEGATIVE_FIXNUM:
    case CMP_TYPE_SINT8:
    case CMP_TYPE_SINT16:
    case CMP_TYPE_SINT32:
        return MSG_PACK_INT;
    case CMP_TYPE_POSITIVE_FIXNUM:
    case CMP_TYPE_UINT8:
    case CMP_TYPE_UINT16:
    case CMP_TYPE_UINT32:
        return MSG_PACK_UINT;
    case CMP_TYPE_FLOAT:
        return MSG_PACK_FLOAT;
    case CMP_TYPE_BOOLEAN:
        return MSG_PACK_BOOL;
    case CMP_TYPE_NIL:
        return MSG_PACK_NIL;
    default:
        return MSG_PACK_UNKNOWN;
    }
}

// Keys of the root map of every resource file. getVersion, gotoDataPosition and gotoKeyMapPosition
// look them up from offset 0.
const char* const MsgPackReader::baseStructureVersion = "Version";
const char* const MsgPackReader::baseStructureKeyMap = "KeyMap";
const char* const MsgPackReader::baseStructureData = "Data";

// A default reader has no device. setDevice has to bind one before any read, since dev() and
// readCallback assert on a null device.
MsgPackReader::MsgPackReader()
    : msgPackReader(), device(nullptr), keyMap(nullptr), memoryDevice(nullptr), fileWindow(nullptr)
{}

MsgPackReader::MsgPackReader(const MsgPackReader& other) : MsgPackReader()
{
    *this = other;
}

MsgPackReader& MsgPackReader::operator=(const MsgPackReader& other)
{
    if (this != &other) {
        msgPackReader = other.msgPackReader;
        // readCallback finds its reader through this context. Copying the context unchanged would
        // leave the copy reading through the other object, which can be reassigned or destroyed.
        msgPackReader.context = this;
        device = other.device;
        keyMap = other.keyMap;
        memoryDevice = other.memoryDevice;
        fileWindow = other.fileWindow;
    }
    return *this;
}

// Succeeds only when all `limit` bytes arrive, so cmp sees a short read from a truncated item as
// an error. The device takes at most UINT_MAX bytes per call, so a larger request fails before
// reading.
bool MsgPackReader::readCallback(cmp_ctx_s* ctx, void* data, size_t limit)
{
    auto* r = static_cast<MsgPackReader*>(ctx->context);
    assert(r);
    assert(r->device != NULL);
    if (limit > UINT_MAX) {
        return false;
    }
    unsigned int count = 0;
    return r->device->read(static_cast<char*>(data), static_cast<unsigned int>(limit), &count) && count == limit;
}

// cmp requires a write function, but the reader never writes; in debug builds any call stops at
// the assertion.
size_t MsgPackReader::writeCallback(cmp_ctx_s*, const void*, size_t)
{
    assert(false);
    return 0;
}

Filesystem::IODevice& MsgPackReader::dev() const
{
    assert(this->device != NULL);
    return *device;
}

// Prints cmp's last error with this file's name and the caller's line. Some of the stream methods
// call it on their cmp fallback.
void MsgPackReader::printError(int line) const
{
    std::printf("%s:%d: MSG_PACK_READER_ERROR: '%s' \n", baseName(__FILE__), line, cmp_strerror(&msgPackReader));
    std::fflush(stdout);
}

// Gives the bytes at the device position that can be read without a call per byte. With no
// memory-backed device bound, it gives no bytes and every fast path declines. Only FileReadBuffer
// receives `wanted`.
inline MsgPackReader::Window MsgPackReader::bufferedAtCursor(unsigned wanted)
{
    const char* data = nullptr;
    unsigned available = 0;
    if (memoryDevice != nullptr) {
        available = memoryDevice->peekBuffered(&data);
    } else if (fileWindow != nullptr) {
        available = fileWindow->peekBuffered(&data, wanted);
    }
    return {bytesOf(data), available};
}

// Only for bytes that bufferedAtCursor has just shown.
inline void MsgPackReader::passBuffered(unsigned count)
{
    // The else branch takes fileWindow as set. That holds because bufferedAtCursor shows bytes
    // only when one of the two device pointers is set.
    if (memoryDevice != nullptr) {
        memoryDevice->passBuffered(count);
    } else {
        fileWindow->passBuffered(count);
    }
}

unsigned MsgPackReader::peekItem(cmp_object_t& item)
{
    // Decodes without moving the position. The header length it returns is what the caller passes
    // to passBuffered once it accepts the item.
    const Window window = bufferedAtCursor(MAX_ITEM_HEADER);
    return decodeItem(window.bytes, window.available, item);
}

template <typename Take> bool MsgPackReader::takeInWindow(Take take)
{
    cmp_object_t item;
    // `take` checks the kind and stores the value, and only then is the header consumed. The
    // scalars read this way have no payload, so the header is the whole item.
    const unsigned header = peekItem(item);
    if (header == 0 || !take(item)) {
        return false;
    }
    passBuffered(header);
    return true;
}

// An unsigned number, map or array whose header lies whole in the window: its value or
// count from the marker's low bits, or else from the big-endian number behind the marker.
bool MsgPackReader::headerNumberInWindow(MsgPackValueTypes kind, uint32_t& number)
{
    // Example: window bytes DC 00 10 with kind MSG_PACK_ARRAY. The table gives a header of 3, so
    // number = 0x0010 = 16 and three bytes are passed. A fixmap marker 0x83 gives 0x83 & 0x0F = 3.
    const Window window = bufferedAtCursor(MAX_ITEM_HEADER);
    if (window.available == 0) {
        return false;
    }
    const uint8_t marker = window.bytes[0];
    const MarkerInfo info = markerTable[marker];
    // On a kind mismatch, or a header that runs past the window, nothing moves, so cmp can read
    // the same item or report it.
    if (info.kind != kind || info.header > window.available) {
        return false;
    }
    number = info.header == 1 ? marker & (kind == MSG_PACK_UINT ? 0x7Fu : 0x0Fu)
                              : static_cast<uint32_t>(bigEndian(window.bytes + 1, info.header - 1u));
    passBuffered(info.header);
    return true;
}

bool MsgPackReader::uintInWindow(uint32_t& value)
{
    // Covers fixint, uint8, uint16 and uint32 through the table. uint64 is UNKNOWN there and goes
    // to cmp.
    return headerNumberInWindow(MSG_PACK_UINT, value);
}

bool MsgPackReader::intInWindow(int32_t& value)
{
    return takeInWindow([&](const cmp_object_t& item) { return intOf(item, value); });
}

bool MsgPackReader::floatInWindow(float& value)
{
    return takeInWindow([&](const cmp_object_t& item) {
        if (item.type != CMP_TYPE_FLOAT) {
            return false;
        }
        value = item.as.flt;
        return true;
    });
}

bool MsgPackReader::boolInWindow(bool& value)
{
    return takeInWindow([&](const cmp_object_t& item) {
        if (item.type != CMP_TYPE_BOOLEAN) {
            return false;
        }
        value = item.as.boolean;
        return true;
    });
}

bool MsgPackReader::stringInWindow(char* data, size_t capacity)
{
    Window window = bufferedAtCursor(MAX_ITEM_HEADER);
    if (window.available == 0) {
        return false;
    }
    const uint8_t marker = window.bytes[0];
    const unsigned header = markerTable[marker].header;
    if (markerTable[marker].kind != MSG_PACK_STRING || header > window.available) {
        return false;
    }
    // A fixstr carries its length in the low five bits: marker 0xA5 means 5 bytes of text.
    const uint32_t length =
        marker <= 0xBF ? marker & 0x1Fu : static_cast<uint32_t>(bigEndian(window.bytes + 1, header - 1));
    // The text and its NUL must fit, so length 5 needs a capacity of 6. With less room, cmp's read
    // decides and reports.
    if (static_cast<uint64_t>(length) + 1u > capacity) {
        return false;
    }
    const uint64_t whole = static_cast<uint64_t>(header) + length;
    if (whole > window.available) {
        // A window can only be asked for an unsigned count, so an item this large goes to cmp.
        if (whole > UINT_MAX) {
            return false;
        }
        // A device with a window refills it from the item's marker on.
        window = bufferedAtCursor(static_cast<unsigned>(whole));
        if (whole > window.available) {
            return false;
        }
    }
    // Copies the text straight out of the device's memory and passes the header and text in one
    // step.
    std::memcpy(data, window.bytes + header, length);
    data[length] = '\0';
    passBuffered(static_cast<unsigned>(whole));
    return true;
}

bool MsgPackReader::readUint(uint32_t& value)
{
    // Each typed read tries the window first; when it declines, the position is untouched and cmp
    // reads the same item.
    return uintInWindow(value) || cmp_read_uint(&msgPackReader, &value);
}

bool MsgPackReader::readInt(int32_t& value)
{
    return intInWindow(value) || cmp_read_int(&msgPackReader, &value);
}

bool MsgPackReader::readFloat(float& value)
{
    return floatInWindow(value) || cmp_read_float(&msgPackReader, &value);
}

bool MsgPackReader::readBool(bool& value)
{
    return boolInWindow(value) || cmp_read_bool(&msgPackReader, &value);
}

bool MsgPackReader::readString(char* data, size_t capacity)
{
    if (stringInWindow(data, capacity)) {
        return true;
    }
    // cmp takes this as the buffer capacity, NUL included, and writes back the length it read.
    uint32_t length = capacityOf(capacity);
    return cmp_read_str(&msgPackReader, data, &length);
}

bool MsgPackReader::readArray(uint32_t& size)
{
    const bool inWindow = takeInWindow([&](const cmp_object_t& item) {
        if (!cmp_object_is_array(&item)) {
            return false;
        }
        size = item.as.array_size;
        return true;
    });
    return inWindow || cmp_read_array(&msgPackReader, &size);
}

bool MsgPackReader::readItem(cmp_object_t& item)
{
    // Decodes in the window when the whole header is there. Otherwise cmp reads the item, and a
    // failure leaves CMP_TYPE_EOD, so callers that ignore the result still see a defined type.
    const unsigned header = peekItem(item);
    if (header != 0) {
        passBuffered(header);
        return true;
    }
    if (!cmp_read_object(&msgPackReader, &item)) {
        item.type = CMP_TYPE_EOD;
        return false;
    }
    return true;
}

bool MsgPackReader::seekTo(size_t position)
{
    // Device seeks take an unsigned int, so larger offsets fail instead of wrapping.
    if (position > UINT_MAX) {
        return false;
    }
    return dev().seek(static_cast<unsigned int>(position));
}

bool MsgPackReader::skipPayloadsAfter(cmp_object_t item)
{
    // 64 bits: a malformed file may announce up to 2 * 0xFFFFFFFF items per map header.
    uint64_t left = 1;
    // `left` counts the items still to pass, including the one in hand. Example: a fixmap of 2
    // pairs makes left 0 + 4, and every key and value read afterwards adds its own payload or
    // children. While items remain, skipInWindow passes what lies whole in the window, and
    // readItem continues through cmp.
    for (;;) {
        --left;
        if (cmp_object_is_str(&item) || cmp_object_is_bin(&item)) {
            if (!dev().skipBytes(item.as.str_size)) {
                return false;
            }
        } else if (cmp_object_is_ext(&item)) {
            if (!dev().skipBytes(item.as.ext.size)) {
                return false;
            }
        } else if (cmp_object_is_map(&item)) {
            left += 2ull * item.as.map_size;
        } else if (cmp_object_is_array(&item)) {
            left += item.as.array_size;
        } else if (item.type == CMP_TYPE_EOD) {
            return false;
        }
        if (left != 0) {
            left = skipInWindow(left);
        }
        if (left == 0) {
            return true;
        }
        if (!readItem(item)) {
            return false;
        }
    }
}

// Walks headers in the window without a call per item: each item costs 1 from left and adds its
// children. For example, left 1 at an array of three fixints passes 4 bytes and returns 0. It
// stops at the window's end, or before an item whose payload runs past the window, passes what it
// used in one step, and returns the count still left.
uint64_t MsgPackReader::skipInWindow(uint64_t left)
{
    const Window window = bufferedAtCursor(MAX_ITEM_HEADER);
    const uint8_t* bytes = window.bytes;
    const size_t available = window.available;
    size_t used = 0;
    while (left != 0) {
        cmp_object_t item;
        const unsigned header = decodeItem(bytes + used, available - used, item);
        if (header == 0) {
            break;
        }
        uint64_t payload = 0;
        uint64_t items = 0;
        extentOf(item, payload, items);
        // Compares against what remains after the header, so the sum cannot overflow. An item cut
        // off here is left for readItem and skipBytes.
        if (payload > available - used - header) {
            break;
        }
        used += header + static_cast<size_t>(payload);
        left = left - 1 + items;
    }
    if (used != 0) {
        passBuffered(static_cast<unsigned>(used));
    }
    return left;
}

// --- binding and top level -------------------------------------------------------

bool MsgPackReader::setDevice(Filesystem::IODevice* newDevice)
{
    // The fast-path pointers follow the new device even when it is null or closed. cmp is
    // initialised only for an open device, with this reader as its context.
    device = newDevice;
    memoryDevice = dynamic_cast<Filesystem::ExternalBufferDevice*>(newDevice);
    fileWindow = dynamic_cast<Filesystem::FileReadBuffer*>(newDevice);
    if (device == nullptr || !device->isOpen()) {
        return false;
    }
    cmp_init(&msgPackReader, this, &MsgPackReader::readCallback, &MsgPackReader::writeCallback);
    return true;
}

void MsgPackReader::setKeyMap(const AbstractKeyMap* map)
{
    keyMap = map;
}

bool MsgPackReader::setKeyMapAndMapToFile(AbstractKeyMap* map)
{
    // Reads the root "KeyMap" map of name/number pairs into `map`. Only when all pairs are read
    // does it check the map and bind it for numeric keys. The cursor is restored in every case. A
    // "KeyMap" with no pairs counts as failure, because ok starts false.
    CursorKeeper keeper(*this);
    if (!gotoKeyMapPosition()) {
        return false;
    }
    size_t pairs = 0;
    if (!streamMapValue(pairs)) {
        return false;
    }
    bool ok = false;
    for (size_t i = 0; i < pairs; ++i) {
        char name[KEY_NAME_BUFFER_SIZE];
        unsigned int number = 0;
        // A pair that cannot be read makes the whole "KeyMap" untrustworthy.
        if (!streamStringValue(name, sizeof(name)) || !streamUintValue(number)) {
            ok = false;
            break;
        }
        // The result is ignored, so a name the map does not know is passed over.
        map->setDynamicKey(name, number);
        ok = true;
    }
    if (ok) {
        // check only logs the keys the file left out; its result does not stop the binding.
        map->check();
        setKeyMap(map);
    }
    return ok;
}

bool MsgPackReader::getVersion(char* interpreterVersion, char* documentVersion, char* generatorVersion, size_t cSize)
{
    // Reads the strings of the root "Version" array in the order interpreter, document, generator,
    // and stops after the last buffer given. If only documentVersion is given, two entries are
    // read and the first is skipped.
    char* const buffers[] = {interpreterVersion, documentVersion, generatorVersion};
    size_t requested = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (buffers[i] != nullptr) {
            requested = i + 1;
        }
    }
    CursorKeeper keeper(*this);
    size_t count = 0;
    bool ok = seekTo(0) && gotoMapKey(baseStructureVersion) && streamArrayValue(count);
    for (size_t i = 0; ok && i < requested; ++i) {
        // A shorter array ends here rather than reading whatever follows it; a buffer
        // not given still has its string in the array, which is passed over.
        ok = i < count && (buffers[i] != nullptr ? streamStringValue(buffers[i], cSize) : streamSkipNextTag());
    }
    // Without an interpreter buffer the result is false, even when the other strings were read.
    ok = ok && interpreterVersion != nullptr;
    return ok;
}

bool MsgPackReader::gotoDataPosition()
{
    // Starts from the root map at offset 0 and leaves the cursor on the value of "Data". On
    // failure the earlier position returns.
    CursorKeeper keeper(*this);
    if (seekTo(0) && gotoMapKey(baseStructureData)) {
        keeper.keep();
        return true;
    }
    return false;
}

bool MsgPackReader::gotoKeyMapPosition()
{
    CursorKeeper keeper(*this);
    if (seekTo(0) && gotoMapKey(baseStructureKeyMap)) {
        keeper.keep();
        return true;
    }
    return false;
}

// --- cursor ----------------------------------------------------------------------

size_t MsgPackReader::getLexerPosition() const
{
    return dev().pos();
}

bool MsgPackReader::setLexerPosition(size_t pos)
{
    return seekTo(pos);
}

bool MsgPackReader::enterMap(const size_t& position)
{
    CursorKeeper keeper(*this);
    cmp_object_t item;
    // The second seek puts the cursor back on the map header instead of past it, because findKey
    // and the look-ups read the header themselves.
    if (seekTo(position) && readItem(item) && cmp_object_is_map(&item) && seekTo(position)) {
        keeper.keep();
        return true;
    }
    return false;
}

uint32_t MsgPackReader::translateKey(uint32_t key) const
{
    // Without a bound key map, numeric keys are compared as given.
    return keyMap != nullptr ? keyMap->replaceKey(key) : key;
}

// Reads one key and, when the key is read whole, leaves the cursor on its value. A key that is not
// a string is skipped together with everything below it. A string longer than
// MAX_STRING_KEY_LENGTH is passed over unread, since no looked-up key is that long. Broken means
// the map can no longer be walked.
MsgPackReader::KeyMatch MsgPackReader::compareKey(const char* key)
{
    cmp_object_t item;
    if (!readItem(item)) {
        return KeyMatch::Broken;
    }
    if (!cmp_object_is_str(&item)) {
        return skipPayloadsAfter(item) ? KeyMatch::NoMatch : KeyMatch::Broken;
    }
    const uint32_t length = item.as.str_size;
    if (length > MAX_STRING_KEY_LENGTH) {
        return dev().skipBytes(length) ? KeyMatch::NoMatch : KeyMatch::Broken;
    }
    char text[MAX_STRING_KEY_LENGTH + 1];
    // A key of length zero needs no read; text[0] then becomes the terminator.
    if (length > 0 && !cmp_raw_read_data(&msgPackReader, reinterpret_cast<uint8_t*>(text), length)) {
        return KeyMatch::Broken;
    }
    text[length] = '\0';
    return std::strcmp(text, key) == 0 ? KeyMatch::Match : KeyMatch::NoMatch;
}

// Only unsigned keys of up to 32 bits can match. Any other key, strings included, is skipped whole
// and counts as no match.
MsgPackReader::KeyMatch MsgPackReader::compareKey(uint32_t fileKey)
{
    cmp_object_t item;
    if (!readItem(item)) {
        return KeyMatch::Broken;
    }
    uint32_t value = 0;
    if (uintOf(item, value)) {
        return value == fileKey ? KeyMatch::Match : KeyMatch::NoMatch;
    }
    return skipPayloadsAfter(item) ? KeyMatch::NoMatch : KeyMatch::Broken;
}

template <typename KeyT> bool MsgPackReader::findKey(KeyT key, size_t* pairsLeft, bool resetPositionOnSuccess)
{
    // Reads the map header at the cursor; anything else gives zero pairs and false. Each key is
    // compared in turn, and after a miss its value is read and skipped. On a match the cursor
    // stays on the value, unless resetPositionOnSuccess brings it back to the start.
    CursorKeeper keeper(*this);
    cmp_object_t item;
    uint64_t pairs = 0;
    if (readItem(item) && cmp_object_is_map(&item)) {
        pairs = item.as.map_size;
    }
    for (uint64_t i = 1; i <= pairs; ++i) {
        const KeyMatch match = compareKey(key);
        if (match == KeyMatch::Match) {
            if (pairsLeft != nullptr) {
                *pairsLeft = static_cast<size_t>(pairs - i + 1);
            }
            if (!resetPositionOnSuccess) {
                keeper.keep();
            }
            return true;
        }
        if (match == KeyMatch::Broken || !readItem(item) || !skipPayloadsAfter(item)) {
            break;
        }
    }
    // A miss or a broken map restores the cursor and reports no pairs left.
    if (pairsLeft != nullptr) {
        *pairsLeft = 0;
    }
    return false;
}

bool MsgPackReader::gotoMapKey(const char* key, size_t* pairsLeft)
{
    return findKey(key, pairsLeft, false);
}

bool MsgPackReader::gotoMapKey(uint32_t key, size_t* pairsLeft, bool resetPositionOnSuccess)
{
    const uint32_t fileKey = translateKey(key);
    // A key the file does not map is in none of its maps, whatever numbers they hold.
    if (keyMap != nullptr && fileKey == AbstractKeyMap::KEY_NOT_MAPPED) {
        if (pairsLeft != nullptr) {
            *pairsLeft = 0;
        }
        return false;
    }
    return findKey(fileKey, pairsLeft, resetPositionOnSuccess);
}

bool MsgPackReader::streamSkipNextTag()
{
    cmp_object_t item;
    // Passes one whole value, including its children and payloads.
    return readItem(item) && skipPayloadsAfter(item);
}

// --- look-ups in the map at the cursor --------------------------------------------

template <typename KeyT, typename Read> bool MsgPackReader::readMapValue(KeyT key, Read read)
{
    // Runs `read` with the cursor on the value of `key` in the map at the cursor, then restores
    // the cursor in every case. The result is false when the key is missing or the read fails.
    CursorKeeper keeper(*this);
    if (!gotoMapKey(key)) {
        return false;
    }
    return read();
}

template <typename KeyT> uint32_t MsgPackReader::valuePositionIf(KeyT key, bool (*accept)(const cmp_object_t*))
{
    // Gives the offset of the value's header when `accept` takes it, and 0 otherwise. 0 never
    // names a value, since every value follows at least a map header and a key.
    uint32_t position = 0;
    readMapValue(key, [&] {
        const size_t here = getLexerPosition();
        cmp_object_t item;
        if (readItem(item) && accept(&item)) {
            position = static_cast<uint32_t>(here);
        }
        return true;
    });
    return position;
}

template <typename T, typename KeyT, typename Read> std::list<T> MsgPackReader::readArrayValues(KeyT key, Read read)
{
    // An element that cannot be read as T ends the list, and the elements before it are kept. A
    // missing key, or a value that is not an array, gives an empty list.
    std::list<T> values;
    readMapValue(key, [&] {
        uint32_t count = 0;
        if (!readArray(count)) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            T value;
            if (!read(value)) {
                break;
            }
            values.push_back(value);
        }
        return true;
    });
    return values;
}

bool MsgPackReader::getMapValuePosition(const char* key, size_t& position)
{
    // The offset of the value's header, for the later reads at a position.
    return readMapValue(key, [&] {
        position = getLexerPosition();
        return true;
    });
}

bool MsgPackReader::getMapValuePosition(uint32_t key, size_t& position)
{
    return readMapValue(key, [&] {
        position = getLexerPosition();
        return true;
    });
}

uint32_t MsgPackReader::getSubMapPosition(const char* key)
{
    return valuePositionIf(key, cmp_object_is_map);
}
uint32_t MsgPackReader::getSubMapPosition(uint32_t key)
{
    return valuePositionIf(key, cmp_object_is_map);
}
uint32_t MsgPackReader::getSubArrayPosition(const char* key)
{
    return valuePositionIf(key, cmp_object_is_array);
}
uint32_t MsgPackReader::getSubArrayPosition(uint32_t key)
{
    return valuePositionIf(key, cmp_object_is_array);
}
uint32_t MsgPackReader::getSubExtPosition(const char* key)
{
    return valuePositionIf(key, cmp_object_is_ext);
}
uint32_t MsgPackReader::getSubExtPosition(uint32_t key)
{
    return valuePositionIf(key, cmp_object_is_ext);
}

MsgPackReader::PositionList MsgPackReader::getSubArrayInfo(const char* key)
{
    // Offsets of the elements of the array value; empty when the key is missing or the value is
    // not an array.
    PositionList list;
    readMapValue(key, [&] {
        list = streamArrayInfo();
        return true;
    });
    return list;
}

MsgPackReader::PositionList MsgPackReader::getSubArrayInfo(uint32_t key)
{
    PositionList list;
    readMapValue(key, [&] {
        list = streamArrayInfo();
        return true;
    });
    return list;
}

template <typename Out, typename In> bool MsgPackReader::readAs(bool (MsgPackReader::*read)(In&), Out& value)
{
    // Reads through one of the typed readers, then converts to the caller's type. `value` stays as
    // it was on failure.
    In v;
    if (!(this->*read)(v)) {
        return false;
    }
    value = v;
    return true;
}

bool MsgPackReader::getMapIntValue(const char* key, int& value)
{
    return readMapValue(key, [&] { return readAs(&MsgPackReader::readInt, value); });
}

bool MsgPackReader::getMapIntValue(uint32_t key, int& value)
{
    return readMapValue(key, [&] { return readAs(&MsgPackReader::readInt, value); });
}

bool MsgPackReader::getMapUIntValue(const char* key, unsigned int& value)
{
    return readMapValue(key, [&] { return readAs(&MsgPackReader::readUint, value); });
}

bool MsgPackReader::getMapUIntValue(uint32_t key, unsigned int& value)
{
    return readMapValue(key, [&] { return readAs(&MsgPackReader::readUint, value); });
}

bool MsgPackReader::getMapBoolValue(const char* key, bool& value)
{
    return readMapValue(key, [&] { return readAs(&MsgPackReader::readBool, value); });
}

bool MsgPackReader::getMapBoolValue(uint32_t key, bool& value)
{
    return readMapValue(key, [&] { return readAs(&MsgPackReader::readBool, value); });
}

bool MsgPackReader::getMapFloatValue(const char* key, float& value)
{
    return readMapValue(key, [&] { return readAs(&MsgPackReader::readFloat, value); });
}

bool MsgPackReader::getMapFloatValue(uint32_t key, float& value)
{
    return readMapValue(key, [&] { return readAs(&MsgPackReader::readFloat, value); });
}

bool MsgPackReader::getMapNumericValue(const char* key, DataContainer& container)
{
    return readMapValue(key, [&] { return streamNumericValue(container); });
}

bool MsgPackReader::getMapNumericValue(uint32_t key, DataContainer& container)
{
    return readMapValue(key, [&] { return streamNumericValue(container); });
}

bool MsgPackReader::getMapStringValue(const char* key, char* data, const size_t& size)
{
    // `size` counts the NUL. A string that does not fit fails both in the window and in cmp's
    // read.
    return readMapValue(key, [&] { return readString(data, size); });
}

bool MsgPackReader::getMapStringValue(uint32_t key, char* data, const size_t& size)
{
    return readMapValue(key, [&] { return readString(data, size); });
}

std::list<unsigned int> MsgPackReader::getUIntArrayValues(const char* key)
{
    return readArrayValues<unsigned int>(key, [&](unsigned int& v) { return readAs(&MsgPackReader::readUint, v); });
}

std::list<unsigned int> MsgPackReader::getUIntArrayValues(uint32_t key)
{
    return readArrayValues<unsigned int>(key, [&](unsigned int& v) { return readAs(&MsgPackReader::readUint, v); });
}

std::list<int> MsgPackReader::getIntArrayValues(const char* key)
{
    return readArrayValues<int>(key, [&](int& v) { return readAs(&MsgPackReader::readInt, v); });
}

std::list<int> MsgPackReader::getIntArrayValues(uint32_t key)
{
    return readArrayValues<int>(key, [&](int& v) { return readAs(&MsgPackReader::readInt, v); });
}

// --- streaming at the cursor -------------------------------------------------------

bool MsgPackReader::streamPeekValueType(MsgPackValueTypes& valueType)
{
    // Looks only at the marker when it lies in the window. Otherwise it decodes one item through
    // cmp and restores the cursor. It always returns true: an unreadable item is reported as
    // MSG_PACK_UNKNOWN.
    const Window window = bufferedAtCursor(MAX_ITEM_HEADER);
    if (window.available != 0) {
        const MarkerInfo info = markerTable[window.bytes[0]];
        if (info.header != 0 && info.header <= window.available) {
            valueType = static_cast<MsgPackValueTypes>(info.kind);
            return true;
        }
    }
    cmp_object_t item;
    CursorKeeper keeper(*this);
    readItem(item);
    valueType = valueKindOf(item);
    return true;
}

bool MsgPackReader::streamMapValue(size_t& mapSize)
{
    // Consumes only the map header, so the pairs follow at the cursor. On failure the cursor is
    // restored and mapSize is 0.
    uint32_t count = 0;
    if (headerNumberInWindow(MSG_PACK_MAP, count)) {
        mapSize = count;
        return true;
    }
    CursorKeeper keeper(*this);
    cmp_object_t item;
    if (readItem(item) && cmp_object_is_map(&item)) {
        mapSize = item.as.map_size;
        keeper.keep();
        return true;
    }
    mapSize = 0;
    return false;
}

bool MsgPackReader::streamArrayValue(size_t& arraySize)
{
    // Works like streamMapValue, for arrays: only the header is consumed.
    uint32_t count = 0;
    if (headerNumberInWindow(MSG_PACK_ARRAY, count)) {
        arraySize = count;
        return true;
    }
    CursorKeeper keeper(*this);
    cmp_object_t item;
    if (readItem(item) && cmp_object_is_array(&item)) {
        arraySize = item.as.array_size;
        keeper.keep();
        return true;
    }
    arraySize = 0;
    return false;
}

bool MsgPackReader::streamPeekStringSize(size_t& size)
{
    // The keeper is never kept, so the cursor returns to the string's header; only the length is
    // learned.
    CursorKeeper keeper(*this);
    uint32_t length = 0;
    const bool ok = cmp_read_str_size(&msgPackReader, &length);
    if (!ok) {
        printError(__LINE__);
        return false;
    }
    size = length;
    return true;
}

bool MsgPackReader::streamStringSize(size_t& size)
{
    // On success the cursor stays on the first text byte, so the caller can read the text raw.
    CursorKeeper keeper(*this);
    uint32_t length = 0;
    if (!cmp_read_str_size(&msgPackReader, &length)) {
        return false;
    }
    size = length;
    keeper.keep();
    return true;
}

bool MsgPackReader::streamStringValue(char* data, const size_t& size)
{
    // The window path decides whether the text fits before cmp reads at the same position; on a
    // cmp failure the keeper restores the cursor.
    if (stringInWindow(data, size)) {
        return true;
    }
    CursorKeeper keeper(*this);
    uint32_t capacity = capacityOf(size);
    if (!cmp_read_str(&msgPackReader, data, &capacity)) {
        printError(__LINE__);
        return false;
    }
    keeper.keep();
    return true;
}

bool MsgPackReader::streamStringValueSafely(char* data, const size_t& size)
{
    // No room even for the NUL: nothing is read or written.
    if (size == 0) {
        return false;
    }
    CursorKeeper keeper(*this);
    uint32_t length = 0;
    bool ok = cmp_read_str_size(&msgPackReader, &length);
    if (ok) {
        // Copies at most size - 1 bytes and terminates them, so size 4 and the string "abcdef"
        // give "abc".
        const size_t taken = length <= size - 1 ? length : size - 1;
        ok = taken == 0 || cmp_raw_read_data(&msgPackReader, reinterpret_cast<uint8_t*>(data), taken);
        if (ok) {
            data[taken] = '\0';
        }
    }
    if (!ok) {
        printError(__LINE__);
    } else {
        keeper.keep();
    }
    return ok;
}

bool MsgPackReader::streamUintValue(unsigned int& value)
{
    uint32_t v = 0;
    // The window path takes fixint, uint8, uint16 and uint32. Other forms go to cmp, and `value`
    // changes only on success.
    if (uintInWindow(v)) {
        value = v;
        return true;
    }
    CursorKeeper keeper(*this);
    if (!cmp_read_uint(&msgPackReader, &v)) {
        printError(__LINE__);
        return false;
    }
    value = v;
    keeper.keep();
    return true;
}

bool MsgPackReader::streamIntValue(int& value)
{
    int32_t v{};
    if (intInWindow(v)) {
        value = v;
        return true;
    }
    CursorKeeper keeper(*this);
    // readInt tries the window once more before cmp. If cmp fails, the keeper restores the cursor
    // and `value` is unchanged.
    if (!readAs(&MsgPackReader::readInt, value)) {
        return false;
    }
    keeper.keep();
    return true;
}

bool MsgPackReader::streamFloatValue(float& value)
{
    float v{};
    if (floatInWindow(v)) {
        value = v;
        return true;
    }
    CursorKeeper keeper(*this);
    if (!readAs(&MsgPackReader::readFloat, value)) {
        return false;
    }
    keeper.keep();
    return true;
}

bool MsgPackReader::streamBoolValue(bool& value)
{
    bool v{};
    if (boolInWindow(v)) {
        value = v;
        return true;
    }
    CursorKeeper keeper(*this);
    if (!readAs(&MsgPackReader::readBool, value)) {
        return false;
    }
    keeper.keep();
    return true;
}

bool MsgPackReader::streamNumericValue(DataContainer& container)
{
    // Maps the wire form to the container's type and value. A failed readItem leaves CMP_TYPE_EOD,
    // which lands in the default case. Doubles and 64-bit numbers also land there and give
    // InvalidDataType.
    CursorKeeper keeper(*this);
    cmp_object_t item;
    readItem(item);
    const bool ok = [&] {
        switch (item.type) {
        case CMP_TYPE_POSITIVE_FIXNUM:
        case CMP_TYPE_UINT8:
            container.setType(DataContainer::UInt8);
            container.setNativeUInt(item.as.u8);
            return true;
        case CMP_TYPE_UINT16:
            container.setType(DataContainer::UInt16);
            container.setNativeUInt(item.as.u16);
            return true;
        case CMP_TYPE_UINT32:
            container.setType(DataContainer::UInt32);
            container.setNativeUInt(item.as.u32);
            return true;
        case CMP_TYPE_NEGATIVE_FIXNUM:
        case CMP_TYPE_SINT8:
            container.setType(DataContainer::Int8);
            container.setNativeInt(item.as.s8);
            return true;
        case CMP_TYPE_SINT16:
            container.setType(DataContainer::Int16);
            container.setNativeInt(item.as.s16);
            return true;
        case CMP_TYPE_SINT32:
            container.setType(DataContainer::Int32);
            container.setNativeInt(item.as.s32);
            return true;
        case CMP_TYPE_FLOAT:
            container.setType(DataContainer::Float);
            container.setNativeFloat(item.as.flt);
            return true;
        case CMP_TYPE_BOOLEAN:
            container.setType(DataContainer::Bool);
            container.setNativeBool(item.as.boolean);
            return true;
        case CMP_TYPE_NIL:
            container.setType(DataContainer::Nil);
            return true;
        case CMP_TYPE_FIXSTR:
        case CMP_TYPE_STR8:
        case CMP_TYPE_STR16:
        case CMP_TYPE_STR32: {
            // The type is set before the text is read, so a string that fails still leaves the
            // container typed String.
            container.setType(DataContainer::String);
            const uint32_t length = item.as.str_size;
            // A container holds at most 255 bytes of text; a longer string is no value
            // for it, and the limit also keeps a hostile length from sizing the buffer.
            if (length <= DataContainer::maxStringLength) {
                // A length of 255 allocates 256 bytes, for the text and its NUL.
                std::unique_ptr<char[]> text(new char[length + 1]);
                if (length == 0 || cmp_raw_read_data(&msgPackReader, reinterpret_cast<uint8_t*>(text.get()), length)) {
                    text[length] = '\0';
                    container.setNativeString(text.get());
                    return true;
                }
            }
            return false;
        }
        default:
            container.setType(DataContainer::InvalidDataType);
            return false;
        }
    }();
    if (ok) {
        keeper.keep();
    }
    return ok;
}

int MsgPackReader::streamBinaryData(char* data, size_t bufferSize)
{
    // Returns the number of bytes copied, or -1 with the cursor restored when the item is not a
    // bin, exceeds bufferSize or cannot be read. The INT_MAX limit keeps the count representable
    // as an int.
    CursorKeeper keeper(*this);
    cmp_object_t item;
    if (readItem(item) && cmp_object_is_bin(&item) && item.as.bin_size <= bufferSize &&
        item.as.bin_size <= static_cast<uint32_t>(INT_MAX) &&
        (item.as.bin_size == 0 ||
         cmp_raw_read_data(&msgPackReader, reinterpret_cast<uint8_t*>(data), item.as.bin_size))) {
        keeper.keep();
        return static_cast<int>(item.as.bin_size);
    }
    return -1;
}

bool MsgPackReader::streamExtendedValue(size_t& offset, size_t& size)
{
    {
        // On success the cursor and `offset` point at the ext payload, right after the header; the
        // payload itself is left unread. On failure `offset` is the restored position.
        CursorKeeper keeper(*this);
        cmp_object_t item;
        if (readItem(item) && cmp_object_is_ext(&item)) {
            offset = getLexerPosition();
            size = item.as.ext.size;
            keeper.keep();
            return true;
        }
    }
    offset = getLexerPosition();
    return false;
}

MsgPackReader::PositionList MsgPackReader::streamArrayInfo()
{
    // Records the offset of every element: the first right after the header, and each later one
    // after skipping the one before, so an array of 3 needs 2 skips. A broken element ends the
    // list early. The cursor always returns to the array's header.
    PositionList offsets;
    CursorKeeper keeper(*this);
    uint32_t count = 0;
    if (readArray(count) && count > 0) {
        offsets.push_back(static_cast<uint32_t>(getLexerPosition()));
        for (uint64_t i = 1; i < count; ++i) {
            if (!streamSkipNextTag()) {
                break;
            }
            offsets.push_back(static_cast<uint32_t>(getLexerPosition()));
        }
    }
    return offsets;
}

bool MsgPackReader::streamRawData(unsigned char* data, size_t numOfBytes)
{
    // Reads bytes at the cursor without looking at any header; the cursor must already be on the
    // payload.
    return cmp_raw_read_data(&msgPackReader, data, numOfBytes);
}

bool MsgPackReader::streamRawUintValue(size_t offset, int8_t type, unsigned int& value)
{
    // Reads a bare big-endian number at `offset`, with no marker; `type` picks its width: 1 byte
    // for fixnum and uint8, 2 for uint16, 4 for uint32. On success the cursor stays after the
    // number. On failure `value` is unchanged.
    CursorKeeper keeper(*this);
    bool ok = seekTo(offset);
    if (ok) {
        switch (type) {
        case CMP_TYPE_POSITIVE_FIXNUM:
        case CMP_TYPE_UINT8: {
            uint8_t v = 0;
            ok = cmp_raw_read_uint8(&msgPackReader, &v);
            value = ok ? v : value;
            break;
        }
        case CMP_TYPE_UINT16: {
            uint16_t v = 0;
            ok = cmp_raw_read_uint16(&msgPackReader, &v);
            value = ok ? v : value;
            break;
        }
        case CMP_TYPE_UINT32: {
            uint32_t v = 0;
            ok = cmp_raw_read_uint32(&msgPackReader, &v);
            value = ok ? v : value;
            break;
        }
        default:
            ok = false;
            break;
        }
    }
    if (ok) {
        keeper.keep();
    }
    return ok;
}

// --- at an absolute offset ---------------------------------------------------------

namespace {
template <typename Read> bool onPosition(MsgPackReader& reader, size_t position, Read read)
{
    // Seeks to `position`, runs `read` there and always restores the cursor, whether or not the
    // read succeeded.
    CursorKeeper keeper(reader);
    return reader.setLexerPosition(position) && read();
}
} // namespace

bool MsgPackReader::readStringValueOnPosition(const size_t& position, char* data, const size_t& size)
{
    return onPosition(*this, position, [&] { return streamStringValue(data, size); });
}

bool MsgPackReader::readUintValueOnPosition(const size_t& position, unsigned int& value)
{
    return onPosition(*this, position, [&] { return streamUintValue(value); });
}

bool MsgPackReader::readIntValueOnPosition(const size_t& position, int& value)
{
    return onPosition(*this, position, [&] { return streamIntValue(value); });
}

bool MsgPackReader::readFloatValueOnPosition(const size_t& position, float& value)
{
    return onPosition(*this, position, [&] { return streamFloatValue(value); });
}

bool MsgPackReader::readBoolValueOnPosition(const size_t& position, bool& value)
{
    return onPosition(*this, position, [&] { return streamBoolValue(value); });
}

bool MsgPackReader::readSubArrayInfoOnPosition(const size_t& position, PositionList& objList)
{
    // An empty list counts as failure, so an empty array also gives false.
    return onPosition(*this, position, [&] {
        objList = streamArrayInfo();
        return !objList.empty();
    });
}

} // namespace Data
} // namespace Core
} // namespace Hmi

// The JSON dump of a reader's content, for the remote control's UIDL requests.
// Every text appended is well-formed JSON on its own, also when the data ends early,
// so a truncated or hostile file still yields a document that parses.

#include "DA_MsgPackReader.h"

#include "DA_CursorKeeper.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Data {

namespace {

constexpr size_t STRING_CHUNK_SIZE = 256;
// Rendering recurses once per map or array; a hostile file nests them without end.
constexpr unsigned MAX_JSON_DEPTH = 64;

// UIDL texts carry the markup's backslashes and may hold control bytes.
void appendEscaped(std::string& out, const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char code[8];
                // Six characters plus the NUL fit the eight-byte buffer.
                std::snprintf(code, sizeof(code), "\\u%04x", c);
                out += code;
            } else {
                out += static_cast<char>(c);
            }
            break;
        }
    }
}

void appendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    appendEscaped(out, text.data(), text.size());
    out += '"';
}

// The texts of numbers and key names fit 64 bytes.
#define APPEND_FORMATTED(out, ...)                                                                                     \
    do {                                                                                                               \
        char text_[64];                                                                                                \
        std::snprintf(text_, sizeof(text_), __VA_ARGS__);                                                              \
        (out) += text_;                                                                                                \
    } while (0)

} // namespace

// Copies the text with its terminating NUL into a buffer from std::malloc, so the caller owns it
// and must release it with std::free; an allocation failure is only caught by the assert in debug
// builds.
char* MsgPackReader::toHeapText(const std::string& text)
{
    char* valueBuffer = static_cast<char*>(std::malloc(text.size() + 1));
    assert(valueBuffer != NULL);
    std::memcpy(valueBuffer, text.c_str(), text.size() + 1);
    return valueBuffer;
}

// Returns false as soon as a read fails, leaving whatever was already escaped in text; callers
// still close the quote, so the JSON stays well-formed. A null text reads the payload without
// keeping it.
bool MsgPackReader::readStringPayload(uint32_t length, std::string* text)
{
    // Read in chunks, so that only bytes the device really holds take memory.
    char chunk[STRING_CHUNK_SIZE];
    bool ended = false;
    for (uint32_t done = 0; done < length;) {
        // For a length of 600 the steps are 256, 256 and 88 bytes, so the stack buffer bounds each
        // read.
        const uint32_t step = std::min<uint32_t>(length - done, STRING_CHUNK_SIZE);
        if (!cmp_raw_read_data(&msgPackReader, reinterpret_cast<uint8_t*>(chunk), step)) {
            return false;
        }
        // After the first NUL, the remaining chunks are still read so the cursor ends past the
        // whole payload, but nothing more is appended.
        if (text != nullptr && !ended) {
            // The text of a string ends at its first NUL byte.
            const void* nul = std::memchr(chunk, '\0', step);
            const size_t used = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - chunk) : step;
            appendEscaped(*text, chunk, used);
            ended = nul != nullptr;
        }
        done += step;
    }
    return true;
}

bool MsgPackReader::renderValue(std::string& out, unsigned depth)
{
    cmp_object_t item;
    // Reading the item and its payloads in one call makes each renderValue consume one whole
    // value, nested contents included.
    readItem(item);
    return renderItem(item, out, depth);
}

bool MsgPackReader::renderItem(const cmp_object_t& item, std::string& out, unsigned depth)
{
    const MsgPackValueTypes kind = valueKindOf(item);
    // Callers start at depth 0 and each container passes depth + 1, so 64 nested levels are
    // rendered and a container met at depth 64 becomes null, its contents skipped.
    if ((kind == MSG_PACK_MAP || kind == MSG_PACK_ARRAY) && depth >= MAX_JSON_DEPTH) {
        out += "null";
        return skipPayloadsAfter(item);
    }
    switch (kind) {
    case MSG_PACK_MAP:
        return renderMapBody(item.as.map_size, out, depth + 1);
    case MSG_PACK_ARRAY:
        return renderArrayBody(item.as.array_size, out, depth + 1);
    case MSG_PACK_STRING: {
        out += '"';
        const bool ok = readStringPayload(item.as.str_size, &out);
        out += '"';
        return ok;
    }
    case MSG_PACK_INT: {
        // Any signed type other than SINT16 or SINT32 is taken from the s8 member.
        int32_t v = item.type == CMP_TYPE_SINT16 ? item.as.s16
            : item.type == CMP_TYPE_SINT32       ? item.as.s32
                                                 : item.as.s8;
        APPEND_FORMATTED(out, "%i", v);
        return true;
    }
    case MSG_PACK_UINT: {
        // Any unsigned type other than UINT16 or UINT32 is taken from the u8 member.
        uint32_t v = item.type == CMP_TYPE_UINT16 ? item.as.u16
            : item.type == CMP_TYPE_UINT32        ? item.as.u32
                                                  : item.as.u8;
        APPEND_FORMATTED(out, "%u", v);
        return true;
    }
    case MSG_PACK_FLOAT:
        // JSON has no infinities or NaN.
        if (std::isfinite(item.as.flt)) {
            char text[512];
            // %f gives six decimals, e.g. 1.5 becomes 1.500000; even the largest float, about
            // 3.4e38, needs under 50 characters.
            std::snprintf(text, sizeof(text), "%f", static_cast<double>(item.as.flt));
            out += text;
        } else {
            out += "null";
        }
        return true;
    case MSG_PACK_BOOL:
        out += item.as.boolean ? "true" : "false";
        return true;
    case MSG_PACK_NIL:
        out += "null";
        return true;
    case MSG_PACK_UNKNOWN:
    default:
        // An unknown kind is written as a JSON string, so the output still parses. The result is
        // false at the end of data, otherwise whatever skipping its payloads reports.
        APPEND_FORMATTED(out, "\"MsgPackReader::getValueAsJson(): missing type (%d)\"",
                         static_cast<int>(MSG_PACK_UNKNOWN));
        return item.type != CMP_TYPE_EOD && skipPayloadsAfter(item);
    }
}

bool MsgPackReader::renderMapBody(uint32_t pairs, std::string& out, unsigned depth)
{
    out += '{';
    bool ok = true;
    // The counter is 64-bit, so i < pairs cannot overflow. The loop stops at the first failure,
    // yet the closing brace is always appended.
    for (uint64_t i = 0; ok && i < pairs; ++i) {
        std::string pair;
        ok = renderPair(pair, depth);
        // A pair is empty only when its key could not be read, which also ends the loop, so
        // dropping it never leaves a stray comma.
        if (!pair.empty()) {
            if (i > 0) {
                out += ',';
            }
            out += pair;
        }
    }
    out += '}';
    return ok;
}

bool MsgPackReader::renderArrayBody(uint32_t elements, std::string& out, unsigned depth)
{
    out += '[';
    bool ok = true;
    for (uint64_t i = 0; ok && i < elements; ++i) {
        if (i > 0) {
            out += ',';
        }
        // Each element consumes its own nested payloads, so the next call starts at the following
        // element.
        ok = renderValue(out, depth);
    }
    out += ']';
    return ok;
}

bool MsgPackReader::renderPair(std::string& out, unsigned depth)
{
    // The key is built apart from out, so a failed key adds nothing to the pair.
    std::string name;
    if (!renderKeyName(name)) {
        return false;
    }
    out += name;
    out += ':';
    return renderValue(out, depth);
}

bool MsgPackReader::renderKeyName(std::string& out)
{
    cmp_object_t item;
    if (!readItem(item)) {
        return false;
    }
    uint32_t number = 0;
    switch (valueKindOf(item)) {
    case MSG_PACK_UINT: {
        // Numeric keys are looked up in keyMap; without a name, key 7 is written as "key_7".
        number = item.type == CMP_TYPE_UINT16 ? item.as.u16 : item.type == CMP_TYPE_UINT32 ? item.as.u32 : item.as.u8;
        const char* name = keyMap != nullptr ? keyMap->getStringToKey(number) : nullptr;
        if (name != nullptr) {
            appendQuoted(out, name);
        } else {
            APPEND_FORMATTED(out, "\"key_%u\"", number);
        }
        return true;
    }
    case MSG_PACK_STRING: {
        out += '"';
        const bool ok = readStringPayload(item.as.str_size, &out);
        out += '"';
        return ok;
    }
    default: {
        // Keys of other kinds have no name; the key's own JSON text stands for it. A map
        // or array key is cut to null: quoting doubles its text with every nested key.
        std::string text;
        // Passing MAX_JSON_DEPTH turns a container key into null. A bool key true becomes "true"
        // and a float key 2.5 becomes "2.500000", both escaped and quoted.
        const bool ok = renderItem(item, text, MAX_JSON_DEPTH);
        appendQuoted(out, text);
        return ok;
    }
    }
}

char* MsgPackReader::getValueAsJson()
{
    std::string out;
    // A failed render is ignored here; the partial text is still well-formed JSON.
    renderValue(out, 0);
    return toHeapText(out);
}

char* MsgPackReader::getMapAsJson()
{
    CursorKeeper keeper(*this);
    cmp_object_t item;
    // When the next item is not a map, or cannot be read, the result is nullptr, not JSON text.
    if (!readItem(item) || !cmp_object_is_map(&item)) {
        return nullptr;
    }
    keeper.keep();
    std::string out;
    renderItem(item, out, 0);
    return toHeapText(out);
}

char* MsgPackReader::getArrayAsJson()
{
    CursorKeeper keeper(*this);
    cmp_object_t item;
    // Same as for maps: anything but an array header gives nullptr.
    if (!readItem(item) || !cmp_object_is_array(&item)) {
        return nullptr;
    }
    keeper.keep();
    std::string out;
    renderItem(item, out, 0);
    return toHeapText(out);
}

char* MsgPackReader::getPairAsJson()
{
    std::string out;
    // Writes key:value with no enclosing braces, so the result is a fragment to be placed inside
    // an object.
    renderPair(out, 0);
    return toHeapText(out);
}

char* MsgPackReader::getUIDLAsJson()
{
    CursorKeeper keeper(*this);
    // When the data position cannot be reached, rendering starts from the beginning of the stream.
    if (!gotoDataPosition()) {
        setLexerPosition(0);
    }
    std::string out;
    renderValue(out, 0);
    return toHeapText(out);
}

char* MsgPackReader::getTopLevelObjectsWithKeyAsJson(uint32_t key)
{
    CursorKeeper keeper(*this);
    if (!gotoDataPosition()) {
        setLexerPosition(0);
    }
    // Collects, as one JSON array, the value under key from each entry offset that streamArrayInfo
    // lists. Offsets that are not maps, or maps lacking the key, are left out, and first keeps
    // commas only between collected values.
    std::string out = "[";
    bool first = true;
    for (uint32_t offset : streamArrayInfo()) {
        if (enterMap(offset) && gotoMapKey(key, nullptr, true)) {
            if (!first) {
                out += ',';
            }
            renderValue(out, 0);
            first = false;
        }
    }
    out += ']';
    return toHeapText(out);
}

} // namespace Data
} // namespace Core
} // namespace Hmi

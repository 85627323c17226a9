/*
 * Builds MessagePack bytes into one growing vector. Every public method appends and returns the
 * writer, so calls chain in the order the items must appear. Each format writes a one-byte marker,
 * then any length or value in big-endian through bigEndian, then raw payload bytes. Map and array
 * headers write only the count, so the caller must follow with that many elements, or twice that
 * many items for pairs. resourceContainer assembles a three-entry top-level map from these pieces.
 */
#include "MsgPackWriter.h"

#include <cstdio>
#include <cstring>

MsgPackWriter& MsgPackWriter::marker(uint8_t byte)
{
    data.push_back(byte);
    return *this;
}

MsgPackWriter& MsgPackWriter::bigEndian(uint64_t value, unsigned width)
{
    // Counts i down from width-1 to 0 so the most significant byte comes first: 0x1234 at width 2
    // gives 0x12, 0x34. Bits above the width are dropped.
    for (unsigned i = width; i-- > 0;) {
        data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    return *this;
}

MsgPackWriter& MsgPackWriter::nil()
{
    return marker(0xC0);
}
MsgPackWriter& MsgPackWriter::boolean(bool value)
{
    return marker(value ? 0xC3 : 0xC2);
}

MsgPackWriter& MsgPackWriter::uint(uint64_t value)
{
    // Picks the shortest form. 5 becomes the single byte 0x05, 200 becomes 0xCC 0xC8, and 300
    // becomes 0xCD 0x01 0x2C.
    if (value <= 0x7F) {
        return marker(static_cast<uint8_t>(value));
    }
    if (value <= 0xFF) {
        return u8(static_cast<uint8_t>(value));
    }
    if (value <= 0xFFFF) {
        return u16(static_cast<uint16_t>(value));
    }
    if (value <= 0xFFFFFFFF) {
        return u32(static_cast<uint32_t>(value));
    }
    return u64(value);
}

MsgPackWriter& MsgPackWriter::sint(int64_t value)
{
    // Non-negative values take the unsigned forms, so sint(5) and uint(5) give the same bytes.
    if (value >= 0) {
        return uint(static_cast<uint64_t>(value));
    }
    // Values from -32 to -1 fit one byte: the cast keeps the two's-complement low byte, so -1
    // becomes 0xFF and -32 becomes 0xE0. -33 falls through to s8 as 0xD0 0xDF.
    if (value >= -32) {
        return marker(static_cast<uint8_t>(value));
    }
    if (value >= INT8_MIN) {
        return s8(static_cast<int8_t>(value));
    }
    if (value >= INT16_MIN) {
        return s16(static_cast<int16_t>(value));
    }
    if (value >= INT32_MIN) {
        return s32(static_cast<int32_t>(value));
    }
    return s64(value);
}

MsgPackWriter& MsgPackWriter::u8(uint8_t value)
{
    return marker(0xCC).bigEndian(value, 1);
}
MsgPackWriter& MsgPackWriter::u16(uint16_t value)
{
    return marker(0xCD).bigEndian(value, 2);
}
MsgPackWriter& MsgPackWriter::u32(uint32_t value)
{
    return marker(0xCE).bigEndian(value, 4);
}
MsgPackWriter& MsgPackWriter::u64(uint64_t value)
{
    return marker(0xCF).bigEndian(value, 8);
}
MsgPackWriter& MsgPackWriter::s8(int8_t value)
{
    // Writes the two's-complement bytes of the value; for example, s16(-2) gives 0xD1 0xFF 0xFE.
    return marker(0xD0).bigEndian(static_cast<uint8_t>(value), 1);
}
MsgPackWriter& MsgPackWriter::s16(int16_t value)
{
    return marker(0xD1).bigEndian(static_cast<uint16_t>(value), 2);
}
MsgPackWriter& MsgPackWriter::s32(int32_t value)
{
    return marker(0xD2).bigEndian(static_cast<uint32_t>(value), 4);
}
MsgPackWriter& MsgPackWriter::s64(int64_t value)
{
    return marker(0xD3).bigEndian(static_cast<uint64_t>(value), 8);
}

MsgPackWriter& MsgPackWriter::f32(float value)
{
    uint32_t bits;
    // Copies the float's bit pattern into an integer of the same size, which is then written most
    // significant byte first.
    std::memcpy(&bits, &value, sizeof(bits));
    return marker(0xCA).bigEndian(bits, 4);
}

MsgPackWriter& MsgPackWriter::f64(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return marker(0xCB).bigEndian(bits, 8);
}

MsgPackWriter& MsgPackWriter::str(const std::string& text)
{
    // Up to 31 bytes, the length sits in the marker: "abc" gives 0xA3 followed by its three bytes.
    // Lengths count bytes, not characters.
    if (text.size() <= 31) {
        marker(static_cast<uint8_t>(0xA0 | text.size()));
        return raw(text);
    }
    if (text.size() <= 0xFF) {
        return str8(text);
    }
    if (text.size() <= 0xFFFF) {
        return str16(text);
    }
    return str32(text);
}

MsgPackWriter& MsgPackWriter::str8(const std::string& text)
{
    // The explicit forms write the length at the forced width even when a shorter form fits. A
    // length too big for the field is cut to its low bytes by bigEndian.
    return marker(0xD9).bigEndian(text.size(), 1).raw(text);
}
MsgPackWriter& MsgPackWriter::str16(const std::string& text)
{
    return marker(0xDA).bigEndian(text.size(), 2).raw(text);
}
MsgPackWriter& MsgPackWriter::str32(const std::string& text)
{
    return marker(0xDB).bigEndian(text.size(), 4).raw(text);
}

MsgPackWriter& MsgPackWriter::bin(const std::string& bytes)
{
    if (bytes.size() <= 0xFF) {
        return marker(0xC4).bigEndian(bytes.size(), 1).raw(bytes);
    }
    if (bytes.size() <= 0xFFFF) {
        return marker(0xC5).bigEndian(bytes.size(), 2).raw(bytes);
    }
    return marker(0xC6).bigEndian(bytes.size(), 4).raw(bytes);
}

MsgPackWriter& MsgPackWriter::ext(int8_t type, const std::string& bytes)
{
    const uint8_t t = static_cast<uint8_t>(type);
    // Sizes 1, 2, 4, 8 and 16 have fixed markers with no length byte. Every other size, including
    // 0, uses an explicit length written before the type byte.
    switch (bytes.size()) {
    case 1:
        return marker(0xD4).marker(t).raw(bytes);
    case 2:
        return marker(0xD5).marker(t).raw(bytes);
    case 4:
        return marker(0xD6).marker(t).raw(bytes);
    case 8:
        return marker(0xD7).marker(t).raw(bytes);
    case 16:
        return marker(0xD8).marker(t).raw(bytes);
    default:
        break;
    }
    if (bytes.size() <= 0xFF) {
        return marker(0xC7).bigEndian(bytes.size(), 1).marker(t).raw(bytes);
    }
    if (bytes.size() <= 0xFFFF) {
        return marker(0xC8).bigEndian(bytes.size(), 2).marker(t).raw(bytes);
    }
    return marker(0xC9).bigEndian(bytes.size(), 4).marker(t).raw(bytes);
}

MsgPackWriter& MsgPackWriter::map(uint32_t pairs)
{
    // Up to 15 pairs, the count sits in the low nibble of 0x80. A 16-pair map becomes 0xDE 0x00
    // 0x10.
    if (pairs <= 15) {
        return marker(static_cast<uint8_t>(0x80 | pairs));
    }
    return pairs <= 0xFFFF ? map16(static_cast<uint16_t>(pairs)) : map32(pairs);
}

MsgPackWriter& MsgPackWriter::map16(uint16_t pairs)
{
    return marker(0xDE).bigEndian(pairs, 2);
}
MsgPackWriter& MsgPackWriter::map32(uint32_t pairs)
{
    return marker(0xDF).bigEndian(pairs, 4);
}

MsgPackWriter& MsgPackWriter::array(uint32_t elements)
{
    if (elements <= 15) {
        // Same scheme as map with base 0x90: 16 elements give 0xDC 0x00 0x10.
        return marker(static_cast<uint8_t>(0x90 | elements));
    }
    return elements <= 0xFFFF ? array16(static_cast<uint16_t>(elements)) : array32(elements);
}

MsgPackWriter& MsgPackWriter::array16(uint16_t elements)
{
    return marker(0xDC).bigEndian(elements, 2);
}
MsgPackWriter& MsgPackWriter::array32(uint32_t elements)
{
    return marker(0xDD).bigEndian(elements, 4);
}

MsgPackWriter& MsgPackWriter::raw(std::initializer_list<uint8_t> bytes)
{
    // Appends the bytes with no marker or length, so the caller decides whether the result is
    // valid MessagePack.
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
}

MsgPackWriter& MsgPackWriter::raw(const std::string& bytes)
{
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
}

MsgPackWriter& MsgPackWriter::append(const MsgPackWriter& other)
{
    data.insert(data.end(), other.data.begin(), other.data.end());
    return *this;
}

bool MsgPackWriter::writeFile(const std::string& path) const
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    // fclose runs even after a short write, and its result also counts, so buffered bytes that
    // fail to flush give false.
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

MsgPackWriter resourceContainer(const std::vector<std::string>& version,
                                const std::vector<std::pair<std::string, uint32_t>>& keyMap,
                                const MsgPackWriter& content)
{
    MsgPackWriter w;
    // Writes a map header of 3, then Version as a string array, KeyMap as name-to-number pairs,
    // and Data as content appended unchanged. Content must hold exactly one item for the map to be
    // complete.
    w.map(3).str("Version").array(static_cast<uint32_t>(version.size()));
    for (const auto& v : version) {
        w.str(v);
    }
    w.str("KeyMap").map(static_cast<uint32_t>(keyMap.size()));
    for (const auto& pair : keyMap) {
        w.str(pair.first).uint(pair.second);
    }
    w.str("Data").append(content);
    return w;
}

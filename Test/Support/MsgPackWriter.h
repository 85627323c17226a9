#ifndef TEST_SUPPORT_MSG_PACK_WRITER_H
#define TEST_SUPPORT_MSG_PACK_WRITER_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Writes MessagePack for test fixtures. The short forms pick the smallest encoding;
// the explicit forms (u16, str32, map16, ...) force one, so tests can reach every
// marker. raw() appends bytes as they stand, for malformed input.
class MsgPackWriter
{
public:
    MsgPackWriter& nil();
    MsgPackWriter& boolean(bool value);

    MsgPackWriter& uint(uint64_t value);
    MsgPackWriter& sint(int64_t value);
    MsgPackWriter& u8(uint8_t value);
    MsgPackWriter& u16(uint16_t value);
    MsgPackWriter& u32(uint32_t value);
    MsgPackWriter& u64(uint64_t value);
    MsgPackWriter& s8(int8_t value);
    MsgPackWriter& s16(int16_t value);
    MsgPackWriter& s32(int32_t value);
    MsgPackWriter& s64(int64_t value);
    MsgPackWriter& f32(float value);
    MsgPackWriter& f64(double value);

    MsgPackWriter& str(const std::string& text);
    MsgPackWriter& str8(const std::string& text);
    MsgPackWriter& str16(const std::string& text);
    MsgPackWriter& str32(const std::string& text);

    MsgPackWriter& bin(const std::string& bytes);
    MsgPackWriter& ext(int8_t type, const std::string& bytes);

    MsgPackWriter& map(uint32_t pairs);
    MsgPackWriter& map16(uint16_t pairs);
    MsgPackWriter& map32(uint32_t pairs);
    MsgPackWriter& array(uint32_t elements);
    MsgPackWriter& array16(uint16_t elements);
    MsgPackWriter& array32(uint32_t elements);

    MsgPackWriter& raw(std::initializer_list<uint8_t> bytes);
    MsgPackWriter& raw(const std::string& bytes);
    MsgPackWriter& append(const MsgPackWriter& other);

    const std::vector<uint8_t>& bytes() const { return data; }
    size_t size() const { return data.size(); }
    // The offset at which the next item will be written.
    uint32_t here() const { return static_cast<uint32_t>(data.size()); }

    // Writes the bytes to a host file; false when it cannot.
    bool writeFile(const std::string& path) const;

private:
    MsgPackWriter& marker(uint8_t byte);
    MsgPackWriter& bigEndian(uint64_t value, unsigned width);

    std::vector<uint8_t> data;
};

// A resource container: the top-level map with "Version", "KeyMap" (name to number)
// and "Data" (already encoded), written in this order.
MsgPackWriter resourceContainer(const std::vector<std::string>& version,
                                const std::vector<std::pair<std::string, uint32_t>>& keyMap,
                                const MsgPackWriter& content);

#endif

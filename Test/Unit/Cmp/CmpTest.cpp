/*
 * Tests the cmp MessagePack reader against byte sources held in memory. Each test builds a Source,
 * which copies the bytes, tracks a read position and hands its read callback to cmp_init, so a
 * test can check how many bytes a call consumed and which error code it left in the context. The
 * case tables pair encoded bytes with the expected type, the describe() text or a typed result,
 * and runTyped maps a row's Op to its typed reader. The tests cover whole and cut-off items, error
 * codes and texts, string capacity, raw reads and a seeded random run.
 */
#include "MsgPackWriter.h"
#include "cmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A byte source that delivers exactly what it holds: a read past the end fails.
// The bytes live in a heap block of their exact size, so that the sanitizer build
// catches any access beyond it.
struct Source
{
    // Copies the bytes into a block of exactly their size. An empty source still gets one byte,
    // because size stays 0 and read therefore never reaches it. cmp_init gets this as its context
    // and read as its reader, with no writer.
    explicit Source(const std::vector<uint8_t>& bytes)
        : size(bytes.size()), data(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)])
    {
        if (!bytes.empty()) {
            std::memcpy(data.get(), bytes.data(), bytes.size());
        }
        // read finds its Source through ctx->context, so a Source has to be used at the address
        // where it was built.
        cmp_init(&ctx, this, &Source::read, nullptr);
    }

    // All or nothing: a request larger than what remains fails with no copy and no move. Example:
    // size 3 and pos 2 give a remainder of 1, so a request of 2 returns false and pos stays 2.
    // size - pos cannot wrap, because pos only grows by requests already checked against it.
    static bool read(cmp_ctx_t* ctx, void* out, size_t limit)
    {
        auto* self = static_cast<Source*>(ctx->context);
        if (limit > self->size - self->pos) {
            return false;
        }
        std::memcpy(out, self->data.get() + self->pos, limit);
        self->pos += limit;
        return true;
    }

    // The count of real bytes. It can be smaller than the block, which is what bounds every read.
    size_t size;
    // How many bytes have been consumed so far; the tests compare it with what each call should
    // take.
    size_t pos = 0;
    std::unique_ptr<uint8_t[]> data;
    // The cmp state; its error field holds the code of the last failure.
    cmp_ctx_t ctx;
};

// One decoded item in words, so a table can state what it expects.
std::string describe(const cmp_object_t& o)
{
    // Prints the value field that goes with the type group, e.g. "u:255" or "str:32". Every kind
    // not listed, meaning the fixext and ext8/16/32 kinds, falls to default and prints as
    // ext:type/size.
    char text[96];
    switch (o.type) {
    case CMP_TYPE_POSITIVE_FIXNUM:
    case CMP_TYPE_UINT8:
        std::snprintf(text, sizeof text, "u:%u", o.as.u8);
        break;
    case CMP_TYPE_UINT16:
        std::snprintf(text, sizeof text, "u:%u", o.as.u16);
        break;
    case CMP_TYPE_UINT32:
        std::snprintf(text, sizeof text, "u:%u", o.as.u32);
        break;
    case CMP_TYPE_UINT64:
        std::snprintf(text, sizeof text, "u:%llu", (unsigned long long)o.as.u64);
        break;
    case CMP_TYPE_NEGATIVE_FIXNUM:
    case CMP_TYPE_SINT8:
        std::snprintf(text, sizeof text, "s:%d", o.as.s8);
        break;
    case CMP_TYPE_SINT16:
        std::snprintf(text, sizeof text, "s:%d", o.as.s16);
        break;
    case CMP_TYPE_SINT32:
        std::snprintf(text, sizeof text, "s:%d", o.as.s32);
        break;
    case CMP_TYPE_SINT64:
        std::snprintf(text, sizeof text, "s:%lld", (long long)o.as.s64);
        break;
    case CMP_TYPE_FLOAT:
        std::snprintf(text, sizeof text, "f:%g", o.as.flt);
        break;
    case CMP_TYPE_DOUBLE:
        std::snprintf(text, sizeof text, "d:%g", o.as.dbl);
        break;
    case CMP_TYPE_NIL:
        std::snprintf(text, sizeof text, "nil");
        break;
    case CMP_TYPE_BOOLEAN:
        std::snprintf(text, sizeof text, "b:%d", o.as.boolean ? 1 : 0);
        break;
    case CMP_TYPE_FIXMAP:
    case CMP_TYPE_MAP16:
    case CMP_TYPE_MAP32:
        std::snprintf(text, sizeof text, "map:%u", o.as.map_size);
        break;
    case CMP_TYPE_FIXARRAY:
    case CMP_TYPE_ARRAY16:
    case CMP_TYPE_ARRAY32:
        std::snprintf(text, sizeof text, "array:%u", o.as.array_size);
        break;
    case CMP_TYPE_FIXSTR:
    case CMP_TYPE_STR8:
    case CMP_TYPE_STR16:
    case CMP_TYPE_STR32:
        std::snprintf(text, sizeof text, "str:%u", o.as.str_size);
        break;
    case CMP_TYPE_BIN8:
    case CMP_TYPE_BIN16:
    case CMP_TYPE_BIN32:
        std::snprintf(text, sizeof text, "bin:%u", o.as.bin_size);
        break;
    default:
        std::snprintf(text, sizeof text, "ext:%d/%u", o.as.ext.type, o.as.ext.size);
        break;
    }
    return text;
}

// One whole item header: the marker plus any fixed length, type byte or value, but no payload.
// type is the expected cmp type, value the expected describe() text.
struct ObjectCase
{
    std::vector<uint8_t> bytes;
    int type;
    const char* value;
};

// Covers each marker, with both ends of the fixnum, fixmap, fixarray and fixstr ranges. The str,
// bin and ext rows hold only their headers, so cmp_read_object is expected to stop before the
// payload.
const ObjectCase objectCases[] = {
    {{0x00}, CMP_TYPE_POSITIVE_FIXNUM, "u:0"},
    {{0x7F}, CMP_TYPE_POSITIVE_FIXNUM, "u:127"},
    {{0x80}, CMP_TYPE_FIXMAP, "map:0"},
    {{0x8F}, CMP_TYPE_FIXMAP, "map:15"},
    {{0x90}, CMP_TYPE_FIXARRAY, "array:0"},
    {{0x9F}, CMP_TYPE_FIXARRAY, "array:15"},
    {{0xA0}, CMP_TYPE_FIXSTR, "str:0"},
    {{0xBF}, CMP_TYPE_FIXSTR, "str:31"},
    {{0xC0}, CMP_TYPE_NIL, "nil"},
    {{0xC2}, CMP_TYPE_BOOLEAN, "b:0"},
    {{0xC3}, CMP_TYPE_BOOLEAN, "b:1"},
    {{0xC4, 0x10}, CMP_TYPE_BIN8, "bin:16"},
    {{0xC5, 0x01, 0x00}, CMP_TYPE_BIN16, "bin:256"},
    {{0xC6, 0x00, 0x01, 0x00, 0x00}, CMP_TYPE_BIN32, "bin:65536"},
    {{0xC7, 0x03, 0xFE}, CMP_TYPE_EXT8, "ext:-2/3"},
    {{0xC8, 0x01, 0x00, 0x07}, CMP_TYPE_EXT16, "ext:7/256"},
    {{0xC9, 0x00, 0x00, 0x00, 0x05, 0x01}, CMP_TYPE_EXT32, "ext:1/5"},
    {{0xCA, 0x3F, 0xC0, 0x00, 0x00}, CMP_TYPE_FLOAT, "f:1.5"},
    {{0xCB, 0xBF, 0xF8, 0, 0, 0, 0, 0, 0}, CMP_TYPE_DOUBLE, "d:-1.5"},
    {{0xCC, 0xFF}, CMP_TYPE_UINT8, "u:255"},
    {{0xCD, 0xFF, 0xFE}, CMP_TYPE_UINT16, "u:65534"},
    {{0xCE, 0xFF, 0xFF, 0xFF, 0xFF}, CMP_TYPE_UINT32, "u:4294967295"},
    {{0xCF, 0x01, 0, 0, 0, 0, 0, 0, 0x02}, CMP_TYPE_UINT64, "u:72057594037927938"},
    {{0xD0, 0x80}, CMP_TYPE_SINT8, "s:-128"},
    {{0xD1, 0x80, 0x00}, CMP_TYPE_SINT16, "s:-32768"},
    {{0xD2, 0xFF, 0xFF, 0xFF, 0xFE}, CMP_TYPE_SINT32, "s:-2"},
    {{0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}, CMP_TYPE_SINT64, "s:-3"},
    {{0xD4, 0x01}, CMP_TYPE_FIXEXT1, "ext:1/1"},
    {{0xD5, 0x02}, CMP_TYPE_FIXEXT2, "ext:2/2"},
    {{0xD6, 0x03}, CMP_TYPE_FIXEXT4, "ext:3/4"},
    {{0xD7, 0x04}, CMP_TYPE_FIXEXT8, "ext:4/8"},
    {{0xD8, 0x80}, CMP_TYPE_FIXEXT16, "ext:-128/16"},
    {{0xD9, 0x20}, CMP_TYPE_STR8, "str:32"},
    {{0xDA, 0x01, 0x00}, CMP_TYPE_STR16, "str:256"},
    {{0xDB, 0x00, 0x01, 0x00, 0x00}, CMP_TYPE_STR32, "str:65536"},
    {{0xDC, 0x00, 0x10}, CMP_TYPE_ARRAY16, "array:16"},
    {{0xDD, 0x00, 0x01, 0x00, 0x00}, CMP_TYPE_ARRAY32, "array:65536"},
    {{0xDE, 0x00, 0x10}, CMP_TYPE_MAP16, "map:16"},
    {{0xDF, 0xFF, 0xFF, 0xFF, 0xFF}, CMP_TYPE_MAP32, "map:4294967295"},
    {{0xE0}, CMP_TYPE_NEGATIVE_FIXNUM, "s:-32"},
    {{0xFF}, CMP_TYPE_NEGATIVE_FIXNUM, "s:-1"},
};

// A trailing byte is added after each row, so pos == bytes.size() shows that the decoder read the
// fixed part and left the next byte alone.
TEST(Cmp, EveryMarkerDecodesItsFixedPartAndNoMore)
{
    for (const auto& c : objectCases) {
        std::vector<uint8_t> bytes = c.bytes;
        bytes.push_back(0xC1); // a payload byte that must stay unread
        Source s(bytes);
        cmp_object_t obj;
        ASSERT_TRUE(cmp_read_object(&s.ctx, &obj)) << c.value;
        EXPECT_EQ(obj.type, c.type) << c.value;
        EXPECT_EQ(describe(obj), c.value);
        EXPECT_EQ(s.pos, c.bytes.size()) << c.value;
        EXPECT_EQ(s.ctx.error, ERROR_NONE) << c.value;
    }
}

// Tries every strict prefix, empty included; a row of 3 bytes is tried with lengths 0, 1 and 2.
// obj.type starts at 0xAB so that any write into the output on failure shows up.
TEST(Cmp, EveryTruncationOfAFixedPartFailsWithoutReadingPastTheEnd)
{
    for (const auto& c : objectCases) {
        for (size_t length = 0; length < c.bytes.size(); ++length) {
            Source s(std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + length));
            cmp_object_t obj;
            obj.type = 0xAB;
            EXPECT_FALSE(cmp_read_object(&s.ctx, &obj)) << c.value << " cut at " << length;
            EXPECT_NE(s.ctx.error, ERROR_NONE) << c.value << " cut at " << length;
            EXPECT_EQ(obj.type, 0xAB) << "output untouched: " << c.value;
        }
    }
}

// A named input and the error code that cmp_read_object must leave after failing on it.
struct ErrorCase
{
    const char* what;
    std::vector<uint8_t> bytes;
    int error;
};

TEST(Cmp, FailuresOfDecodingSetTheirErrorCode)
{
    // The code tells which step ran out of bytes: the marker, fixed data (which includes the
    // str16, map32 and array32 lengths here), the bin and ext length fields, or the ext type byte.
    const ErrorCase cases[] = {
        {"empty source", {}, TYPE_MARKER_READING_ERROR},
        {"0xC1 is no type", {0xC1}, INVALID_TYPE_ERROR},
        {"inside a map32 length", {0xDF, 0x00, 0x00}, DATA_READING_ERROR},
        {"inside a str16 length", {0xDA, 0x00}, DATA_READING_ERROR},
        {"inside an array32 length", {0xDD}, DATA_READING_ERROR},
        {"inside a double", {0xCB, 1, 2, 3}, DATA_READING_ERROR},
        {"inside an int16", {0xD1, 0x00}, DATA_READING_ERROR},
        {"inside a bin32 length", {0xC6, 0x00, 0x00}, LENGTH_READING_ERROR},
        {"inside an ext16 length", {0xC8, 0x00}, LENGTH_READING_ERROR},
        {"ext8 before its type byte", {0xC7, 0x01}, EXT_TYPE_READING_ERROR},
        {"fixext4 before its type byte", {0xD6}, EXT_TYPE_READING_ERROR},
    };
    // Each case gets a fresh Source, so no error from an earlier case is carried over.
    for (const auto& c : cases) {
        Source s(c.bytes);
        cmp_object_t obj;
        EXPECT_FALSE(cmp_read_object(&s.ctx, &obj)) << c.what;
        EXPECT_EQ(s.ctx.error, c.error) << c.what;
    }
}

// One value for each typed reader under test.
enum class Op
{
    Int,
    Uint,
    Float,
    Bool,
    StrSize,
    Array,
    ExtMarker
};

// The result is kept as a double so that int, uint, float and bool rows share one column.
struct TypedCase
{
    Op op;
    std::vector<uint8_t> bytes;
    bool ok;
    double value; // ext: the ext type; size in `size`
    uint32_t size;
};

// Runs the reader named by op and widens its output into value. size is written only by ExtMarker,
// so every other row expects size 0.
bool runTyped(Op op, cmp_ctx_t* ctx, double& value, uint32_t& size)
{
    bool ok = false;
    switch (op) {
    case Op::Int: {
        int32_t v = 0;
        ok = cmp_read_int(ctx, &v);
        value = v;
        break;
    }
    case Op::Uint: {
        uint32_t v = 0;
        ok = cmp_read_uint(ctx, &v);
        value = v;
        break;
    }
    case Op::Float: {
        float v = 0;
        ok = cmp_read_float(ctx, &v);
        value = v;
        break;
    }
    case Op::Bool: {
        bool v = false;
        ok = cmp_read_bool(ctx, &v);
        value = v;
        break;
    }
    case Op::StrSize: {
        uint32_t v = 0;
        ok = cmp_read_str_size(ctx, &v);
        value = v;
        break;
    }
    case Op::Array: {
        uint32_t v = 0;
        ok = cmp_read_array(ctx, &v);
        value = v;
        break;
    }
    case Op::ExtMarker: {
        int8_t t = 0;
        ok = cmp_read_ext_marker(ctx, &t, &size);
        value = t;
        break;
    }
    }
    return ok;
}

// Even a refused read consumes the item's fixed part, and every refusal is INVALID_TYPE_ERROR. A
// uint32 above 2147483647 and any 64-bit encoding are refused by the int reader, even when the
// value is 1, and a double is refused by the float reader.
TEST(Cmp, TypedReadsAcceptTheirEncodingsAndRefuseOthersAfterConsumingThem)
{
    const TypedCase cases[] = {
        {Op::Int, {0x05}, true, 5, 0},
        {Op::Int, {0xFF}, true, -1, 0},
        {Op::Int, {0xCC, 0xFF}, true, 255, 0},
        {Op::Int, {0xCD, 0xFF, 0xFF}, true, 65535, 0},
        {Op::Int, {0xD0, 0x80}, true, -128, 0},
        {Op::Int, {0xD1, 0x80, 0x00}, true, -32768, 0},
        {Op::Int, {0xD2, 0x80, 0x00, 0x00, 0x00}, true, -2147483648.0, 0},
        {Op::Int, {0xCE, 0x7F, 0xFF, 0xFF, 0xFF}, true, 2147483647, 0},
        {Op::Int, {0xCE, 0x80, 0x00, 0x00, 0x00}, false, 0, 0},
        {Op::Int, {0xCF, 0, 0, 0, 0, 0, 0, 0, 1}, false, 0, 0},
        {Op::Int, {0xD3, 0, 0, 0, 0, 0, 0, 0, 1}, false, 0, 0},
        {Op::Int, {0xCA, 0x3F, 0x80, 0x00, 0x00}, false, 0, 0},
        {Op::Int, {0xC0}, false, 0, 0},
        {Op::Uint, {0x7F}, true, 127, 0},
        {Op::Uint, {0xCC, 0x80}, true, 128, 0},
        {Op::Uint, {0xCD, 0x12, 0x34}, true, 0x1234, 0},
        {Op::Uint, {0xCE, 0xFF, 0xFF, 0xFF, 0xFF}, true, 4294967295.0, 0},
        {Op::Uint, {0xCF, 0, 0, 0, 0, 0, 0, 0, 5}, false, 0, 0},
        {Op::Uint, {0xFF}, false, 0, 0},
        {Op::Uint, {0xD0, 0x05}, false, 0, 0},
        {Op::Float, {0xCA, 0x3F, 0xC0, 0x00, 0x00}, true, 1.5, 0},
        {Op::Float, {0xCB, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}, false, 0, 0},
        {Op::Float, {0x01}, false, 0, 0},
        {Op::Bool, {0xC3}, true, 1, 0},
        {Op::Bool, {0xC2}, true, 0, 0},
        {Op::Bool, {0x01}, false, 0, 0},
        {Op::StrSize, {0xA3}, true, 3, 0},
        {Op::StrSize, {0xD9, 0x05}, true, 5, 0},
        {Op::StrSize, {0xDA, 0x01, 0x00}, true, 256, 0},
        {Op::StrSize, {0xDB, 0x00, 0x01, 0x00, 0x00}, true, 65536, 0},
        {Op::StrSize, {0xC4, 0x03}, false, 0, 0},
        {Op::Array, {0x93}, true, 3, 0},
        {Op::Array, {0xDC, 0x01, 0x00}, true, 256, 0},
        {Op::Array, {0xDD, 0x00, 0x01, 0x00, 0x00}, true, 65536, 0},
        {Op::Array, {0x83}, false, 0, 0},
        {Op::ExtMarker, {0xD4, 0x05}, true, 5, 1},
        {Op::ExtMarker, {0xD8, 0xFF}, true, -1, 16},
        {Op::ExtMarker, {0xC7, 0x03, 0xFE}, true, -2, 3},
        {Op::ExtMarker, {0xC9, 0x00, 0x00, 0x01, 0x00, 0x02}, true, 2, 256},
        {Op::ExtMarker, {0xC4, 0x01}, false, 0, 0},
    };
    // A row index, used only to name the failing case in messages.
    int row = 0;
    for (const auto& c : cases) {
        Source s(c.bytes);
        double value = 0;
        uint32_t size = 0;
        const bool ok = runTyped(c.op, &s.ctx, value, size);
        EXPECT_EQ(ok, c.ok) << "row " << row;
        EXPECT_EQ(s.pos, c.bytes.size()) << "the item's fixed part is consumed, row " << row;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << "row " << row;
            EXPECT_EQ(size, c.size) << "row " << row;
            EXPECT_EQ(s.ctx.error, ERROR_NONE) << "row " << row;
        } else {
            EXPECT_EQ(s.ctx.error, INVALID_TYPE_ERROR) << "row " << row;
        }
        ++row;
    }
}

// size goes in as the buffer capacity, NUL included, and comes out as the string length. "abc"
// fits in 4 bytes: size becomes 3, and pos 4 counts one header byte plus three characters.
TEST(Cmp, ReadStrFitsTheTextAndItsNulOrLeavesTheBytesUnread)
{
    {
        Source s(MsgPackWriter().str("abc").bytes());
        char buffer[4] = {'x', 'x', 'x', 'x'};
        uint32_t size = sizeof buffer;
        ASSERT_TRUE(cmp_read_str(&s.ctx, buffer, &size));
        EXPECT_EQ(size, 3u);
        EXPECT_STREQ(buffer, "abc");
        EXPECT_EQ(s.pos, 4u);
    }
    {
        // "abcd" needs 5 bytes with its NUL, so a capacity of 4 fails. size then reports the
        // length 4, only the header is read and the buffer stays untouched.
        Source s(MsgPackWriter().str("abcd").bytes());
        char buffer[4] = {'x', 'x', 'x', 'x'};
        uint32_t size = sizeof buffer;
        EXPECT_FALSE(cmp_read_str(&s.ctx, buffer, &size));
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(s.ctx.error, STR_DATA_LENGTH_TOO_LONG_ERROR);
        EXPECT_STREQ(cmp_strerror(&s.ctx), "Specified string data length is too long (> 0xFFFFFFFF)");
        EXPECT_EQ(s.pos, 1u) << "only the header is consumed";
        EXPECT_EQ(buffer[0], 'x');
    }
    {
        // The largest length against the largest capacity must not wrap around.
        Source s(MsgPackWriter().raw({0xDB, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}).bytes());
        char buffer[8];
        uint32_t size = 0xFFFFFFFF;
        EXPECT_FALSE(cmp_read_str(&s.ctx, buffer, &size));
        EXPECT_EQ(s.ctx.error, STR_DATA_LENGTH_TOO_LONG_ERROR);
    }
    {
        // The header declares 5 bytes but only 2 follow, so the read fails on the data rather than
        // on capacity.
        Source s(MsgPackWriter().raw({0xA5, 'a', 'b'}).bytes());
        char buffer[8];
        uint32_t size = sizeof buffer;
        EXPECT_FALSE(cmp_read_str(&s.ctx, buffer, &size));
        EXPECT_EQ(s.ctx.error, DATA_READING_ERROR);
    }
    {
        // An empty string in a capacity of 1 writes only the NUL.
        Source s(MsgPackWriter().str("").bytes());
        char buffer[1] = {'x'};
        uint32_t size = 1;
        ASSERT_TRUE(cmp_read_str(&s.ctx, buffer, &size));
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(buffer[0], '\0');
    }
}

// Raw reads take no marker and read numbers big-endian. Ten bytes give 1 + 2 + 4 + 2, which leaves
// one byte over.
TEST(Cmp, RawReadsTakeBigEndianNumbersAndPlainBytesWithoutMarker)
{
    Source s({0xAB, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 'h', 'i', 0x01});
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint8_t bytes[2];
    ASSERT_TRUE(cmp_raw_read_uint8(&s.ctx, &u8));
    ASSERT_TRUE(cmp_raw_read_uint16(&s.ctx, &u16));
    ASSERT_TRUE(cmp_raw_read_uint32(&s.ctx, &u32));
    ASSERT_TRUE(cmp_raw_read_data(&s.ctx, bytes, 2));
    EXPECT_EQ(u8, 0xABu);
    EXPECT_EQ(u16, 0x1234u);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 2), "hi");

    // With one byte left, a 2-byte read fails and leaves u16 at its previous value.
    EXPECT_FALSE(cmp_raw_read_uint16(&s.ctx, &u16));
    EXPECT_EQ(s.ctx.error, DATA_READING_ERROR);
    EXPECT_EQ(u16, 0x1234u);
    // A null output pointer aborts on an assertion whose message the death test matches.
    EXPECT_DEATH(cmp_raw_read_uint8(&s.ctx, nullptr), "i != NULL");
}

TEST(Cmp, ErrorTextsFollowTheCodeAndAreEmptyOutsideTheTable)
{
    // A fresh context has no error, and its text is empty.
    Source s({});
    EXPECT_STREQ(cmp_strerror(&s.ctx), "");
    const std::pair<int, const char*> texts[] = {
        {TYPE_MARKER_READING_ERROR, "Error reading type marker"},
        {DATA_READING_ERROR, "Error reading packed data"},
        {EXT_TYPE_READING_ERROR, "Error reading ext type"},
        {INVALID_TYPE_ERROR, "Invalid type"},
        {LENGTH_READING_ERROR, "Error reading size"},
        {LENGTH_WRITING_ERROR, "Error writing size"},
        {ERROR_MAX, ""},
        {200, ""},
    };
    // The code is written straight into the context. ERROR_MAX and 200 lie outside the table and
    // give empty text.
    for (const auto& t : texts) {
        s.ctx.error = static_cast<uint8_t>(t.first);
        EXPECT_STREQ(cmp_strerror(&s.ctx), t.second) << t.first;
    }
}

// 5000 rounds of 0 to 47 random bytes from a fixed seed, so a failure can be reproduced. Within a
// round, each read kind is picked at random until one fails.
TEST(Cmp, RandomBytesNeverReadOutOfBoundsAndDecodingEnds)
{
    std::mt19937 random(20240611u);
    for (int round = 0; round < 5000; ++round) {
        std::vector<uint8_t> bytes(random() % 48);
        for (auto& b : bytes) {
            b = static_cast<uint8_t>(random());
        }
        Source s(bytes);
        bool ok = true;
        while (ok) {
            const size_t before = s.pos;
            cmp_object_t obj;
            int32_t i;
            uint32_t u;
            int8_t t;
            switch (random() % 4) {
            case 0:
                ok = cmp_read_object(&s.ctx, &obj);
                // A decoded str or bin header is followed by skipping its payload, clamped to what
                // remains, so the next read starts after it.
                if (ok && (cmp_object_is_str(&obj) || cmp_object_is_bin(&obj))) {
                    s.pos += std::min<size_t>(obj.as.str_size, s.size - s.pos);
                }
                break;
            case 1: {
                // A heap buffer of the exact capacity: a write past it is caught.
                const uint32_t capacity = random() % 16;
                std::unique_ptr<char[]> text(new char[capacity + 1]);
                u = capacity;
                ok = cmp_read_str(&s.ctx, text.get(), &u);
                if (ok) {
                    ASSERT_LT(u, capacity);
                    ASSERT_EQ(text[u], '\0');
                }
                break;
            }
            case 2:
                // When the int read fails, the uint read gets the next turn.
                ok = cmp_read_int(&s.ctx, &i) || cmp_read_uint(&s.ctx, &u);
                break;
            default:
                ok = cmp_read_ext_marker(&s.ctx, &t, &u);
                break;
            }
            // pos never goes past size, and each success moves pos forward. The loop therefore
            // ends after at most size + 1 reads, with an error set.
            ASSERT_LE(s.pos, s.size);
            if (ok) {
                ASSERT_GT(s.pos, before) << "every item consumes at least its marker";
            }
        }
        EXPECT_NE(s.ctx.error, ERROR_NONE);
    }
}

} // namespace

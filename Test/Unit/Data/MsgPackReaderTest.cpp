/*
 * Tests MsgPackReader once per device kind through the ReaderOver fixture. It covers finding the
 * container's Version, KeyMap and Data in any order, and keys by text or by number after binding a
 * key map. Typed getters, numeric containers, array and position helpers, version strings and raw
 * streaming reads are checked too. Most tests load a document built with MsgPackWriter. They check
 * the result, the output and where the cursor ends, since failing calls must leave both output and
 * cursor unchanged. The last group runs one routine over cut, damaged and huge-count files so that
 * every path returns.
 */
#include "CO_DataContainer.h"
#include "LogCapture.h"
#include "ReaderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <list>
#include <random>
#include <string>
#include <vector>

using Hmi::Core::Container::DataContainer;
using Hmi::Core::Data::MsgPackReader;
using Hmi::Core::Data::MsgPackValueTypes;

namespace {

using Pairs = std::vector<std::pair<std::string, uint32_t>>;

// Pairs are written in the given order, so duplicates and unknown names reach the file as listed.
MsgPackWriter keyMapOf(const Pairs& pairs)
{
    MsgPackWriter w;
    w.map(static_cast<uint32_t>(pairs.size()));
    for (const auto& p : pairs) {
        w.str(p.first).uint(p.second);
    }
    return w;
}

// ---------------------------------------------------------------------------------
// The container and its top level

TEST_P(ReaderOver, TopLevelKeysAreFoundInAnyOrderPastOtherKeys)
{
    // The three version strings, in the order getVersion returns them.
    const MsgPackWriter version = MsgPackWriter().array(3).str("1.2").str("doc 7").str("gen 3");
    const MsgPackWriter keyMap = keyMapOf({{"alpha", 10}, {"beta", 20}, {"gamma", 30}});
    // Key 20 holds a 300-byte string, so finding keys 10 and 30 means passing over it.
    const MsgPackWriter data = MsgPackWriter().map(3).uint(20).str(filler(300)).uint(10).str("A").uint(30).uint(7);
    // A top-level key the reader does not know. It holds a 260-byte string, so the top-level
    // search must skip unknown values whole.
    const MsgPackWriter extra = MsgPackWriter().array(2).str(filler(260)).map(1).uint(1).uint(2);
    // Data comes first, last, or behind Extra, so no top-level key can be found by its place.
    const std::vector<std::vector<std::string>> orders = {
        {"Version", "KeyMap", "Data"},
        {"Data", "Version", "KeyMap"},
        {"KeyMap", "Extra", "Data", "Version"},
        {"Extra", "Data", "KeyMap", "Version"},
    };
    for (const auto& order : orders) {
        MsgPackWriter file;
        uint32_t dataOffset = 0;
        file.map(static_cast<uint32_t>(order.size()));
        for (const auto& key : order) {
            file.str(key);
            if (key == "Data") {
                // The offset after the "Data" key string is where the data value begins;
                // gotoDataPosition must land exactly there.
                dataOffset = file.here();
            }
            file.append(key == "Version" ? version : key == "KeyMap" ? keyMap : key == "Data" ? data : extra);
        }
        load(file);
        // Only the first three names are used to label failures; a fourth, when present, does not
        // appear.
        const std::string where = order[0] + "," + order[1] + "," + order[2];

        char interpreter[16], document[16], generator[16];
        EXPECT_TRUE(reader.getVersion(interpreter, document, generator, sizeof interpreter)) << where;
        EXPECT_STREQ(interpreter, "1.2");
        EXPECT_STREQ(document, "doc 7");
        EXPECT_STREQ(generator, "gen 3");

        TestKeys keys;
        LogCapture log;
        ASSERT_TRUE(reader.setKeyMapAndMapToFile(&keys)) << where;
        ASSERT_TRUE(reader.gotoDataPosition()) << where;
        EXPECT_EQ(reader.getLexerPosition(), dataOffset) << where;
        unsigned int gamma = 0;
        char alpha[4];
        // TestKeys binds gamma to 30 through this key map, and 30 holds 7.
        EXPECT_TRUE(reader.getMapUIntValue(TestKeys::KeyGamma, gamma));
        EXPECT_EQ(gamma, 7u);
        EXPECT_TRUE(reader.getMapStringValue(TestKeys::KeyAlpha, alpha, sizeof alpha));
        EXPECT_STREQ(alpha, "A");
    }
}

TEST_P(ReaderOver, MissingDataOrKeyMapLeavesTheCursorWhereItWas)
{
    // The file has only Version, so neither Data nor KeyMap can be found.
    load(MsgPackWriter().map(1).str("Version").array(1).str("1"));
    // Offset 3 is arbitrary; both failed gotos must leave it.
    reader.setLexerPosition(3);
    EXPECT_FALSE(reader.gotoDataPosition());
    EXPECT_FALSE(reader.gotoKeyMapPosition());
    EXPECT_EQ(reader.getLexerPosition(), 3u);
}

// ---------------------------------------------------------------------------------
// Finding keys

TEST_P(ReaderOver, StringKeysMatchByTheirTextOnly)
{
    MsgPackWriter w;
    // Six pairs: "screen" with a 300-byte value, "screen_id" stored with a NUL byte in str8,
    // "screen_i", a 70-byte key, the number key 5, and "last". pairsLeft counts the found pair and
    // those after it. For example, screen_id is pair 2 of 6, so 5 are left.
    w.map(6)
        .str("screen")
        .str(filler(300))
        .str8(std::string("screen_id\0", 10))
        .uint(2)
        .str("screen_i")
        .uint(3)
        .str(filler(70, 'k'))
        .uint(4)
        .uint(5)
        .uint(6)
        .str("last")
        .uint(7);
    load(w);

    struct Case
    {
        std::string key;
        bool found;
        unsigned int value;
        size_t pairsLeft;
    };
    const Case cases[] = {
        {"screen_id", true, 2, 5}, // stored with a terminating NUL
        {"screen_i", true, 3, 4},  // a prefix of another key, and another key a prefix of it
        {"last", true, 7, 1},
        {"scr", false, 0, 0},
        {"screen_id_x", false, 0, 0},
        {filler(70, 'k'), false, 0, 0}, // longer than any key looked up by name
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        reader.setLexerPosition(0);
        // 99 shows the count is written even on failure, where it becomes 0.
        size_t pairsLeft = 99;
        EXPECT_EQ(reader.gotoMapKey(c.key.c_str(), &pairsLeft), c.found) << c.key;
        EXPECT_EQ(pairsLeft, c.pairsLeft) << c.key;
        if (c.found) {
            unsigned int value = 0;
            EXPECT_TRUE(reader.streamUintValue(value));
            EXPECT_EQ(value, c.value) << c.key;
        } else {
            // A key that is not found leaves the cursor on the map.
            EXPECT_EQ(reader.getLexerPosition(), 0u) << c.key;
        }
    }
    reader.setLexerPosition(0);
    // With the cursor on the value of "screen", the peek gives its length without reading past it.
    ASSERT_TRUE(reader.gotoMapKey("screen"));
    size_t length = 0;
    EXPECT_TRUE(reader.streamPeekStringSize(length));
    EXPECT_EQ(length, 300u);
}

TEST_P(ReaderOver, EnumerationKeysAreTranslatedAndResetOnRequest)
{
    // alpha gets the number 9 and beta 300. The data holds the string key "9" with 1, key 300 with
    // 2, and key 9 with 3.
    load(resourceContainer({"1"}, {{"alpha", 9}, {"beta", 300}},
                           MsgPackWriter().map(3).str("9").uint(1).uint(300).uint(2).uint(9).uint(3)));
    TestKeys keys;
    ASSERT_TRUE(reader.setKeyMapAndMapToFile(&keys));
    ASSERT_TRUE(reader.gotoDataPosition());
    const size_t map = reader.getLexerPosition();

    unsigned int value = 0;
    EXPECT_TRUE(reader.getMapUIntValue(TestKeys::KeyAlpha, value)) << "the string \"9\" is passed over";
    EXPECT_EQ(value, 3u);
    EXPECT_TRUE(reader.getMapUIntValue(TestKeys::KeyBeta, value));
    EXPECT_EQ(value, 2u);
    EXPECT_FALSE(reader.getMapUIntValue(TestKeys::KeyGamma, value)) << "gamma is not mapped";

    size_t pairsLeft = 0;
    // The third argument returns the cursor to the map after the key is found. Beta is pair 2 of
    // 3, so 2 pairs are left.
    EXPECT_TRUE(reader.gotoMapKey(static_cast<uint32_t>(TestKeys::KeyBeta), &pairsLeft, true));
    EXPECT_EQ(pairsLeft, 2u);
    EXPECT_EQ(reader.getLexerPosition(), map);
    // Without that argument the cursor stays after the found key.
    EXPECT_TRUE(reader.gotoMapKey(static_cast<uint32_t>(TestKeys::KeyBeta), &pairsLeft));
    EXPECT_NE(reader.getLexerPosition(), map);
}

TEST_P(ReaderOver, GotoMapKeyOnSomethingElseThanAMapFindsNothing)
{
    // Offset 1 is the uint 1, which is no map; lookups by text and by number must both fail there
    // and leave the cursor.
    load(MsgPackWriter().array(2).uint(1).uint(2));
    reader.setLexerPosition(1);
    EXPECT_FALSE(reader.gotoMapKey("a"));
    EXPECT_FALSE(reader.gotoMapKey(1u));
    EXPECT_EQ(reader.getLexerPosition(), 1u);
}

MsgPackWriter nested(int depth)
{
    MsgPackWriter w;
    if (depth == 0) {
        return w.str("leaf");
    }
    w.map(2)
        .uint(1)
        .bin(filler(20, 'b'))
        .uint(2)
        .array(4)
        .append(nested(depth - 1))
        .ext(5, "12345")
        .f64(1.0)
        .ext(-1, "12");
    return w;
}

TEST_P(ReaderOver, DeeplyNestedValuesAreSkippedWhole)
{
    MsgPackWriter w;
    w.map(3).str("deep").append(nested(40)).str("between").str(filler(270));
    // The key "after" starts where the value of "between" ends, so skipping that value must stop
    // here.
    const uint32_t afterKey = w.here();
    w.str("after").uint(42);
    load(w);

    size_t position = 0;
    // getMapValuePosition gives the value's offset; readUintValueOnPosition reads it from there.
    ASSERT_TRUE(reader.getMapValuePosition("after", position));
    unsigned int value = 0;
    EXPECT_TRUE(reader.readUintValueOnPosition(position, value));
    EXPECT_EQ(value, 42u);

    ASSERT_TRUE(reader.gotoMapKey("between"));
    EXPECT_TRUE(reader.streamSkipNextTag());
    EXPECT_EQ(reader.getLexerPosition(), afterKey);
}

// ---------------------------------------------------------------------------------
// Typed getters

enum class Get
{
    UInt,
    Int,
    Float,
    Bool,
    Str8,
    Str400
};

struct GetterCase
{
    Get op;
    uint32_t key;
    bool ok;
    std::string expected;
};

// Outputs start at sentinels (77, false, "sentry"), so a failing getter shows as an unchanged
// value. The output is returned as text and ok receives the getter's result.
std::string get(MsgPackReader& reader, Get op, uint32_t key, bool& ok)
{
    unsigned int u = 77;
    int i = 77;
    float f = 77;
    bool b = false;
    // Eight bytes hold "text" but not the 300-character string.
    char s8[8] = "sentry";
    char s400[400] = "sentry";
    switch (op) {
    case Get::UInt:
        ok = reader.getMapUIntValue(key, u);
        return std::to_string(u);
    case Get::Int:
        ok = reader.getMapIntValue(key, i);
        return std::to_string(i);
    case Get::Float:
        ok = reader.getMapFloatValue(key, f);
        return std::to_string(f);
    case Get::Bool:
        ok = reader.getMapBoolValue(key, b);
        return b ? "true" : "false";
    case Get::Str8:
        ok = reader.getMapStringValue(key, s8, sizeof s8);
        return s8;
    case Get::Str400:
        ok = reader.getMapStringValue(key, s400, sizeof s400);
        return s400;
    }
    return "";
}

TEST_P(ReaderOver, TypedGettersTakeTheirTypeAndLeaveTheOutputAndCursorOtherwise)
{
    MsgPackWriter w;
    w.array(2).str(filler(250));
    const uint32_t map = w.here();
    // Keys 0 to 11 each hold one encoding: u32 max, u64, a negative fixint, u32 0x80000000, f32,
    // f64, true, "text", nil, a 300-character string, s16 -300 and u8 200.
    w.map(12)
        .uint(0)
        .u32(0xFFFFFFFF)
        .uint(1)
        .u64(5)
        .uint(2)
        .sint(-5)
        .uint(3)
        .u32(0x80000000)
        .uint(4)
        .f32(1.5f)
        .uint(5)
        .f64(1.5)
        .uint(6)
        .boolean(true)
        .uint(7)
        .str("text")
        .uint(8)
        .nil()
        .uint(9)
        .str(filler(300, 's'))
        .uint(10)
        .s16(-300)
        .uint(11)
        .u8(200);
    load(w);

    // UInt accepts only unsigned encodings up to 32 bits. Int refuses 0x80000000, beyond int, but
    // accepts u8 200. Float refuses f64, and Bool refuses a number. Strings that do not fit leave
    // the sentinel, and key 99 is absent.
    const GetterCase cases[] = {
        {Get::UInt, 0, true, "4294967295"},
        {Get::UInt, 1, false, "77"},
        {Get::UInt, 2, false, "77"},
        {Get::UInt, 7, false, "77"},
        {Get::UInt, 99, false, "77"},
        {Get::Int, 2, true, "-5"},
        {Get::Int, 3, false, "77"},
        {Get::Int, 10, true, "-300"},
        {Get::Int, 11, true, "200"},
        {Get::Int, 8, false, "77"},
        {Get::Float, 4, true, std::to_string(1.5f)},
        {Get::Float, 5, false, std::to_string(77.0f)},
        {Get::Float, 0, false, std::to_string(77.0f)},
        {Get::Bool, 6, true, "true"},
        {Get::Bool, 11, false, "false"},
        {Get::Str8, 7, true, "text"},
        {Get::Str8, 9, false, "sentry"},
        {Get::Str8, 6, false, "sentry"},
        {Get::Str400, 9, true, filler(300, 's')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(reader.enterMap(map));
        // ok starts opposite to the expected result, so the check only passes if the getter's
        // result was stored.
        bool ok = !c.ok;
        EXPECT_EQ(get(reader, c.op, c.key, ok), c.expected) << "key " << c.key;
        EXPECT_EQ(ok, c.ok) << "key " << c.key;
        // Success or failure, each getter leaves the cursor on the map it entered.
        EXPECT_EQ(reader.getLexerPosition(), map) << "key " << c.key;
    }
}

struct NumericCase
{
    std::function<void(MsgPackWriter&)> write;
    DataContainer::DataType_enum type;
    bool ok;
    std::string value;
};

// A missing string becomes "(none)". Unsigned types print through asUInt, and every other type,
// including Bool, Nil and InvalidDataType, through asInt.
std::string valueOf(const DataContainer& c)
{
    switch (c.getType()) {
    case DataContainer::String:
        return c.asString() != nullptr ? c.asString() : "(none)";
    case DataContainer::Float:
        return std::to_string(c.asFloat());
    case DataContainer::UInt32:
    case DataContainer::UInt16:
    case DataContainer::UInt8:
        return std::to_string(c.asUInt());
    default:
        return std::to_string(c.asInt());
    }
}

TEST_P(ReaderOver, NumericValuesBecomeContainersOfTheirEncoding)
{
    // The container type follows the encoding's width: fixint and 8-bit give 8-bit types, and
    // wider encodings give 16- and 32-bit types. Strings of up to 255 bytes are kept. A 256-byte
    // string, f64, 64-bit integers, bin and arrays fail and leave InvalidDataType.
    const NumericCase cases[] = {
        {[](MsgPackWriter& w) { w.uint(7); }, DataContainer::UInt8, true, "7"},
        {[](MsgPackWriter& w) { w.u8(255); }, DataContainer::UInt8, true, "255"},
        {[](MsgPackWriter& w) { w.u16(65535); }, DataContainer::UInt16, true, "65535"},
        {[](MsgPackWriter& w) { w.u32(4000000000u); }, DataContainer::UInt32, true, "4000000000"},
        {[](MsgPackWriter& w) { w.sint(-3); }, DataContainer::Int8, true, "-3"},
        {[](MsgPackWriter& w) { w.s8(-100); }, DataContainer::Int8, true, "-100"},
        {[](MsgPackWriter& w) { w.s16(-30000); }, DataContainer::Int16, true, "-30000"},
        {[](MsgPackWriter& w) { w.s32(-2000000000); }, DataContainer::Int32, true, "-2000000000"},
        {[](MsgPackWriter& w) { w.f32(2.5f); }, DataContainer::Float, true, std::to_string(2.5f)},
        {[](MsgPackWriter& w) { w.boolean(true); }, DataContainer::Bool, true, "1"},
        {[](MsgPackWriter& w) { w.nil(); }, DataContainer::Nil, true, "0"},
        {[](MsgPackWriter& w) { w.str("abc"); }, DataContainer::String, true, "abc"},
        {[](MsgPackWriter& w) { w.str(filler(255, 'z')); }, DataContainer::String, true, filler(255, 'z')},
        {[](MsgPackWriter& w) { w.str(filler(256, 'z')); }, DataContainer::String, false, "(none)"},
        {[](MsgPackWriter& w) { w.f64(2.5); }, DataContainer::InvalidDataType, false, "0"},
        {[](MsgPackWriter& w) { w.u64(1); }, DataContainer::InvalidDataType, false, "0"},
        {[](MsgPackWriter& w) { w.s64(-1); }, DataContainer::InvalidDataType, false, "0"},
        {[](MsgPackWriter& w) { w.bin("x"); }, DataContainer::InvalidDataType, false, "0"},
        {[](MsgPackWriter& w) { w.array(0); }, DataContainer::InvalidDataType, false, "0"},
    };
    int row = 0;
    for (const auto& c : cases) {
        MsgPackWriter w;
        // The 240-character value of "pad" puts "v" past the first bytes, so the lookup skips a
        // longer string first.
        w.map(2).str("pad").str(filler(240)).str("v");
        c.write(w);
        load(w);
        // The container starts as UInt8 99, so the checks show a failure overwriting it with
        // InvalidDataType.
        DataContainer container(DataContainer::UInt8, 99u);
        EXPECT_EQ(reader.getMapNumericValue("v", container), c.ok) << "row " << row;
        EXPECT_EQ(container.getType(), c.type) << "row " << row;
        EXPECT_EQ(valueOf(container), c.value) << "row " << row;
        // The lookup returns the cursor to the map at 0.
        EXPECT_EQ(reader.getLexerPosition(), 0u) << "row " << row;
        ++row;
    }
}

// ---------------------------------------------------------------------------------
// Arrays and positions

TEST_P(ReaderOver, ArrayElementsAndSubValuesAreFoundByOffset)
{
    MsgPackWriter w;
    std::list<uint32_t> elements;
    uint32_t arrayOffset = 0, extOffset = 0, mapOffset = 0;
    // Map of 7. Key 0 holds an array of four: 1, a 300-byte string, a nested map and 4, with each
    // element's offset kept in elements. Key 1 holds an empty array, key 2 a string, and keys 3
    // and 4 hold number arrays. Key 5 holds an ext and key 6 an empty map.
    w.map(7).uint(0);
    arrayOffset = w.here();
    w.array(4);
    elements.push_back(w.here());
    w.uint(1);
    elements.push_back(w.here());
    w.str(filler(300, 't'));
    elements.push_back(w.here());
    w.map(1).uint(1).array(2).uint(2).uint(3);
    elements.push_back(w.here());
    w.uint(4);
    w.uint(1).array(0);
    w.uint(2).str("no array");
    w.uint(3).array(4).uint(1).uint(2).sint(-3).uint(4);
    w.uint(4).array(4).sint(-1).sint(-2).f32(1.5f).sint(3);
    w.uint(5);
    extOffset = w.here();
    w.ext(3, "abcd");
    w.uint(6);
    mapOffset = w.here();
    w.map(0);
    load(w);

    // The offsets of the array's elements under a key; an empty array, a non-array value and a
    // missing key all give an empty list.
    EXPECT_EQ(reader.getSubArrayInfo(0u), elements);
    EXPECT_TRUE(reader.getSubArrayInfo(1u).empty());
    EXPECT_TRUE(reader.getSubArrayInfo(2u).empty());
    EXPECT_TRUE(reader.getSubArrayInfo(99u).empty());
    // Collecting stops at the first element of the wrong kind. UInt gets 1, 2 before -3, and Int
    // gets -1, -2 before 1.5.
    EXPECT_EQ(reader.getUIntArrayValues(3u), (std::list<unsigned int>{1, 2}));
    EXPECT_EQ(reader.getIntArrayValues(3u), (std::list<int>{1, 2, -3, 4}));
    EXPECT_EQ(reader.getIntArrayValues(4u), (std::list<int>{-1, -2}));
    EXPECT_TRUE(reader.getUIntArrayValues(99u).empty());

    // A sub-position is the value's offset when it has the asked kind, otherwise 0.
    EXPECT_EQ(reader.getSubArrayPosition(0u), arrayOffset);
    EXPECT_EQ(reader.getSubArrayPosition(2u), 0u);
    EXPECT_EQ(reader.getSubMapPosition(6u), mapOffset);
    EXPECT_EQ(reader.getSubMapPosition(0u), 0u);
    EXPECT_EQ(reader.getSubExtPosition(5u), extOffset);
    EXPECT_EQ(reader.getSubExtPosition(6u), 0u);
    EXPECT_EQ(reader.getLexerPosition(), 0u);

    // 1234 shows the list is replaced, not appended to.
    std::list<uint32_t> list{1234};
    EXPECT_TRUE(reader.readSubArrayInfoOnPosition(arrayOffset, list));
    EXPECT_EQ(list, elements);
    EXPECT_FALSE(reader.readSubArrayInfoOnPosition(mapOffset, list)) << "a map is no array";
    // A failed read leaves the list empty.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(reader.getLexerPosition(), 0u);

    ASSERT_TRUE(reader.setLexerPosition(extOffset));
    size_t offset = 0, size = 0;
    // ext(3, "abcd") is a fixext 4, a marker byte and a type byte before 4 payload bytes. The
    // payload therefore starts at extOffset + 2.
    EXPECT_TRUE(reader.streamExtendedValue(offset, size));
    EXPECT_EQ(offset, extOffset + 2u);
    EXPECT_EQ(size, 4u);
    ASSERT_TRUE(reader.setLexerPosition(mapOffset));
    EXPECT_FALSE(reader.streamExtendedValue(offset, size));
    // On failure, offset is set to the cursor, which stays on the map.
    EXPECT_EQ(offset, mapOffset);
}

TEST_P(ReaderOver, PositionsOutsideTheMemoryCannotBeReached)
{
    if (GetParam() != DeviceKind::ExternalBuffer) {
        GTEST_SKIP() << "a file device may seek behind its end";
    }
    // The document is 2 bytes long, so offset 100 lies past its end.
    load(MsgPackWriter().array(1).uint(5));
    std::list<uint32_t> list{7};
    unsigned int value = 3;
    EXPECT_FALSE(reader.readSubArrayInfoOnPosition(100, list));
    EXPECT_EQ(list, std::list<uint32_t>{7});
    EXPECT_FALSE(reader.readUintValueOnPosition(100, value));
    EXPECT_EQ(value, 3u);
    EXPECT_FALSE(reader.enterMap(100));
    EXPECT_EQ(reader.getLexerPosition(), 0u);
}

// ---------------------------------------------------------------------------------
// Key map binding

struct BindCase
{
    const char* what;
    std::function<MsgPackWriter()> keyMap; // null: no "KeyMap" at all
    bool bound;
    unsigned int alphaValue; // what KeyAlpha finds in the data map
    std::vector<std::string> warnings;
};

TEST_P(ReaderOver, KeyMapBindingToleratesUnknownNamesAndRefusesMalformedMaps)
{
    // KeyAlpha finds 100 when unbound (raw key 0), 11 under number 1, 44 under 4.
    const MsgPackWriter data = MsgPackWriter().map(3).uint(1).uint(11).uint(4).uint(44).uint(0).uint(100);
    // Unknown names are ignored. A missing name warns but still binds, and a name mapped twice
    // warns while the later number wins (4, so 44). A trailing NUL still matches "alpha". Refused
    // maps leave KeyAlpha unbound, so it resolves to raw key 0 and finds 100.
    const BindCase cases[] = {
        {"complete",
         [] {
             return keyMapOf({{"alpha", 1}, {"beta", 2}, {"gamma", 3}});
         },
         true,
         11,
         {}},
        {"unknown name",
         [] {
             return keyMapOf({{"alpha", 1}, {"delta", 9}, {"beta", 2}, {"gamma", 3}});
         },
         true,
         11,
         {}},
        {"one missing",
         [] {
             return keyMapOf({{"alpha", 1}, {"beta", 2}});
         },
         true,
         11,
         {" WARN: KeyMap: Key not mapped: \"gamma\"\n"}},
        {"mapped twice",
         [] {
             return keyMapOf({{"alpha", 1}, {"beta", 2}, {"alpha", 4}, {"gamma", 3}});
         },
         true,
         44,
         {" WARN: Keys: \"alpha\" gets set twice!\n"}},
        {"name with NUL",
         [] { return MsgPackWriter().map(1).str(std::string("alpha\0", 6)).uint(1); },
         true,
         11,
         {" WARN: KeyMap: Key not mapped: \"beta\"\n", " WARN: KeyMap: Key not mapped: \"gamma\"\n"}},
        {"empty", [] { return MsgPackWriter().map(0); }, false, 100, {}},
        {"no KeyMap", nullptr, false, 100, {}},
        {"an array", [] { return MsgPackWriter().array(1).str("alpha"); }, false, 100, {}},
        {"negative number",
         [] { return MsgPackWriter().map(2).str("alpha").uint(1).str("beta").sint(-1); },
         false,
         100,
         {}},
        {"64-bit number", [] { return MsgPackWriter().map(1).str("alpha").u64(1); }, false, 100, {}},
        {"name too long", [] { return MsgPackWriter().map(1).str(filler(100, 'n')).uint(1); }, false, 100, {}},
        {"name no string", [] { return MsgPackWriter().map(1).uint(5).uint(1); }, false, 100, {}},
    };
    for (const auto& c : cases) {
        MsgPackWriter file;
        if (c.keyMap) {
            file.map(3).str("Version").array(1).str("1").str("KeyMap").append(c.keyMap()).str("Data").append(data);
        } else {
            file.map(2).str("Version").array(1).str("1").str("Data").append(data);
        }
        load(file);
        // Unbinding first keeps one case's binding from carrying into the next.
        reader.setKeyMap(nullptr);
        TestKeys keys;
        LogCapture log;
        // Standard output is swallowed; the warnings are compared through LogCapture.
        testing::internal::CaptureStdout();
        EXPECT_EQ(reader.setKeyMapAndMapToFile(&keys), c.bound) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.lines(), c.warnings) << c.what;
        ASSERT_TRUE(reader.gotoDataPosition()) << c.what;
        unsigned int value = 0;
        EXPECT_TRUE(reader.getMapUIntValue(TestKeys::KeyAlpha, value)) << c.what;
        EXPECT_EQ(value, c.alphaValue) << c.what;
    }
}

// ---------------------------------------------------------------------------------
// Version

TEST_P(ReaderOver, VersionGivesOneStringPerBufferInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> strings;
        bool first, second, third;
        size_t capacity;
        bool ok;
        const char* expected[3];
    };
    // A null buffer skips its string. A missing first buffer or too few strings fail, though the
    // strings that are given are still filled. Asking for two from a two-string array succeeds.
    // "document" needs 9 bytes with its NUL, more than 8, so reading stops there and later buffers
    // keep "-".
    const Case cases[] = {
        {"all three", {"i", "d", "g"}, true, true, true, 8, true, {"i", "d", "g"}},
        {"first only", {"i", "d", "g"}, true, false, false, 8, true, {"i", "-", "-"}},
        {"second not given", {"i", "d", "g"}, true, false, true, 8, true, {"i", "-", "g"}},
        {"first not given", {"i", "d", "g"}, false, true, true, 8, false, {"-", "d", "g"}},
        {"array too short", {"i", "d"}, true, true, true, 8, false, {"i", "d", "-"}},
        {"short array, two asked", {"i", "d"}, true, true, false, 8, true, {"i", "d", "-"}},
        {"string too long", {"i", "document", "g"}, true, true, true, 8, false, {"i", "-", "-"}},
    };
    for (const auto& c : cases) {
        MsgPackWriter file;
        // Data comes first so Version is not the first key. The reader starts at offset 1 and must
        // return there.
        file.map(2).str("Data").nil().str("Version").array(static_cast<uint32_t>(c.strings.size()));
        for (const auto& s : c.strings) {
            file.str(s);
        }
        load(file);
        reader.setLexerPosition(1);
        char buffers[3][8] = {"-", "-", "-"};
        testing::internal::CaptureStdout();
        const bool ok = reader.getVersion(c.first ? buffers[0] : nullptr, c.second ? buffers[1] : nullptr,
                                          c.third ? buffers[2] : nullptr, c.capacity);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.ok) << c.what;
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(buffers[i], c.expected[i]) << c.what << " buffer " << i;
        }
        EXPECT_EQ(reader.getLexerPosition(), 1u) << c.what;
    }
}

// ---------------------------------------------------------------------------------
// Streaming

TEST_P(ReaderOver, PeekNamesTheKindOfEveryEncoding)
{
    struct Case
    {
        std::function<void(MsgPackWriter&)> write;
        MsgPackValueTypes kind;
    };
    using namespace Hmi::Core::Data;
    // Maps, arrays, strings, 32-bit and smaller integers, f32, bool and nil have kinds. f64,
    // 64-bit integers, bin, ext, 0xC1 and the end of data give MSG_PACK_UNKNOWN, but the peek
    // still succeeds.
    const Case cases[] = {
        {[](MsgPackWriter& w) { w.map(0); }, MSG_PACK_MAP},
        {[](MsgPackWriter& w) { w.map16(0); }, MSG_PACK_MAP},
        {[](MsgPackWriter& w) { w.array32(0); }, MSG_PACK_ARRAY},
        {[](MsgPackWriter& w) { w.str32("x"); }, MSG_PACK_STRING},
        {[](MsgPackWriter& w) { w.sint(-1); }, MSG_PACK_INT},
        {[](MsgPackWriter& w) { w.s32(1); }, MSG_PACK_INT},
        {[](MsgPackWriter& w) { w.u16(1); }, MSG_PACK_UINT},
        {[](MsgPackWriter& w) { w.f32(1); }, MSG_PACK_FLOAT},
        {[](MsgPackWriter& w) { w.boolean(false); }, MSG_PACK_BOOL},
        {[](MsgPackWriter& w) { w.nil(); }, MSG_PACK_NIL},
        {[](MsgPackWriter& w) { w.f64(1); }, MSG_PACK_UNKNOWN},
        {[](MsgPackWriter& w) { w.s64(1); }, MSG_PACK_UNKNOWN},
        {[](MsgPackWriter& w) { w.u64(1); }, MSG_PACK_UNKNOWN},
        {[](MsgPackWriter& w) { w.bin("b"); }, MSG_PACK_UNKNOWN},
        {[](MsgPackWriter& w) { w.ext(1, "e"); }, MSG_PACK_UNKNOWN},
        {[](MsgPackWriter& w) { w.raw({0xC1}); }, MSG_PACK_UNKNOWN},
        {[](MsgPackWriter&) {}, MSG_PACK_UNKNOWN},
    };
    int row = 0;
    for (const auto& c : cases) {
        MsgPackWriter w;
        // A leading uint 0 puts the value at offset 1. The case that writes nothing peeks at the
        // end of the data.
        w.uint(0);
        c.write(w);
        load(w);
        reader.setLexerPosition(1);
        MsgPackValueTypes kind = MSG_PACK_NIL;
        EXPECT_TRUE(reader.streamPeekValueType(kind));
        EXPECT_EQ(kind, c.kind) << "row " << row;
        EXPECT_EQ(reader.getLexerPosition(), 1u) << "row " << row;
        ++row;
    }
}

TEST_P(ReaderOver, StringReadsFailWithTheErrorLineAndSafeReadsTruncate)
{
    MsgPackWriter w;
    w.str(filler(250)).str("1234567").str("1234567890").uint(5).str(std::string("ab\0cd", 5));
    load(w);
    // The 250-character str8 takes 2 + 250 bytes, so "1234567" starts at 252. Adding 1 + 7 gives
    // 260 for the 10-character string, 1 + 10 more gives 271 for the uint, and 1 more gives 272.
    const size_t seven = 252, ten = 260, number = 271, withNul = 272;

    char text[8];
    ASSERT_TRUE(reader.setLexerPosition(seven));
    // Seven characters fit an 8-byte buffer exactly, and the cursor moves to the next string.
    EXPECT_TRUE(reader.streamStringValueSafely(text, sizeof text));
    EXPECT_STREQ(text, "1234567");
    EXPECT_EQ(reader.getLexerPosition(), ten);
    EXPECT_TRUE(reader.streamStringValueSafely(text, sizeof text));
    EXPECT_STREQ(text, "1234567");
    // A truncated safe read stops after the header and the 7 copied bytes, inside the string.
    EXPECT_EQ(reader.getLexerPosition(), ten + 1 + 7) << "inside the string";

    struct Case
    {
        size_t position;
        std::function<bool()> read;
        const char* error;
    };
    // Each failing read prints a line that starts with the reader's file name and quotes the
    // message, and it restores the cursor.
    const Case cases[] = {
        {ten, [&] { return reader.streamStringValue(text, sizeof text); },
         "Specified string data length is too long (> 0xFFFFFFFF)"},
        {number, [&] { return reader.streamStringValue(text, sizeof text); }, "Invalid type"},
        {number, [&] { return reader.streamStringValueSafely(text, sizeof text); }, "Invalid type"},
        {number,
         [&] {
             size_t s;
             return reader.streamPeekStringSize(s);
         },
         "Invalid type"},
        {seven,
         [&] {
             unsigned int u;
             return reader.streamUintValue(u);
         },
         "Invalid type"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(reader.setLexerPosition(c.position));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(c.read()) << c.error;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(reader.getLexerPosition(), c.position) << c.error;
        EXPECT_EQ(out.substr(0, 21), "DA_MsgPackReader.cpp:") << out;
        EXPECT_NE(out.find(std::string(": MSG_PACK_READER_ERROR: '") + c.error + "' \n"), std::string::npos) << out;
    }

    ASSERT_TRUE(reader.setLexerPosition(withNul));
    EXPECT_TRUE(reader.streamStringValue(text, sizeof text));
    EXPECT_STREQ(text, "ab") << "the text ends at its first NUL";
    // A zero capacity cannot even hold the NUL, so the read fails.
    EXPECT_FALSE(reader.streamStringValueSafely(text, 0));
}

TEST_P(ReaderOver, HeadersBinaryRawAndTypedStreamsRestoreTheCursorOnFailure)
{
    MsgPackWriter w;
    // Offsets: map header 0, array header 1, bin at 2 (2 + 5 bytes), fixext 1 at 9 (3 bytes), four
    // raw bytes at 12, f32 at 16 (5 bytes), true at 21, and -7 at 22.
    w.map(2).array(3).bin("bytes").ext(7, "x").raw({0x12, 0x34, 0x56, 0x78}).f32(0.25f).boolean(true).sint(-7);
    load(w);
    size_t size = 9;
    // An array read on a map fails and sets size to 0.
    EXPECT_FALSE(reader.streamArrayValue(size));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(reader.streamMapValue(size));
    EXPECT_EQ(size, 2u);
    // The second map read meets the array header, fails and leaves the cursor at 1.
    EXPECT_FALSE(reader.streamMapValue(size));
    EXPECT_EQ(reader.getLexerPosition(), 1u);
    EXPECT_TRUE(reader.streamArrayValue(size));
    EXPECT_EQ(size, 3u);

    char bytes[8];
    // Five bytes do not fit a buffer of 4; the call returns -1 and the cursor stays on the bin.
    EXPECT_EQ(reader.streamBinaryData(bytes, 4), -1) << "too long for the buffer";
    EXPECT_EQ(reader.getLexerPosition(), 2u);
    EXPECT_EQ(reader.streamBinaryData(bytes, 5), 5);
    EXPECT_EQ(std::string(bytes, 5), "bytes");
    EXPECT_EQ(reader.streamBinaryData(bytes, 8), -1) << "an ext is no bin";

    const size_t raw = 12;
    unsigned int value = 0;
    // As checked here, widths 0 and 14 read one byte, 15 two bytes and 16 four bytes, most
    // significant first. Each read starts at the given offset.
    const std::pair<int8_t, unsigned int> widths[] = {{0, 0x12}, {14, 0x12}, {15, 0x1234}, {16, 0x12345678}};
    for (const auto& wdt : widths) {
        EXPECT_TRUE(reader.streamRawUintValue(raw, wdt.first, value));
        EXPECT_EQ(value, wdt.second);
    }
    EXPECT_EQ(reader.getLexerPosition(), raw + 4);
    // Width 17 is refused, and the cursor stays after the last read.
    EXPECT_FALSE(reader.streamRawUintValue(raw, 17, value));
    EXPECT_EQ(reader.getLexerPosition(), raw + 4);
    unsigned char plain[2];
    ASSERT_TRUE(reader.setLexerPosition(raw));
    EXPECT_TRUE(reader.streamRawData(plain, 2));
    EXPECT_EQ(plain[1], 0x34);

    float f = 0;
    bool b = false;
    int i = 0;
    ASSERT_TRUE(reader.setLexerPosition(raw + 4));
    // Reads of the wrong type fail without moving the cursor, so the float, bool and int are still
    // read in order.
    EXPECT_FALSE(reader.streamIntValue(i));
    EXPECT_FALSE(reader.streamBoolValue(b));
    EXPECT_TRUE(reader.streamFloatValue(f));
    EXPECT_FALSE(reader.streamFloatValue(f));
    EXPECT_TRUE(reader.streamBoolValue(b));
    EXPECT_TRUE(reader.streamIntValue(i));
    EXPECT_EQ(f, 0.25f);
    EXPECT_TRUE(b);
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(reader.readFloatValueOnPosition(raw + 4, f));
    EXPECT_TRUE(reader.readBoolValueOnPosition(raw + 9, b));
    EXPECT_TRUE(reader.readIntValueOnPosition(raw + 10, i));
    // The failed read at the bool leaves the cursor where the last successful read left it, after
    // the int.
    EXPECT_FALSE(reader.readIntValueOnPosition(raw + 9, i));
    EXPECT_EQ(reader.getLexerPosition(), raw + 11);
}

TEST(MsgPackReader, BindingNeedsAnOpenDevice)
{
    MsgPackReader reader;
    // A default FileReadBuffer has no open file, so binding it is refused like null.
    Hmi::Core::Filesystem::FileReadBuffer closed;
    EXPECT_FALSE(reader.setDevice(nullptr));
    EXPECT_FALSE(reader.setDevice(&closed));
    // Asking a reader without a device for its position stops on the check shown in the death
    // message.
    EXPECT_DEATH(reader.setDevice(nullptr); reader.getLexerPosition(), "this->device != NULL");
}

TEST_P(ReaderOver, ACopyReadsOnAfterTheOriginalIsGone)
{
    load(MsgPackWriter().map(1).str("a").uint(9));
    std::unique_ptr<MsgPackReader> original(new MsgPackReader);
    ASSERT_TRUE(original->setDevice(device.get()));
    // Both copies are made before the original is destroyed and must keep reading through the
    // fixture's device.
    MsgPackReader copy(*original);
    MsgPackReader assigned;
    assigned = *original;
    original.reset();
    unsigned int value = 0;
    EXPECT_TRUE(copy.getMapUIntValue("a", value));
    EXPECT_EQ(value, 9u);
    value = 0;
    EXPECT_TRUE(assigned.getMapUIntValue("a", value));
    EXPECT_EQ(value, 9u);
}

// ---------------------------------------------------------------------------------
// Malformed input

// Everything a resource reader does with a file, so that malformed input meets
// every path; each string is read into a buffer of its exact capacity.
void exercise(MsgPackReader& reader)
{
    TestKeys keys;
    // The result is ignored because damaged files may refuse binding; the calls below must cope
    // either way.
    reader.setKeyMapAndMapToFile(&keys);
    char version[3][16];
    reader.getVersion(version[0], version[1], version[2], sizeof version[0]);
    std::free(reader.getUIDLAsJson());
    std::free(reader.getTopLevelObjectsWithKeyAsJson(TestKeys::KeyAlpha));
    // Without Data, the elements are read from the document's start.
    if (!reader.gotoDataPosition()) {
        reader.setLexerPosition(0);
    }
    // Each element offset is entered as a map; elements that are not maps are skipped.
    for (uint32_t offset : reader.streamArrayInfo()) {
        if (!reader.enterMap(offset)) {
            continue;
        }
        std::unique_ptr<char[]> text(new char[12]);
        unsigned int u;
        DataContainer container;
        reader.getMapStringValue(TestKeys::KeyBeta, text.get(), 12);
        reader.getMapUIntValue(TestKeys::KeyAlpha, u);
        reader.getMapNumericValue(TestKeys::KeyGamma, container);
        reader.getSubArrayInfo(TestKeys::KeyBeta);
        std::free(reader.getMapAsJson());
        // Returning to the element and skipping it exercises the skip path over damaged values as
        // well.
        reader.setLexerPosition(offset);
        reader.streamSkipNextTag();
    }
}

MsgPackWriter sampleFile()
{
    MsgPackWriter data;
    // An array of three maps. Together they hold an int, a string, an f32, a 40-byte string, an
    // array with a nested bin map, and a fixext 4.
    data.array(3)
        .map(3)
        .uint(1)
        .uint(5)
        .uint(2)
        .str("hello")
        .uint(3)
        .f32(1.5f)
        .map(2)
        .uint(2)
        .str(filler(40))
        .uint(3)
        .array(2)
        .sint(-1)
        .map(1)
        .uint(1)
        .bin("xy")
        .map(1)
        .uint(1)
        .ext(1, "abcd");
    return resourceContainer({"1", "2", "3"}, {{"alpha", 1}, {"beta", 2}, {"gamma", 3}}, data);
}

TEST_P(ReaderOver, TruncatedFilesAtEveryLengthFailSafely)
{
    const MsgPackWriter sample = sampleFile();
    const std::vector<uint8_t>& full = sample.bytes();
    // The file device is slower, so only every seventh length is tried.
    const size_t step = GetParam() == DeviceKind::ExternalBuffer ? 1 : 7;
    testing::internal::CaptureStdout();
    for (size_t length = 0; length <= full.size(); length += step) {
        load(std::string(full.begin(), full.begin() + length));
        exercise(reader);
    }
    testing::internal::GetCapturedStdout();
}

TEST_P(ReaderOver, RandomlyDamagedFilesFailSafely)
{
    const MsgPackWriter sample = sampleFile();
    const std::vector<uint8_t>& full = sample.bytes();
    std::mt19937 random(4711u);
    const int rounds = GetParam() == DeviceKind::ExternalBuffer ? 2000 : 150;
    testing::internal::CaptureStdout();
    for (int round = 0; round < rounds; ++round) {
        std::string bytes(full.begin(), full.end());
        // Each round damages 1 to 4 bytes, drawn from a fixed seed so failures repeat.
        const int damage = 1 + static_cast<int>(random() % 4);
        for (int d = 0; d < damage; ++d) {
            bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        load(bytes);
        exercise(reader);
    }
    testing::internal::GetCapturedStdout();
}

TEST_P(ReaderOver, HugeAnnouncedCountsEndAtTheEndOfTheData)
{
    // Each file announces a count or length far beyond its bytes. There are maximal map32 and
    // array32 counts, a huge array as Data, a str32 of maximal length followed by one byte, and a
    // KeyMap with a maximal count.
    const std::vector<MsgPackWriter> files = {
        MsgPackWriter().map32(0xFFFFFFFF).uint(1).uint(2),
        MsgPackWriter().array32(0xFFFFFFFF).map32(0xFFFFFFFF).array32(0xFFFFFFFF),
        resourceContainer({"1"}, {{"alpha", 1}}, MsgPackWriter().array32(0xFFFFFFFF).map(1).uint(1).uint(1)),
        MsgPackWriter().map(1).str("Data").raw({0xDB, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}),
        MsgPackWriter().map(2).str("KeyMap").map32(0xFFFFFFFF).str("alpha").uint(1),
    };
    testing::internal::CaptureStdout();
    for (const auto& file : files) {
        load(file);
        exercise(reader);
        reader.setLexerPosition(0);
        // Searching a huge map must stop at the end of the data, fail, and put the cursor back at
        // 0.
        EXPECT_FALSE(reader.gotoMapKey("absent"));
        EXPECT_EQ(reader.getLexerPosition(), 0u);
    }
    testing::internal::GetCapturedStdout();
}

// Runs every ReaderOver test once per device kind, named by deviceName.
INSTANTIATE_TEST_SUITE_P(Devices, ReaderOver, ::testing::Values(DeviceKind::ExternalBuffer, DeviceKind::FileReadBuffer),
                         deviceName);

} // namespace

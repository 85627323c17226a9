/*
 * Checks how the reader renders MessagePack as JSON text: single maps, arrays and pairs, the data
 * maps holding a given key, and the whole document. Each rendering comes back as heap text that
 * HeapText frees, and is compared exactly or parsed with rapidjson. A test first binds UidlKeys to
 * the file's key map, so mapped numbers render as names and the others as "key_N". The cursor is
 * checked too: rendering one value moves past it, while whole-document queries put the cursor
 * back. Every test runs once per device kind.
 */
#include "LogCapture.h"
#include "ReaderFixture.h"
#include "UidlKeys.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

using Hmi::Core::Data::MsgPackReader;

namespace {

// Owns a rendering returned by the reader and releases it with std::free when it goes out of
// scope, so a failing assertion cannot leak it. str() turns a null result into "(null)", so a
// refusal can be compared as text.
struct HeapText
{
    explicit HeapText(char* t) : text(t) {}
    ~HeapText() { std::free(text); }
    std::string str() const { return text != nullptr ? text : "(null)"; }
    char* text;
};

// The length is passed to Parse, so the whole string must parse as one JSON value, not just a
// prefix of it.
bool parses(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    return !document.HasParseError();
}

using JsonOver = ReaderOver;

// Gives screen_id the number 1, type 4, t_title 16, cfunct_id 112 and id 44. The data's keys of
// those numbers then render under these names, and every other number renders as key_N.
MsgPackWriter uidlFile(const MsgPackWriter& data)
{
    return resourceContainer({"1", "2", "3"},
                             {{"screen_id", 1}, {"type", 4}, {"t_title", 16}, {"cfunct_id", 112}, {"id", 44}}, data);
}

TEST_P(JsonOver, AScreenMapSpeaksTheUidlVocabularyAndIsValidJson)
{
    MsgPackWriter data;
    data.array(2).str(filler(250)); // pushes the screen across the read window
    // This offset is relative to the start of the data value; later it is added to the data's
    // offset in the file.
    const uint32_t screen = data.here();
    data.map(14)
        .uint(1)
        .uint(5)
        .uint(4)
        .str("screen_home")
        .uint(300)
        .f32(1.5f)
        .uint(16)
        .str("say \"hi\" \\line\tend\x01")
        .uint(8)
        .nil()
        .uint(9)
        .boolean(true)
        .uint(10)
        .sint(-3)
        .uint(11)
        .f64(2.0)
        .uint(12)
        .array(2)
        .uint(1)
        .map(0)
        .uint(13)
        .array(0)
        .uint(14)
        .u32(4000000000u)
        .uint(15)
        .f32(INFINITY)
        .uint(4000000000u)
        .bin("xy")
        .uint(17)
        .str(std::string("cut\0hidden", 10));
    MsgPackWriter file = uidlFile(data);
    load(file);
    UIDL::UidlKeys keys;
    LogCapture log;
    // Binding reads the file's key map into keys; gotoDataPosition then leaves the cursor on the
    // data value, whose offset turns the relative screen offset into an absolute one.
    ASSERT_TRUE(reader.setKeyMapAndMapToFile(&keys));
    ASSERT_TRUE(reader.gotoDataPosition());
    const uint32_t dataOffset = static_cast<uint32_t>(reader.getLexerPosition());
    ASSERT_TRUE(reader.enterMap(dataOffset + screen));

    HeapText json(reader.getMapAsJson());
    EXPECT_EQ(json.str(),
              "{\"screen_id\":5,\"type\":\"screen_home\",\"key_300\":1.500000,"
              "\"t_title\":\"say \\\"hi\\\" \\\\line\\tend\\u0001\",\"key_8\":null,\"key_9\":true,"
              "\"key_10\":-3,\"key_11\":\"MsgPackReader::getValueAsJson(): missing type (0)\","
              "\"key_12\":[1,{}],\"key_13\":[],\"key_14\":4000000000,\"key_15\":null,"
              "\"key_4000000000\":\"MsgPackReader::getValueAsJson(): missing type (0)\",\"key_17\":\"cut\"}");
    EXPECT_TRUE(parses(json.str())) << json.str();
    // The screen map is the data array's last item, so the position after it is the file's end.
    EXPECT_EQ(reader.getLexerPosition(), file.size()) << "the cursor stands after the map";
}

TEST_P(JsonOver, OnlyMapsAndArraysRenderAsSuch)
{
    // Byte offsets: 0 array header, 1 the uint 1, 2 map header, 3 key 1, 4 value 2. Asking for a
    // map at 1 or an array at 2 returns null and leaves the cursor where it was. A pair is
    // rendered from its key at 3.
    load(MsgPackWriter().array(2).uint(1).map(1).uint(1).uint(2));
    ASSERT_TRUE(reader.setLexerPosition(1));
    EXPECT_EQ(reader.getMapAsJson(), nullptr);
    EXPECT_EQ(reader.getLexerPosition(), 1u);
    ASSERT_TRUE(reader.setLexerPosition(0));
    HeapText array(reader.getArrayAsJson());
    EXPECT_EQ(array.str(), "[1,{\"key_1\":2}]");
    ASSERT_TRUE(reader.setLexerPosition(2));
    EXPECT_EQ(reader.getArrayAsJson(), nullptr);
    ASSERT_TRUE(reader.setLexerPosition(3));
    HeapText pair(reader.getPairAsJson());
    EXPECT_EQ(pair.str(), "\"key_1\":2");
}

TEST_P(JsonOver, TopLevelObjectsAreTheDataMapsHoldingTheKey)
{
    MsgPackWriter data;
    // Five elements: a screen map, a map with cfunct_id 3 whose 260-byte title crosses a read
    // window, a plain string, a map with only id, and a map with cfunct_id -1. Only maps
    // containing the asked key are collected, in file order.
    data.array(5)
        .map(2)
        .uint(1)
        .uint(10)
        .uint(4)
        .str("mainmenu")
        .map(2)
        .uint(112)
        .uint(3)
        .uint(16)
        .str(filler(260))
        .str("no map")
        .map(1)
        .uint(44)
        .uint(7)
        .map(1)
        .uint(112)
        .sint(-1);
    load(uidlFile(data));
    UIDL::UidlKeys keys;
    LogCapture log;
    ASSERT_TRUE(reader.setKeyMapAndMapToFile(&keys));
    // An arbitrary offset; each whole-document query must return the cursor to it.
    reader.setLexerPosition(5);

    HeapText functions(reader.getTopLevelObjectsWithKeyAsJson(UIDL::KeyCfunctId));
    EXPECT_EQ(functions.str(), "[{\"cfunct_id\":3,\"t_title\":\"" + filler(260) + "\"},{\"cfunct_id\":-1}]");
    HeapText screens(reader.getTopLevelObjectsWithKeyAsJson(UIDL::KeyScreenId));
    EXPECT_EQ(screens.str(), "[{\"screen_id\":10,\"type\":\"mainmenu\"}]");
    HeapText none(reader.getTopLevelObjectsWithKeyAsJson(UIDL::KeyItems));
    EXPECT_EQ(none.str(), "[]") << "a key the file does not map";
    EXPECT_EQ(reader.getLexerPosition(), 5u);

    HeapText all(reader.getUIDLAsJson());
    EXPECT_TRUE(parses(all.str())) << all.str();
    EXPECT_EQ(all.str().substr(0, 40), "[{\"screen_id\":10,\"type\":\"mainmenu\"},{\"cf");
    EXPECT_EQ(reader.getLexerPosition(), 5u);
}

TEST_P(JsonOver, WithoutDataTheValueAtTheStartIsRendered)
{
    // No container and no key map: the value at offset 0 is searched, and key 112 renders by its
    // number.
    load(MsgPackWriter().array(2).map(1).uint(112).uint(1).map(1).uint(1).uint(2));
    HeapText functions(reader.getTopLevelObjectsWithKeyAsJson(112));
    EXPECT_EQ(functions.str(), "[{\"key_112\":1}]") << "no key map bound: the number is used as it stands";
    HeapText all(reader.getUIDLAsJson());
    EXPECT_EQ(all.str(), "[{\"key_112\":1},{\"key_1\":2}]");

    // A document without Data renders whole, with string keys as written and the backslash
    // escaped.
    load(MsgPackWriter().map(2).str("Version").array(1).str("a\\b").str("n").nil());
    HeapText container(reader.getUIDLAsJson());
    EXPECT_EQ(container.str(), "{\"Version\":[\"a\\\\b\"],\"n\":null}");
}

TEST_P(JsonOver, DamagedFilesStillGiveValidJson)
{
    MsgPackWriter data;
    data.array(3)
        .map(3)
        .uint(1)
        .uint(1)
        .uint(16)
        .str("x\"y\\z")
        .uint(4)
        .array(2)
        .f32(0.5f)
        .map(1)
        .uint(2)
        .bin("q")
        .map(2)
        .uint(112)
        .uint(2)
        .uint(300)
        .str(filler(40))
        .map(1)
        .uint(112)
        .sint(-7);
    const std::vector<uint8_t> full = uidlFile(data).bytes();
    UIDL::UidlKeys keys;
    LogCapture log;
    std::mt19937 random(99u);
    // The file device is slower, so it tries only every fifth round.
    const size_t step = GetParam() == DeviceKind::ExternalBuffer ? 1 : 5;
    testing::internal::CaptureStdout();
    // Rounds below the file size cut the file to that length. The remaining rounds overwrite two
    // random bytes of the full file, with a fixed seed so failures repeat.
    for (size_t round = 0; round < full.size() + 300; round += step) {
        std::string bytes(full.begin(), full.end());
        if (round < full.size()) {
            bytes.resize(round);
        } else {
            bytes[random() % bytes.size()] = static_cast<char>(random());
            bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        load(bytes);
        // Clearing keys and unbinding the reader keeps one round's key map from being carried into
        // the next.
        keys.clear();
        reader.setKeyMap(nullptr);
        reader.setKeyMapAndMapToFile(&keys);
        HeapText all(reader.getUIDLAsJson());
        HeapText functions(reader.getTopLevelObjectsWithKeyAsJson(UIDL::KeyCfunctId));
        ASSERT_TRUE(parses(all.str())) << "round " << round << ": " << all.str();
        ASSERT_TRUE(parses(functions.str())) << "round " << round << ": " << functions.str();
    }
    testing::internal::GetCapturedStdout();
}

struct NestingCase
{
    size_t depth;
    const char* json;
};

// Arrays nested `depth` levels around the number 1, followed by the sibling 7.
MsgPackWriter nestedArrays(size_t depth)
{
    // The outer array of two holds the nested arrays and then 7. The 7 still rendering after a cut
    // shows that the reader passed over every remaining level.
    MsgPackWriter w;
    w.array(2);
    for (size_t i = 0; i < depth; ++i) {
        w.array(1);
    }
    return w.uint(1).uint(7);
}

// For example, bracketed(2, "1") gives "[[1]]".
std::string bracketed(size_t depth, const char* inner)
{
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST_P(JsonOver, DeepNestingEndsInNullInsteadOfExhaustingTheStack)
{
    // Counting the outer array, 64 arrays render in full. At depth 64 the innermost array and its
    // 1 become null, so the text equals the 63-level text with null inside. Two million levels
    // give the same text as 64.
    const std::string within = "[" + bracketed(63, "1") + ",7]";
    const std::string cut = "[" + bracketed(63, "null") + ",7]";
    const NestingCase cases[] = {
        {0, "[1,7]"},
        {63, within.c_str()},
        {64, cut.c_str()},
        {2000000, cut.c_str()},
    };
    for (const NestingCase& c : cases) {
        const MsgPackWriter file = nestedArrays(c.depth);
        load(file);
        HeapText json(reader.getValueAsJson());
        EXPECT_EQ(json.str(), c.json) << "depth " << c.depth;
        EXPECT_EQ(reader.getLexerPosition(), file.size()) << "depth " << c.depth;
    }
}

TEST_P(JsonOver, DeepMapsStillGiveValidJson)
{
    MsgPackWriter file;
    // Each map(1) with key 1 takes the next map as its value; the final 2 is the innermost value.
    // Only JSON validity and the end cursor are checked.
    for (size_t i = 0; i < 1000000; ++i) {
        file.map(1).uint(1);
    }
    file.uint(2);
    load(file);
    HeapText json(reader.getValueAsJson());
    EXPECT_TRUE(parses(json.str()));
    EXPECT_EQ(reader.getLexerPosition(), file.size());
}

TEST_P(JsonOver, MapsAndArraysAsKeysAreNamedNull)
{
    const struct
    {
        size_t keyDepth;
        bool arrays;
    } cases[] = {{1, false}, {1, true}, {40, false}, {40, true}};
    for (const auto& c : cases) {
        // Each key is a container holding the next one as its key (or element); the
        // innermost holds 2, and every map has the value 3.
        MsgPackWriter file;
        file.map(1);
        for (size_t i = 0; i < c.keyDepth; ++i) {
            c.arrays ? file.array(1) : file.map(1);
        }
        file.uint(2);
        // An array key holds just its one element, so only the outer map's value 3 follows. Each
        // map key needs its own value, giving keyDepth + 1 threes. For example, depth 1 with maps
        // is {{2:3}:3}.
        for (size_t i = 0; i < (c.arrays ? 1 : c.keyDepth + 1); ++i) {
            file.uint(3);
        }
        load(file);
        HeapText json(reader.getValueAsJson());
        ASSERT_EQ(json.str(), "{\"null\":3}") << c.keyDepth << (c.arrays ? " arrays" : " maps");
        ASSERT_EQ(reader.getLexerPosition(), file.size()) << c.keyDepth << (c.arrays ? " arrays" : " maps");
    }
}

// Each test runs once over an ExternalBufferDevice and once over a FileReadBuffer, named by
// deviceName.
INSTANTIATE_TEST_SUITE_P(Devices, JsonOver, ::testing::Values(DeviceKind::ExternalBuffer, DeviceKind::FileReadBuffer),
                         deviceName);

} // namespace

/*
 * Runs the same key-map checks over the UIDL, style, generic and cfp key tables through one typed
 * suite. A fresh map must map nothing and warn once per key. Every name must be distinct and
 * round-trip between key and file number. A key past the table must stop on an assertion. Binding
 * a resource container's key list must warn only for the names it leaves out. Two plain tests pin
 * name rows and key numbers that readers depend on, and the exact-match rules of setDynamicKey.
 */
#include "CfpKeys.h"
#include "DA_MsgPackReader.h"
#include "FS_ExternalBufferDevice.h"
#include "GenericKeys.h"
#include "LogCapture.h"
#include "MsgPackWriter.h"
#include "StyleKeys.h"
#include "UidlKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// What replaceKey returns for an unmapped key; getStringToKey of this value gives null.
constexpr uint32_t NOT_MAPPED = 0xFFFFFFFFu;

// Bundles a map type, its key count (the table's end enumerator) and its name array so that one
// typed test body serves every table.
template <typename Map, size_t N, const char* const (&Names)[N]> struct Table
{
    using KeyMap = Map;
    static constexpr size_t size = N;
    static const char* name(size_t i) { return Names[i]; }
};

using Uidl = Table<UIDL::UidlKeys, UIDL::__UIDL_KEYS_END__, UIDL::UIDLNameTable>;
using StyleT = Table<Style::StyleKeys, Style::__STYLE_KEYS_END__, Style::StyleNameTable>;
using GenericT = Table<Generic::GenericKeys, Generic::__GENERIC_KEYS_END__, Generic::GenericNameTable>;
using CfpT = Table<Cfp::CfpKeys, Cfp::__CFP_KEYS_END__, Cfp::CfpNameTable>;

template <typename T> class KeyMapTable : public ::testing::Test
{
};

using Tables = ::testing::Types<Uidl, StyleT, GenericT, CfpT>;
TYPED_TEST_SUITE(KeyMapTable, Tables);

// check() fails on a fresh map and logs one warning per key, in key order, starting with key 0.
TYPED_TEST(KeyMapTable, FreshMapMapsNothingAndCheckLogsEveryKey)
{
    typename TypeParam::KeyMap map;
    LogCapture log;
    for (uint32_t key = 0; key < TypeParam::size; ++key) {
        EXPECT_EQ(map.replaceKey(key), NOT_MAPPED);
    }
    EXPECT_FALSE(map.check());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), TypeParam::size);
    EXPECT_EQ(lines[0], std::string(" WARN: KeyMap: Key not mapped: \"") + TypeParam::name(0) + "\"\n");
    EXPECT_EQ(map.getStringToKey(NOT_MAPPED), nullptr) << "the marker names no key";
}

TYPED_TEST(KeyMapTable, EveryNameIsDistinctAndRoundTripsThroughTheMap)
{
    typename TypeParam::KeyMap map;
    std::set<std::string> seen;
    LogCapture log;
    for (uint32_t key = 0; key < TypeParam::size; ++key) {
        // Numbers are spaced by 3 so a neighbouring key's number can never be returned by mistake:
        // key 2 maps to 1006.
        const uint32_t fileNumber = 1000 + 3 * key;
        // A repeated name would make setDynamicKey bind two keys to one string.
        ASSERT_TRUE(seen.insert(TypeParam::name(key)).second) << TypeParam::name(key);
        ASSERT_TRUE(map.setDynamicKey(TypeParam::name(key), fileNumber)) << TypeParam::name(key);
    }
    for (uint32_t key = 0; key < TypeParam::size; ++key) {
        EXPECT_EQ(map.replaceKey(key), 1000 + 3 * key);
        EXPECT_STREQ(map.getStringToKey(1000 + 3 * key), TypeParam::name(key));
    }
    EXPECT_TRUE(map.check());
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    // 999 lies below the lowest number assigned, 1000.
    EXPECT_EQ(map.getStringToKey(999), nullptr);

    map.clear();
    EXPECT_EQ(map.replaceKey(0), NOT_MAPPED);
}

TYPED_TEST(KeyMapTable, KeyOutsideTheTableStops)
{
    typename TypeParam::KeyMap map;
    // The pattern matches the assertion text of any table's end enumerator, with or without a
    // space after the cast.
    EXPECT_DEATH(map.replaceKey(static_cast<uint32_t>(TypeParam::size)), "key < \\(uint32_t\\) ?__[A-Z]+_KEYS_END__");
}

TYPED_TEST(KeyMapTable, BindingAFileThatNamesEveryKeyWarnsOfNoneAndOfEachLeftOut)
{
    const size_t none = TypeParam::size;
    // leftOut equal to the size matches no key, so that pass names every key; the other passes
    // drop the first or the last key.
    for (size_t leftOut : {none, size_t(0), TypeParam::size - 1}) {
        std::vector<std::pair<std::string, uint32_t>> pairs;
        for (uint32_t key = 0; key < TypeParam::size; ++key) {
            if (key != leftOut) {
                pairs.emplace_back(TypeParam::name(key), 500 + key);
            }
        }
        // A container with one version string, the key pairs (key k numbered 500 + k), and nil as
        // data.
        const MsgPackWriter file = resourceContainer({"1"}, pairs, MsgPackWriter().nil());
        std::vector<char> bytes(file.bytes().begin(), file.bytes().end());
        Hmi::Core::Filesystem::ExternalBufferDevice device(bytes.data(), static_cast<unsigned int>(bytes.size()));
        Hmi::Core::Data::MsgPackReader reader;
        ASSERT_TRUE(reader.setDevice(&device));
        typename TypeParam::KeyMap map;
        LogCapture log;
        ASSERT_TRUE(reader.setKeyMapAndMapToFile(&map));
        if (leftOut == none) {
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_EQ(log.lines(),
                      std::vector<std::string>{std::string(" WARN: KeyMap: Key not mapped: \"") +
                                               TypeParam::name(leftOut) + "\"\n"});
        }
        // Key 1 is only unmapped when it is the key left out.
        EXPECT_EQ(map.replaceKey(1), leftOut == 1 ? NOT_MAPPED : 501u);
    }
}

// Readers look these keys up by name, so each row must carry exactly the string shown here,
// spelled as stored.
TEST(UidlKeys, RowsTheReadersRelyOnCarryTheirNames)
{
    const std::pair<uint32_t, const char*> rows[] = {
        {UIDL::KeyInvalid, "placeholder_for_invalid_key"},
        {UIDL::KeyScreenId, "screen_id"},
        {UIDL::KeyType, "type"},
        {UIDL::KeyId, "id"},
        {UIDL::KeyParameterHandler_LocalParameterHandler, "parameterHandler_LocalParameterHandler"},
        {UIDL::KeyService_Monitorning, "service_Monitorning"},
        {UIDL::KeyService_UpdateHandler, "service_UpdateHandler"},
        {UIDL::KeyCfunctId, "cfunct_id"},
        {UIDL::KeyFailureServiceSubscription, "failureservice_subscribtion"},
        {UIDL::KeyCfuncSysTypeSelected2CFH, "cfunc_sys_type_selected_2CF_H"},
        {UIDL::KeyTDefauftUnkownError, "t_unknown_error"},
        {UIDL::KeyFailures, "failures"},
        {UIDL::KeyParameterIds, "parameter_ids"},
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(UIDL::UIDLNameTable[row.first], row.second);
    }
    // The numeric values of these two keys are fixed as well, not only their names.
    EXPECT_EQ(UIDL::KeyCfunctId, 112);
    EXPECT_EQ(UIDL::KeyId, 44);
    EXPECT_STREQ(Style::StyleNameTable[Style::KeyData], "date");
    EXPECT_STREQ(Style::StyleNameTable[Style::KeyMainMenuBackground1], "MainMenuBackground1");
    EXPECT_STREQ(Style::StyleNameTable[Style::KeyFailuresWarningRight], "FailuresWarningRight");
    EXPECT_STREQ(Generic::GenericNameTable[Generic::KeyBrandId], "brand_id");
    EXPECT_STREQ(Cfp::CfpNameTable[Cfp::KeySsidRead], "ssidx_read");
}

// A name binds only when it equals a name of this table: a style name, a different letter case or
// a prefix is refused without logging. Binding the same name twice keeps the second number and
// warns once.
TEST(UidlKeys, SetDynamicKeyMatchesExactNamesOfItsOwnTableOnly)
{
    UIDL::UidlKeys map;
    LogCapture log;
    EXPECT_TRUE(map.setDynamicKey("screen_id", 7));
    EXPECT_EQ(map.replaceKey(UIDL::KeyScreenId), 7u);
    EXPECT_STREQ(map.getStringToKey(7), "screen_id");

    EXPECT_FALSE(map.setDynamicKey("colors", 8)) << "a name of the style table";
    EXPECT_FALSE(map.setDynamicKey("Screen_Id", 9)) << "letter case counts";
    EXPECT_FALSE(map.setDynamicKey("screen_i", 9)) << "a prefix is another name";
    EXPECT_EQ(map.getStringToKey(8), nullptr);
    EXPECT_TRUE(log.lines().empty());

    EXPECT_TRUE(map.setDynamicKey("screen_id", 11));
    EXPECT_EQ(map.replaceKey(UIDL::KeyScreenId), 11u) << "the second number wins";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], " WARN: Keys: \"screen_id\" gets set twice!\n");
}

} // namespace

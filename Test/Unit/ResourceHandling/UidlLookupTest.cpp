/*
 * Checks the fast index that UidlLookup builds from a UIDL file's Data array. It covers screen
 * variants chosen by control function with a generic fallback, screen types and control modes,
 * parameter and control-function entries where later duplicates win, named tables, invalid files,
 * re-indexing and an exhausted memory arena. The fixture copies each file into a buffer it owns
 * and binds a MsgPackReader to the UIDL keys before indexing, as the UIDL reader does. The
 * fixture's offsets give the expected position of each Data element.
 */
#include "DA_MsgPackReader.h"
#include "FS_ExternalBufferDevice.h"
#include "LogCapture.h"
#include "MemoryManager.h"
#include "RH_UidlLookup.h"
#include "UidlFixture.h"
#include "UidlKeys.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

using Hmi::Core::Data::MsgPackReader;
using Hmi::Core::Filesystem::ExternalBufferDevice;
using Hmi::Core::Memory::MemoryManager;
using Hmi::Service::ResourceHandling::UidlLookup;
using namespace UIDL;

namespace {

// Indexes a fixture file with a reader bound to the UIDL keys, as the UIDL reader does.
class UidlLookupTest : public ::testing::Test
{
protected:
    // The bytes are kept in a member because the device reads them in place; the key map must be
    // bound before generateFastLookUps runs.
    bool index(const UidlFile& file)
    {
        offsets = file.offsets;
        memory.assign(file.bytes.begin(), file.bytes.end());
        device.reset(new ExternalBufferDevice(memory.data(), static_cast<unsigned int>(memory.size())));
        EXPECT_TRUE(reader.setDevice(device.get()));
        EXPECT_TRUE(reader.setKeyMapAndMapToFile(&keys));
        return lookup.generateFastLookUps(reader);
    }

    // Returns 0 when no position is found, so tests can compare with offsets directly.
    uint32_t screenPosition(uint32_t id, int32_t controlId)
    {
        uint32_t position = 0;
        return lookup.getUidlScreenPosition(id, controlId, position) ? position : 0;
    }

    std::vector<char> memory;
    std::unique_ptr<ExternalBufferDevice> device;
    UidlKeys keys;
    MsgPackReader reader;
    UidlLookup lookup;
    std::vector<uint32_t> offsets;
};

// Screen 7 has a variant for control ids 1 and 2 (element 0) and a generic one (element 2), so 5
// and -1 fall back to element 2. Screen 9 has only the variant for 3, so 5 and -1 find nothing.
TEST_F(UidlLookupTest, VariantIsChosenByControlFunctionWithTheGenericOneAsFallback)
{
    ASSERT_TRUE(index(uidlFile({
        screen(7, "screen_submenu").ints(KeyControlIds, {1, 2}).s(KeyControlMode, "active").build(),
        parameter(100).build(),
        screen(7, "editor_full").build(),
        screen(9, "screen_status").ints(KeyControlIds, {3}).build(),
    })));

    const struct
    {
        uint32_t screen;
        int32_t controlId;
        int element; // -1: no variant
    } cases[] = {
        {7, 2, 0}, {7, 1, 0}, {7, 5, 2}, {7, -1, 2}, {9, 3, 3}, {9, 5, -1}, {9, -1, -1}, {8, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " control id " << c.controlId);
        EXPECT_EQ(lookup.hasUidlScreenPosition(c.screen, c.controlId), c.element >= 0);
        EXPECT_EQ(screenPosition(c.screen, c.controlId), c.element >= 0 ? offsets[c.element] : 0u);
    }
    // The type follows the variant that was chosen: control 5 gets the generic editor.
    EXPECT_EQ(lookup.getScreenType(7, 2), SCREEN_TYPE_SUB_MENU);
    EXPECT_EQ(lookup.getScreenType(7, 5), SCREEN_TYPE_EDITOR_FULL);
    EXPECT_EQ(lookup.getScreenType(9, 5), SCREEN_TYPE_UNDEFINED);
    EXPECT_TRUE(lookup.getControlMode(7)) << "the first variant decides";
    EXPECT_FALSE(lookup.getControlMode(9));

    LogCapture log;
    // A screen that is not indexed logs a fallback line and reports false.
    EXPECT_FALSE(lookup.getControlMode(8));
    EXPECT_TRUE(log.contains("Screen 8 does not define a control mode. Defaulting to control mode active normal."));
}

// Parameter 100 and control function 4 each appear twice, and the later entries win. The lone
// integer and the screen of unknown type do not stop indexing.
TEST_F(UidlLookupTest, EntriesAreClassifiedInOrderAndLaterDuplicatesWin)
{
    LogCapture log;
    ASSERT_TRUE(index(uidlFile({
        parameter(100).build(),
        parameter(100).build(),
        UidlEntry().u(KeyCfunctId, 4).build(),
        UidlEntry().u(KeyCfunctId, 4).build(),
        screen(3, "no_such_type").u(KeyId, 200).build(),
        MsgPackWriter().uint(42),
        screen(12, "screen_home").build(),
        screen(4, "screen_home").build(),
        UidlEntry().u(KeyScreenId, 5).build(),
        UidlEntry().i(KeyScreenId, -1).u(KeyId, 300).build(),
    })));

    uint32_t position = 0;
    EXPECT_TRUE(lookup.getUidlParameterPosition(100, position));
    EXPECT_EQ(position, offsets[1]);
    EXPECT_TRUE(lookup.getUidlControlFunctionPosition(4, position));
    EXPECT_EQ(position, offsets[3]);
    // An entry that has a screen id is indexed only as a screen, even if it also carries an id.
    EXPECT_FALSE(lookup.getUidlParameterPosition(200, position)) << "a screen entry is a screen only";
    EXPECT_TRUE(lookup.getUidlParameterPosition(300, position)) << "a signed screen id is no screen id";
    EXPECT_EQ(position, offsets[9]);
    EXPECT_FALSE(lookup.getUidlControlFunctionPosition(100, position));

    // An unknown type string and a missing type both give undefined; only the unknown string is
    // logged.
    EXPECT_EQ(lookup.getScreenType(3, -1), SCREEN_TYPE_UNDEFINED);
    EXPECT_TRUE(log.contains("Unexpected screen type: 'no_such_type'"));
    EXPECT_EQ(lookup.getScreenType(5, -1), SCREEN_TYPE_UNDEFINED);

    uint32_t id = 0;
    // Screen 4 is reported first although 12 comes first in the file, so ids of a type are ordered
    // by number.
    EXPECT_TRUE(lookup.getFirstScreenId2Type(SCREEN_TYPE_HOME, id));
    EXPECT_EQ(id, 4u);
    EXPECT_FALSE(lookup.getFirstScreenId2Type(SCREEN_TYPE_MAINMENU, id));
    EXPECT_EQ(lookup.getAllScreenIds2Type(SCREEN_TYPE_HOME), (std::list<uint32_t>{4, 12}));
    EXPECT_EQ(lookup.getAllScreenIds2Type(SCREEN_TYPE_UNDEFINED), (std::list<uint32_t>{3, 5}));
}

// In the first file no named table exists, and "not_a_table" matches none of them, so every getter
// fails.
TEST_F(UidlLookupTest, NamedTablesAreFoundByTheirTypeAndAbsentOnesAnswerFalse)
{
    using Getter = bool (UidlLookup::*)(uint32_t&) const;
    const struct
    {
        const char* type;
        Getter getter;
    } tables[] = {
        {"default_parameter", &UidlLookup::getUidlParameterListPosition},
        {"default_strings", &UidlLookup::getUidlStringListPosition},
        {"screen_ids", &UidlLookup::getUidlScreenListPosition},
        {"default_values", &UidlLookup::getUidlNumericListPosition},
        {"services", &UidlLookup::getUidlServiceListPosition},
        {"failure_content_table", &UidlLookup::getUidlFailuresPosition},
        {"array_setpoint_source_id", &UidlLookup::getUidlArraySetpointSourceIdPosition},
        {"array_source_id_sensor_1", &UidlLookup::getUidlArraySourceIdSensor1Position},
        {"array_source_id_sensor_2", &UidlLookup::getUidlArraySourceIdSensor2Position},
    };

    std::vector<MsgPackWriter> elements{screen(0, "mainmenu").build(), parameter(1).build(),
                                        table("not_a_table").build()};
    ASSERT_TRUE(index(uidlFile(elements)));
    uint32_t position = 0;
    for (const auto& t : tables) {
        EXPECT_FALSE((lookup.*t.getter)(position)) << t.type;
    }

    // Each table type is appended in order, so table i sits at element 3 + i. The second
    // "services" table, appended last, replaces the first.
    for (const auto& t : tables) {
        elements.push_back(table(t.type).build());
    }
    elements.push_back(table("services").build());
    ASSERT_TRUE(index(uidlFile(elements)));
    for (size_t i = 0; i < sizeof(tables) / sizeof(tables[0]); ++i) {
        const size_t element =
            tables[i].getter == &UidlLookup::getUidlServiceListPosition ? elements.size() - 1 : 3 + i;
        ASSERT_TRUE((lookup.*tables[i].getter)(position)) << tables[i].type;
        EXPECT_EQ(position, offsets[element]) << tables[i].type;
    }
}

// An index needs at least one screen and one parameter, and Data must be an array that reads to
// its end; each case breaks one of these rules and logs the same line.
TEST_F(UidlLookupTest, FileWithoutScreensOrParametersOrDataArrayIsInvalid)
{
    const struct
    {
        const char* name;
        UidlFile file;
    } cases[] = {
        {"no parameter", uidlFile({screen(0, "mainmenu").build()})},
        {"no screen", uidlFile({parameter(1).build(), table("services").build()})},
        {"empty data", uidlFile({})},
        {"data is a map", uidlFileWithData(MsgPackWriter().map(1).append(screen(0, "mainmenu").build()).uint(1))},
        {"data truncated",
         uidlFileWithData(MsgPackWriter().array(3).append(screen(0, "mainmenu").build()).raw({0x85, 0x01}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(index(c.file));
        EXPECT_FALSE(lookup.isValid());
        EXPECT_TRUE(log.contains("Error on generating uild fast access refs;"));
    }
}

// Nothing from the first file survives a second index.
TEST_F(UidlLookupTest, IndexingAgainReplacesTheFirstIndex)
{
    ASSERT_TRUE(index(uidlFile({screen(1, "screen_home").build(), parameter(10).build()})));
    ASSERT_TRUE(index(uidlFile({parameter(20).build(), screen(2, "screen_home").build()})));
    uint32_t position = 0;
    EXPECT_FALSE(lookup.hasUidlScreenPosition(1, -1));
    EXPECT_FALSE(lookup.getUidlParameterPosition(10, position));
    EXPECT_EQ(screenPosition(2, -1), offsets[1]);
}

// Takes every block of 1 MiB, then 256 KiB, 64 KiB and so on down to 16 bytes, until malloc
// returns null for each size, so the index cannot allocate anything.
TEST_F(UidlLookupTest, ExhaustedArenaFailsTheIndexCleanly)
{
    // Take every block the arena has, from large to small.
    std::vector<void*> taken;
    MemoryManager* arena = MemoryManager::getInstance();
    for (size_t size = 1u << 20; size >= 16; size /= 4) {
        while (void* block = arena->malloc(size)) {
            taken.push_back(block);
        }
    }
    const UidlFile file =
        uidlFile({screen(1, "screen_home").ints(KeyControlIds, {1, 2, 3}).build(), parameter(10).build()});
    {
        LogCapture log;
        EXPECT_FALSE(index(file));
        EXPECT_TRUE(log.contains("Resource cache exhausted on generating uidl fast access refs"));
        // A failed index leaves no screen behind.
        EXPECT_FALSE(lookup.hasUidlScreenPosition(1, -1));
    }
    // Once the blocks are freed, the same file indexes fully, including the control-id variant.
    for (void* block : taken) {
        arena->dealloc(block);
    }
    EXPECT_TRUE(index(file));
    EXPECT_TRUE(lookup.hasUidlScreenPosition(1, 2));
}

} // namespace

/*
 * Checks the byte layout and error handling of Settings files on a temporary volume. A file is a
 * 16-byte header followed by records, each a 4-byte key and then the value. The expected bytes are
 * built by hand with the header and record helpers and compared with the bytes read back from the
 * volume. The tests cover new files, in-place rewrites and appends, refused headers, calls made
 * without a file or key, and trailing bytes that do not form a whole record.
 */
#include "FS_Settings.h"
#include "SettingsRecords.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Hmi::Core::Filesystem::Settings;
using namespace Hmi::Core::Filesystem;

namespace {

const char* const PATH = "\\settings\\lsettings.dat";

class SettingsTest : public ::testing::Test
{
protected:
    // The directory has to exist before a file is set, since setFilename fails for a path in a
    // missing directory.
    void SetUp() override { volume.makeDirectory("\\settings"); }
    std::string bytes() const { return volume.readFile(PATH); }
    TempVolume volume;
};

TEST_F(SettingsTest, NewFilesHoldOnlyTheirHeader)
{
    {
        Settings<Entry12> settings;
        ASSERT_TRUE(settings.setFilename(PATH));
        EXPECT_TRUE(settings.isOpen());
    }
    // Endianness byte 0, three padding bytes, version 1 and boundary 12 as little-endian words,
    // then four reserved zero bytes.
    const unsigned char expected[] = {0, 0, 0, 0, 1, 0, 0, 0, 0x0C, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes(), std::string(reinterpret_cast<const char*>(expected), sizeof(expected)));

    Settings<Logos512> logos;
    ASSERT_TRUE(logos.setFilename("\\settings\\LogoSettings.dat"));
    EXPECT_EQ(volume.readFile("\\settings\\LogoSettings.dat"), header(512));
}

TEST_F(SettingsTest, WritesReplaceInPlaceAndAppendNewKeys)
{
    const Entry12 first{1, 2, 3}, other{4, 5, 6}, second{7, 8, 0xA1B2C3D4};
    {
        Settings<Entry12> settings;
        ASSERT_TRUE(settings.setFilename(PATH));
        EXPECT_TRUE(settings.write(7, first));
        EXPECT_TRUE(settings.write(3, other));
        EXPECT_TRUE(settings.write(7, second));
        // Rewriting key 7 keeps it in its place ahead of key 3. This check runs while the object
        // is still alive, so the bytes are already on the volume before any destructor runs.
        EXPECT_EQ(bytes(), header(12) + record(7, second) + record(3, other)) << "flushed after every write";
    }
    Settings<Entry12> reopened;
    ASSERT_TRUE(reopened.setFilename(PATH));
    Entry12 value{};
    ASSERT_TRUE(reopened.read(7, value));
    EXPECT_EQ(value.rawData, 0xA1B2C3D4u);
    ASSERT_TRUE(reopened.read(3, value));
    EXPECT_EQ(value.userData, 5u);
    for (uint32_t key = 10; key < 20; ++key) {
        ASSERT_TRUE(reopened.write(key, Entry12{key, key, key}));
    }
    ASSERT_TRUE(reopened.write(3, Entry12{9, 9, 9}));
    for (uint32_t key = 10; key < 20; ++key) {
        ASSERT_TRUE(reopened.read(key, value));
        EXPECT_EQ(value.rawData, key);
    }
    // The 16-byte header plus 12 records of 16 bytes each (keys 7 and 3, then 10 to 19) make 208
    // bytes. Rewriting key 3 added nothing.
    EXPECT_EQ(bytes().size(), 16u + 12 * 16);
    EXPECT_EQ(reopened.getLastError(), SettingsNoError);
}

TEST_F(SettingsTest, ForeignOrBrokenHeadersAreRefusedAndLeftAsTheyAre)
{
    struct Case
    {
        const char* what;
        std::string content;
        bool opens;
        SettingsError_enum error;
    };
    std::string reservedSet = header(12);
    // Byte 1 is padding and byte 13 lies inside the reserved word. Changing them must not stop the
    // file from opening.
    reservedSet[1] = 'x';
    reservedSet[13] = 'y';
    // The short case keeps 10 of the 16 header bytes. It fails the same way as an empty file.
    const Case cases[] = {
        {"logo file", header(512), false, SettingsIncompatibleDataBoundary},
        {"version 2", header(12, 2), false, SettingsUnsupportedSettingsVersion},
        {"big endian", header(12, 1, 1), false, SettingsIncompatibleEndieness},
        {"short", header(12).substr(0, 10), false, SettingsUnableToReadHeader},
        {"empty", "", false, SettingsUnableToReadHeader},
        {"padding and reserved are not read", reservedSet, true, SettingsNoError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        volume.writeFile(PATH, c.content);
        Settings<Entry12> settings;
        EXPECT_EQ(settings.setFilename(PATH), c.opens);
        EXPECT_EQ(settings.isOpen(), c.opens);
        EXPECT_EQ(settings.getLastError(), c.error);
        // A refused file is left byte for byte as it was, and is never replaced by a fresh header.
        EXPECT_EQ(bytes(), c.content);
    }
}

TEST_F(SettingsTest, ReadsAndWritesWithoutAFileOrKey)
{
    Settings<Entry12> settings;
    Entry12 value{11, 22, 33};
    EXPECT_FALSE(settings.read(1, value));
    // With no file set, both read and write fail. This is the only check of the no-file error
    // code.
    EXPECT_EQ(settings.getLastError(), SettingsNoFileSet);
    EXPECT_FALSE(settings.write(1, value));
    EXPECT_FALSE(settings.setFilename(nullptr));
    // A directory that does not exist makes setFilename fail.
    EXPECT_FALSE(settings.setFilename("\\missing\\dir\\x.dat"));

    ASSERT_TRUE(settings.setFilename(PATH));
    ASSERT_TRUE(settings.write(5, Entry12{1, 1, 1}));
    EXPECT_FALSE(settings.read(6, value));
    EXPECT_EQ(settings.getLastError(), SettingsKeyNotFound);
    // The value keeps its earlier content (11, 22, 33).
    EXPECT_EQ(value.userData, 22u) << "an absent key leaves the value alone";
    EXPECT_TRUE(settings.read(5, value));
    // A successful read does not clear the last error code.
    EXPECT_EQ(settings.getLastError(), SettingsKeyNotFound) << "the last failure stays";
    settings.close();
    EXPECT_FALSE(settings.isOpen());
}

TEST_F(SettingsTest, BytesBehindTheLastWholeRecordDoNotShiftNewRecords)
{
    const Entry12 a{1, 2, 3}, b{4, 5, 6};
    struct Case
    {
        const char* what;
        std::string tail;
    };
    // The tails are 2 bytes (part of a key) and 9 bytes (key 9 and 5 value bytes). Both come after
    // a record that ends at offset 32.
    const Case cases[] = {
        {"part of a key", std::string("\x09\x00", 2)},
        {"a key and part of its value", le32(9) + std::string(5, 'v')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        volume.writeFile(PATH, header(12) + record(1, a) + c.tail);
        Settings<Entry12> settings;
        ASSERT_TRUE(settings.setFilename(PATH));
        Entry12 value{};
        EXPECT_FALSE(settings.read(2, value));
        ASSERT_TRUE(settings.write(2, b));
        // The new record starts at offset 32, over the tail, and the file ends right after it.
        EXPECT_EQ(bytes(), header(12) + record(1, a) + record(2, b));
        ASSERT_TRUE(settings.read(2, value));
        EXPECT_EQ(value.rawData, 6u);
    }

    volume.writeFile(PATH, header(12) + record(1, a) + le32(9) + std::string(5, 'v'));
    Settings<Entry12> settings;
    ASSERT_TRUE(settings.setFilename(PATH));
    Entry12 value{};
    // Key 9 sits in the tail, but only 5 of its 12 value bytes are there, so it is not found.
    EXPECT_FALSE(settings.read(9, value)) << "a record cut short is not read";
    ASSERT_TRUE(settings.write(9, b)) << "but a write completes it";
    // The write puts key 9 at offset 32, over the cut-short record, rather than after it.
    EXPECT_EQ(bytes(), header(12) + record(1, a) + record(9, b));
}

} // namespace

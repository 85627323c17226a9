/*
 * Tests the file class on a temporary volume: how each open mode treats an existing or missing
 * file, reads, writes and positions including short reads and refused offsets, a closed file
 * refusing all work but an empty read, checked opening, truncation, path-level helpers and
 * timestamps, and the rules for valid names and extensions.
 */
#include "FS_File.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Core::Filesystem::File;
using Hmi::Core::Filesystem::IODevice;

namespace {

class FileTest : public ::testing::Test
{
protected:
    TempVolume volume;
};

TEST_F(FileTest, OpenModesMapToTheirFileSystemModes)
{
    // One row per mode and starting state: whether open succeeds, what is written and the whole
    // file afterwards.
    struct Case
    {
        IODevice::OpenMode_enum mode;
        bool existsBefore;
        bool opens;
        const char* write;
        const char* contentAfter;
    };
    // WriteOnly replaces the content, Append adds to it, and ReadWrite overwrites from the start
    // without truncating ("N" over "old" gives "Nld"). Every mode but ReadOnly creates a missing
    // file.
    const Case cases[] = {
        {IODevice::ReadOnly, false, false, "", nullptr}, {IODevice::ReadOnly, true, true, "x", "old"},
        {IODevice::WriteOnly, true, true, "new", "new"}, {IODevice::WriteOnly, false, true, "new", "new"},
        {IODevice::Append, true, true, "+", "old+"},     {IODevice::ReadWrite, true, true, "N", "Nld"},
        {IODevice::ReadWrite, false, true, "N", "N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.existsBefore ? " existing" : " missing"));
        // The file is removed first so each case starts only from the state it names.
        File::remove("\\f.bin");
        if (c.existsBefore) {
            volume.writeFile("\\f.bin", "old");
        }
        File file;
        EXPECT_EQ(file.open("\\f.bin", c.mode), c.opens);
        EXPECT_EQ(file.isOpen(), c.opens);
        EXPECT_EQ(file.getError(), c.opens ? File::NoError : File::UnknownError);
        EXPECT_EQ(file.pos(), 0u);
        if (c.opens) {
            const std::string text = c.write;
            // Writing fails only in ReadOnly mode, and then the old content stays.
            EXPECT_EQ(file.write(text.data(), static_cast<unsigned int>(text.size())), c.mode != IODevice::ReadOnly);
            file.close();
            EXPECT_EQ(volume.readFile("\\f.bin"), c.contentAfter);
        }
    }
}

TEST_F(FileTest, ReadWriteAndPositions)
{
    File file;
    ASSERT_TRUE(file.open("\\data.bin", IODevice::ReadWrite));
    ASSERT_TRUE(file.write("hello world", 11));
    EXPECT_EQ(file.pos(), 11u);
    EXPECT_EQ(file.filesize(), 11u);
    ASSERT_TRUE(file.seekToStart());

    char buffer[32] = {};
    unsigned int count = 0;
    EXPECT_TRUE(file.read(buffer, 5, &count));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_TRUE(file.skipBytes(1));
    EXPECT_EQ(file.pos(), 6u);
    EXPECT_EQ(file.getError(), File::NoError);

    // A read past the end delivers the five remaining bytes, returns false and leaves UnknownError
    // set.
    EXPECT_FALSE(file.read(buffer, 10, &count));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.pos(), 11u);
    EXPECT_EQ(file.getError(), File::UnknownError);

    EXPECT_TRUE(file.seek(2));
    EXPECT_TRUE(file.read(buffer, 3, nullptr));
    EXPECT_EQ(std::string(buffer, 3), "llo");
    // The refused seek leaves the position where the 3-byte read from 2 ended, at 5.
    EXPECT_FALSE(file.seek(0x80000000u)) << "beyond the file system's signed offsets";
    EXPECT_EQ(file.pos(), 5u);
    EXPECT_FALSE(file.skipBytes(0xFFFFFFFFu));
    EXPECT_TRUE(file.seekToEnd());
    EXPECT_EQ(file.pos(), 11u);
    const char* inlineData = nullptr;
    // A file offers no in-place reads.
    EXPECT_FALSE(file.readInline(&inlineData, 1));
    EXPECT_TRUE(file.flush());
}

TEST_F(FileTest, ClosedFileRefusesEverythingButAnEmptyRead)
{
    File file;
    char c = 0;
    unsigned int count = 9;
    // A zero-length read succeeds even when closed and reports zero bytes.
    EXPECT_TRUE(file.read(&c, 0, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(file.read(&c, 1, &count));
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_FALSE(file.seek(0));
    EXPECT_FALSE(file.seekToStart());
    EXPECT_FALSE(file.seekToEnd());
    EXPECT_FALSE(file.truncate(0));
    EXPECT_FALSE(file.flush());
    EXPECT_EQ(file.filesize(), 0u);
    EXPECT_FALSE(file.open(nullptr, IODevice::ReadOnly));
}

TEST_F(FileTest, CheckAndOpenRefusesEmptyAndMissingFiles)
{
    volume.writeFile("\\empty.bin", "");
    volume.writeFile("\\ten.bin", "0123456789");
    File file;
    unsigned int size = 77;
    // An empty file is refused like a missing one, and the file stays closed. On success the size
    // is written and reading starts at 0.
    EXPECT_FALSE(file.checkAndOpen("\\empty.bin", IODevice::ReadOnly, size));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.checkAndOpen("\\missing.bin", IODevice::ReadOnly, size));
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.checkAndOpen("\\ten.bin", IODevice::ReadOnly, size));
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(file.pos(), 0u);
}

TEST_F(FileTest, TruncateLeavesTheFileAtItsStart)
{
    volume.writeFile("\\t.bin", std::string(100, 'a'));
    File file;
    ASSERT_TRUE(file.open("\\t.bin", IODevice::ReadWrite));
    ASSERT_TRUE(file.seek(50));
    // Truncating to 10 also moves the position to 0, so the write lands on the first byte.
    EXPECT_TRUE(file.truncate(10));
    EXPECT_EQ(file.pos(), 0u);
    EXPECT_EQ(file.filesize(), 10u);
    // The next write goes where pos() says, not where the file stood before.
    ASSERT_TRUE(file.write("B", 1));
    file.close();
    EXPECT_EQ(volume.readFile("\\t.bin"), "B" + std::string(9, 'a'));
}

TEST_F(FileTest, PathOperations)
{
    volume.writeFile("\\src.bin", "payload");
    EXPECT_TRUE(File::exists("\\src.bin"));
    EXPECT_FALSE(File::exists("\\none.bin"));
    EXPECT_FALSE(File::exists(nullptr));
    EXPECT_EQ(File::size("\\src.bin"), 7u);
    EXPECT_EQ(File::size("\\none.bin"), 0u);

    // The destination comes first, the source second; a missing source fails.
    EXPECT_TRUE(File::copy("\\dst.bin", "\\src.bin"));
    EXPECT_EQ(volume.readFile("\\dst.bin"), "payload");
    EXPECT_FALSE(File::copy("\\dst2.bin", "\\none.bin"));

    uint32_t stamp = 0;
    EXPECT_TRUE(File::setModifyTimestamp("\\dst.bin", 1000000000u));
    EXPECT_TRUE(File::getModifyTimestamp("\\dst.bin", stamp));
    EXPECT_EQ(stamp, 1000000000u);
    EXPECT_TRUE(File::setAccessTimestamp("\\dst.bin", 1100000000u));
    EXPECT_TRUE(File::getAccessTimestamp("\\dst.bin", stamp));
    EXPECT_EQ(stamp, 1100000000u);
    // The creation time can be read but not set.
    EXPECT_TRUE(File::getCreateTimestamp("\\dst.bin", stamp));
    EXPECT_FALSE(File::setCreateTimestamp("\\dst.bin", 5u));
    EXPECT_FALSE(File::getModifyTimestamp("\\none.bin", stamp));

    EXPECT_TRUE(File::remove("\\dst.bin"));
    EXPECT_FALSE(volume.hostExists("\\dst.bin"));
    EXPECT_FALSE(File::remove("\\dst.bin"));
}

TEST(File, ValidFilenames)
{
    struct Case
    {
        std::string name;
        bool valid;
    };
    // Backslashes, empty names and 256 characters are allowed; blanks, slashes, non-ASCII bytes,
    // colons and 257 characters are not.
    const Case cases[] = {
        {"Logo_1.bmp", true},
        {"", true},
        {"a-b.c", true},
        {"back\\slash", true},
        {"with blank", false},
        {"a/b", false},
        {"caf\xc3\xa9", false},
        {"x:y", false},
        {std::string(256, 'a'), true},
        {std::string(257, 'a'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(File::isValidFilename(c.name.c_str()), c.valid) << c.name;
    }
    EXPECT_FALSE(File::isValidFilename(nullptr));
}

TEST(File, FileExtensionTakesEverythingBehindTheFirstDot)
{
    struct Case
    {
        const char* path;
        unsigned int size;
        bool found;
        const char* extension;
    };
    // Everything after the first dot counts, even across a separator. A size of 4 keeps three
    // characters and the terminator. No dot returns false with an empty buffer, and a trailing dot
    // gives an empty extension with true.
    const Case cases[] = {
        {"\\res\\img.png", 16, true, "png"}, {"archive.tar.gz", 16, true, "tar.gz"},
        {"image.jpeg", 4, true, "jpe"},      {"noext", 16, false, ""},
        {"\\a.b\\c", 16, true, "b\\c"},      {"x.", 16, true, ""},
    };
    for (const auto& c : cases) {
        char buffer[16];
        std::fill(buffer, buffer + sizeof(buffer), '#');
        EXPECT_EQ(File::fileExtension(c.path, buffer, c.size), c.found) << c.path;
        EXPECT_STREQ(buffer, c.extension) << c.path;
    }
    // With a zero size nothing is written, not even the terminator.
    char untouched = '#';
    EXPECT_FALSE(File::fileExtension("a.b", &untouched, 0));
    EXPECT_EQ(untouched, '#');
}

} // namespace

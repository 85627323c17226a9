/*
 * Tests the buffered file reader against files on a temporary volume: the shared random script
 * with a 256-byte in-place limit, short reads at the end, reopening with setFile, in-place reads
 * bounded by the buffer window, seeks served from the window without touching the file, and
 * failure of every operation without an open file.
 */
#include "DeviceScript.h"
#include "FS_FileReadBuffer.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Core::Filesystem::FileReadBuffer;

namespace {

// The added i / 256 makes each 256-byte block differ from the one before, so a window filled from
// the wrong file offset is caught.
std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 13 + i / 256) & 0xFF);
    }
    return s;
}

class FileReadBufferTest : public ::testing::Test
{
protected:
    void writeFile(const std::string& content) { volume.writeFile("\\r.bin", content); }
    TempVolume volume;
};

TEST_F(FileReadBufferTest, AnswersLikeThePlainFileUnderMixedOperations)
{
    for (size_t size : {0u, 1u, 255u, 256u, 257u, 600u, 5000u}) {
        SCOPED_TRACE(size);
        const std::string content = pattern(size);
        writeFile(content);
        bool ok = false;
        FileReadBuffer reader("\\r.bin", &ok);
        ASSERT_TRUE(ok);
        // The inline limit of 256 matches the window. The seed is size + 1, so even the empty file
        // gets a seed other than its size.
        checkAgainstContent(reader, content, 256, static_cast<unsigned int>(size) + 1);
    }
}

TEST_F(FileReadBufferTest, ShortFilesReadInPieces)
{
    writeFile(pattern(300));
    FileReadBuffer reader("\\r.bin", nullptr);
    char target[1000];
    unsigned int count = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(reader.read(target, 100, &count));
        EXPECT_EQ(count, 100u);
    }
    // At the end a read fails and reports zero bytes.
    EXPECT_FALSE(reader.read(target, 100, &count));
    EXPECT_EQ(count, 0u);

    writeFile(pattern(600));
    // setFile opens the new content and starts again at position 0.
    ASSERT_TRUE(reader.setFile("\\r.bin"));
    EXPECT_EQ(reader.pos(), 0u);
    EXPECT_FALSE(reader.read(target, 1000, &count));
    EXPECT_EQ(count, 600u);
    EXPECT_EQ(std::string(target, 600), pattern(600));
}

TEST_F(FileReadBufferTest, InPlaceReadsAreLimitedToTheWindow)
{
    const std::string content = pattern(2000);
    writeFile(content);
    FileReadBuffer reader("\\r.bin", nullptr);
    // The pointer starts non-null so the check below shows that a failed in-place read sets it to
    // null.
    const char* data = reinterpret_cast<const char*>(1);
    EXPECT_FALSE(reader.readInline(&data, 257));
    EXPECT_EQ(data, nullptr);
    char target[10];
    ASSERT_TRUE(reader.read(target, 10, nullptr));
    // After 10 bytes, the next 256 can still be read in place: bytes 10 to 265, leaving pos at
    // 266.
    ASSERT_TRUE(reader.readInline(&data, 256));
    EXPECT_EQ(std::string(data, 256), content.substr(10, 256));
    EXPECT_EQ(reader.pos(), 266u);
}

TEST_F(FileReadBufferTest, SeeksInsideAndOutsideTheWindow)
{
    const std::string content = pattern(1000);
    writeFile(content);
    FileReadBuffer reader("\\r.bin", nullptr);
    char target[20];
    ASSERT_TRUE(reader.read(target, 10, nullptr));

    // Inside the window the file is not touched: a changed file does not show.
    volume.writeFile("\\r.bin", std::string(1000, 'Z'));
    ASSERT_TRUE(reader.seek(5));
    EXPECT_EQ(reader.pos(), 5u);
    ASSERT_TRUE(reader.read(target, 3, nullptr));
    EXPECT_EQ(std::string(target, 3), content.substr(5, 3));

    // The content is restored before seeking far outside the window, which makes the reader fetch
    // from the file again.
    writeFile(content);
    ASSERT_TRUE(reader.seek(700));
    EXPECT_EQ(reader.pos(), 700u);
    ASSERT_TRUE(reader.read(target, 20, nullptr));
    EXPECT_EQ(std::string(target, 20), content.substr(700, 20));
    ASSERT_TRUE(reader.seek(3));
    EXPECT_EQ(reader.pos(), 3u);
    ASSERT_TRUE(reader.read(target, 2, nullptr));
    EXPECT_EQ(std::string(target, 2), content.substr(3, 2));
    // The huge skip is refused and pos stays at 5.
    EXPECT_FALSE(reader.skipBytes(0xFFFFFFFFu));
    EXPECT_EQ(reader.pos(), 5u);
}

TEST_F(FileReadBufferTest, WithoutAFileEverythingFails)
{
    FileReadBuffer reader;
    char c = 0;
    unsigned int count = 5;
    const char* data = nullptr;
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.read(&c, 1, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(reader.readInline(&data, 1));
    EXPECT_FALSE(reader.seek(0));
    EXPECT_FALSE(reader.skipBytes(1));
    EXPECT_EQ(reader.pos(), 0u);

    bool ok = true;
    // A missing file clears the ok flag.
    FileReadBuffer missing("\\missing.bin", &ok);
    EXPECT_FALSE(ok);

    writeFile("abc");
    ASSERT_TRUE(reader.setFile("\\r.bin"));
    ASSERT_TRUE(reader.read(&c, 1, nullptr));
    // Closing ends the open state and returns pos to 0.
    EXPECT_TRUE(reader.close());
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.pos(), 0u);
}

} // namespace

// Runs with the file system's write and journal calls wrapped at link time, so that
// writes can be made to fail part-way and the journal transactions can be seen.
#include "FS.h"
#include "FS_Settings.h"
#include "SettingsRecords.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <string>

using namespace Hmi::Core::Filesystem;

namespace {

// Shared write budget in bytes. A negative value means no limit. Otherwise each write that fits is
// passed through and taken off the budget, and the first write that does not fit is cut to what is
// left. The budget then drops to zero, so every later write writes nothing.
long bytesBeforeFailure = -1;
// Records one character per wrapped call: W for a write, [ and ] for a journal begin and end. A
// test can then compare the order of calls as a single string.
std::string trace;

} // namespace

extern "C" {
uint32_t __real_FS_FWrite(const void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile);
int __real_FS_JOURNAL_Begin(const char* pVolumeName);
int __real_FS_JOURNAL_End(const char* pVolumeName);

uint32_t __wrap_FS_FWrite(const void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile)
{
    trace += 'W';
    const long wanted = static_cast<long>(Size) * N;
    // Example: with a budget of 4, a 4-byte write fits and leaves 0. The next 12-byte write does
    // not fit, and since nothing is left, it returns 0 without calling the real write.
    if (bytesBeforeFailure < 0 || wanted <= bytesBeforeFailure) {
        if (bytesBeforeFailure >= 0) {
            bytesBeforeFailure -= wanted;
        }
        return __real_FS_FWrite(pData, Size, N, pFile);
    }
    const uint32_t part = static_cast<uint32_t>(bytesBeforeFailure);
    bytesBeforeFailure = 0;
    // A cut write is passed on as single bytes, and the return is the count of whole elements. So
    // a 12-byte element with 9 bytes allowed writes 9 bytes and returns 0.
    return part > 0 ? __real_FS_FWrite(pData, 1, part, pFile) / Size : 0;
}

int __wrap_FS_JOURNAL_Begin(const char* pVolumeName)
{
    trace += '[';
    return __real_FS_JOURNAL_Begin(pVolumeName);
}

int __wrap_FS_JOURNAL_End(const char* pVolumeName)
{
    trace += ']';
    return __real_FS_JOURNAL_End(pVolumeName);
}
}

namespace {

const char* const PATH = "\\lsettings.dat";

class SettingsFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals outlive each test, so both are reset here. TearDown lifts the limit so that
        // no write made after the test body is cut.
        bytesBeforeFailure = -1;
        trace.clear();
    }
    void TearDown() override { bytesBeforeFailure = -1; }
    TempVolume volume;
};

TEST_F(SettingsFaultTest, EveryChangeIsOneJournalTransaction)
{
    Settings<Entry12> settings;
    ASSERT_TRUE(settings.setFilename(PATH));
    EXPECT_EQ(trace, "[W]") << "the header";
    trace.clear();
    ASSERT_TRUE(settings.write(1, Entry12{1, 2, 3}));
    EXPECT_EQ(trace, "[WW]") << "key and value of a new record";
    trace.clear();
    ASSERT_TRUE(settings.write(1, Entry12{4, 5, 6}));
    EXPECT_EQ(trace, "[W]") << "a value replaced in place";

    trace.clear();
    File file;
    ASSERT_TRUE(file.open("\\plain.bin", File::WriteOnly));
    ASSERT_TRUE(file.write("ab", 2));
    EXPECT_EQ(trace, "[W]") << "a plain write is its own transaction";
}

TEST_F(SettingsFaultTest, NewFileWhoseHeaderCannotBeWrittenIsNotOpened)
{
    // The header is 16 bytes. A budget of 0 fails its write outright, and a budget of 7 cuts it
    // part-way.
    for (long allowed : {0L, 7L}) {
        SCOPED_TRACE(allowed);
        bytesBeforeFailure = allowed;
        Settings<Entry12> settings;
        EXPECT_FALSE(settings.setFilename(PATH));
        EXPECT_FALSE(settings.isOpen());
        EXPECT_EQ(settings.getLastError(), SettingsUnableToWriteHeader);
        EXPECT_FALSE(volume.hostExists(PATH)) << "no headerless file stays behind";
    }
    bytesBeforeFailure = -1;
    Settings<Entry12> settings;
    EXPECT_TRUE(settings.setFilename(PATH));
    EXPECT_EQ(volume.readFile(PATH), header(12));
}

TEST_F(SettingsFaultTest, FailedAppendLeavesNoPartialRecord)
{
    const Entry12 a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9};
    // A new record is written as a 4-byte key and then a 12-byte value. Budgets 0 and 2 fail the
    // key. Budget 4 lets the key through and fails the value at its first byte. Budgets 9 and 15
    // cut the value part-way. None reaches the full 16 bytes.
    for (long allowed : {0L, 2L, 4L, 9L, 15L}) {
        SCOPED_TRACE(allowed);
        File::remove(PATH);
        Settings<Entry12> settings;
        ASSERT_TRUE(settings.setFilename(PATH));
        ASSERT_TRUE(settings.write(1, a));

        bytesBeforeFailure = allowed;
        EXPECT_FALSE(settings.write(2, b));
        EXPECT_EQ(settings.getLastError(), SettingsFailureOnWritingData);
        bytesBeforeFailure = -1;
        // Whatever part of the record got onto the volume is gone: the file holds exactly the
        // header and record 1.
        EXPECT_EQ(volume.readFile(PATH), header(12) + record(1, a));

        // The next append starts right after record 1, not after any bytes left by the failed
        // write.
        ASSERT_TRUE(settings.write(3, c));
        Entry12 value{};
        EXPECT_TRUE(settings.read(3, value));
        EXPECT_EQ(value.rawData, 9u);
        EXPECT_EQ(volume.readFile(PATH), header(12) + record(1, a) + record(3, c));
    }
}

} // namespace

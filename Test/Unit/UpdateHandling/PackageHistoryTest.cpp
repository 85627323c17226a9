/*
 * Tests PackageHistory on a temporary volume, where each file under \package ranks in the history
 * by its modification timestamp. The helper stamp creates any missing file and sets timestamps,
 * and stamps reads back those of A, B and C. Each test resets the stamps, calls one history method
 * and compares the whole map, so one expectation covers every file. The tests expect moving or
 * deleting a package to close the gap it leaves, a download to get one above the highest stamp,
 * and the oldest to be the lowest stamp.
 */
#include "FS_File.h"
#include "LogCapture.h"
#include "TempVolume.h"
#include "UH_PackageHistory.h"

#include <gtest/gtest.h>

#include <map>

using Hmi::Core::Filesystem::File;
using Hmi::Service::UpdateHandling::PackageHistory;

namespace {

class PackageHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume.makeDirectory("\\package");
        // The directory must exist before the history is pointed at it.
        history.setPath("\\package");
    }

    void stamp(const std::map<std::string, uint32_t>& stamps)
    {
        for (const auto& s : stamps) {
            const std::string path = "\\package\\" + s.first;
            // An existing file is kept, so stamping again between steps only resets its timestamp.
            if (!volume.hostExists(path)) {
                volume.writeFile(path, "d");
            }
            // ASSERT in a void helper leaves only this helper, so the test itself carries on after
            // a failed stamp.
            ASSERT_TRUE(File::setModifyTimestamp(path.c_str(), s.second));
        }
    }

    std::map<std::string, uint32_t> stamps()
    {
        std::map<std::string, uint32_t> out;
        for (const char* name : {"A", "B", "C"}) {
            uint32_t value = 0;
            // A file whose timestamp can't be read is left out of the map, so count() of zero
            // means there is no such file.
            if (File::getModifyTimestamp((std::string("\\package\\") + name).c_str(), value)) {
                out[name] = value;
            }
        }
        return out;
    }

    TempVolume volume;
    PackageHistory history;
};

TEST_F(PackageHistoryTest, NewestAndDeletedCloseTheirGaps)
{
    stamp({{"A", 1}, {"B", 2}, {"C", 3}});
    history.setNewestPackageInHistory("A");
    // A (1) takes the old highest stamp, 3, and the two files above it each drop by one: B 2→1, C
    // 3→2.
    EXPECT_EQ((std::map<std::string, uint32_t>{{"A", 3}, {"B", 1}, {"C", 2}}), stamps());

    stamp({{"A", 1}, {"B", 2}, {"C", 3}});
    history.deletePackageFromHistory("B");
    // B drops to 0 and C, above it, moves down from 3 to 2, while A below is untouched.
    EXPECT_EQ((std::map<std::string, uint32_t>{{"A", 1}, {"B", 0}, {"C", 2}}), stamps());
    EXPECT_STREQ("B", history.getOldestPackageFromHistory());

    LogCapture log;
    stamp({{"A", 1}, {"B", 2}, {"C", 3}});
    history.setNewestPackageInHistory("C");
    EXPECT_TRUE(log.contains("setNewestPackageInHistory - Nothing to do since file has highest timestamp: 3"));
    EXPECT_EQ((std::map<std::string, uint32_t>{{"A", 1}, {"B", 2}, {"C", 3}}), stamps());
}

TEST_F(PackageHistoryTest, DownloadGetsTheHighestStamp)
{
    volume.writeFile("\\package\\A", "d");
    // With no other file stamped, the first download gets stamp 1.
    history.addPackageDownload("A");
    EXPECT_EQ(1u, stamps()["A"]);
    stamp({{"B", 7}});
    // C has no file yet, so no stamp can be written.
    history.addPackageDownload("C");
    EXPECT_EQ(0u, stamps().count("C")) << "no file, no stamp";
    volume.writeFile("\\package\\C", "d");
    history.addPackageDownload("C");
    // B's 7 is the highest, so C gets 7 + 1 = 8.
    EXPECT_EQ(8u, stamps()["C"]);
}

TEST_F(PackageHistoryTest, OldestIsTheLowestStampFirstInByteOrder)
{
    EXPECT_EQ(nullptr, history.getOldestPackageFromHistory());
    // The directory "0dir" sorts before the files in byte order but must not be picked.
    volume.makeDirectory("\\package\\0dir");
    stamp({{"C", 2}, {"B", 2}, {"A", 5}});
    // B and C tie at 2, and B comes first in byte order.
    EXPECT_STREQ("B", history.getOldestPackageFromHistory());
    stamp({{"B", 0xFFFFFFFFu}, {"C", 0xFFFFFFFFu}, {"A", 0xFFFFFFFFu}});
    EXPECT_EQ(nullptr, history.getOldestPackageFromHistory()) << "all ones is never the oldest";

    LogCapture log;
    stamp({{"A", 1}, {"B", 2}, {"C", 3}});
    history.logHistory();
    EXPECT_TRUE(log.contains("Log History:"));
    EXPECT_TRUE(log.contains("  B \t 2"));
    EXPECT_TRUE(log.contains("  Oldest package: A"));
}

} // namespace

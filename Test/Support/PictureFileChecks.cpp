#include "PictureFileChecks.h"

#include "FifoRelease.h"
#include "HostFiles.h"
#include "HostWriteFault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace PictureFileChecks {

void replacesWholeAndWritesThroughALink(const std::string& folder, const Write& write,
                                        const std::function<bool(const std::string& path)>& holdsThePicture)
{
    const auto path = [&folder](const std::string& name) { return folder + "/" + name; };
    HostFiles::write(path("kept.png"), std::string(1000000, 'k'));
    chmod(path("kept.png").c_str(), 0604);
    HostFiles::write(path("target.png"), std::string(1000000, 't'));
    chmod(path("target.png").c_str(), 0660);
    ASSERT_EQ(symlink("target.png", path("link.png").c_str()), 0);
    const mode_t umaskBefore = umask(027);
    const struct
    {
        const char* written;
        const char* holder;
        mode_t mode;
    } cases[] = {{"new.png", "new.png", 0640}, {"kept.png", "kept.png", 0604}, {"link.png", "target.png", 0660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        write(path(c.written));
        EXPECT_TRUE(holdsThePicture(path(c.holder)));
        EXPECT_EQ(HostFiles::read(path(c.holder)), HostFiles::read(path("new.png")));
        EXPECT_EQ(HostFiles::permissions(path(c.holder)), c.mode);
    }
    umask(umaskBefore);
    char link[32] = {};
    EXPECT_EQ(readlink(path("link.png").c_str(), link, sizeof link - 1), 10);
    EXPECT_STREQ(link, "target.png");
    EXPECT_EQ(HostFiles::names(folder), (std::set<std::string>{"kept.png", "link.png", "new.png", "target.png"}));
}

void fullDiskKeepsTheEarlierPicture(const std::string& folder, const Write& fail)
{
    const std::string earlier(3000, 'e');
    for (const auto kind : {FolderWriteFault::FullFolder, FolderWriteFault::SizeLimit}) {
        const std::string small = folder + (kind == FolderWriteFault::FullFolder ? "/tmpfs" : "/limited");
        ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
        FolderWriteFault fault(kind, small, 4096);
        SCOPED_TRACE(fault.name());
        if (!fault.available()) {
            std::cout << "[ SKIPPED  ] " << fault.name() << ": " << fault.reason() << std::endl;
            continue;
        }
        const std::string kept = small + "/keep.png";
        HostFiles::write(kept, earlier);
        ASSERT_TRUE(fault.begin());
        fail(kept);
        EXPECT_TRUE(HostFiles::read(kept) == earlier) << "the earlier picture changed";
        std::set<std::string> left = HostFiles::names(small);
        left.erase("filler");
        EXPECT_EQ(left, std::set<std::string>{"keep.png"});
    }
}

void whatIsNoFileIsRefusedAtOnce(const std::string& folder, const Write& refuse)
{
    const auto path = [&folder](const std::string& name) { return folder + "/" + name; };
    ASSERT_EQ(mkfifo(path("fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("folder.png").c_str(), 0700), 0);
    ASSERT_EQ(symlink("absent.png", path("dangling.png").c_str()), 0);
    const std::set<std::string> before = HostFiles::names(folder);
    for (const char* name : {"fifo.png", "folder.png", "dangling.png"}) {
        SCOPED_TRACE(name);
        const std::string target = path(name);
        EXPECT_TRUE(returnsWithoutAReader(target, [&] { refuse(target); }));
    }
    EXPECT_EQ(HostFiles::names(folder), before);
    struct stat status = {};
    EXPECT_TRUE(lstat(path("fifo.png").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(path("folder.png")));
    EXPECT_TRUE(lstat(path("dangling.png").c_str(), &status) == 0 && S_ISLNK(status.st_mode));
}

} // namespace PictureFileChecks

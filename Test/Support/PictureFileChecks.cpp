/*
 * Runs shared checks on a picture writer through callbacks the test supplies. Each check builds
 * files, links, special files or a small filesystem under the given folder and calls write, refuse
 * or fail on chosen paths. It then inspects contents, access bits, group, link targets and the
 * exact set of names left behind. Cases that need more rights print a skipped line and carry on:
 * another group, another user, a block device or a small filesystem. symlinkAs lets a root test
 * create a link owned by another user in a forked child.
 */
#include "PictureFileChecks.h"

#include "FifoRelease.h"
#include "HostFiles.h"
#include "HostWriteFault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace PictureFileChecks {

namespace {

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
// Owns the shared folder: neither the writer nor the user who plants a link.
constexpr uid_t SHARED_FOLDER_OWNER = 65533;

// Makes the link as the user `uid`, of the group with the same number, in a child
// process; false when that cannot be done here.
bool symlinkAs(uid_t uid, const std::string& target, const std::string& link)
{
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    // Supplementary groups and the group id are dropped before the user id, because once setresuid
    // leaves root the child could change neither.
    if (child == 0) {
        // Bare system calls: the ids of this one thread are to change, and the C library's
        // calls would try to change them in the test's other threads, which the child lacks.
        const bool made = syscall(SYS_setgroups, 0, nullptr) == 0 && syscall(SYS_setresgid, uid, uid, uid) == 0 &&
            syscall(SYS_setresuid, uid, uid, uid) == 0 && symlink(target.c_str(), link.c_str()) == 0;
        // _exit skips atexit handlers and any flushing of stdio buffers copied from the test
        // process.
        _exit(made ? 0 : 1);
    }
    // The parent polls instead of blocking in waitpid, so a hung child is killed and reaped after
    // 5 s. Success needs a normal exit with status 0.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // waitpid returns 0 only while the child still runs, so 0 here means the time ran out.
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }
    return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void replacesWholeAndWritesThroughALink(const std::string& folder, const Write& write,
                                        const std::function<bool(const std::string& path)>& holdsThePicture)
{
    const auto path = [&folder](const std::string& name) { return folder + "/" + name; };
    // A million bytes, so a writer that overwrote in place without truncating would leave a tail
    // and fail the content comparison.
    HostFiles::write(path("kept.png"), std::string(1000000, 'k'));
    chmod(path("kept.png").c_str(), 0604);
    HostFiles::write(path("target.png"), std::string(1000000, 't'));
    chmod(path("target.png").c_str(), 0660);
    ASSERT_EQ(symlink("target.png", path("link.png").c_str()), 0);
    // Under umask 027, a file the writer creates with mode 0666 gets 0640, as new.png expects. The
    // same mask would turn 0604 into 0600 and 0660 into 0640, so the other two cases show the bits
    // were carried over from the replaced file.
    const mode_t umaskBefore = umask(027);
    const struct
    {
        const char* written;
        const char* holder;
        mode_t mode;
    } cases[] = {{"new.png", "new.png", 0640}, {"kept.png", "kept.png", 0604}, {"link.png", "target.png", 0660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // new.png is written first, so the later cases compare their holder against it.
        write(path(c.written));
        EXPECT_TRUE(holdsThePicture(path(c.holder)));
        EXPECT_EQ(HostFiles::read(path(c.holder)), HostFiles::read(path("new.png")));
        EXPECT_EQ(HostFiles::permissions(path(c.holder)), c.mode);
    }
    umask(umaskBefore);
    char link[32] = {};
    // 10 is the length of "target.png"; the link must still exist and point there, so it was
    // written through rather than replaced.
    EXPECT_EQ(readlink(path("link.png").c_str(), link, sizeof link - 1), 10);
    EXPECT_STREQ(link, "target.png");
    // Exactly these four names: no temporary file remains and nothing was created beside the link.
    EXPECT_EQ(HostFiles::names(folder), (std::set<std::string>{"kept.png", "link.png", "new.png", "target.png"}));
}

void keepsTheGroupOfTheFileItReplaces(const std::string& folder, const Write& write,
                                      const std::function<bool(const std::string& path)>& holdsThePicture)
{
    const std::string file = folder + "/group.png";
    HostFiles::write(file, std::string(1000, 'g'));
    ASSERT_EQ(chmod(file.c_str(), 0660), 0);
    // Changes only the group, since -1 leaves the owner as it is; this fails without the right to
    // hand the file to that group.
    if (chown(file.c_str(), static_cast<uid_t>(-1), NOGROUP) != 0) {
        std::cout << "[ SKIPPED  ] a file of another group: the test may not give one to it here" << std::endl;
        return;
    }
    write(file);
    EXPECT_TRUE(holdsThePicture(file));
    struct stat status = {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // The group and bits must survive the write, so a writer that replaces through a new file has
    // to carry them over.
    EXPECT_EQ(status.st_gid, NOGROUP);
    EXPECT_EQ(status.st_mode & 07777, 0660u);
    EXPECT_EQ(HostFiles::names(folder), std::set<std::string>{"group.png"});
}

void aLinkInASharedFolderIsFollowedOnlyWhereTheSystemWould(
    const std::string& folder, const Write& write, const Write& refuse,
    const std::function<bool(const std::string& path)>& holdsThePicture)
{
    const auto path = [&folder](const std::string& name) { return folder + "/" + name; };
    const bool root = geteuid() == 0;
    // The other users must reach the shared folder.
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(mkdir(path("shared").c_str(), 0700), 0);
    // Set after mkdir because mkdir's mode is reduced by the umask.
    ASSERT_EQ(chmod(path("shared").c_str(), 01777), 0);
    if (root) {
        // As root, the shared folder belongs to a third user, so a link of the folder's owner is
        // distinct from the writer's own link.
        ASSERT_EQ(chown(path("shared").c_str(), SHARED_FOLDER_OWNER, SHARED_FOLDER_OWNER), 0);
    }
    const std::string earlier(1000, 'v');
    for (const char* name : {"victim.png", "mine.png", "owners.png"}) {
        HostFiles::write(path(name), earlier);
    }
    const struct
    {
        const char* link;
        const char* pointsTo;
        uid_t owner;
        const char* written; // in the shared folder
        const char* holder;  // none: refused
    } cases[] = {
        {"planted.png", "../victim.png", NOBODY, "planted.png", nullptr},
        {"planted-folder", "..", NOBODY, "planted-folder/victim.png", nullptr},
        {"mine.png", "../mine.png", geteuid(), "mine.png", "mine.png"},
        {"owners.png", "../owners.png", SHARED_FOLDER_OWNER, "owners.png", "owners.png"},
    };
    std::set<std::string> links;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string link = path("shared/") + c.link;
        // The writer's own link is made directly; a link of another user needs root and a forked
        // child.
        if (c.owner == geteuid()) {
            ASSERT_EQ(symlink(c.pointsTo, link.c_str()), 0);
        } else if (!root || !symlinkAs(c.owner, c.pointsTo, link)) {
            std::cout << "[ SKIPPED  ] a link of user " << c.owner << ": the test cannot act as that user here"
                      << std::endl;
            continue;
        }
        links.insert(c.link);
        const std::string written = path("shared/") + c.written;
        if (c.holder != nullptr) {
            write(written);
            EXPECT_TRUE(holdsThePicture(path(c.holder)));
        } else {
            refuse(written);
        }
    }
    // Covers both refused cases, the link at the end of the path and the one on the way through
    // planted-folder.
    EXPECT_TRUE(HostFiles::read(path("victim.png")) == earlier) << "a planted link was followed";
    // The shared folder must hold only the links that were made: no temporary file and no file put
    // in place of a link.
    EXPECT_EQ(HostFiles::names(path("shared")), links);
    EXPECT_EQ(HostFiles::names(folder), (std::set<std::string>{"mine.png", "owners.png", "shared", "victim.png"}));
}

void fullDiskKeepsTheEarlierPicture(const std::string& folder, const Write& fail)
{
    const std::string earlier(3000, 'e');
    for (const auto kind : {FolderWriteFault::FullFolder, FolderWriteFault::SizeLimit}) {
        const std::string small = folder + (kind == FolderWriteFault::FullFolder ? "/tmpfs" : "/limited");
        // Each fault kind gets a fresh subfolder of its own.
        ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
        FolderWriteFault fault(kind, small, 4096);
        SCOPED_TRACE(fault.name());
        if (!fault.available()) {
            std::cout << "[ SKIPPED  ] " << fault.name() << ": " << fault.reason() << std::endl;
            continue;
        }
        const std::string kept = small + "/keep.png";
        // Written before the fault begins, so the earlier picture exists in full.
        HostFiles::write(kept, earlier);
        ASSERT_TRUE(fault.begin());
        fail(kept);
        EXPECT_TRUE(HostFiles::read(kept) == earlier) << "the earlier picture changed";
        std::set<std::string> left = HostFiles::names(small);
        // Apart from an entry named filler, only keep.png may remain, so a partial file left by
        // the failed write fails the check.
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
    // A device without a driver: nothing is written even should it be opened.
    const bool block = mknod(path("block.png").c_str(), S_IFBLK | 0600, makedev(0, 0)) == 0;
    if (!block) {
        std::cout << "[ SKIPPED  ] a block device: the test may not make one here" << std::endl;
    }
    // Taken after setup, so block.png is tried only when it was made. The same set must remain
    // afterwards, which also shows that absent.png was not created through the dangling link.
    const std::set<std::string> before = HostFiles::names(folder);
    for (const std::string& name : before) {
        SCOPED_TRACE(name);
        const std::string target = path(name);
        EXPECT_TRUE(returnsWithoutAReader(target, [&] { refuse(target); }));
    }
    EXPECT_EQ(HostFiles::names(folder), before);
    struct stat status = {};
    // lstat does not follow links, so each entry is checked for keeping its own type.
    EXPECT_TRUE(lstat(path("fifo.png").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(path("folder.png")));
    EXPECT_TRUE(lstat(path("dangling.png").c_str(), &status) == 0 && S_ISLNK(status.st_mode));
    EXPECT_TRUE(!block || (lstat(path("block.png").c_str(), &status) == 0 && S_ISBLK(status.st_mode)));
}

void aCharacterDeviceIsWrittenInPlace(const std::string& folder, const Write& write)
{
    const std::string device = "/dev/null";
    const std::string link = folder + "/null.png";
    ASSERT_EQ(symlink(device.c_str(), link.c_str()), 0);
    struct stat before = {};
    ASSERT_EQ(lstat(device.c_str(), &before), 0);
    // Written once by the device path and once through the link.
    for (const std::string& written : {device, link}) {
        SCOPED_TRACE(written);
        write(written);
        struct stat after = {};
        ASSERT_EQ(lstat(device.c_str(), &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        // The same inode and device number show /dev/null was written in place and not replaced by
        // a new file.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    // The link survives as the only name in the folder.
    EXPECT_EQ(HostFiles::names(folder), std::set<std::string>{"null.png"});
}

} // namespace PictureFileChecks

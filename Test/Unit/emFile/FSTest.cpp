/*
 * Tests the host emulation of the flash file API: volume names map below <base>/target on the
 * host, the package source folder is reachable through one leading "..", and other names escaping
 * the volume are refused. Each test gets a fresh temporary base from the FlashVolume fixture and
 * checks results both through the FS_ calls and directly on the host. Later tests hold the
 * emulation to a capacity of 6291456 bytes counted from the host files, follow no links below the
 * root, refuse special files and report failed copies, flushes and closes; FS_SIMBRA_ twins take
 * host paths unchanged.
 */
#include "FS.h"
#include "HostWriteFault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A fresh base directory with an empty volume "target" below it.
class FlashVolume : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/simbra_fs_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = pattern;
        target = base + "/target";
        ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
        // The second argument null leaves the volume folder at its default name, target, as the
        // mapping test expects.
        FS_File_setTargetBaseDirectory(base.c_str(), nullptr);
        // Named relative to the volume folder: "..\\simbra_update_source\\x" maps to
        // <base>/simbra_update_source/x.
        FS_File_setPackageSourceDirectory("../simbra_update_source");
    }

    void TearDown() override
    {
        // rm -rf removes links without following them, so files outside the base survive.
        const std::string command = "rm -rf '" + base + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    void writeHostFile(const std::string& path, const std::string& content)
    {
        // A temporary stream, flushed and closed at the end of the statement.
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string readHostFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string base;
    std::string target;
};

struct MappingCase
{
    const char* name;
    const char* expectedBelowBase; // null: refused
};

TEST_F(FlashVolume, MapsVolumePathsBelowTheVolumeAndRefusesEscapes)
{
    // Both separators are accepted, a leading one is optional and ".." is resolved by name; a
    // single leading ".." may only name the package source itself, so a longer name starting the
    // same way, a second "..", or ".." above the volume root is refused. "" keeps its trailing
    // separator as "/target/".
    const MappingCase cases[] = {
        {"\\a\\b", "/target/a/b"},
        {"/a/b", "/target/a/b"},
        {"a", "/target/a"},
        {"a/b\\c", "/target/a/b/c"},
        {"", "/target/"},
        {"\\settings\\", "/target/settings/"},
        {"\\a\\..\\b", "/target/b"},
        {"..\\simbra_update_source\\UiPackageList.uipl", "/simbra_update_source/UiPackageList.uipl"},
        {"\\..\\simbra_update_source\\Packages\\p.uipd", "/simbra_update_source/Packages/p.uipd"},
        {"..\\simbra_update_source", "/simbra_update_source"},
        {"\\..\\x", nullptr},
        {"..", nullptr},
        {"\\a\\..\\..\\x", nullptr},
        {"..\\simbra_update_sourcex\\f", nullptr},
        {"..\\..\\simbra_update_source\\f", nullptr},
    };
    for (const auto& c : cases) {
        const char* mapped = getAbsolutePath(c.name);
        if (c.expectedBelowBase == nullptr) {
            EXPECT_EQ(mapped, nullptr) << c.name;
        } else {
            ASSERT_NE(mapped, nullptr) << c.name;
            EXPECT_EQ(std::string(mapped), base + c.expectedBelowBase) << c.name;
        }
    }
}

TEST_F(FlashVolume, RelativeBaseAndOtherPackageSourceMapLexically)
{
    FS_File_setTargetBaseDirectory("../UIDL", nullptr);
    // The relative base stays relative: nothing is resolved against the working directory.
    EXPECT_STREQ(getAbsolutePath("\\settings\\LogoSettings.dat"), "../UIDL/target/settings/LogoSettings.dat");
    EXPECT_STREQ(getAbsolutePath("settings/LogoSettings.dat"), "../UIDL/target/settings/LogoSettings.dat");
    EXPECT_STREQ(getAbsolutePath("..\\simbra_update_source\\x"), "../UIDL/simbra_update_source/x");

    // Lexically, "../UIDL/target/../../pump/source/x" reduces to "../pump/source/x"; after the
    // change the old source name is refused.
    FS_File_setPackageSourceDirectory("..\\..\\pump\\source");
    EXPECT_STREQ(getAbsolutePath("..\\..\\pump\\source\\x"), "../pump/source/x");
    EXPECT_EQ(getAbsolutePath("..\\simbra_update_source\\x"), nullptr);

    FS_File_setTargetBaseDirectory("..\\win\\", "/target/");
    // Backslashes in the base become slashes and its trailing separator stays, while the volume
    // name loses its trailing slash, giving the double slash.
    EXPECT_STREQ(FS_File_getTargetDirectory(), "../win//target");
}

TEST_F(FlashVolume, WithoutBaseTheVolumeIsBelowTheWorkingDirectory)
{
    FS_File_setTargetBaseDirectory(nullptr, nullptr);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_EQ(std::string(FS_File_getBaseDirectory()), cwd);
    EXPECT_EQ(std::string(FS_File_getTargetDirectory()), std::string(cwd) + "/target");
}

TEST_F(FlashVolume, HostPathsThatDoNotFitFailInsteadOfBeingCut)
{
    // The test takes 1023 characters as the longest host path: target + "/" + longName is 1024
    // long and is refused, one character less is accepted.
    const std::string longName(1024 - target.size() - 1, 'n');
    EXPECT_EQ(getAbsolutePath(longName.c_str()), nullptr);
    EXPECT_NE(getAbsolutePath(longName.substr(1).c_str()), nullptr);
    FS_FILE* file = nullptr;
    EXPECT_EQ(FS_FOpenEx(longName.c_str(), "wb", &file), -1);
    EXPECT_EQ(FS_MkDir(longName.c_str()), -1);
    EXPECT_EQ(getAbsolutePath(nullptr), nullptr);
}

TEST_F(FlashVolume, ReadWriteSeekSizeAndTruncate)
{
    FS_FILE* file = nullptr;
    ASSERT_EQ(FS_FOpenEx("\\data.bin", "w+b", &file), 0);
    char bytes[100];
    for (int i = 0; i < 100; ++i) {
        bytes[i] = static_cast<char>(i);
    }
    // Ten items of 10 bytes, values 0 to 99; the call returns items written, not bytes.
    EXPECT_EQ(FS_FWrite(bytes, 10, 10, file), 10u);
    ASSERT_EQ(FS_FSeek(file, 10, FS_SEEK_SET), 0);
    EXPECT_EQ(FS_GetFileSize(file), 100u);
    EXPECT_EQ(FS_FTell(file), 10);
    char back[4];
    EXPECT_EQ(FS_FRead(back, 4, 1, file), 1u);
    EXPECT_EQ(back[0], 10);
    EXPECT_EQ(FS_FSeek(file, -2, FS_SEEK_END), 0);
    // Two bytes remain after seeking to END - 2, so no whole 4-byte item is read, and a short read
    // at the end sets no error.
    EXPECT_EQ(FS_FRead(back, 4, 1, file), 0u);
    EXPECT_EQ(FS_FError(file), 0);
    // Origin 3 and a position before the start are both refused.
    EXPECT_NE(FS_FSeek(file, 0, 3), 0);
    EXPECT_NE(FS_FSeek(file, -1, FS_SEEK_SET), 0);
    // Shrinking reaches the host file, as stat confirms after the close.
    EXPECT_EQ(FS_Truncate(file, 40), 0);
    EXPECT_EQ(FS_GetFileSize(file), 40u);
    EXPECT_EQ(FS_SyncFile(file), 0);
    EXPECT_EQ(FS_FClose(file), 0);
    struct stat status;
    ASSERT_EQ(stat((target + "/data.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 40);
}

TEST_F(FlashVolume, FailedOpensLeaveTheHandleAndDirectoriesAreNoFiles)
{
    ASSERT_EQ(FS_MkDir("\\dir"), 0);
    // Never dereferenced, only compared, to show a failed open leaves the handle untouched.
    FS_FILE* const sentinel = reinterpret_cast<FS_FILE*>(0x1234);
    // A folder cannot be opened as a file with or without a trailing separator, and an escaping
    // name is refused.
    const char* const names[] = {"\\missing.bin", "\\dir", "\\..\\escape.bin", "\\dir\\"};
    for (const char* name : names) {
        FS_FILE* file = sentinel;
        EXPECT_EQ(FS_FOpenEx(name, "rb", &file), -1) << name;
        EXPECT_EQ(file, sentinel) << name;
    }
    FS_FILE* file = sentinel;
    // The host-path twin refuses the volume folder too.
    EXPECT_EQ(FS_SIMBRA_FOpenEx(target.c_str(), "rb", &file), -1);
    EXPECT_EQ(file, sentinel);
}

TEST_F(FlashVolume, DirectoriesAreMadeOnceAndRemovedWhenEmpty)
{
    EXPECT_EQ(FS_MkDir("\\settings"), 0);
    // Making an existing folder fails, and no missing parent is made.
    EXPECT_EQ(FS_MkDir("\\settings"), -1);
    EXPECT_EQ(FS_MkDir("\\a\\b"), -1);
    writeHostFile(target + "/settings/f.dat", "x");
    // A folder with a file in it is not removed; FS_Remove removes files and, once empty, the
    // folder too; removing something already gone fails with -1.
    EXPECT_EQ(FS_RmDir("\\settings"), -1);
    EXPECT_EQ(FS_Remove("\\settings\\f.dat"), 0);
    EXPECT_EQ(FS_Remove("\\settings\\f.dat"), -1);
    EXPECT_EQ(FS_Remove("\\settings"), 0);
    EXPECT_EQ(FS_MkDir("\\empty"), 0);
    EXPECT_EQ(FS_RmDir("\\empty"), 0);
    EXPECT_EQ(FS_RmDir("\\empty"), -1);
}

TEST_F(FlashVolume, FileTimesAreHostSecondsAndSetOneAtATime)
{
    writeHostFile(target + "/t.dat", "x");
    ASSERT_EQ(FS_SetFileTimeEx("\\t.dat", 1000000, FS_FILETIME_ACCESS), 0);
    ASSERT_EQ(FS_SetFileTimeEx("\\t.dat", 2000000, FS_FILETIME_MODIFY), 0);
    // Starts at 1 so a get that writes nothing would show.
    unsigned stamp = 1;
    EXPECT_EQ(FS_GetFileTimeEx("\\t.dat", &stamp, FS_FILETIME_MODIFY), 0);
    EXPECT_EQ(stamp, 2000000u);
    EXPECT_EQ(FS_GetFileTimeEx("\\t.dat", &stamp, FS_FILETIME_ACCESS), 0);
    EXPECT_EQ(stamp, 1000000u);
    EXPECT_EQ(FS_GetFileTimeEx("\\t.dat", &stamp, FS_FILETIME_CREATE), 0);
    // Creation time cannot be set below; the value read for this file, made during the test, lies
    // above both set stamps.
    EXPECT_GT(stamp, 2000000u);

    EXPECT_NE(FS_SetFileTimeEx("\\t.dat", 5, FS_FILETIME_CREATE), 0);
    // Kind 3 and a missing file fail too, and a refused set leaves the stored modify time as it
    // was.
    EXPECT_NE(FS_SetFileTimeEx("\\t.dat", 5, 3), 0);
    EXPECT_NE(FS_SetFileTimeEx("\\missing", 5, FS_FILETIME_MODIFY), 0);
    EXPECT_EQ(FS_GetFileTimeEx("\\t.dat", &stamp, FS_FILETIME_MODIFY), 0);
    EXPECT_EQ(stamp, 2000000u);

    stamp = 7;
    EXPECT_NE(FS_GetFileTimeEx("\\t.dat", &stamp, 3), 0);
    // A failed get writes 0 rather than leaving the caller's value.
    EXPECT_EQ(stamp, 0u);
    stamp = 7;
    EXPECT_NE(FS_GetFileTimeEx("\\missing", &stamp, FS_FILETIME_MODIFY), 0);
    EXPECT_EQ(stamp, 0u);
}

TEST_F(FlashVolume, FreeSpaceIsTheNominalVolumeLessAllFilesBelowIt)
{
    const uint32_t nominal = 6291456;
    EXPECT_EQ(FS_GetVolumeFreeSpace(""), nominal);
    ASSERT_EQ(FS_MkDir("\\resources"), 0);
    writeHostFile(target + "/resources/a.bin", std::string(1000, 'a'));
    writeHostFile(target + "/b.bin", std::string(24, 'b'));
    // 1000 + 24 bytes of files give 6291456 - 1024; the volume name, "" or "any", makes no
    // difference.
    EXPECT_EQ(FS_GetVolumeFreeSpace("any"), nominal - 1024);
    ASSERT_EQ(symlink(target.c_str(), (target + "/resources/loop").c_str()), 0);
    // The link is counted but not followed: following it even once would add the 1024 bytes again
    // and reach nominal - 2048.
    EXPECT_LT(FS_GetVolumeFreeSpace(""), nominal - 1024);
    EXPECT_GT(FS_GetVolumeFreeSpace(""), nominal - 2048);

    // The emulation itself never fills the volume past its capacity; the host can.
    FS_FILE* file = nullptr;
    ASSERT_EQ(FS_FOpenEx("\\big.bin", "wb", &file), 0);
    // A file as large as the whole volume does not fit beside the 1024 bytes already stored.
    EXPECT_NE(FS_Truncate(file, nominal), 0);
    FS_FClose(file);
    ASSERT_EQ(truncate((target + "/big.bin").c_str(), nominal), 0);
    // The host now holds more than the capacity, and free space bottoms out at 0 instead of
    // wrapping round.
    EXPECT_EQ(FS_GetVolumeFreeSpace(""), 0u);
}

TEST_F(FlashVolume, CopiesFailWhenEitherSideCannotBeUsed)
{
    const std::string content(200, 'c');
    writeHostFile(target + "/src.bin", content);
    // Copies return 0 on success and 1 on failure, unlike the -1 of other calls.
    EXPECT_EQ(FS_CopyFile("\\src.bin", "\\dst.bin"), 0);
    EXPECT_EQ(readHostFile(target + "/dst.bin"), content);
    EXPECT_EQ(FS_CopyFile("\\missing.bin", "\\dst2.bin"), 1);
    // A failed copy from a missing source leaves no destination behind.
    EXPECT_EQ(access((target + "/dst2.bin").c_str(), F_OK), -1);
    EXPECT_EQ(FS_CopyFile("\\src.bin", "\\nodir\\dst.bin"), 1);
    EXPECT_EQ(FS_CopyFile("\\src.bin", "\\..\\outside.bin"), 1);

    const std::string hostCopy = base + "/host.bin";
    EXPECT_EQ(FS_SIMBRA_CopyFile((target + "/src.bin").c_str(), hostCopy.c_str()), 0);
    EXPECT_EQ(readHostFile(hostCopy), content);
    EXPECT_EQ(FS_SIMBRA_CopyFile((base + "/missing").c_str(), hostCopy.c_str()), 1);
    // A destination that takes nothing: the short write must not pass as success.
    EXPECT_EQ(FS_SIMBRA_CopyFile(hostCopy.c_str(), "/dev/full"), 1);
    // A source that cannot be read (a directory) fails too.
    EXPECT_EQ(FS_SIMBRA_CopyFile(target.c_str(), hostCopy.c_str()), 1);
}

struct SelfCopyCase
{
    const char* source;
    const char* destination;
};

// Opening the destination for writing would empty the one file both names reach.
TEST_F(FlashVolume, CopyOntoItsOwnSourceFailsAndKeepsTheData)
{
    const std::string content(200, 's');
    ASSERT_EQ(mkdir((target + "/dir").c_str(), 0777), 0);
    writeHostFile(target + "/self.bin", content);
    // A hard link gives the same file a second name.
    ASSERT_EQ(link((target + "/self.bin").c_str(), (target + "/alias.bin").c_str()), 0);
    // The destination reaches self.bin by the same name, the other separator, a detour through
    // dir, and the hard link.
    const SelfCopyCase cases[] = {
        {"\\self.bin", "\\self.bin"},
        {"\\self.bin", "/self.bin"},
        {"\\self.bin", "\\dir\\..\\self.bin"},
        {"\\self.bin", "\\alias.bin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FS_CopyFile(c.source, c.destination), 1) << c.destination;
        EXPECT_EQ(readHostFile(target + "/self.bin"), content) << c.destination;
    }
    const std::string hostPath = target + "/self.bin";
    // The host-path twin refuses the same path as both sides.
    EXPECT_EQ(FS_SIMBRA_CopyFile(hostPath.c_str(), hostPath.c_str()), 1);
    EXPECT_EQ(readHostFile(hostPath), content);
}

TEST_F(FlashVolume, HostPathTwinsTakePathsUnchanged)
{
    const std::string dir = base + "/hostdir";
    EXPECT_EQ(FS_SIMBRA_MkDir(dir.c_str()), 0);
    // Twins keep the -1 convention: an existing folder is not made again, a non-empty one not
    // removed.
    EXPECT_EQ(FS_SIMBRA_MkDir(dir.c_str()), -1);
    FS_FILE* file = nullptr;
    ASSERT_EQ(FS_SIMBRA_FOpenEx((dir + "/f").c_str(), "wb", &file), 0);
    EXPECT_EQ(FS_FWrite("abc", 1, 3, file), 3u);
    FS_FClose(file);
    EXPECT_EQ(FS_SIMBRA_RmDir(dir.c_str()), -1);
    EXPECT_EQ(FS_SIMBRA_Remove((dir + "/f").c_str()), 0);
    EXPECT_EQ(FS_SIMBRA_Remove(dir.c_str()), 0);
    // The journal calls succeed for the empty volume name.
    EXPECT_EQ(FS_JOURNAL_Begin(""), 0);
    EXPECT_EQ(FS_JOURNAL_End(""), 0);
}

constexpr uint64_t CAPACITY = 6291456;

// What the volume's folder holds on the host, links counted as themselves.
uint64_t hostBytesBelow(const std::string& directory)
{
    uint64_t sum = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        // is_regular_file follows links, so links are excluded explicitly; the iterator's default
        // options enter no linked folder, and a hard-linked file counts once per name.
        if (entry.is_regular_file() && !entry.is_symlink()) {
            sum += entry.file_size();
        }
    }
    return sum;
}

struct GrowthCase
{
    const char* what;
    std::function<void()> grow;
    // False means the failed operation leaves no grown.bin at all.
    bool keepsWhatFits; // a failed copy keeps nothing
};

// A full flash stores what fits and reports it; nothing reaches past the capacity.
TEST_F(FlashVolume, NoWriteGrowsTheVolumePastItsCapacity)
{
    // Leaves exactly 1000 bytes free on the volume.
    writeHostFile(target + "/filler.bin", std::string(CAPACITY - 1000, 'f'));
    ASSERT_EQ(mkdir((base + "/simbra_update_source").c_str(), 0777), 0);
    // 8 << 20 bytes, more than the whole volume, in the package source folder.
    writeHostFile(base + "/simbra_update_source/big.bin", std::string(8u << 20, 'b'));
    const std::string items(3000, 'i');
    const GrowthCase cases[] = {
        {"whole items that fit",
         [&] {
             FS_FILE* file = nullptr;
             ASSERT_EQ(FS_FOpenEx("\\grown.bin", "wb", &file), 0);
             // Three 300-byte items, 900 bytes, fit; the fourth would pass 1000, so the count is 3
             // and the error flag is set.
             EXPECT_EQ(FS_FWrite(items.data(), 300, 10, file), 3u);
             EXPECT_NE(FS_FError(file), 0);
             // Byte items fill the last 100 of the 1000; any more stores nothing.
             EXPECT_EQ(FS_FWrite(items.data(), 1, 101, file), 100u);
             EXPECT_EQ(FS_FWrite(items.data(), 1, 1, file), 0u);
             EXPECT_EQ(FS_FClose(file), 0);
             EXPECT_EQ(readHostFile(target + "/grown.bin").size(), 1000u);
         },
         true},
        {"appends",
         [&] {
             unsigned stored = 0;
             for (int i = 0; i < 20; ++i) {
                 FS_FILE* file = nullptr;
                 ASSERT_EQ(FS_FOpenEx("\\grown.bin", "ab", &file), 0);
                 stored += FS_FWrite(items.data(), 100, 1, file);
                 EXPECT_EQ(FS_FClose(file), 0);
             }
             // Ten of the twenty 100-byte appends fit, 1000 bytes in all.
             EXPECT_EQ(stored, 10u);
         },
         true},
        {"a write far behind the end",
         [&] {
             FS_FILE* file = nullptr;
             ASSERT_EQ(FS_FOpenEx("\\grown.bin", "w+b", &file), 0);
             ASSERT_EQ(FS_FSeek(file, 5000, FS_SEEK_SET), 0);
             // Writing at 5000 would make the file 5001 bytes long, gap included, so nothing is
             // written.
             EXPECT_EQ(FS_FWrite("x", 1, 1, file), 0u);
             EXPECT_EQ(FS_FClose(file), 0);
         },
         true},
        {"a file made longer",
         [&] {
             FS_FILE* file = nullptr;
             ASSERT_EQ(FS_FOpenEx("\\grown.bin", "wb", &file), 0);
             // 1001 is one past the free room, 1000 fits exactly.
             EXPECT_NE(FS_Truncate(file, 1001), 0);
             EXPECT_EQ(FS_Truncate(file, 1000), 0);
             ASSERT_EQ(FS_FSeek(file, 0, FS_SEEK_END), 0);
             EXPECT_EQ(FS_FWrite("x", 1, 1, file), 0u);
             ASSERT_EQ(FS_FSeek(file, 0, FS_SEEK_SET), 0);
             EXPECT_EQ(FS_FWrite("x", 1, 1, file), 1u) << "inside the file: no growth";
             EXPECT_EQ(FS_FClose(file), 0);
         },
         true},
        {"a copy from the package source",
         [&] { EXPECT_EQ(FS_CopyFile("..\\simbra_update_source\\big.bin", "\\grown.bin"), 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.grow();
        EXPECT_LE(hostBytesBelow(target), CAPACITY);
        EXPECT_EQ(access((target + "/grown.bin").c_str(), F_OK) == 0, c.keepsWhatFits);
        // Room made on the host is seen at once.
        if (c.keepsWhatFits) {
            ASSERT_EQ(FS_Remove("\\grown.bin"), 0);
        }
        FS_FILE* file = nullptr;
        ASSERT_EQ(FS_FOpenEx("\\grown.bin", "wb", &file), 0);
        // A 1000-byte item fits only if all the room the case used is free again.
        EXPECT_EQ(FS_FWrite(items.data(), 1000, 1, file), 1u);
        EXPECT_EQ(FS_FClose(file), 0);
        ASSERT_EQ(FS_Remove("\\grown.bin"), 0);
    }
}

// Handles on one file share its size: a truncation through one, or an open that empties
// the file, holds for every other, and what one still buffers cannot regrow the file
// unseen after another cut it.
TEST_F(FlashVolume, HandlesOnOneFileCannotFillTheVolumePastItsCapacity)
{
    // Half the capacity; with it on disk the free space is the other half.
    const std::string half(CAPACITY / 2, 'h');
    const auto emptyByAnOpen = [] {
        FS_FILE* emptying = nullptr;
        ASSERT_EQ(FS_FOpenEx("\\shared.bin", "wb", &emptying), 0);
        EXPECT_EQ(FS_FClose(emptying), 0);
    };
    const struct
    {
        const char* what;
        std::function<void(FS_FILE* first, FS_FILE* second)> cutAndRewrite;
    } cases[] = {
        {"rewritten through one handle after a truncation through the other",
         [&](FS_FILE* first, FS_FILE* second) {
             EXPECT_EQ(FS_Truncate(first, 0), 0);
             EXPECT_EQ(FS_FWrite(half.data(), 1, half.size(), second), half.size());
         }},
        {"rewritten after an open emptied the file",
         [&](FS_FILE* first, FS_FILE*) {
             emptyByAnOpen();
             EXPECT_EQ(FS_FWrite(half.data(), 1, half.size(), first), half.size());
         }},
        {"still buffered in one handle when the other truncates",
         [&](FS_FILE* first, FS_FILE* second) {
             EXPECT_EQ(FS_FWrite(half.data(), 1, 100, first), 100u);
             EXPECT_EQ(FS_Truncate(second, 0), 0);
         }},
        {"still buffered in one handle when an open empties the file",
         [&](FS_FILE* first, FS_FILE*) {
             EXPECT_EQ(FS_FWrite(half.data(), 1, 100, first), 100u);
             emptyByAnOpen();
         }},
    };
    // 64 KiB chunks; 200 of them exceed the capacity, so the filler stops at the first chunk that
    // does not fully fit.
    const std::string chunk(1 << 16, 'f');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeHostFile(target + "/shared.bin", half);
        FS_FILE* first = nullptr;
        FS_FILE* second = nullptr;
        // Both handles open the same host file for update; neither empties it.
        ASSERT_EQ(FS_FOpenEx("\\shared.bin", "r+b", &first), 0);
        ASSERT_EQ(FS_FOpenEx("\\shared.bin", "r+b", &second), 0);
        // Known before the cut, as in a running system.
        EXPECT_EQ(FS_GetVolumeFreeSpace(""), CAPACITY - half.size());
        c.cutAndRewrite(first, second);

        FS_FILE* filler = nullptr;
        ASSERT_EQ(FS_FOpenEx("\\filler.bin", "wb", &filler), 0);
        for (int i = 0; i < 200 && FS_FWrite(chunk.data(), 1, chunk.size(), filler) == chunk.size(); ++i) {
        }
        EXPECT_EQ(FS_FClose(filler), 0);
        EXPECT_EQ(FS_FClose(first), 0);
        EXPECT_EQ(FS_FClose(second), 0);
        // Equality means the filler used all the room the cut freed, and no handle's stale size or
        // buffered bytes pushed the total past it.
        EXPECT_EQ(hostBytesBelow(target), CAPACITY) << "the room there was, and no more";
        ASSERT_EQ(FS_Remove("\\filler.bin"), 0);
        ASSERT_EQ(FS_Remove("\\shared.bin"), 0);
    }
}

// A failed copy takes back the file it wrote, on the volume and on the host, but
// nothing it could not open: that is not its own.
TEST_F(FlashVolume, AFailedCopyRemovesOnlyTheFileItWrote)
{
    const std::string content(5000, 'c');
    writeHostFile(target + "/src.bin", content);
    const std::string hostCopy = base + "/host.bin";
    writeHostFile(hostCopy, "an older copy");
    {
        // Host writes past 1000 bytes are expected to fail while full is in scope, so the
        // 5000-byte copy cannot finish.
        FileSizeLimit full(1000);
        ASSERT_TRUE(full.active());
        EXPECT_EQ(FS_SIMBRA_CopyFile((target + "/src.bin").c_str(), hostCopy.c_str()), 1);
    }
    // The failed copy deleted its destination, though an older file stood there before: it had
    // opened and written that file itself.
    EXPECT_EQ(access(hostCopy.c_str(), F_OK), -1);

    ASSERT_EQ(mkdir((target + "/dir").c_str(), 0777), 0);
    // A folder, a symbolic link and a file with a second name outside the volume are refused as
    // destinations and stay where they were.
    ASSERT_EQ(symlink("src.bin", (target + "/link.bin").c_str()), 0);
    writeHostFile(target + "/hard.bin", "hard");
    ASSERT_EQ(link((target + "/hard.bin").c_str(), (base + "/hard.bin").c_str()), 0);
    for (const std::string name : {"dir", "link.bin", "hard.bin"}) {
        EXPECT_EQ(FS_CopyFile("\\src.bin", ("\\" + name).c_str()), 1) << name;
        struct stat status;
        EXPECT_EQ(lstat((target + "/" + name).c_str(), &status), 0) << name;
    }
    // hard.bin keeps its content, so the refusal came before any write.
    EXPECT_EQ(readHostFile(target + "/hard.bin"), "hard");
    EXPECT_EQ(readHostFile(target + "/src.bin"), content);
}

// Below the root, the emulation follows no link and uses nothing but regular files and
// folders; only the configured package source folder may itself be reached through a
// link.
TEST_F(FlashVolume, LinksBelowTheRootLeadNowhere)
{
    const std::string outside = base + "/outside";
    const std::string source = base + "/simbra_update_source";
    ASSERT_EQ(mkdir(outside.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(source.c_str(), 0777), 0);
    writeHostFile(outside + "/secret", "secret");
    writeHostFile(target + "/plain.bin", "plain");
    // resources links to a folder outside, linked.bin to a file outside, dangling.bin to a file
    // that does not exist yet, and hard.bin is a second name of the outside file; a link also sits
    // inside the package source.
    ASSERT_EQ(symlink(outside.c_str(), (target + "/resources").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/secret").c_str(), (target + "/linked.bin").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/new.bin").c_str(), (target + "/dangling.bin").c_str()), 0);
    ASSERT_EQ(link((outside + "/secret").c_str(), (target + "/hard.bin").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/secret").c_str(), (source + "/linked.bin").c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat((outside + "/secret").c_str(), &before), 0);

    const char* const names[] = {"\\resources\\new.bin", "\\resources\\secret", "\\linked.bin", "\\dangling.bin",
                                 "..\\simbra_update_source\\linked.bin"};
    for (const char* mode : {"rb", "r+b", "wb", "ab", "w+b"}) {
        for (const char* name : names) {
            FS_FILE* file = nullptr;
            EXPECT_EQ(FS_FOpenEx(name, mode, &file), -1) << name << " " << mode;
        }
        FS_FILE* file = nullptr;
        const bool reads = std::string(mode) == "rb";
        // The file with a second name may be read but never opened for writing.
        EXPECT_EQ(FS_FOpenEx("\\hard.bin", mode, &file), reads ? 0 : -1) << "a file with another name, " << mode;
        if (file != nullptr) {
            FS_FClose(file);
        }
    }
    EXPECT_EQ(FS_MkDir("\\resources\\sub"), -1);
    EXPECT_EQ(FS_CopyFile("\\plain.bin", "\\resources\\copy.bin"), 1);
    EXPECT_EQ(FS_CopyFile("\\linked.bin", "\\copy.bin"), 1);
    EXPECT_EQ(FS_CopyFile("..\\simbra_update_source\\linked.bin", "\\copy.bin"), 1);
    EXPECT_EQ(FS_CopyFile("\\plain.bin", "\\hard.bin"), 1);
    unsigned stamp = 0;
    // Times can neither be set nor read through a link to a file or a folder.
    for (const char* name : {"\\linked.bin", "\\resources\\secret", "\\resources"}) {
        EXPECT_NE(FS_SetFileTimeEx(name, 5, FS_FILETIME_MODIFY), 0) << name;
        EXPECT_NE(FS_GetFileTimeEx(name, &stamp, FS_FILETIME_MODIFY), 0) << name;
    }
    // Removal through the linked folder and RmDir on the link both fail.
    EXPECT_EQ(FS_Remove("\\resources\\secret"), -1);
    EXPECT_EQ(FS_RmDir("\\resources"), -1);

    struct stat after;
    ASSERT_EQ(stat((outside + "/secret").c_str(), &after), 0);
    EXPECT_EQ(readHostFile(outside + "/secret"), "secret");
    // A modification time unchanged to the nanosecond shows no open truncated or wrote the outside
    // file.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // Only secret is there, so no write through dangling.bin created new.bin.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(access((target + "/copy.bin").c_str(), F_OK), -1);

    // A link itself may be removed; what it points to stays.
    EXPECT_EQ(FS_Remove("\\linked.bin"), 0);
    // FS_Remove removes the folder link itself; the outside folder and its file stay.
    EXPECT_EQ(FS_Remove("\\resources"), 0);
    EXPECT_EQ(readHostFile(outside + "/secret"), "secret");

    // The configured package source folder is the one place reached through a link.
    ASSERT_EQ(rename(source.c_str(), (base + "/real_source").c_str()), 0);
    // The package source name is now a link to the real folder, and copies out of it work.
    ASSERT_EQ(symlink((base + "/real_source").c_str(), source.c_str()), 0);
    writeHostFile(base + "/real_source/ok.bin", "ok");
    EXPECT_EQ(FS_CopyFile("..\\simbra_update_source\\ok.bin", "\\ok.bin"), 0);
    EXPECT_EQ(readHostFile(target + "/ok.bin"), "ok");
}

// A FIFO or device in a file's place would block the open or never end.
TEST_F(FlashVolume, SpecialFilesAreRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo((target + "/fifo.dat").c_str(), 0666), 0);
    // The opens run in a child so one that blocks hangs the child, not the test; the parent waits
    // at most 10 seconds and kills it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int refused = 0;
        for (const char* mode : {"rb", "r+b", "wb", "ab", "w+b"}) {
            FS_FILE* file = nullptr;
            // Opening a FIFO can block until its other end is opened; every mode must be refused
            // before that.
            refused += FS_FOpenEx("\\fifo.dat", mode, &file) == -1 ? 1 : 0;
        }
        refused += FS_CopyFile("\\fifo.dat", "\\copy.bin") == 1 ? 1 : 0;
        writeHostFile(target + "/plain.bin", "plain");
        refused += FS_CopyFile("\\plain.bin", "\\fifo.dat") == 1 ? 1 : 0;
        // Five opens and two copies make seven refusals; _exit ends the child without atexit
        // handlers or stdio flushing from the forked process.
        _exit(refused == 7 ? 0 : 1);
    }
    int status = 0;
    pid_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "an open of the FIFO blocked";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an operation on the FIFO did not fail";
}

// Data buffered on the way to a host that takes no more fails the flush or the close.
TEST_F(FlashVolume, AFailedFlushOrCloseIsAnErrorOfThatCall)
{
    FS_FILE* flushed = nullptr;
    FS_FILE* closed = nullptr;
    ASSERT_EQ(FS_FOpenEx("\\flushed.bin", "wb", &flushed), 0);
    ASSERT_EQ(FS_FOpenEx("\\closed.bin", "wb", &closed), 0);
    EXPECT_EQ(FS_FWrite("0123456789", 1, 10, flushed), 10u);
    EXPECT_EQ(FS_FWrite("0123456789", 1, 10, closed), 10u);
    // Both files hold ten bytes on the host before the limit is set.
    EXPECT_EQ(FS_SyncFile(flushed), 0);
    EXPECT_EQ(FS_SyncFile(closed), 0);
    {
        // The host is expected to take no file beyond ten bytes while full is in scope, so the
        // buffered eleventh byte cannot be written.
        FileSizeLimit full(10);
        ASSERT_TRUE(full.active());
        EXPECT_EQ(FS_FWrite("x", 1, 1, flushed), 1u) << "taken into the buffer";
        EXPECT_EQ(FS_FWrite("x", 1, 1, closed), 1u);
        EXPECT_NE(FS_SyncFile(flushed), 0);
        EXPECT_NE(FS_FClose(closed), 0);
    }
    FS_FClose(flushed);
    // The host file keeps only the ten bytes synced before the limit.
    EXPECT_EQ(readHostFile(target + "/closed.bin"), "0123456789");

    // Dropped when another handle cut the file: the close of the handle that held it tells.
    FS_FILE* dropped = nullptr;
    FS_FILE* cutting = nullptr;
    ASSERT_EQ(FS_FOpenEx("\\dropped.bin", "wb", &dropped), 0);
    EXPECT_EQ(FS_FWrite("0123456789", 1, 10, dropped), 10u);
    EXPECT_EQ(FS_SyncFile(dropped), 0);
    ASSERT_EQ(FS_FOpenEx("\\dropped.bin", "r+b", &cutting), 0);
    {
        FileSizeLimit full(10);
        ASSERT_TRUE(full.active());
        EXPECT_EQ(FS_FWrite("x", 1, 1, dropped), 1u) << "taken into the buffer";
        // Cutting to 5 while the eleventh byte waits at offset 10 in the other handle: writing it
        // would regrow the file, so it is dropped.
        EXPECT_EQ(FS_Truncate(cutting, 5), 0);
    }
    EXPECT_NE(FS_FClose(dropped), 0);
    EXPECT_EQ(FS_FClose(cutting), 0);
    // The file stays at the five bytes the cut left.
    EXPECT_EQ(readHostFile(target + "/dropped.bin"), "01234");
}

} // namespace

/*
 * Tests of the directory helper on a temporary volume: existence checks that must not change the
 * disk, create and remove without parents, a directory setter that keeps its old value on failure,
 * and entry listing that reports each entry once with its kind and restarts after it ends.
 */
#include "FS_Dir.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using Hmi::Core::Filesystem::Dir;

namespace {

class DirTest : public ::testing::Test
{
protected:
    TempVolume volume;
};

TEST_F(DirTest, ExistTellsWithoutCreatingOrRemoving)
{
    volume.makeDirectory("\\settings");
    volume.writeFile("\\file.txt", "x");
    struct Case
    {
        const char* path;
        bool exists;
    };
    // A file is not a directory. Forward slashes and a trailing separator are accepted, and the
    // root exists.
    const Case cases[] = {
        {"\\settings", true}, {"/settings/", true},    {"\\", true},
        {"\\missing", false}, {"\\no\\parent", false}, {"\\file.txt", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dir::exist(c.path), c.exists) << c.path;
    }
    EXPECT_FALSE(Dir::exist(nullptr));
    // The host check shows that exist() neither created the missing directory nor removed the
    // present one.
    EXPECT_FALSE(volume.hostExists("\\missing"));
    EXPECT_TRUE(volume.hostExists("\\settings"));
}

TEST_F(DirTest, CreateAndRemove)
{
    EXPECT_TRUE(Dir::create("\\package"));
    EXPECT_FALSE(Dir::create("\\package")) << "an existing directory is not created again";
    EXPECT_FALSE(Dir::create("\\a\\b")) << "no parents are made";
    EXPECT_TRUE(Dir::exist("\\package"));
    EXPECT_TRUE(Dir::remove("\\package"));
    EXPECT_FALSE(Dir::exist("\\package"));
    EXPECT_FALSE(Dir::remove("\\package"));
}

TEST_F(DirTest, SetDirKeepsTheOldDirectoryWhenTheNewOneIsMissing)
{
    volume.makeDirectory("\\resources");
    bool ok = false;
    // With the flag form, a missing directory reports false and leaves getDir() empty.
    Dir dir("\\resources", ok);
    EXPECT_TRUE(ok);
    EXPECT_STREQ(dir.getDir(), "\\resources");
    EXPECT_FALSE(dir.setDir("\\nowhere"));
    EXPECT_STREQ(dir.getDir(), "\\resources");
    Dir missing("\\nowhere", ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(missing.getDir(), "");
}

TEST_F(DirTest, ListsEveryEntryOnceWithItsKind)
{
    volume.makeDirectory("\\package\\sub");
    volume.writeFile("\\package\\a.uipd", "1");
    volume.writeFile("\\package\\b.bin", "22");
    Dir dir("\\package");

    std::map<std::string, bool> seen;
    char* name = nullptr;
    bool isDirectory = false;
    // The guard stops after 10 entries, so a listing that never ends cannot hang the test.
    for (int guard = 0; guard < 10 && dir.parseEntry(&name, &isDirectory); ++guard) {
        // emplace reports false for a name already seen, which catches an entry listed twice.
        EXPECT_TRUE(seen.emplace(name, isDirectory).second) << name;
    }
    const std::map<std::string, bool> expected = {{"a.uipd", false}, {"b.bin", false}, {"sub", true}};
    EXPECT_EQ(seen, expected);

    // The listing ended and starts again on the next call.
    EXPECT_TRUE(dir.parseEntry(&name, &isDirectory));
    dir.endParsing();
    EXPECT_TRUE(dir.parseEntry(&name, &isDirectory));
}

TEST_F(DirTest, ListingOfAnEmptyDirectoryEndsAtOnce)
{
    volume.makeDirectory("\\empty");
    Dir dir("\\empty");
    char* name = nullptr;
    bool isDirectory = false;
    EXPECT_FALSE(dir.parseEntry(&name, &isDirectory));
    // A default-constructed Dir has no directory and must list nothing.
    Dir none;
    EXPECT_FALSE(none.parseEntry(&name, &isDirectory)) << "no directory set: the volume root is not listed by accident";
}

} // namespace

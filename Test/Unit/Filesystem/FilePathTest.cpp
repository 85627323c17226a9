/*
 * Tests the path builder: normalising separators, splitting into name, extension, base name and
 * directory, the 255-character limit that empties the whole object, rejecting names that leave
 * their folder, extracting into buffers that must fit the terminator, and the static create() that
 * joins into one buffer shared by all calls.
 */
#include "FS_FilePath.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Hmi::Core::Filesystem::FilePath;

namespace {

const char* orNull(const char* s)
{
    return s ? s : "(null)";
}

// One row gives the inputs and every expected output; a null filename selects the one-argument
// constructor and means no name is expected.
struct BuildCase
{
    const char* directory;
    const char* filename;
    const char* text;
    const char* name;
    const char* extension;
    const char* baseName;
    const char* path;
};

TEST(FilePath, DirectoryAndNameGiveTheirParts)
{
    // Forward slashes become backslashes and a trailing separator is dropped. The extension is
    // everything after the first dot. An empty directory still gives a leading separator in the
    // full text but an empty path part.
    const BuildCase cases[] = {
        {"/package", "a.uipd", "\\package\\a.uipd", "a.uipd", "uipd", "a", "\\package"},
        {"\\package\\", "a.uipd", "\\package\\a.uipd", "a.uipd", "uipd", "a", "\\package"},
        {"\\resources", nullptr, "\\resources\\", nullptr, nullptr, "", "\\resources"},
        {"\\p/q", "archive.tar.gz", "\\p\\q\\archive.tar.gz", "archive.tar.gz", "tar.gz", "archive", "\\p\\q"},
        {"\\p", "noext", "\\p\\noext", "noext", nullptr, "noext", "\\p"},
        {"", "x.y", "\\x.y", "x.y", "y", "x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " + " + orNull(c.filename));
        FilePath p = c.filename ? FilePath(c.directory, c.filename) : FilePath(c.directory);
        EXPECT_STREQ(p.getFilepath(), c.text);
        EXPECT_STREQ(orNull(p.getFilename()), orNull(c.name));
        EXPECT_STREQ(orNull(p.getFileExtension()), orNull(c.extension));
        char buffer[64] = {};
        EXPECT_EQ(p.extractBaseName(buffer, sizeof(buffer)), std::strlen(c.baseName));
        EXPECT_STREQ(buffer, c.baseName);
        // The buffer is reset so the path check cannot pass on what the base-name check left
        // behind.
        std::fill(buffer, buffer + sizeof(buffer), '\0');
        EXPECT_EQ(p.extractPath(buffer, sizeof(buffer)), std::strlen(c.path));
        EXPECT_STREQ(buffer, c.path);
    }
}

TEST(FilePath, TooLongPathsClearTheWholeObject)
{
    // 250 characters + 1 separator + 10 = 261, over the limit, so the object is emptied; with a
    // 4-character name, 250 + 1 + 4 = 255 fits.
    const std::string dir250 = "\\" + std::string(249, 'd');
    EXPECT_TRUE(FilePath(dir250.c_str(), "0123456789").isEmpty());
    EXPECT_FALSE(FilePath(dir250.c_str(), "0123").isEmpty()) << "250 + 1 + 4 = 255 fits";

    // A 255-character directory alone fits; one more character empties it.
    const std::string dir255 = std::string(254, 'd') + "\\";
    EXPECT_FALSE(FilePath(dir255.c_str()).isEmpty());
    EXPECT_TRUE(FilePath((dir255 + "d").c_str()).isEmpty());

    FilePath named("\\p", "name.bin");
    named.setPath(std::string(246, 'x').c_str());
    EXPECT_TRUE(named.isEmpty()) << "with a file name the limit is 254";

    FilePath whole;
    // setFilepath takes the text whole, so the limit is 255 here as well.
    whole.setFilepath(std::string(255, 'x').c_str());
    EXPECT_FALSE(whole.isEmpty());
    whole.setFilepath(std::string(256, 'x').c_str());
    EXPECT_TRUE(whole.isEmpty());
}

TEST(FilePath, SetPathKeepsTheFileNameAndSetFilenameReplacesIt)
{
    FilePath p("\\old", "f.txt");
    // setPath replaces only the directory, setFilename only the name, and an empty name leaves the
    // trailing separator with no name at all.
    p.setPath("/new/dir");
    EXPECT_STREQ(p.getFilepath(), "\\new\\dir\\f.txt");
    p.setFilename("g.bin");
    EXPECT_STREQ(p.getFilepath(), "\\new\\dir\\g.bin");
    p.setFilename("");
    EXPECT_STREQ(p.getFilepath(), "\\new\\dir\\");
    EXPECT_EQ(p.getFilename(), nullptr);

    FilePath bare;
    bare.setFilename("only.name");
    EXPECT_STREQ(bare.getFilepath(), "only.name");
    EXPECT_STREQ(bare.getFilename(), "only.name");
    char buffer[16];
    // With no directory part there is nothing to extract, so 0 is returned.
    EXPECT_EQ(bare.extractPath(buffer, sizeof(buffer)), 0u);

    FilePath full;
    full.setFilepath("/a/b/c.d");
    EXPECT_STREQ(full.getFilepath(), "\\a\\b\\c.d");
    EXPECT_STREQ(full.getFilename(), "c.d");
}

TEST(FilePath, NamesThatLeaveTheirFolderAreNotJoined)
{
    // Only whole "." and ".." and names with a separator or nothing in them are rejected; create()
    // then returns an empty string rather than null. The constructor check skips the empty name,
    // since that form means a directory alone.
    for (const char* name : {"..", ".", "a\\b", "../x", "sub/x", ""}) {
        EXPECT_FALSE(FilePath::isPlainComponent(name)) << name;
        EXPECT_STREQ(FilePath::create("\\resources", name), "") << name;
        if (*name) {
            EXPECT_TRUE(FilePath("\\resources", name).isEmpty()) << name;
        }
    }
    // Dots inside or at the start of a longer name are accepted.
    for (const char* name : {"a.png", "..hidden", "x..y", "Logo_1.bmp"}) {
        EXPECT_TRUE(FilePath::isPlainComponent(name)) << name;
        EXPECT_STREQ(FilePath::create("\\resources", name), (std::string("\\resources\\") + name).c_str());
    }
    EXPECT_FALSE(FilePath::isPlainComponent(nullptr));
    EXPECT_FALSE(FilePath::isPlainComponent(std::string(256, 'n').c_str()));
}

TEST(FilePath, ExtractIntoSmallBuffers)
{
    FilePath p("\\package", "base.ext");
    char buffer[16];
    // Each extract needs room for its terminator and returns 0 when it lacks it: "base" needs 5,
    // "ext" needs 4 and "\package" needs 9.
    EXPECT_EQ(p.extractBaseName(buffer, 5), 4u);
    EXPECT_EQ(p.extractBaseName(buffer, 4), 0u);
    EXPECT_EQ(p.extractFileExtension(buffer, 4), 3u);
    EXPECT_STREQ(buffer, "ext");
    EXPECT_EQ(p.extractFileExtension(buffer, 3), 0u);
    EXPECT_EQ(p.extractPath(buffer, 9), 8u);
    EXPECT_EQ(p.extractPath(buffer, 8), 0u) << "the directory part with its separator must fit";
    EXPECT_EQ(FilePath().extractBaseName(buffer, sizeof(buffer)), 0u);
}

TEST(FilePath, CreateJoinsIntoOneSharedBuffer)
{
    // A trailing separator on the directory is not doubled, and null for either argument gives
    // null.
    EXPECT_STREQ(FilePath::create("\\settings", "lsettings.dat"), "\\settings\\lsettings.dat");
    EXPECT_STREQ(FilePath::create("\\settings\\", "x"), "\\settings\\x");
    EXPECT_EQ(FilePath::create(nullptr, "x"), nullptr);
    EXPECT_EQ(FilePath::create("\\d", nullptr), nullptr);
    const std::string dir = std::string(250, 'd');
    // 250 + 1 + 4 = 255 characters fit; one more character gives an empty string.
    EXPECT_STREQ(FilePath::create(dir.c_str(), "abcd"), (dir + "\\abcd").c_str()) << "255 characters fit";
    EXPECT_STREQ(FilePath::create(dir.c_str(), "abcde"), "") << "256 characters do not";
    // Every call writes the same buffer, so the first pointer now shows the second join.
    const char* first = FilePath::create("\\a", "b");
    FilePath::create("\\c", "d");
    EXPECT_STREQ(first, "\\c\\d");
}

TEST(FilePath, ExistsAsksTheFileSystem)
{
    TempVolume volume;
    volume.writeFile("\\here.txt", "x");
    EXPECT_TRUE(FilePath("\\", "here.txt").exists());
    EXPECT_FALSE(FilePath("\\", "gone.txt").exists());
    EXPECT_FALSE(FilePath().exists());
}

} // namespace

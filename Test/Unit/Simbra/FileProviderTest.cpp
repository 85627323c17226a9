/*
 * Tests the file provider behind DirectCfpCom's blocking requests against a copy of a demo package
 * source placed beside a temporary volume. Before each test, SetUp copies the source. Each request
 * passes an id and a target path on the volume, and the provider copies the host file that the id
 * resolves to: the package list for 0, otherwise a description or a resource. Results are checked
 * by comparing the host file's bytes with what the volume holds afterwards, or by checking that
 * nothing was written. Each test changes only its own copy.
 */
#include "CfpDynamicClient.h"
#include "DirectCfpCom.h"
#include "FS.h"
#include "LogCapture.h"
#include "PackageFileWriter.h"
#include "TempVolume.h"
#include "UH_UpdatePackageFile.h"
#include "UH_UpdatePackageListFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using Hmi::Service::Communication::DirectCfpCom;
using Hmi::Service::UpdateHandling::UpdatePackageFile;
using Hmi::Service::UpdateHandling::UpdatePackageListFile;
namespace fs = std::filesystem;

namespace {

std::string hostBytes(const fs::path& path)
{
    // A missing or unreadable file yields an empty string, because the stream fails and both
    // iterators then compare equal.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The demo builder's package source of the full variant, beside the volume where the
// default "../simbra_update_source" finds it.
class FileProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* demo = std::getenv("SIMBRA_DEMO_DIR");
        // SIMBRA_DEMO_DIR overrides the demo folder; without it, ../demo is taken relative to the
        // working directory.
        const fs::path from = fs::path(demo != nullptr ? demo : "../demo") / "full" / "simbra_update_source";
        // An assertion failure in SetUp keeps the test body from running when the demo build is
        // absent.
        ASSERT_TRUE(fs::exists(from)) << from;
        source = fs::path(volume.baseDirectory()) / "simbra_update_source";
        fs::copy(from, source, fs::copy_options::recursive);
    }

    // Paths use the volume's backslash form; the default target is \fetched.
    bool request(uint32_t id, const char* target = "\\fetched")
    {
        return DirectCfpCom::getInstance().requestFileBlocking(target, id);
    }

    TempVolume volume;
    fs::path source;
    // The same singleton that request uses, kept for calls that need more arguments.
    DirectCfpCom& link = DirectCfpCom::getInstance();
};

TEST_F(FileProviderTest, ServesTheListDescriptionsAndResourcesById)
{
    // Id 0 yields the package list itself.
    EXPECT_TRUE(request(0));
    EXPECT_EQ(hostBytes(source / "UiPackageList.uipl"), volume.readFile("\\fetched"));

    // The list is read through the volume from the source folder beside it, so its entries are the
    // ones the provider serves.
    UpdatePackageListFile list("..\\simbra_update_source\\UiPackageList.uipl");
    ASSERT_TRUE(list.isValid());
    const auto entry = list.getEntryAt(0);
    ASSERT_TRUE(entry.valid);
    // A list entry's id fetches that package's description from Packages.
    EXPECT_TRUE(request(entry.id, "\\description.uipd"));
    EXPECT_EQ(hostBytes(source / "Packages" / entry.filename), volume.readFile("\\description.uipd"));

    UpdatePackageFile description("\\description.uipd");
    ASSERT_TRUE(description.isValid());
    const uint32_t last = description.getNumOfEntires() - 1;
    // Only the first and the last resource are fetched, covering both ends of the description.
    for (uint32_t index : {0u, last}) {
        const auto resource = description.getEntryAt(index);
        ASSERT_TRUE(resource.valid);
        EXPECT_TRUE(request(resource.id, "\\resource"));
        EXPECT_EQ(hostBytes(source / "Files" / resource.filename), volume.readFile("\\resource")) << resource.filename;
        // The size recorded in the description must also match the size of the copy.
        EXPECT_EQ(resource.fileSize, volume.readFile("\\resource").size());
    }

    // Unknown id, and a known id whose file is gone: nothing copied.
    std::remove(volume.hostPath("\\resource").c_str());
    // An id that no file declares fails and writes nothing.
    EXPECT_FALSE(request(0x7FFFFFF0u, "\\resource"));
    const auto first = description.getEntryAt(0);
    fs::remove(source / "Files" / first.filename);
    EXPECT_FALSE(request(first.id, "\\resource"));
    // The direct client's cfpGetFile answers true for the same request; the failure message names
    // this result the error flag.
    EXPECT_TRUE(CFP::DynamicClient::inst().cfpGetFile("\\resource", first.id)) << "the error flag";
    EXPECT_FALSE(volume.hostExists("\\resource"));
}

// Names from the source's files are joined to its folders only as plain names.
TEST_F(FileProviderTest, NonPlainNamesAreNotServed)
{
    using namespace PackageFileWriter;
    fs::create_directories(source / "Packages");
    // A real file named secret sits both in the base directory and inside the source, so a name
    // such as ../secret would find a file if it were joined as a path.
    std::ofstream(fs::path(volume.baseDirectory()) / "secret") << "secret";
    std::ofstream(source / "secret") << "secret";
    // Each name serves both as the package description name under id 77 and as a resource name
    // under id 88. Neither may be served, while ok.dta under id 89 in the same description must
    // still be.
    for (const char* name : {"../secret", "..", ".", "", "a/b", "a\\b"}) {
        SCOPED_TRACE(name);
        ListEntry entry;
        entry.id = 77;
        entry.description = name;
        ASSERT_TRUE(packageList({entry}).writeFile((source / "UiPackageList.uipl").string()));
        ASSERT_TRUE(
            description({{name, 6, 88}, {"ok.dta", 6, 89}}).writeFile((source / "Packages" / "evil.uipd").string()));
        std::ofstream(source / "Files" / "ok.dta") << "plain!";
        EXPECT_FALSE(request(77));
        EXPECT_FALSE(request(88));
        EXPECT_FALSE(volume.hostExists("\\fetched"));
        EXPECT_TRUE(request(89));
        EXPECT_EQ("plain!", volume.readFile("\\fetched"));
        // The fetched copy is removed so that the next round's hostExists check starts from an
        // empty target.
        std::remove(volume.hostPath("\\fetched").c_str());
    }
}

// A list or description of the source that claims more entries than it holds
// serves nothing of its own: it is damaged as a whole, not walked up to its claim.
TEST_F(FileProviderTest, DamagedListsAndDescriptionsServeNothing)
{
    using namespace PackageFileWriter;
    fs::remove_all(source / "Packages");
    fs::create_directories(source / "Packages");
    ListEntry entry;
    entry.id = 77;
    entry.description = "claiming.uipd";
    // The list claims 1000000 entries and the description claims 0xFFFFFFFF, while each holds only
    // one.
    ASSERT_TRUE(claimingPackageFile({listEntry(entry)}, 1000000).writeFile((source / "UiPackageList.uipl").string()));
    ASSERT_TRUE(claimingPackageFile({descriptionEntry({"ok.dta", 6, 88})}, 0xFFFFFFFFu)
                    .writeFile((source / "Packages" / "claiming.uipd").string()));
    ASSERT_TRUE(description({{"fine.dta", 4, 89}}).writeFile((source / "Packages" / "fine.uipd").string()));
    std::ofstream(source / "Files" / "ok.dta") << "plain!";
    std::ofstream(source / "Files" / "fine.dta") << "fine";
    EXPECT_FALSE(request(77));
    EXPECT_FALSE(request(88));
    EXPECT_FALSE(volume.hostExists("\\fetched"));
    // fine.uipd is not named by the list, yet its entry is served, so a damaged file stops only
    // its own entries.
    EXPECT_TRUE(request(89)) << "a whole description beside them still serves";
    EXPECT_EQ("fine", volume.readFile("\\fetched"));
}

TEST_F(FileProviderTest, StartUpValuesAreFixed)
{
    // Two rounds show that repeated requests return the same values.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(link.requestBrandIdBlocking());
        EXPECT_EQ(7u, link.requestLanguageIdBlocking());
        EXPECT_EQ(80u, link.requestBrightnessBlocking());
        EXPECT_FALSE(link.requestInitialConfigurationDoneBlocking());
    }
}

// The provider serves no more than the caller takes, and neither a linked file of the
// package source nor a file through a link of the volume.
TEST_F(FileProviderTest, LargerOrLinkedFilesAreNotServed)
{
    UpdatePackageListFile list("..\\simbra_update_source\\UiPackageList.uipl");
    ASSERT_TRUE(list.isValid());
    ASSERT_TRUE(request(list.getEntryAt(0).id, "\\description.uipd"));
    UpdatePackageFile description("\\description.uipd");
    ASSERT_TRUE(description.isValid() && description.getNumOfEntires() > 1);
    const auto resource = description.getEntryAt(0);
    ASSERT_TRUE(resource.valid && resource.fileSize > 0);

    // The third argument is the most the caller takes. One byte less than the resource is refused
    // and nothing is written; exactly its size succeeds.
    EXPECT_FALSE(link.requestFileBlocking("\\fetched", resource.id, resource.fileSize - 1));
    EXPECT_FALSE(volume.hostExists("\\fetched"));
    EXPECT_TRUE(link.requestFileBlocking("\\fetched", resource.id, resource.fileSize));
    EXPECT_EQ(resource.fileSize, volume.readFile("\\fetched").size());

    const fs::path outside = fs::path(volume.baseDirectory()) / "outside";
    fs::create_directory(outside);
    std::ofstream(outside / "secret") << "secret";
    fs::remove(source / "Files" / resource.filename);
    // The resource is replaced by a link to a file outside the source.
    fs::create_symlink(outside / "secret", source / "Files" / resource.filename);
    EXPECT_FALSE(request(resource.id, "\\linked"));
    EXPECT_FALSE(volume.hostExists("\\linked"));

    const auto second = description.getEntryAt(1);
    // \resources on the volume becomes a link to the outside folder. The request through it must
    // fail, and outside must still hold only secret.
    fs::create_directory_symlink(outside, volume.hostPath("\\resources"));
    EXPECT_FALSE(request(second.id, (std::string("\\resources\\") + second.filename).c_str()));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(outside), fs::directory_iterator()));
}

// A resource's size is read whole: one past 4 GiB, read in 32 bits, would pass as 0 and
// then fill the volume.
TEST_F(FileProviderTest, AResourceBeyondFourGibibytesIsRefusedBeforeTheCopy)
{
    UpdatePackageListFile list("..\\simbra_update_source\\UiPackageList.uipl");
    ASSERT_TRUE(list.isValid());
    ASSERT_TRUE(request(list.getEntryAt(0).id, "\\description.uipd"));
    UpdatePackageFile description("\\description.uipd");
    ASSERT_TRUE(description.isValid());
    const auto resource = description.getEntryAt(0);
    ASSERT_TRUE(resource.valid);
    // Sparse: it takes no room on the host.
    ASSERT_EQ(truncate((source / "Files" / resource.filename).c_str(), (off_t{1} << 32) + 100), 0);
    // The free space is recorded so the test can show that no part of the file reached the volume.
    const uint32_t freeBefore = FS_GetVolumeFreeSpace("");

    LogCapture log;
    EXPECT_FALSE(link.requestFileBlocking("\\fetched", resource.id, resource.fileSize));
    EXPECT_FALSE(volume.hostExists("\\fetched"));
    EXPECT_EQ(FS_GetVolumeFreeSpace(""), freeBefore);
    // The log must name the full size, printed beside the failure as the captured lines.
    EXPECT_TRUE(log.contains("holds 4294967396 bytes")) << ::testing::PrintToString(log.lines());
}

} // namespace

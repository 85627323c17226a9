/*
 * Runs UpdateHandler against a volume of host files and a source of downloads that UpdateFixture
 * provides. Each test writes a package list and files, registers the bytes to serve for each id,
 * then calls initialize with a brand and, where an update is required, startUpdate. The tests then
 * check the package chosen, the ids fetched, the waits between tries, the progress callback, the
 * files left on the volume, the log lines, and the failure reports with their levels. Modify times
 * of the installed descriptions act as an install history. Several tests shape free space through
 * freeSpace or freeSpaceFunction to drive the removal of older packages.
 */
#include "FS.h"
#include "FS_File.h"
#include "UpdateFixture.h"

#include <filesystem>

using namespace Hmi::Service::UpdateHandling;
using namespace PackageFileWriter;
using Hmi::Core::Filesystem::File;

namespace {

using Reports = std::vector<std::pair<FailureIdConstants, Level_enum>>;

// Builds a list entry whose description is the package file name taken from the id, so package(3,
// 3) gives "p3.uipd", the name then looked up in "\package". interpreterVersion defaults to 1, the
// version the choice cases expect to be accepted.
ListEntry package(uint32_t id, int32_t brand, uint32_t interpreterVersion = 1)
{
    ListEntry entry;
    entry.id = id;
    entry.brand = brand;
    entry.interpreterVersion = interpreterVersion;
    entry.description = "p" + std::to_string(id) + ".uipd";
    return entry;
}

// Counts the log lines that hold text at least once, so a line holding it twice adds only one.
// Tests use it where a message must appear an exact number of times, such as once per try.
size_t countLines(const LogCapture& log, const std::string& text)
{
    size_t n = 0;
    for (const auto& line : log.lines()) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

// recordProgress has no state of its own, so every call lands in this global. It outlives each
// test, so tests clear it before startUpdate.
std::vector<std::pair<uint32_t, uint32_t>> progress;
void recordProgress(uint32_t done, uint32_t total)
{
    progress.emplace_back(done, total);
}

// --- choosing the package ------------------------------------------------------------

struct ChoiceCase
{
    const char* name;
    std::vector<ListEntry> entries;
    int16_t brandId;
    uint32_t chosenId; // 0: none
    // Failure reports expected after initialize, in order, compared with reportList().
    Reports reports;
};

class PackageChoiceTest : public UpdateFixture, public ::testing::WithParamInterface<ChoiceCase>
{
};

// Only initialize runs here. A nonzero chosenId means initialize returns true and the current
// package is valid with that id; 0 means both are false. No case installs a description, so
// isUpdateRequired is expected true even when nothing was chosen, and choosing fetches nothing.
TEST_P(PackageChoiceTest, ChoosesByBrandAndInterpreterVersion)
{
    const ChoiceCase& c = GetParam();
    writeList(c.entries);
    UpdateHandler handler;
    EXPECT_EQ(c.chosenId != 0, handler.initialize(c.brandId));
    EXPECT_EQ(c.chosenId != 0, handler.getCurrentPackage().valid);
    if (c.chosenId != 0) {
        EXPECT_EQ(c.chosenId, handler.getCurrentPackage().id);
    }
    EXPECT_EQ(c.reports, reportList());
    EXPECT_TRUE(handler.isUpdateRequired());
    EXPECT_TRUE(fetched.empty());
}

// Returns a copy with key added to omit; the MissingUidl case uses it to leave that key out of the
// written entry.
ListEntry without(ListEntry entry, const char* key)
{
    entry.omit.insert(key);
    return entry;
}

// Returns a copy with another description, which the choice cases use to give the package file a
// name that is not plain.
ListEntry named(ListEntry entry, const std::string& description)
{
    entry.description = description;
    return entry;
}

// Brand 5 matches no entry. With a brand-1 entry present, the handler falls back to it and reports
// HMI_BRAND_NOT_FOUND_IN_UIPL at error level; without one, the fatal no-package report follows. A
// non-plain name rejects only its own entry, so NonPlainSkippedForNext picks id 2 with no report.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageChoiceTest,
    ::testing::Values(
        ChoiceCase{"OwnBrand", {package(3, 3), package(1, 1)}, 3, 3, {}},
        ChoiceCase{"DefaultBrand", {package(3, 3), package(1, 1)}, 1, 1, {}},
        ChoiceCase{
            "UnknownBrandFallsBack", {package(3, 3), package(1, 1)}, 5, 1, {{HMI_BRAND_NOT_FOUND_IN_UIPL, LevelError}}},
        ChoiceCase{"OnlyInterpreterTwo",
                   {package(1, 1, 2)},
                   1,
                   0,
                   {{HMI_UPDATE_NO_SUPPORTED_INTERPRETER_VERSION, LevelFatalError},
                    {HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{
            "MissingUidl", {without(package(1, 1), "uidl")}, 1, 0, {{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{"UnknownBrandWithoutDefault",
                   {package(3, 3)},
                   5,
                   0,
                   {{HMI_BRAND_NOT_FOUND_IN_UIPL, LevelError}, {HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{"NoList", {}, 1, 0, {{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        // Description names become paths in "\package": only plain names match.
        ChoiceCase{
            "ParentName", {named(package(1, 1), "../x")}, 1, 0, {{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{
            "SlashName", {named(package(1, 1), "a/b")}, 1, 0, {{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{
            "BackslashName", {named(package(1, 1), "a\\b")}, 1, 0, {{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{
            "DotDotName", {named(package(1, 1), "..")}, 1, 0, {{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{"EmptyName", {named(package(1, 1), "")}, 1, 0, {{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{"DotName", {named(package(1, 1), ".")}, 1, 0, {{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}},
        ChoiceCase{"NonPlainSkippedForNext", {named(package(1, 1), "../x"), package(2, 1)}, 1, 2, {}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// With "\package" and "\settings" removed and no list written, initialize fails, yet "\package",
// "\resources" and "\settings" are expected to exist afterwards.
TEST_F(UpdateFixture, MissingListOrEmptyVolumeStillCreatesTheDirectories)
{
    std::filesystem::remove_all(volume.hostPath("\\package"));
    std::filesystem::remove_all(volume.hostPath("\\settings"));
    UpdateHandler handler;
    EXPECT_FALSE(handler.initialize(1));
    EXPECT_TRUE(volume.hostExists("\\package"));
    EXPECT_TRUE(volume.hostExists("\\resources"));
    EXPECT_TRUE(volume.hostExists("\\settings"));
}

// --- an installed package ------------------------------------------------------------

TEST_F(UpdateFixture, InstalledPackageIsNotFetchedAndBecomesTheNewest)
{
    // p1.uipd matches the list entry, so the package counts as installed and no update is needed;
    // other.uipd stands for a second installed package.
    writeList({package(1, 1)});
    volume.writeFile("\\package\\p1.uipd", text(description({{"a.dta", 3, 10}})));
    volume.writeFile("\\package\\other.uipd", text(description({{"b.dta", 3, 11}})));
    setModifyTime("\\package\\p1.uipd", 1);
    setModifyTime("\\package\\other.uipd", 2);

    UpdateHandler handler;
    EXPECT_TRUE(handler.initialize(1));
    EXPECT_FALSE(handler.isUpdateRequired());
    EXPECT_TRUE(log.contains("Update- performPostUpdateJobs()"));
    // initialize gives the chosen package the highest stamp and moves the other down: stamps 1 and
    // 2 swap.
    EXPECT_EQ(2u, modifyTime("\\package\\p1.uipd"));
    EXPECT_EQ(1u, modifyTime("\\package\\other.uipd"));

    // A second handler finds p1 already at the highest stamp, logs the nothing-to-do line and
    // changes no stamp.
    log.clear();
    UpdateHandler second;
    EXPECT_TRUE(second.initialize(1));
    EXPECT_TRUE(log.contains("setNewestPackageInHistory - Nothing to do since file has highest timestamp: 2"));
    EXPECT_EQ(2u, modifyTime("\\package\\p1.uipd"));
    EXPECT_TRUE(fetched.empty());
    EXPECT_TRUE(failures.reports().empty());
}

// --- installing ----------------------------------------------------------------------

TEST_F(UpdateFixture, InstallFetchesOnlyMissingOrResizedResources)
{
    writeList({package(1, 1)});
    // same.dta is on the volume at its declared 4 bytes, resized.dta holds 1 byte against a
    // declared 5, and missing.png is absent.
    serve(1, text(description({{"same.dta", 4, 20}, {"resized.dta", 5, 21}, {"missing.png", 6, 22}})));
    serve(20, "XXXX");
    serve(21, "55555");
    serve(22, "666666");
    volume.writeFile("\\resources\\same.dta", "SAME");
    volume.writeFile("\\resources\\resized.dta", "1");

    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    ASSERT_TRUE(handler.isUpdateRequired());
    progress.clear();
    // startUpdate fetches the description, id 1, then only the resources that are absent or whose
    // size differs. Content is never compared, so same.dta keeps SAME although XXXX is served.
    EXPECT_TRUE(handler.startUpdate(recordProgress));

    EXPECT_EQ((std::vector<uint32_t>{1, 21, 22}), fetched);
    // Progress counts only the two resources to fetch: done rises by one after each, against a
    // total of 2, and the description is not counted.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 2}}), progress);
    EXPECT_EQ("SAME", volume.readFile("\\resources\\same.dta")) << "right size: kept, even with other bytes";
    EXPECT_EQ("55555", volume.readFile("\\resources\\resized.dta"));
    EXPECT_EQ("666666", volume.readFile("\\resources\\missing.png"));
    // With no other package installed, the new description gets history stamp 1, and the temporary
    // copy at the volume root is gone.
    EXPECT_EQ(served[1], volume.readFile("\\package\\p1.uipd"));
    EXPECT_EQ(1u, modifyTime("\\package\\p1.uipd"));
    EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));
    EXPECT_TRUE(failures.reports().empty());
    EXPECT_TRUE(log.contains("Start update"));
    EXPECT_TRUE(log.contains("Update- Get description file: \\TempTargetDescription.uipd-1"));
    // Missing: 6 bytes, resized: |1 - 5| = 4 bytes.
    EXPECT_TRUE(log.contains("Check for free space for getting missing resources files: 10"));
    // The logged 513000 is the list entry's size plus the 512000 buffer.
    EXPECT_TRUE(log.contains("Check for free space for getting package des. file: 513000 (filesize + buffer)"));
}

TEST_F(UpdateFixture, FetchIsRetriedFourTimesASecondApart)
{
    writeList({package(1, 1)});
    serve(1, text(description({{"a.dta", 1, 20}})));
    serve(20, "a");
    {
        // Three failures, then success: each failed try is followed by a 1000 ms wait, the fourth
        // try succeeds, and nothing is reported.
        failingFetches = 3;
        UpdateHandler handler;
        ASSERT_TRUE(handler.initialize(1));
        EXPECT_TRUE(handler.startUpdate(nullptr));
        EXPECT_EQ((std::vector<int>{1000, 1000, 1000}), waits);
        EXPECT_TRUE(failures.reports().empty());
    }
    // The first run installed p1.uipd; removing it makes the package need installing again.
    std::filesystem::remove(volume.hostPath("\\package\\p1.uipd"));
    waits.clear();
    // With four failures every try fails, giving four waits, and startUpdate gives up with a fatal
    // report for the description.
    failingFetches = 4;
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    EXPECT_FALSE(handler.startUpdate(nullptr));
    EXPECT_EQ((std::vector<int>{1000, 1000, 1000, 1000}), waits);
    EXPECT_EQ((Reports{{HMI_UPDATE_GETTING_PACKAGE_FILE_FAILED, LevelFatalError}}), reportList());
}

// A resource larger than its description declares is damaged: the pump's provider is
// asked for no more than the declared size, so nothing of it is stored.
TEST_F(UpdateFixture, ResourceLargerThanDeclaredIsNotStored)
{
    writeList({package(1, 1)});
    serve(1, text(description({{"a.dta", 1, 20}, {"big.dta", 1000, 21}})));
    serve(20, "a");
    serve(21, std::string(1001, 'b'));
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    EXPECT_FALSE(handler.startUpdate(nullptr));
    EXPECT_EQ((Reports{{HMI_UPDATE_GETTING_PACKAGE_RESOURCE_FILE_FAILED, LevelFatalError}}), reportList());
    // None of the oversized resource remains, and the package is not recorded as installed.
    EXPECT_FALSE(volume.hostExists("\\resources\\big.dta"));
    EXPECT_FALSE(volume.hostExists("\\package\\p1.uipd"));
}

// A resource that arrives shorter than declared is a failed download: removed and
// asked for again; when it never arrives whole the package is not installed, so that
// the next start tries again.
TEST_F(UpdateFixture, ResourceShorterThanDeclaredIsAFailedDownload)
{
    writeList({package(1, 1)});
    serve(1, text(description({{"a.dta", 1, 20}, {"short.dta", 1000, 21}})));
    serve(20, "a");
    serve(21, std::string(500, 's'));
    {
        UpdateHandler handler;
        ASSERT_TRUE(handler.initialize(1));
        EXPECT_FALSE(handler.startUpdate(nullptr));
    }
    EXPECT_EQ((Reports{{HMI_UPDATE_GETTING_PACKAGE_RESOURCE_FILE_FAILED, LevelFatalError}}), reportList());
    // The description and a.dta are fetched once, then short.dta four times. Each 500-byte arrival
    // is logged and removed, with a wait before the next try, which gives four log lines and four
    // 1000 ms waits.
    EXPECT_EQ((std::vector<uint32_t>{1, 20, 21, 21, 21, 21}), fetched);
    EXPECT_EQ((std::vector<int>{1000, 1000, 1000, 1000}), waits);
    EXPECT_EQ(4u,
              countLines(log, "Update- \\resources\\short.dta holds 500 bytes, not the 1000 its description declares"));
    EXPECT_FALSE(volume.hostExists("\\resources\\short.dta"));
    EXPECT_FALSE(volume.hostExists("\\package\\p1.uipd"));
    EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));

    // Once the whole 1000 bytes are served, a new handler still finds the package missing and
    // installs it in full.
    failures.clear();
    fetched.clear();
    serve(21, std::string(1000, 's'));
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    ASSERT_TRUE(handler.isUpdateRequired());
    EXPECT_TRUE(handler.startUpdate(nullptr));
    EXPECT_TRUE(failures.reports().empty());
    EXPECT_EQ(std::string(1000, 's'), volume.readFile("\\resources\\short.dta"));
    EXPECT_TRUE(volume.hostExists("\\package\\p1.uipd"));
}

TEST_F(UpdateFixture, FailedResourceFetchReportsAndSweepsWhatNoPackageNames)
{
    writeList({package(1, 1)});
    // No bytes are registered for id 21, so fetching b.dta fails.
    serve(1, text(description({{"a.dta", 1, 20}, {"b.dta", 1, 21}})));
    serve(20, "a");
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    progress.clear();
    EXPECT_FALSE(handler.startUpdate(recordProgress));
    EXPECT_EQ((Reports{{HMI_UPDATE_GETTING_PACKAGE_RESOURCE_FILE_FAILED, LevelFatalError}}), reportList());
    // Progress still reaches 2 of 2, because the count advances for the failed resource too.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 2}}), progress);
    EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));
    // a.dta was fetched, but no installed package names it, so it is swept after the failure.
    EXPECT_FALSE(volume.hostExists("\\resources\\a.dta"));
    EXPECT_FALSE(volume.hostExists("\\package\\p1.uipd"));
}

TEST_F(UpdateFixture, InvalidDescriptionIsRemovedAndReported)
{
    writeList({package(1, 1)});
    // Bytes that do not parse as a description give a fatal file-error report, and the temporary
    // copy is deleted.
    serve(1, "not a description");
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    EXPECT_FALSE(handler.startUpdate(nullptr));
    EXPECT_EQ((Reports{{HMI_UPDATE_PACKAGE_FILE_INVALID, LevelFatalFileError}}), reportList());
    EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));
}

// A description whose entries do not all read whole is refused before anything is
// fetched; the package installed before keeps its description and its files.
TEST_F(UpdateFixture, DescriptionWhoseEntriesDoNotAllReadIsRefused)
{
    const std::vector<MsgPackWriter> entries{descriptionEntry({"a.dta", 1, 20}), descriptionEntry({"b.dta", 1, 21}),
                                             descriptionEntry({"c.dta", 1, 22})};
    const std::string whole = text(packageFile(entries));
    const std::string installed = text(description({{"old.dta", 3, 30}}));
    // Three ways for the entries not to read whole: a header claiming a million entries for three,
    // bytes cut off halfway through the middle entry after the last one is dropped, and a middle
    // map whose header claims 0xFFFFFFFF pairs while only one value follows.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a million claimed", text(claimingPackageFile(entries, 1000000))},
        {"cut in half", whole.substr(0, whole.size() - entries[2].size() - entries[1].size() / 2)},
        {"an entry map claiming more pairs",
         text(packageFile({entries[0], MsgPackWriter().map32(0xFFFFFFFFu).uint(40), entries[2]}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        fetched.clear();
        writeList({package(1, 1)});
        // p2.uipd and old.dta stand for a package installed earlier; the refusal must leave both
        // as they were.
        volume.writeFile("\\package\\p2.uipd", installed);
        volume.writeFile("\\resources\\old.dta", "old");
        serve(1, c.bytes);
        for (uint32_t id : {20u, 21u, 22u}) {
            serve(id, "x");
        }
        UpdateHandler handler;
        ASSERT_TRUE(handler.initialize(1));
        EXPECT_FALSE(handler.startUpdate(nullptr));
        EXPECT_EQ((Reports{{HMI_UPDATE_PACKAGE_FILE_INVALID, LevelFatalFileError}}), reportList());
        EXPECT_EQ((std::vector<uint32_t>{1}), fetched) << "nothing but the description";
        EXPECT_FALSE(volume.hostExists("\\package\\p1.uipd"));
        EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));
        EXPECT_EQ(installed, volume.readFile("\\package\\p2.uipd"));
        EXPECT_EQ("old", volume.readFile("\\resources\\old.dta"));
    }
}

// An entry that reads whole but lacks a value, or is no map, is skipped, with a warning,
// on the download and at every later start; the package's other files are installed and
// a package that booted before still boots.
TEST_F(UpdateFixture, DescriptionEntryThatReadsWholeButIsNotValidIsSkipped)
{
    // Each case replaces the middle entry: a map lacking size, a map lacking id, a 256-character
    // filename, and a plain string in place of a map.
    const struct
    {
        const char* name;
        MsgPackWriter entry;
    } cases[] = {
        {"without its size", entryMap({{"filename", MsgPackWriter().str("b.dta")}, {"id", MsgPackWriter().uint(21)}})},
        {"without its id", entryMap({{"filename", MsgPackWriter().str("b.dta")}, {"size", MsgPackWriter().uint(1)}})},
        {"with a name too long",
         entryMap({{"filename", MsgPackWriter().str(std::string(256, 'b'))},
                   {"size", MsgPackWriter().uint(1)},
                   {"id", MsgPackWriter().uint(21)}})},
        {"that is no map", MsgPackWriter().str("b.dta")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad entry sits at index 1, counted from 0, which is the index the logged warning
        // names.
        const std::string bytes =
            text(packageFile({descriptionEntry({"a.dta", 1, 20}), c.entry, descriptionEntry({"c.dta", 1, 22})}));
        failures.clear();
        fetched.clear();
        log.clear();
        // Emptying "\package" and "\resources" makes every case start with nothing installed.
        std::filesystem::remove_all(volume.hostPath("\\package"));
        std::filesystem::remove_all(volume.hostPath("\\resources"));
        writeList({package(1, 1)});
        serve(1, bytes);
        for (uint32_t id : {20u, 21u, 22u}) {
            serve(id, "x");
        }
        {
            UpdateHandler handler;
            ASSERT_TRUE(handler.initialize(1));
            EXPECT_TRUE(handler.startUpdate(nullptr));
        }
        EXPECT_TRUE(failures.reports().empty());
        // Only ids 20 and 22 are fetched; the skipped entry's id 21 is never asked for.
        EXPECT_EQ((std::vector<uint32_t>{1, 20, 22}), fetched);
        EXPECT_EQ(bytes, volume.readFile("\\package\\p1.uipd"));
        EXPECT_FALSE(volume.hostExists("\\resources\\b.dta"));
        EXPECT_EQ(1u, countLines(log, "Update- Description entry 1 is not valid and is skipped"));

        fetched.clear();
        log.clear();
        // A fresh initialize reads the installed description again, skips the same entry with the
        // same single warning, and finds no update needed.
        UpdateHandler handler;
        EXPECT_TRUE(handler.initialize(1));
        EXPECT_FALSE(handler.isUpdateRequired());
        EXPECT_TRUE(fetched.empty());
        EXPECT_TRUE(failures.reports().empty());
        EXPECT_EQ(1u, countLines(log, "Update- Description entry 1 is not valid and is skipped"));
    }
}

// An installed description that does not read whole is installed again.
TEST_F(UpdateFixture, DamagedInstalledDescriptionIsInstalledAgain)
{
    writeList({package(1, 1)});
    const std::string whole = text(description({{"a.dta", 1, 20}, {"b.dta", 1, 21}}));
    // The installed copy lacks its last 4 bytes, so it does not read whole and the package counts
    // as missing.
    volume.writeFile("\\package\\p1.uipd", whole.substr(0, whole.size() - 4));
    serve(1, whole);
    serve(20, "a");
    serve(21, "b");
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    ASSERT_TRUE(handler.isUpdateRequired());
    EXPECT_TRUE(handler.startUpdate(nullptr));
    EXPECT_EQ(whole, volume.readFile("\\package\\p1.uipd"));
    EXPECT_EQ("b", volume.readFile("\\resources\\b.dta"));
    EXPECT_TRUE(failures.reports().empty());
}

TEST_F(UpdateFixture, ListClaimingMoreEntriesThanItHoldsOffersNoPackage)
{
    // The list header claims 0xFFFFFFFF entries but holds one, so the list yields no package and
    // initialize reports none supported.
    volume.writeFile("\\UiPackageList.uipl", text(claimingPackageFile({listEntry(package(1, 1))}, 0xFFFFFFFFu)));
    UpdateHandler handler;
    EXPECT_FALSE(handler.initialize(1));
    EXPECT_EQ((Reports{{HMI_NO_SUPPORTED_PACKAGE_FOUND, LevelFatalError}}), reportList());
}

// Every resource name of the description becomes a path in "\resources".
TEST_F(UpdateFixture, DescriptionWithANonPlainNameIsNotValid)
{
    const std::string outside = volume.baseDirectory() + "/x";
    // Each non-plain name refuses the whole description before any resource, even ok.dta, is
    // fetched.
    for (const char* name : {"../x", "a/b", "a\\b", "..", "", "."}) {
        SCOPED_TRACE(name);
        failures.clear();
        fetched.clear();
        writeList({package(1, 1)});
        serve(1, text(description({{"ok.dta", 1, 20}, {name, 1, 21}})));
        serve(20, "o");
        serve(21, "x");
        UpdateHandler handler;
        ASSERT_TRUE(handler.initialize(1));
        EXPECT_FALSE(handler.startUpdate(nullptr));
        EXPECT_EQ((Reports{{HMI_UPDATE_PACKAGE_FILE_INVALID, LevelFatalFileError}}), reportList());
        EXPECT_EQ((std::vector<uint32_t>{1}), fetched) << "nothing downloaded";
        EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));
        // The host paths that a name which climbs or splits could reach are checked to stay
        // absent.
        EXPECT_FALSE(std::filesystem::exists(outside));
        EXPECT_FALSE(std::filesystem::exists(volume.baseDirectory() + "/target/a"));
    }
}

// --- space ---------------------------------------------------------------------------

TEST_F(UpdateFixture, FreeSpaceMustExceedTheRequirement)
{
    ListEntry entry = package(1, 1);
    entry.size = 1000;
    writeList({entry});
    serve(1, text(description({{"a.dta", 1, 20}})));
    serve(20, "a");
    // The description needs size + 512000, and the check adds its own 512000.
    freeSpace = 1000 + 512000 + 512000;
    {
        UpdateHandler handler;
        ASSERT_TRUE(handler.initialize(1));
        EXPECT_FALSE(handler.startUpdate(nullptr));
        EXPECT_TRUE(log.contains("Update- Not enough space left to store description file"));
        EXPECT_FALSE(log.contains("Update- Check again after cleanup"));
        EXPECT_EQ((Reports{{HMI_UPDATE_CLEAN_UP_FAILED, LevelFatalFileError}}), reportList());
        EXPECT_TRUE(fetched.empty());
    }
    failures.clear();
    freeSpace += 1;
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    EXPECT_TRUE(handler.startUpdate(nullptr));
    EXPECT_TRUE(failures.reports().empty());
}

TEST_F(UpdateFixture, CleanUpStopsAfterFiftyRounds)
{
    writeList({package(1, 1)});
    // With no free space and no other package, each of the 50 clean-up rounds finds nothing to
    // remove and logs the same requirement, 1025000, before a fatal report.
    freeSpace = 0;
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    EXPECT_FALSE(handler.startUpdate(nullptr));
    EXPECT_EQ(50u, countLines(log, "Update- Oldest package is NULL (no other packages installed to remove"));
    EXPECT_EQ(50u, countLines(log, "Update- Check again after cleanup. FreeSpace: 0  Required: 1025000"));
    EXPECT_EQ((Reports{{HMI_UPDATE_CLEAN_UP_FAILED, LevelFatalFileError}}), reportList());
}

// A size near the 32-bit limit must fail the check rather than wrap past it.
TEST_F(UpdateFixture, HugePackageSizeFailsTheCheck)
{
    ListEntry entry = package(1, 1);
    entry.size = 0xFFFFFFFFu;
    writeList({entry});
    serve(1, text(description({{"a.dta", 1, 20}})));
    freeSpace = 6291456;
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    EXPECT_FALSE(handler.startUpdate(nullptr));
    // 4294967295 plus 512000 is logged as 4295479295, above the 32-bit range, so the requirement
    // exceeds the free space instead of wrapping to a small number.
    EXPECT_TRUE(log.contains("Check for free space for getting package des. file: 4295479295 (filesize + buffer)"));
    EXPECT_EQ((Reports{{HMI_UPDATE_CLEAN_UP_FAILED, LevelFatalFileError}}), reportList());
    EXPECT_TRUE(fetched.empty());
}

TEST_F(UpdateFixture, OldestPackagesAreRemovedUntilThereIsRoom)
{
    writeList({package(1, 1)});
    // Both old.uipd and newer.uipd name shared.dta; stray.dta is named by no package.
    volume.writeFile("\\package\\old.uipd", text(description({{"old.dta", 3, 30}, {"shared.dta", 3, 31}})));
    volume.writeFile("\\package\\newer.uipd", text(description({{"newer.dta", 3, 32}, {"shared.dta", 3, 31}})));
    for (const char* file : {"old.dta", "shared.dta", "newer.dta", "stray.dta"}) {
        volume.writeFile(std::string("\\resources\\") + file, "abc");
    }
    setModifyTime("\\package\\old.uipd", 1);
    setModifyTime("\\package\\newer.uipd", 2);
    serve(1, text(description({{"a.dta", 1, 20}})));
    serve(20, "a");
    // Free space stays 0 until old.uipd is gone, so clean-up removes the oldest description, stamp
    // 1, then finds room.
    freeSpaceFunction = [] { return File::exists("\\package\\old.uipd") ? 0u : 100000000u; };

    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    EXPECT_TRUE(handler.startUpdate(nullptr));
    EXPECT_TRUE(log.contains("Update- Cleanup oldest package: old.uipd"));
    EXPECT_TRUE(log.contains("Update- removePackage(\\package\\old.uipd)"));
    EXPECT_TRUE(log.contains("     Delete: \\resources\\old.dta"));
    EXPECT_TRUE(log.contains("     Delete: \\resources\\stray.dta"));
    EXPECT_FALSE(volume.hostExists("\\package\\old.uipd"));
    EXPECT_TRUE(volume.hostExists("\\resources\\shared.dta")) << "named by another installed package";
    EXPECT_TRUE(volume.hostExists("\\resources\\newer.dta"));
    // After the install, newer drops to stamp 1 and p1 takes 2, the top of the history.
    EXPECT_EQ(1u, modifyTime("\\package\\newer.uipd"));
    EXPECT_EQ(2u, modifyTime("\\package\\p1.uipd"));
}

// The clean-ups of the resource step must not take what the package being installed
// already has: it was counted as present and would be fetched outside the check.
TEST_F(UpdateFixture, ResourceStepCleanUpKeepsTheNewPackagesFiles)
{
    ListEntry entry = package(1, 1);
    // With size 0 the description step needs only the two 512000 buffers, 1024000, which is under
    // the 2000000 free.
    entry.size = 0;
    writeList({entry});
    volume.writeFile("\\package\\old.uipd", text(description({{"shared.dta", 6, 31}, {"onlyOld.dta", 3, 30}})));
    setModifyTime("\\package\\old.uipd", 1);
    volume.writeFile("\\resources\\shared.dta", "shared");
    volume.writeFile("\\resources\\onlyOld.dta", "old");
    // shared.dta is on the volume at its declared 6 bytes, so it counts as present. Only
    // onlyNew.dta, 2000000 bytes, is missing, and it does not fit while old.uipd remains.
    serve(1, text(description({{"shared.dta", 6, 31}, {"onlyNew.dta", 2000000, 40}})));
    serve(31, "SHARED");
    serve(40, std::string(2000000, 'n'));
    // Enough for the description step, not for the missing resources while the old
    // package is there.
    freeSpaceFunction = [] { return File::exists("\\package\\old.uipd") ? 2000000u : 100000000u; };

    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    progress.clear();
    EXPECT_TRUE(handler.startUpdate(recordProgress));
    EXPECT_TRUE(log.contains("Update- Cleanup oldest package: old.uipd"));
    // shared.dta keeps the bytes already on the volume, not the served SHARED, because it is never
    // fetched; onlyOld.dta, named by no remaining package, is removed.
    EXPECT_EQ("shared", volume.readFile("\\resources\\shared.dta"));
    EXPECT_FALSE(volume.hostExists("\\resources\\onlyOld.dta"));
    EXPECT_EQ((std::vector<uint32_t>{1, 40}), fetched);
    // Progress counts the single missing resource.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}}), progress);
}

// --- the temporary description ------------------------------------------------------

TEST_F(UpdateFixture, LeftoverTemporaryDescriptionNeverReplacesAnInstalledOne)
{
    writeList({package(1, 1)});
    const std::string installed = text(description({{"a.dta", 1, 20}}));
    volume.writeFile("\\package\\p1.uipd", installed);
    // A temporary description at the volume root is only deleted by initialize; the installed
    // p1.uipd keeps its bytes.
    volume.writeFile("\\TempTargetDescription.uipd", text(description({{"b.dta", 1, 21}})));
    UpdateHandler handler;
    EXPECT_TRUE(handler.initialize(1));
    EXPECT_FALSE(handler.isUpdateRequired());
    EXPECT_EQ(installed, volume.readFile("\\package\\p1.uipd"));
    EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));
    EXPECT_TRUE(log.contains("Update- Remove leftover temporary description file: \\TempTargetDescription.uipd"));
}

TEST_F(UpdateFixture, FailedCopyIntoThePackageFolderIsAFailure)
{
    writeList({package(1, 1)});
    serve(1, text(description({{"a.dta", 1, 20}})));
    serve(20, "a");
    // A directory with content at p1.uipd's path makes copying the temporary description into
    // place fail.
    volume.makeDirectory("\\package\\p1.uipd\\inner");
    const uint32_t before = modifyTime("\\package\\p1.uipd");
    UpdateHandler handler;
    ASSERT_TRUE(handler.initialize(1));
    ASSERT_TRUE(handler.isUpdateRequired());
    EXPECT_FALSE(handler.startUpdate(nullptr));
    EXPECT_EQ((Reports{{HMI_UPDATE_PACKAGE_FILE_INVALID, LevelFatalFileError}}), reportList());
    // The directory stays as it was, and no history stamp is set on it.
    EXPECT_TRUE(std::filesystem::is_directory(volume.hostPath("\\package\\p1.uipd")));
    EXPECT_TRUE(volume.hostExists("\\package\\p1.uipd\\inner"));
    EXPECT_FALSE(volume.hostExists("\\TempTargetDescription.uipd"));
    EXPECT_EQ(before, modifyTime("\\package\\p1.uipd")) << "no history timestamp";
    EXPECT_FALSE(log.contains("Setting timestamp failed."));
}

} // namespace

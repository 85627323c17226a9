/*
 * Tests the readers of the two package files, UpdatePackageListFile for the list and
 * UpdatePackageFile for a package description. The files are built with PackageFileWriter's
 * MessagePack writer on a temporary volume. A file is checked as a whole when it is opened: if an
 * entry cannot be read, or the file claims more than it holds, it is refused and logged as
 * damaged. A readable entry that lacks a required key, or is no map, only reads as not valid.
 * Entries are then read by index into an entry object that the reader keeps between reads. Version
 * information is logged only in debug mode, and its absence is an error.
 */
#include "LogCapture.h"
#include "PackageFileWriter.h"
#include "TempVolume.h"
#include "UH_UpdatePackageFile.h"
#include "UH_UpdatePackageListFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Hmi::Service::UpdateHandling;
using namespace PackageFileWriter;

namespace {

const char* const listPath = "\\UiPackageList.uipl";

// Only the id and a description derived from it are set, so id 2 gives "p2.uipd"; the other fields
// keep ListEntry's defaults.
ListEntry entryWithId(uint32_t id)
{
    ListEntry entry;
    entry.id = id;
    entry.description = "p" + std::to_string(id) + ".uipd";
    return entry;
}

// name labels the generated test, and entries are written in order. index is the entry read back,
// and entryValid is checked only when fileValid holds.
struct ListCase
{
    const char* name;
    std::vector<ListEntry> entries;
    uint32_t index;
    bool fileValid;
    bool entryValid;
};

class PackageListFileTest : public ::testing::TestWithParam<ListCase>
{
protected:
    TempVolume volume;
};

TEST_P(PackageListFileTest, EntryValidity)
{
    const ListCase& c = GetParam();
    volume.writeFile(listPath, text(packageList(c.entries)));
    UpdatePackageListFile list(listPath);
    EXPECT_EQ(c.fileValid, list.isValid());
    if (c.fileValid) {
        EXPECT_EQ(c.entryValid, list.getEntryAt(c.index).valid);
    }
}

// The first entry stays whole so the file opens; only the second entry, read at index 1, loses the
// given keys.
ListCase omitting(const char* name, std::set<std::string> omit, bool valid)
{
    ListEntry second = entryWithId(2);
    second.omit = std::move(omit);
    return {name, {entryWithId(1), second}, 1, true, valid};
}

ListEntry withTranslations(std::vector<std::pair<std::string, std::string>> translations)
{
    ListEntry entry = entryWithId(2);
    entry.translations = std::move(translations);
    return entry;
}

// A missing required key makes its entry not valid without refusing the file, while the two image
// names are optional and an empty translation list is accepted. A list whose only entry is broken,
// or which has no entries, is refused as a whole, and index 2 of two entries reads as not valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageListFileTest,
    ::testing::Values(omitting("NoBrand", {"brand_id"}, false), omitting("BrandButNoUidl", {"uidl"}, false),
                      omitting("NoStyle", {"style"}, false), omitting("NoCfp", {"cfp"}, false),
                      omitting("NoSize", {"size"}, false), omitting("NoId", {"id"}, false),
                      omitting("NoDescription", {"description"}, false),
                      omitting("NoInterpreterVersion", {"interpreter_version"}, false),
                      omitting("NoTranslationKey", {"translation"}, false),
                      omitting("NoImages", {"bootup_image", "package_download_image"}, true),
                      ListCase{"EmptyTranslations", {entryWithId(1), withTranslations({})}, 1, true, true},
                      ListCase{"InvalidFirstEntry", {omitting("", {"brand_id"}, false).entries[1]}, 0, false, false},
                      ListCase{"NoEntries", {}, 0, false, false},
                      ListCase{"IndexAtEnd", {entryWithId(1), entryWithId(2)}, 2, true, false}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(PackageListFile, ThreeStringTranslationMakesTheEntryInvalid)
{
    TempVolume volume;
    MsgPackWriter translations;
    // The single translation element holds three strings instead of a language and a file name.
    translations.array(1).array(3).str("de").str("de.tr").str("extra");
    ListEntry plain = entryWithId(2);
    plain.omit = {"translation"};
    MsgPackWriter second = listEntry(plain);
    // Rewrite the second entry with the broken translation element appended.
    Pairs pairs{{"interpreter_version", MsgPackWriter().uint(1)},
                {"description", MsgPackWriter().str("p2.uipd")},
                {"size", MsgPackWriter().uint(1)},
                {"id", MsgPackWriter().uint(2)},
                {"uidl", MsgPackWriter().str("u")},
                {"style", MsgPackWriter().str("s")},
                {"cfp", MsgPackWriter().str("c")},
                {"brand_id", MsgPackWriter().sint(1)},
                {"translation", translations}};
    // The second entry is built from the pairs directly, so it carries every required key but with
    // the broken translation.
    volume.writeFile(listPath, text(packageFile({listEntry(entryWithId(1)), entryMap(pairs)})));
    UpdatePackageListFile list(listPath);
    ASSERT_TRUE(list.isValid());
    EXPECT_FALSE(list.getEntryAt(1).valid);
}

TEST(PackageListFile, EntriesAreReadWithTheirFieldsAndKeysInAnyOrder)
{
    TempVolume volume;
    ListEntry first = entryWithId(7);
    first.translations = {{"en", "en.tr"}, {"de", "de.tr"}};
    first.bootImage = "boot.dta";
    first.packageImage = "pkg.dta";
    // A negative brand keeps its sign and is read back as -3 below.
    first.brand = -3;
    first.size = 123456;
    // The same entry with its keys reversed.
    Pairs reversed{{"brand_id", MsgPackWriter().sint(5)},
                   {"translation", MsgPackWriter().array(1).array(2).str("fr").str("fr.tr")},
                   {"cfp", MsgPackWriter().str("c2")},
                   {"style", MsgPackWriter().str("s2")},
                   {"uidl", MsgPackWriter().str("u2")},
                   {"id", MsgPackWriter().uint(8)},
                   {"size", MsgPackWriter().uint(9)},
                   {"description", MsgPackWriter().str("second.uipd")},
                   {"interpreter_version", MsgPackWriter().uint(2)}};
    // The middle entry has the same keys in reverse order, between two entries written the usual
    // way.
    volume.writeFile(listPath, text(packageFile({listEntry(first), entryMap(reversed), listEntry(entryWithId(9))})));
    UpdatePackageListFile list(listPath);
    ASSERT_TRUE(list.isValid());
    EXPECT_EQ(3u, list.getNumOfEntires());

    const PackageListEntry a = list.getEntryAt(0);
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(1u, a.interpreterVersion);
    EXPECT_STREQ("p7.uipd", a.filename);
    EXPECT_EQ(123456u, a.packageSize);
    EXPECT_EQ(7u, a.id);
    EXPECT_EQ("ui.uidl", a.uidlFilename);
    EXPECT_EQ("look.style", a.styleFilename);
    EXPECT_EQ("pump.cfp", a.cfpFilename);
    EXPECT_EQ("boot.dta", a.bootLogoFilename);
    EXPECT_EQ("pkg.dta", a.packageDownloadLogoFilename);
    EXPECT_EQ(-3, a.brandId);
    // Translations keep the order in which they were written.
    EXPECT_EQ((PackageListEntry::TranslationFiles{{"en", "en.tr"}, {"de", "de.tr"}}), a.translationFiles);

    // Missing image names keep what the reader's current entry held (the kept carry-over).
    const PackageListEntry b = list.getEntryAt(1);
    EXPECT_TRUE(b.valid);
    EXPECT_STREQ("second.uipd", b.filename);
    // The brand, written first in the reversed map, is read like any other key.
    EXPECT_EQ(5, b.brandId);
    EXPECT_EQ(2u, b.interpreterVersion);
    EXPECT_EQ("u2", b.uidlFilename);
    EXPECT_EQ((PackageListEntry::TranslationFiles{{"fr", "fr.tr"}}), b.translationFiles);
    EXPECT_EQ("boot.dta", b.bootLogoFilename);
    EXPECT_EQ("pkg.dta", b.packageDownloadLogoFilename);

    // Backwards rewinds, forwards walks on.
    EXPECT_EQ(9u, list.getEntryAt(2).id);
    // Going from index 2 back to 1 and 0, and forward again, returns the right id each time.
    EXPECT_EQ(8u, list.getEntryAt(1).id);
    EXPECT_EQ(7u, list.getEntryAt(0).id);
    EXPECT_EQ(9u, list.getEntryAt(2).id);

    // Past the end: marked not valid, the rest left as it was.
    const PackageListEntry& end = list.getEntryAt(3);
    EXPECT_FALSE(end.valid);
    // The id 9 is left over from the last entry read.
    EXPECT_EQ(9u, end.id);

    list.close();
    EXPECT_FALSE(list.isValid());
    // After close, every read gives a not-valid entry.
    EXPECT_FALSE(list.getEntryAt(0).valid);
}

TEST(PackageListFile, VersionLinesFollowTheDebugFlagAndAMissingVersionIsAnError)
{
    TempVolume volume;
    volume.writeFile(listPath, text(packageList({entryWithId(1)})));
    for (bool debug : {true, false}) {
        LogCapture log;
        UpdatePackageListFile list;
        // The file opens in both modes; only the debug flag decides whether the version lines are
        // logged.
        EXPECT_TRUE(list.setFilepath(listPath, debug));
        EXPECT_EQ(debug, log.contains("PACKAGE FILE INFO"));
        EXPECT_EQ(debug, log.contains("UIPL revision:       uipl-7"));
        EXPECT_EQ(debug, log.contains("Generator revision:  gen-3"));
        EXPECT_EQ(debug, log.contains("Interpreter version: 1"));
    }
    // The same list is written again without its version information.
    volume.writeFile(listPath, text(packageFile({listEntry(entryWithId(1))}, false)));
    for (bool debug : {true, false}) {
        LogCapture log;
        UpdatePackageListFile list;
        // Opening fails in both modes: the error lines are logged either way and the info block
        // never is.
        EXPECT_FALSE(list.setFilepath(listPath, debug));
        EXPECT_TRUE(log.contains("Error on reading UIPL version informations"));
        EXPECT_TRUE(log.contains("Set package file: unable to read version infos"));
        EXPECT_FALSE(log.contains("PACKAGE FILE INFO"));
    }
    LogCapture log;
    // A path with no file fails as soon as it is handed to the MessagePack reader.
    UpdatePackageListFile missing("\\nothing.uipl");
    EXPECT_FALSE(missing.isValid());
    EXPECT_TRUE(log.contains("Set package file: Unable to set file to msgpack reader"));
}

// Every prefix of a list: no read past the end, and valid only when whole, even
// with its first entry whole.
TEST(PackageListFile, TruncatedListIsNeverValid)
{
    TempVolume volume;
    const MsgPackWriter firstEntry = listEntry(entryWithId(1));
    const MsgPackWriter secondEntry = listEntry(entryWithId(2));
    const std::string whole = text(packageFile({firstEntry, secondEntry}));
    // Length 0 is the empty file; each longer prefix is written over the same path.
    for (size_t length = 0; length <= whole.size(); ++length) {
        volume.writeFile(listPath, whole.substr(0, length));
        UpdatePackageListFile list;
        list.setFilepath(listPath, false);
        EXPECT_EQ(length == whole.size(), list.isValid()) << "length " << length;
        // A refused file reports no entries.
        EXPECT_EQ(length == whole.size() ? 2u : 0u, list.getNumOfEntires()) << "length " << length;
    }
}

// Both kinds of file with three good entries, and how each kind is opened.
struct PackageFileKind
{
    // path is where the file is written, and entries holds three good entries. opens reports
    // whether a reader accepts the file.
    const char* path;
    std::vector<MsgPackWriter> entries;
    std::function<bool(const char*)> opens;
    // Whether each entry reads as valid, in a reader opened on the path.
    std::function<std::vector<bool>(const char*)> validEntries;
};

// Reads entries in order up to the count the reader reports, for either reader type.
template <typename Reader> std::vector<bool> validEntriesOf(const char* path)
{
    Reader reader(path);
    std::vector<bool> valid;
    for (uint32_t i = 0; i < reader.getNumOfEntires(); ++i) {
        valid.push_back(reader.getEntryAt(i).valid);
    }
    return valid;
}

std::vector<PackageFileKind> packageFileKinds()
{
    return {
        {listPath,
         {listEntry(entryWithId(1)), listEntry(entryWithId(2)), listEntry(entryWithId(3))},
         [](const char* path) { return UpdatePackageListFile(path).isValid(); },
         validEntriesOf<UpdatePackageListFile>},
        {"\\package\\p.uipd",
         {descriptionEntry({"a.dta", 1, 10}), descriptionEntry({"b.dta", 2, 11}), descriptionEntry({"c.dta", 3, 12})},
         [](const char* path) { return UpdatePackageFile(path).isValid(); },
         validEntriesOf<UpdatePackageFile>},
    };
}

// With three good entries around the damage: a file whose entries cannot all be read
// is refused as a whole, at once, whatever its first entry.
TEST(PackageFiles, FilesWhoseEntriesCannotAllBeReadAreDamaged)
{
    TempVolume volume;
    volume.makeDirectory("\\package");
    struct Case
    {
        const char* name;
        std::function<std::string(const std::vector<MsgPackWriter>&)> make;
    };
    // Each case damages the three good entries in another way. The count may claim 0xFFFFFFFF, a
    // million or just four entries. The file may be cut through the second entry or right after
    // it. Or a middle entry's map may claim 0xFFFFFFFF pairs while only one value follows.
    const Case cases[] = {
        {"four billion claimed", [](const auto& e) { return text(claimingPackageFile(e, 0xFFFFFFFFu)); }},
        {"a million claimed", [](const auto& e) { return text(claimingPackageFile(e, 1000000)); }},
        {"one more claimed", [](const auto& e) { return text(claimingPackageFile(e, 4)); }},
        {"cut in half",
         [](const auto& e) {
             const std::string whole = text(packageFile(e));
             // Drops the whole third entry and half of the second: with entries of 40 bytes, the
             // last 40 + 20 = 60 bytes go.
             return whole.substr(0, whole.size() - e[2].size() - e[1].size() / 2);
         }},
        {"cut between entries",
         [](const auto& e) {
             const std::string whole = text(packageFile(e));
             return whole.substr(0, whole.size() - e[2].size());
         }},
        {"an entry map claiming more pairs",
         [](const auto& e) {
             return text(packageFile({e[0], MsgPackWriter().map32(0xFFFFFFFFu).uint(40), e[2]}));
         }},
    };
    for (const PackageFileKind& kind : packageFileKinds()) {
        volume.writeFile(kind.path, text(packageFile(kind.entries)));
        // The undamaged file must open first, so any refusal below comes from the damage alone.
        ASSERT_TRUE(kind.opens(kind.path)) << kind.path;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.path) + ": " + c.name);
            volume.writeFile(kind.path, c.make(kind.entries));
            LogCapture log;
            // Both log lines must appear for every case and kind.
            EXPECT_FALSE(kind.opens(kind.path));
            EXPECT_TRUE(log.contains("Set package file: Check of package file failed"));
            EXPECT_TRUE(log.contains("Package file damaged: "));
        }
    }
}

// An entry that is no map but skips whole reads as not valid; the file and the
// entries around it stay usable.
TEST(PackageFiles, EntryThatIsNoMapReadsAsNotValid)
{
    TempVolume volume;
    volume.makeDirectory("\\package");
    const struct
    {
        const char* name;
        MsgPackWriter entry;
    } cases[] = {
        {"a number", MsgPackWriter().uint(5)},
        {"a string", MsgPackWriter().str("b.dta")},
        {"an array", MsgPackWriter().array(2).str("b.dta").uint(11)},
    };
    for (const PackageFileKind& kind : packageFileKinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.path) + ": " + c.name);
            // The middle entry is replaced by a value that is no map but can still be skipped as
            // one item.
            volume.writeFile(kind.path, text(packageFile({kind.entries[0], c.entry, kind.entries[2]})));
            LogCapture log;
            EXPECT_TRUE(kind.opens(kind.path));
            // Only the middle entry reads as not valid; its neighbours are read normally.
            EXPECT_EQ((std::vector<bool>{true, false, true}), kind.validEntries(kind.path));
            EXPECT_FALSE(log.contains("Package file damaged: "));
        }
    }
}

// A file that turns out damaged while it is walked ends the walk at the first entry
// that cannot be read, and the reader is no longer valid.
TEST(PackageListFile, EntryThatCannotBeReadEndsTheWalk)
{
    TempVolume volume;
    std::vector<ListEntry> entries;
    // Far more than the host file's read buffer holds, so that the cut is seen.
    for (uint32_t id = 1; id <= 200; ++id) {
        entries.push_back(entryWithId(id));
    }
    const std::string whole = text(packageList(entries));
    volume.writeFile(listPath, whole);
    UpdatePackageListFile list(listPath);
    ASSERT_TRUE(list.isValid());
    ASSERT_EQ(200u, list.getNumOfEntires());
    // The file is halved on the host after the reader has accepted it, so the damage only shows
    // while walking.
    std::filesystem::resize_file(volume.hostPath(listPath), whole.size() / 2);
    uint32_t steps = 0;
    uint32_t read = 0;
    // The count is read anew on every pass, so the loop ends once the reader gives up and reports
    // 0 entries.
    for (uint32_t i = 0; i < list.getNumOfEntires(); ++i) {
        ++steps;
        read += list.getEntryAt(i).valid ? 1 : 0;
    }
    EXPECT_FALSE(list.isValid());
    EXPECT_EQ(0u, list.getNumOfEntires());
    // The walk stops before the 200th entry.
    EXPECT_LT(steps, 200u);
    EXPECT_LE(steps, read + 2) << "at most the entry cut and the one behind it";
}

class PackageDescriptionTest : public ::testing::Test
{
protected:
    const char* path = "\\package\\p.uipd";
    TempVolume volume;
    // The description file lives in the package directory, which must exist before writing.
    void SetUp() override { volume.makeDirectory("\\package"); }
};

TEST_F(PackageDescriptionTest, EntriesNamesAndSizes)
{
    // Each entry gives name, size and id, as the values read below show.
    volume.writeFile(path, text(description({{"a.dta", 10, 100}, {"b.png", 20, 101}, {"c.tr", 30, 102}})));
    UpdatePackageFile file(path);
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(3u, file.getNumOfEntires());
    EXPECT_STREQ("a.dta", file.getEntryAt(0).filename);
    // getNext continues after the entry last read, here index 0.
    const PackageEntry& second = file.getNext();
    EXPECT_TRUE(second.valid);
    EXPECT_STREQ("b.png", second.filename);
    EXPECT_EQ(20u, second.fileSize);
    EXPECT_EQ(101u, second.id);
    EXPECT_EQ(102u, file.getNext().id);
    // After the third entry, getNext reports the end as not valid.
    EXPECT_FALSE(file.getNext().valid);
    EXPECT_TRUE(file.containsFilename("c.tr"));
    // Names must match exactly: a different case or a shorter name is not found.
    EXPECT_FALSE(file.containsFilename("C.tr"));
    EXPECT_FALSE(file.containsFilename("c.t"));
    // The sizes add up: 10 + 20 + 30 = 60.
    EXPECT_EQ(60u, file.getPackageDataSize());
    file.close();
    EXPECT_FALSE(file.containsFilename("c.tr"));
    // After close, no name is found and the data size is 0.
    EXPECT_EQ(0u, file.getPackageDataSize());
}

TEST_F(PackageDescriptionTest, FilenameLimitEmptyDataAndMissingKeys)
{
    // 255 characters is the longest accepted name; 256 is refused.
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'n');
    volume.writeFile(path, text(description({{longest, 1, 1}, {tooLong, 2, 2}})));
    UpdatePackageFile file(path);
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(longest, file.getEntryAt(0).filename);
    const PackageEntry& refused = file.getEntryAt(1);
    EXPECT_FALSE(refused.valid);
    EXPECT_EQ(longest, refused.filename) << "a failed read leaves the field unchanged";

    // A description without entries is refused.
    volume.writeFile(path, text(description({})));
    EXPECT_FALSE(UpdatePackageFile(path).isValid());

    // A file whose only entry has just a name and a size is refused.
    volume.writeFile(
        path,
        text(packageFile({entryMap({{"filename", MsgPackWriter().str("x")}, {"size", MsgPackWriter().uint(1)}})})));
    EXPECT_FALSE(UpdatePackageFile(path).isValid());

    // "Data" that is not an array.
    volume.writeFile(path, text(resourceContainer({"1", "2", "3"}, {{"filename", 1}}, MsgPackWriter().map(0))));
    EXPECT_FALSE(UpdatePackageFile(path).isValid());
}

} // namespace

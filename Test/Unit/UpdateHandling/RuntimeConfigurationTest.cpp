/*
 * Tests the singleton RuntimeConfigurationHandler with entries that go through a written package
 * list file and UpdatePackageListFile, so each entry is exactly what the list reader returns.
 * SetUp lays out \package, \resources and \settings, with the resource files an entry names and a
 * description that lists ui.uidl. TearDown resets the shared singleton with a default entry so one
 * test's configuration does not reach the next. The tests check the derived paths, validity
 * (required files must exist and names must be plain), translation lookups, and image caching into
 * MemoryManager with progress reports.
 */
#include "LogCapture.h"
#include "MemoryManager.h"
#include "PackageFileWriter.h"
#include "TempVolume.h"
#include "UH_RuntimeConfigurationHandler.h"
#include "UH_UpdatePackageListFile.h"

#include <gtest/gtest.h>

using namespace Hmi::Service::UpdateHandling;
using namespace PackageFileWriter;
using Hmi::Core::Memory::MemoryManager;

namespace {

class RuntimeConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* dir : {"\\package", "\\resources", "\\settings"}) {
            volume.makeDirectory(dir);
        }
        for (const char* file : {"ui.uidl", "look.style", "pump.cfp", "en.tr", "de.tr"}) {
            volume.writeFile(std::string("\\resources\\") + file, "x");
        }
        volume.writeFile("\\package\\pkg.uipd", text(description({{"ui.uidl", 1, 1}})));
    }

    void TearDown() override { handler.setConfig(PackageListEntry(), RuntimeConfigurationHandler::ConfigLocalPump); }

    // The entry as the list reader gives it back.
    PackageListEntry read(const ListEntry& listEntry)
    {
        // Each call overwrites the same list file, so only the latest entry is read back.
        volume.writeFile("\\UiPackageList.uipl", text(packageList({listEntry})));
        UpdatePackageListFile list("\\UiPackageList.uipl");
        // EXPECT rather than ASSERT: a list that fails to parse is reported but the test goes on
        // with whatever getEntryAt(0) returns.
        EXPECT_TRUE(list.isValid());
        return list.getEntryAt(0);
    }

    static ListEntry entry()
    {
        ListEntry e;
        e.description = "pkg.uipd";
        e.translations = {{"en", "en.tr"}, {"de", "de.tr"}};
        e.bootImage = "boot.dta";
        e.packageImage = "pkg.dta";
        e.brand = 0x10003;
        return e;
    }

    TempVolume volume;
    RuntimeConfigurationHandler& handler = RuntimeConfigurationHandler::getInstance();
};

TEST_F(RuntimeConfigurationTest, PathsOfAValidEntry)
{
    handler.setConfig(read(entry()), RuntimeConfigurationHandler::ConfigLocalPump);
    EXPECT_EQ("\\resources\\ui.uidl", handler.getUidlFilepath());
    EXPECT_EQ("\\resources\\look.style", handler.getStyleFilepath());
    EXPECT_EQ("\\resources\\pump.cfp", handler.getCfpFilepath());
    EXPECT_EQ("\\package\\pkg.uipd", handler.getUipdFilepath());
    EXPECT_EQ("\\resources\\boot.dta", handler.getBootUpImage());
    EXPECT_EQ("\\resources\\pkg.dta", handler.getPackageDownloadImage());
    // The settings file name depends on the config kind: local gives lsettings.dat, remote gives
    // rsettings.dat.
    EXPECT_EQ("\\settings\\lsettings.dat", handler.getSettingsFilepath());
    // The brand 0x10003 set in entry() is expected to come back as id 3, not as the full value.
    EXPECT_EQ(3u, handler.getBrandId());
    EXPECT_EQ((PackageListEntry::TranslationFiles{{"en", "en.tr"}, {"de", "de.tr"}}),
              handler.getTranslationFilenames());
    EXPECT_TRUE(handler.isValid()) << "images and the settings file need not exist";

    handler.setConfig(read(entry()), RuntimeConfigurationHandler::ConfigRemotePump);
    EXPECT_EQ("\\settings\\rsettings.dat", handler.getSettingsFilepath());
}

TEST_F(RuntimeConfigurationTest, InvalidEntryClearsThePathsButNotTheImages)
{
    handler.setConfig(read(entry()), RuntimeConfigurationHandler::ConfigLocalPump);
    // The invalid copy is read from the same list, so only the valid flag differs from the
    // configuration just set.
    PackageListEntry invalid = read(entry());
    invalid.valid = false;
    handler.setConfig(invalid, RuntimeConfigurationHandler::ConfigLocalPump);
    EXPECT_TRUE(handler.getUidlFilepath().empty());
    EXPECT_TRUE(handler.getUipdFilepath().empty());
    EXPECT_TRUE(handler.getSettingsFilepath().empty());
    EXPECT_TRUE(handler.getTranslationFilenames().empty());
    // The boot image from the earlier valid configuration is kept.
    EXPECT_EQ("\\resources\\boot.dta", handler.getBootUpImage());
    EXPECT_FALSE(handler.isValid());
}

// Each required file missing in turn.
TEST_F(RuntimeConfigurationTest, EveryRequiredFileMustExist)
{
    for (const char* file : {"\\resources\\ui.uidl", "\\resources\\look.style", "\\resources\\pump.cfp",
                             "\\resources\\de.tr", "\\package\\pkg.uipd"}) {
        SCOPED_TRACE(file);
        // The bytes are saved so the file can be put back, leaving exactly one file missing in
        // each round.
        const std::string bytes = volume.readFile(file);
        std::remove(volume.hostPath(file).c_str());
        handler.setConfig(read(entry()), RuntimeConfigurationHandler::ConfigLocalPump);
        EXPECT_FALSE(handler.isValid());
        volume.writeFile(file, bytes);
    }
    // Once every file is back, the entry must be valid again, which shows that each round restored
    // what it removed.
    handler.setConfig(read(entry()), RuntimeConfigurationHandler::ConfigLocalPump);
    EXPECT_TRUE(handler.isValid());
}

// Names from the list become paths: a name that is not plain leaves its path empty.
TEST_F(RuntimeConfigurationTest, NonPlainNamesAreRefused)
{
    for (const char* name : {"../x", "a/b", "a\\b", "..", ".", ""}) {
        SCOPED_TRACE(name);
        for (int field = 0; field < 5; ++field) {
            ListEntry listEntry = entry();
            // An array of pointers lets one index pick the field; the last target is the final
            // translation, de.tr.
            std::string* const targets[] = {&listEntry.uidl, &listEntry.style, &listEntry.cfp, &listEntry.description,
                                            &listEntry.translations.back().second};
            *targets[field] = name;
            handler.setConfig(read(listEntry), RuntimeConfigurationHandler::ConfigLocalPump);
            EXPECT_FALSE(handler.isValid()) << "field " << field;
        }
        ListEntry listEntry = entry();
        listEntry.bootImage = name;
        listEntry.packageImage = name;
        // An empty image name is simply absent: the entry keeps no image then.
        if (std::string(name).empty()) {
            continue;
        }
        // Unlike required names, a refused image name leaves the entry valid, with only that image
        // empty.
        handler.setConfig(read(listEntry), RuntimeConfigurationHandler::ConfigLocalPump);
        EXPECT_TRUE(handler.isValid());
        EXPECT_TRUE(handler.getBootUpImage().empty());
        EXPECT_TRUE(handler.getPackageDownloadImage().empty());
    }
    ListEntry listEntry = entry();
    listEntry.translations = {{"de", "../de.tr"}};
    handler.setConfig(read(listEntry), RuntimeConfigurationHandler::ConfigLocalPump);
    // A refused translation name gives no file for its ISO code.
    EXPECT_EQ("", RuntimeConfigurationHandler::getTranslationFileToISO("de"));
}

TEST_F(RuntimeConfigurationTest, LocaleHooksAnswerFromTheTranslationList)
{
    ListEntry listEntry = entry();
    listEntry.translations = {{"en", "en.tr"}, {"de", "de1.tr"}, {"de", "de2.tr"}};
    handler.setConfig(read(listEntry), RuntimeConfigurationHandler::ConfigLocalPump);
    // With two de entries the first one wins, and the ISO list keeps the duplicates in order.
    EXPECT_EQ("de1.tr", RuntimeConfigurationHandler::getTranslationFileToISO("de"));
    EXPECT_EQ("en.tr", RuntimeConfigurationHandler::getTranslationFileToISO("en"));
    EXPECT_EQ("", RuntimeConfigurationHandler::getTranslationFileToISO("fr"));
    EXPECT_EQ("", RuntimeConfigurationHandler::getTranslationFileToISO(nullptr));
    EXPECT_EQ((std::list<std::string>{"en", "de", "de"}), RuntimeConfigurationHandler::getAvailableTransaltionISOs());
}

// recordProgress is a free function with no captured state, so it collects calls in this
// file-scope vector.
std::vector<std::pair<uint32_t, uint32_t>> progress;
void recordProgress(uint32_t index, uint32_t count)
{
    progress.emplace_back(index, count);
}

TEST_F(RuntimeConfigurationTest, CachesTheImageFormatsByExactExtension)
{
    struct Case
    {
        const char* name;
        bool cached;
    };
    // Only lowercase .png, .jpeg, .dta and .gif are expected to be cached; a second dot, as in
    // icon.small.png, also stops caching, and missing.png has no file.
    const Case cases[] = {{"a.png", true},    {"b.jpeg", true},      {"c.dta", true},  {"d.gif", true},
                          {"e.PNG", false},   {"f.jpg", false},      {"g.bmp", false}, {"icon.small.png", false},
                          {"ui.uidl", false}, {"missing.png", false}};
    std::vector<DescriptionEntry> entries;
    uint32_t id = 1;
    for (const Case& c : cases) {
        // Ids count up from 1, so every description entry has its own id.
        entries.push_back({c.name, 1, id++});
        if (std::string(c.name) != "missing.png") {
            volume.writeFile(std::string("\\resources\\") + c.name, "x");
        }
    }
    volume.writeFile("\\package\\pkg.uipd", text(description(entries)));
    handler.setConfig(read(entry()), RuntimeConfigurationHandler::ConfigLocalPump);
    // Earlier calls must not count toward this run's progress.
    progress.clear();
    LogCapture log;
    handler.cacheImageFiles(recordProgress);
    for (const Case& c : cases) {
        EXPECT_EQ(c.cached, MemoryManager::getInstance()->isLoaded(c.name)) << c.name;
    }
    EXPECT_TRUE(log.contains("Error by caching file: \\resources\\missing.png"));
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    // Progress is expected once per description entry, cached or not, as (index, count) counting
    // from 1: with ten cases, (1,10) to (10,10).
    for (uint32_t i = 1; i <= entries.size(); ++i) {
        expected.emplace_back(i, static_cast<uint32_t>(entries.size()));
    }
    EXPECT_EQ(expected, progress);

    // A new configuration starts with an empty cache.
    handler.setConfig(read(entry()), RuntimeConfigurationHandler::ConfigLocalPump);
    EXPECT_FALSE(MemoryManager::getInstance()->isLoaded("a.png"));

    // Without the description file caching can't start; the call must still accept a null progress
    // callback.
    std::remove(volume.hostPath("\\package\\pkg.uipd").c_str());
    handler.cacheImageFiles(nullptr);
    EXPECT_TRUE(log.contains("Invalid package file path"));
}

TEST_F(RuntimeConfigurationTest, NonPlainDescriptionNameIsNotCached)
{
    volume.writeFile("\\package\\pkg.uipd", text(description({{"../up.png", 1, 1}, {"ok.png", 1, 2}})));
    // The file that "../up.png" would reach exists, so it is the name check, not a missing file,
    // that keeps it out of the cache.
    volume.writeFile("\\up.png", "x");
    volume.writeFile("\\resources\\ok.png", "x");
    handler.setConfig(read(entry()), RuntimeConfigurationHandler::ConfigLocalPump);
    LogCapture log;
    handler.cacheImageFiles(nullptr);
    EXPECT_FALSE(MemoryManager::getInstance()->isLoaded("../up.png"));
    // The refused name does not stop the entries after it from being cached.
    EXPECT_TRUE(MemoryManager::getInstance()->isLoaded("ok.png"));
    EXPECT_TRUE(log.contains("Refused file name from package file: ../up.png"));
}

} // namespace

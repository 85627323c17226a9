/*
 * Tests the Locale singleton: country and unit-set choice with their fallbacks, a country's
 * language lists, the writing of floats, integers, containers and screen ids, unit conversion of
 * displayed values, and language switching that opens translation files and loads their fonts.
 * LocaleTest resets the singleton's country, unit set and both hooks around each test, and
 * FailureRecorder and LogCapture collect the reports and log lines that some checks count.
 * LocaleLanguageTest builds a temporary volume from the demo package's files and removes or
 * rewrites single files to force each failure path.
 */
#include "LO_Locale.h"

#include "FailureRecorder.h"
#include "FontManager.h"
#include "KitFixture.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "MemoryManager.h"
#include "PackageFileWriter.h"
#include "SifFontWriter.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UH_RuntimeConfigurationHandler.h"
#include "UH_UpdatePackageListFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <list>
#include <string>

using Hmi::Core::Container::DataContainer;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Memory::MemoryManager;
using namespace Hmi::Core::Localization;
using Hmi::Service::UpdateHandling::RuntimeConfigurationHandler;
using Hmi::Service::UpdateHandling::UpdatePackageListFile;

namespace {

// The runtime configuration of a package whose list entry names these translation
// files, as the boot sets it. It empties the resource cache, so it comes before fonts
// are loaded.
void configurePackage(const TempVolume& volume, const std::vector<std::pair<std::string, std::string>>& translations)
{
    // An ASSERT here returns only from this helper, and the calling test goes on, already failed.
    PackageFileWriter::ListEntry entry;
    entry.translations = translations;
    volume.writeFile("\\UiPackageList.uipl", PackageFileWriter::text(PackageFileWriter::packageList({entry})));
    UpdatePackageListFile list("\\UiPackageList.uipl");
    ASSERT_TRUE(list.isValid());
    RuntimeConfigurationHandler::getInstance().setConfig(list.getEntryAt(0),
                                                         RuntimeConfigurationHandler::ConfigLocalPump);
}

class LocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The singleton keeps its settings across tests, so each test starts from UnitSI1,
        // INTERNATIONAL and no hooks. TearDown repeats this for the tests that follow.
        locale.setUnitSet(UnitSI1);
        locale.setCountry(INTERNATIONAL);
        locale.setGetTrFilenameToIsoHook(nullptr);
        locale.setGetAllAvailableTranslationISOsHook(nullptr);
    }

    void TearDown() override { SetUp(); }

    // The fourth field is the padding width that the hexadecimal styles use, and here it is 0.
    static FormatConfig_struct decimals(uint8_t integerPrecision, uint8_t floatPrecision)
    {
        return {Decimal, integerPrecision, floatPrecision, 0};
    }

    Locale& locale = Locale::getInstance();
    FailureRecorder failures;
};

TEST_F(LocaleTest, CountryAndUnitSetFallBackToTheirDefaults)
{
    EXPECT_TRUE(locale.setCountry(Belgium));
    EXPECT_EQ(Belgium, locale.getCountry());
    // A refused country does not keep the previous one: Belgium is replaced by INTERNATIONAL.
    EXPECT_FALSE(locale.setCountry(CountryUndefined));
    EXPECT_EQ(INTERNATIONAL, locale.getCountry());

    EXPECT_TRUE(locale.setUnitSet(UnitUS));
    // The decimal point follows the unit set: '.' for UnitUS and ',' for the SI sets.
    EXPECT_EQ('.', locale.getDecimalPoint());
    EXPECT_TRUE(locale.setUnitSet(UnitSI3));
    EXPECT_EQ(',', locale.getDecimalPoint());
    // BaseUnitSet is refused, and the unit set falls back to UnitSI1 without a failure report.
    EXPECT_FALSE(locale.setUnitSet(BaseUnitSet));
    EXPECT_EQ(UnitSI1, locale.getUnitSet());
    EXPECT_EQ(0u, failures.count());
}

TEST_F(LocaleTest, LanguagesOfTheCountryFollowTheCountrysOrder)
{
    // Without a hook all 39 languages count as translated, so Belgium lists all three of its
    // languages.
    EXPECT_EQ(39u, locale.getAvailableTranslationISOs().size());
    locale.setCountry(Belgium);
    EXPECT_EQ((std::list<std::string>{"nl", "fr", "de"}), locale.getAvailableLanguageISOsForCurrentCountry());

    TempVolume volume;
    configurePackage(volume, {{"fr", "fr.tr"}, {"en", "en.tr"}, {"nl", "nl.tr"}});
    locale.setGetAllAvailableTranslationISOsHook(&RuntimeConfigurationHandler::getAvailableTransaltionISOs);
    // With the package hook only the package's ISOs are listed, in package order. The country list
    // keeps the country's order, nl before fr, and drops de, which the package lacks. Germany gets
    // an empty list.
    EXPECT_EQ((std::list<std::string>{"fr", "en", "nl"}), locale.getAvailableTranslationISOs());
    EXPECT_EQ((std::list<std::string>{"nl", "fr"}), locale.getAvailableLanguageISOsForCurrentCountry());
    locale.setCountry(Germany);
    EXPECT_TRUE(locale.getAvailableLanguageISOsForCurrentCountry().empty());
}

struct FloatCase
{
    float value;
    uint8_t integerPrecision;
    uint8_t floatPrecision;
    UnitSetIdent_enum unitSet;
    const char* text;
};

// Lets gtest print a failing case as its value, float precision and expected text.
std::ostream& operator<<(std::ostream& os, const FloatCase& c)
{
    return os << c.value << " p" << int{c.floatPrecision} << " -> " << c.text;
}

class LocaleFloatTest : public LocaleTest, public ::testing::WithParamInterface<FloatCase>
{
};

TEST_P(LocaleFloatTest, WritesRoundedDigitsWithTheUnitSetsPoint)
{
    const FloatCase& c = GetParam();
    locale.setUnitSet(c.unitSet);
    // 1.005f with two decimals rounds up to 1,01, and 9.9996f with three carries into the integer
    // part as 10,000. Integer precision 3 pads 7 to 007, and integer precision 0 writes no digit
    // before the point, so 0.0 gives ,0. A negative value that rounds to zero keeps its sign,
    // -0,0.
    EXPECT_EQ(c.text, locale.toString(c.value, decimals(c.integerPrecision, c.floatPrecision)));
}

const float maxFloat = std::numeric_limits<float>::max();
const float infinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleFloatTest,
    ::testing::Values(FloatCase{1.005f, 1, 2, UnitSI1, "1,01"}, FloatCase{2.999f, 1, 1, UnitSI1, "3,0"},
                      FloatCase{-0.04f, 1, 1, UnitSI1, "-0,0"}, FloatCase{7.0f, 3, 0, UnitSI1, "007"},
                      FloatCase{0.95f, 1, 0, UnitSI2, "1"}, FloatCase{0.4f, 1, 0, UnitSI1, "0"},
                      FloatCase{9.9996f, 1, 3, UnitSI1, "10,000"}, FloatCase{-12.345f, 1, 2, UnitUS, "-12.35"},
                      FloatCase{0.0f, 0, 1, UnitSI1, ",0"}, FloatCase{1.25f, 1, 6, UnitUS, "1.250000"},
                      // Beyond the digit buffer the precision is clamped to six.
                      FloatCase{1.25f, 1, 200, UnitUS, "1.250000"},
                      // Beyond 32 bits the integer part is written in full.
                      FloatCase{5.0e9f, 1, 1, UnitUS, "5000000000.0"},
                      FloatCase{-maxFloat, 1, 0, UnitUS, "-340282346638528859811704183484516925440"},
                      FloatCase{std::nanf(""), 1, 2, UnitUS, "nan"}, FloatCase{infinity, 1, 2, UnitUS, "inf"},
                      FloatCase{-infinity, 1, 2, UnitUS, "-inf"}));

TEST_F(LocaleTest, IntegersInDecimalAndHexadecimal)
{
    struct Case
    {
        FormatConfig_struct format;
        unsigned int value;
        const char* text;
    };
    // The fields are style, integer precision, float precision and width. Width pads only the
    // hexadecimal styles, so Decimal with width 4 still gives 007, and width 0 adds no padding.
    const Case unsignedCases[] = {
        {{HexLeadingZeros, 1, 2, 4}, 255, "00FF"},
        {{HexLeadingBlanks, 1, 2, 4}, 255, "  FF"},
        {{HexLeadingZeros, 1, 2, 0}, 0xDEADBEEF, "DEADBEEF"},
        {{Decimal, 3, 2, 4}, 7, "007"},
        {{Decimal, 1, 2, 0}, 4294967295u, "4294967295"},
        {{Decimal, 0, 2, 0}, 0, ""},
        // Output is cut at 38 characters.
        {{HexLeadingBlanks, 1, 2, 200}, 1, "                                      "},
    };
    for (const Case& c : unsignedCases) {
        EXPECT_EQ(c.text, locale.toString(c.value, c.format)) << c.value;
    }
    // The minus sign does not count toward the integer precision: -5 with precision 3 gives -005,
    // and INT_MIN is written in full.
    EXPECT_EQ("-005", locale.toString(-5, decimals(3, 0)));
    EXPECT_EQ("-2147483648", locale.toString(std::numeric_limits<int>::min(), decimals(1, 0)));
    EXPECT_EQ("FF", locale.getUIntHexString(255));
}

TEST_F(LocaleTest, ContainersAreWrittenByTheirType)
{
    DataContainer flag(DataContainer::Bool);
    flag = true;
    DataContainer text(DataContainer::String);
    text.setNativeString("abc");
    const FormatConfig_struct format = decimals(2, 1);

    // The container's type picks the path. Float 2.5 with integer precision 2 gives 02,5, and the
    // Int16 bits 0xFFFF read as -1 and give -01. An unsigned byte of 200 is wider than the
    // precision and is written in full, and a Bool gives true.
    EXPECT_EQ("02,5", locale.toString(DataContainer(2.5f), format));
    EXPECT_EQ("-01", locale.toString(DataContainer(DataContainer::Int16, 0xFFFFu), format));
    EXPECT_EQ("200", locale.toString(DataContainer(DataContainer::UInt8, 200), format));
    EXPECT_EQ("true", locale.toString(flag, format));

    LogCapture log;
    // A string and an empty container each give an empty text and each log one line.
    EXPECT_EQ("", locale.toString(text, format));
    EXPECT_EQ("", locale.toString(DataContainer(), format));
    EXPECT_EQ(2u, log.lines().size());
}

TEST_F(LocaleTest, ScreenIdsAreGroupedInPairsWithoutLeadingZeros)
{
    const std::pair<unsigned int, const char*> cases[] = {
        {0, "0.0.0.0"},
        {10203, "0.1.2.3"},
        {12345, "0.1.23.45"},
        {10000000, "10.0.0.0"},
        {99999999, "99.99.99.99"},
        {123456789, "1.23.45.67.89"},
        {4294967295u, "42.94.96.72.95"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, locale.getScreenIdString(c.first)) << c.first;
    }
}

TEST_F(LocaleTest, UnitSetSwitchConvertsTheDisplayedValue)
{
    struct Case
    {
        UnitSetIdent_enum unitSet;
        const char* head;
        const char* headUnit;
        const char* flow;
        const char* flowUnit;
    };
    const Case cases[] = {
        {UnitSI1, "10,00", "m", "36,00", "m\xB3/h"},
        {UnitSI2, "98,07", "kPa", "36,00", "m\xB3/h"},
        {UnitSI3, "98,07", "kPa", "10,00", "L/s"},
        {UnitUS, "32.81", "ft", "158.50", "USGPM"},
    };
    // Both values are given in base units, so UnitSI1 shows them unchanged. UnitSI2 turns head
    // into kPa, UnitSI3 also turns flow into L/s, and UnitUS turns both into US units with a
    // point.
    const DataContainer head(10.0f);
    const DataContainer flow(36.0f);
    for (const Case& c : cases) {
        locale.setUnitSet(c.unitSet);
        EXPECT_EQ(c.head, locale.getLocalizedValueString(head, 2, Meter, PressureHead));
        EXPECT_EQ(c.headUnit, locale.getLocalizedUnitString(PressureHead));
        EXPECT_EQ(c.flow, locale.getLocalizedValueString(flow, 2, CubicMeterPerHour, VolumeFlow));
        EXPECT_EQ(c.flowUnit, locale.getLocalizedUnitString(VolumeFlow));
    }
    // A value delivered in a smaller unit reaches the base unit first.
    locale.setUnitSet(UnitSI1);
    // 5400000 ms are 5400 s, which DurationH shows as 1.5 hours, written 1,5 under UnitSI1.
    EXPECT_EQ("1,5", locale.getLocalizedValueString(DataContainer(5400000.0f), 1, Millisecond, DurationH));
    EXPECT_EQ("12",
              locale.getLocalizedValueString(DataContainer(12), locale.getDefaultFormatConfig(), NoUnit, Neutral));
    EXPECT_EQ("", locale.getLocalizedUnitString(UndefinedUnitClass));
    EXPECT_EQ(0u, failures.count());
}

TEST_F(LocaleTest, UnconvertibleOrNonNumericValuesShowNothing)
{
    DataContainer text(DataContainer::String);
    text.setNativeString("7");
    // Empty, string and Nil containers give an empty text without a failure report, even when the
    // string holds a number.
    EXPECT_EQ("", locale.getLocalizedValueString(DataContainer(), 2, Meter, PressureHead));
    EXPECT_EQ("", locale.getLocalizedValueString(text, 2, Meter, PressureHead));
    EXPECT_EQ("", locale.getLocalizedValueString(DataContainer(DataContainer::Nil), 2, NoUnit, Neutral));
    EXPECT_EQ(0u, failures.count());

    const std::pair<UnitIdent_enum, UnitClass_enum> unconvertible[] = {
        {DegreesFahrenheit, TemperatureAbsolute}, // toward the base unit
        {Volt, PressureHead},
        {Meter, UndefinedUnitClass},
    };
    // Each pair is a unit and a class with no conversion between them. Clearing first makes the
    // count belong to this call alone.
    for (const auto& c : unconvertible) {
        failures.clear();
        EXPECT_EQ("", locale.getLocalizedValueString(DataContainer(1.0f), 2, c.first, c.second));
        ASSERT_EQ(1u, failures.count());
        EXPECT_EQ(HMI_PARAM_INVALID_UNIT_CONVERSION, failures.reports()[0].id);
        EXPECT_EQ(LevelError, failures.reports()[0].level);
    }
}

// The demo package's "de" and "en" translation files and the fonts they name, on a
// fresh volume; each test removes what it needs missing.
class LocaleLanguageTest : public KitTest
{
protected:
    // These are the fonts named by the demo's translation files. Font 3 has no italic file, which
    // demoFontsLoaded checks.
    static constexpr const char* FONT_FILES[] = {"f1n.sif", "f1b.sif", "f1i.sif", "f2n.sif", "f2b.sif", "f2i.sif",
                                                 "f3n.sif", "f3b.sif", "f4n.sif", "f4b.sif", "f5n.sif", "f5b.sif"};

    void SetUp() override
    {
        KitTest::SetUp();
        // Fonts and the memory manager are emptied at both ends, so no font from an earlier test
        // stays loaded.
        fonts.unloadAllFonts();
        MemoryManager::getInstance()->clear();
        volume.makeDirectory("\\resources");
        for (const char* name : {"de.tr", "en.tr"}) {
            install(name);
        }
        for (const char* name : FONT_FILES) {
            install(name);
        }
        Translator::getInstance().setSearchPath("\\resources");
        locale.setGetTrFilenameToIsoHook(nullptr);
    }

    void TearDown() override
    {
        locale.setGetTrFilenameToIsoHook(nullptr);
        fonts.unloadAllFonts();
        MemoryManager::getInstance()->clear();
        KitTest::TearDown();
    }

    void install(const std::string& name)
    {
        const char* dir = std::getenv("SIMBRA_DEMO_DIR");
        const std::string files = std::string(dir != nullptr ? dir : "../demo") + "/full/simbra_update_source/Files/";
        // Files are copied from the demo package on the host, found the same way as in the
        // DateTime demo test.
        volume.writeFile("\\resources\\" + name, readHostFile(files + name));
    }

    // Deletes the host file behind the volume path, so the next open fails as if the file had
    // never been installed.
    void remove(const std::string& name) { std::remove(volume.hostPath("\\resources\\" + name).c_str()); }

    // A translation file that names the given font files, as font number 1 onwards.
    void writeTranslation(const std::string& name, const std::vector<std::string>& fontFiles)
    {
        TranslationFileLayout fileSpec;
        fileSpec.name = name;
        fileSpec.fonts = MsgPackWriter().array(static_cast<uint32_t>(fontFiles.size()));
        uint64_t number = 1;
        for (const std::string& file : fontFiles) {
            // Each font entry is a three-element array of file name, font number and an empty
            // string, with numbers counting from 1.
            fileSpec.fonts.array(3).str(file).uint(number++).str("");
        }
        volume.writeFile("\\resources\\" + name, buildTranslationFile(fileSpec).bytes);
    }

    std::string openLanguageName()
    {
        char name[32] = "";
        Translator::getInstance().getShowNameToLanguageFile(name, sizeof(name));
        return name;
    }

    bool demoFontsLoaded()
    {
        // Fonts 1 to 5 need normal and bold styles and fonts 1 and 2 need italic, while font 3
        // must have no italic, matching the installed file list.
        for (int8_t number = 1; number <= 5; ++number) {
            if (fonts.getFontInfo(number, FontManager::FS_Normal) == nullptr ||
                fonts.getFontInfo(number, FontManager::FS_Bold) == nullptr) {
                return false;
            }
        }
        return fonts.getFontInfo(1, FontManager::FS_Italic) != nullptr &&
            fonts.getFontInfo(2, FontManager::FS_Italic) != nullptr &&
            fonts.getFontInfo(3, FontManager::FS_Italic) == nullptr;
    }

    // No language font is loaded, and the kit still draws with a font of its own.
    void expectNoLanguageFonts()
    {
        EXPECT_EQ(nullptr, fonts.getFontInfo(1, FontManager::FS_Normal));
        EXPECT_EQ(nullptr, fonts.getFontInfo(1, FontManager::FS_Bold));
        EXPECT_NE(nullptr, fonts.getCurrentFontInfo());
    }

    void expectSingleReport(FailureIdConstants id, Level_enum level)
    {
        // Exactly one report is required, so an extra report from a fallback attempt also fails
        // the check.
        const auto reports = failures.reports();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(id, reports[0].id);
        EXPECT_EQ(level, reports[0].level);
    }

    TempVolume volume;
    Locale& locale = Locale::getInstance();
    FontManager& fonts = FontManager::getInstance();
    FailureRecorder failures;
};

TEST_F(LocaleLanguageTest, GermanOpensItsFileAndLoadsItsFonts)
{
    ASSERT_TRUE(locale.setLanguage(German));
    EXPECT_EQ(German, locale.getLanguage());
    EXPECT_EQ("Deutsch", openLanguageName());
    EXPECT_TRUE(demoFontsLoaded());
    // Font 2 bold is one of the loaded language fonts, so setFont can select it.
    EXPECT_TRUE(fonts.setFont(2, FontManager::FS_Bold));

    ASSERT_TRUE(locale.setLanguage(English));
    EXPECT_EQ("English", openLanguageName());
    EXPECT_TRUE(demoFontsLoaded()) << "the fonts of the previous language are replaced, not added";
    EXPECT_EQ(0u, failures.count());
}

TEST_F(LocaleLanguageTest, MissingTranslationFallsBackToEnglish)
{
    remove("de.tr");
    // A missing translation file is no failure: German falls back to English, reports nothing and
    // returns true.
    ASSERT_TRUE(locale.setLanguage(German));
    EXPECT_EQ(English, locale.getLanguage());
    EXPECT_EQ("English", openLanguageName());
    EXPECT_TRUE(demoFontsLoaded());

    // LanguageUndefined takes the same path to English.
    ASSERT_TRUE(locale.setLanguage(LanguageUndefined));
    EXPECT_EQ(English, locale.getLanguage());
    EXPECT_EQ(0u, failures.count());
}

TEST_F(LocaleLanguageTest, FileNamesComeFromTheHookWhenOneIsInstalled)
{
    // The package names only en and de, so the hook gives no file for French.
    configurePackage(volume, {{"en", "en.tr"}, {"de", "de.tr"}});
    locale.setGetTrFilenameToIsoHook(&RuntimeConfigurationHandler::getTranslationFileToISO);
    ASSERT_TRUE(locale.setLanguage(German));
    EXPECT_EQ("Deutsch", openLanguageName());

    // No file for French in the package: English takes its place.
    ASSERT_TRUE(locale.setLanguage(French));
    EXPECT_EQ(English, locale.getLanguage());
    EXPECT_EQ("English", openLanguageName());

    // The runtime configuration refuses such a name itself; a hook that hands it out
    // anyway must still not reach outside the search path.
    locale.setGetTrFilenameToIsoHook([](const char*) { return std::string("../de.tr"); });
    // The ../ name is refused. setLanguage fails, the language becomes LanguageUndefined rather
    // than English, and one fatal report is filed.
    EXPECT_FALSE(locale.setLanguage(German));
    EXPECT_EQ(LanguageUndefined, locale.getLanguage());
    expectSingleReport(HMI_STARTUP_UNABLE_TO_SET_TR_FILE, LevelFatalError);
}

TEST_F(LocaleLanguageTest, MissingFontFailsWithoutTryingEnglish)
{
    ASSERT_TRUE(locale.setLanguage(English));
    // The current English font is kept so the test can check later that it is no longer in use
    // once German fails.
    ASSERT_TRUE(fonts.setFont(1, FontManager::FS_Normal));
    const GUI_FONT* languageFont = fonts.getCurrentFontInfo();
    // The German translation names f3b.sif, so the German file opens but not all of its fonts can
    // load.
    remove("f3b.sif");
    LogCapture log;

    // A font failure does not fall back to English: the call fails, the German file stays open,
    // and the language fonts are unloaded.
    EXPECT_FALSE(locale.setLanguage(German));
    EXPECT_EQ(LanguageUndefined, locale.getLanguage());
    EXPECT_EQ("Deutsch", openLanguageName()) << "English was not tried";
    expectNoLanguageFonts();
    EXPECT_NE(languageFont, fonts.getCurrentFontInfo()) << "the unloaded font is no longer drawn with";
    expectSingleReport(HMI_FONT_FILE_LOADING_ERROR, LevelFatalFileError);
    EXPECT_TRUE(log.contains("Error by setting language file in case of an file system error (Font file is invalid)"));
}

TEST_F(LocaleLanguageTest, FailedFallbackReportsWhatFailed)
{
    struct Case
    {
        std::vector<std::string> englishFonts; // empty: no English file at all
        FailureIdConstants failure;
        Level_enum level;
        const char* logLine;
    };
    const Case cases[] = {
        {{"f1n.sif", "missing.sif"},
         HMI_FONT_FILE_LOADING_ERROR,
         LevelFatalFileError,
         "Error by setting fallback language file in case of an file system error (Font file is invalid)"},
        {{"f1n.sif", "..\\f1b.sif"},
         HMI_FONT_FILE_LOADING_ERROR,
         LevelFatalFileError,
         "Error by setting fallback language file in case of an file system error (Font file is invalid)"},
        {{},
         HMI_STARTUP_UNABLE_TO_SET_TR_FILE,
         LevelFatalError,
         "Error by setting default language file; class Translator error code: "},
    };
    // With de.tr gone, German goes to the English fallback, and each case breaks that fallback in
    // one way.
    remove("de.tr");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        // The cases run in order on the same volume. The first two rewrite en.tr to name a missing
        // font or a path with a parent directory, and the last deletes en.tr.
        if (c.englishFonts.empty()) {
            remove("en.tr");
        } else {
            writeTranslation("en.tr", c.englishFonts);
        }
        // The recorder and log are reset for each case, so that case's single report and log line
        // are checked on their own.
        failures.clear();
        LogCapture log;

        EXPECT_FALSE(locale.setLanguage(German));
        EXPECT_EQ(LanguageUndefined, locale.getLanguage());
        expectNoLanguageFonts();
        expectSingleReport(c.failure, c.level);
        EXPECT_TRUE(log.contains(c.logLine));
    }
}

} // namespace

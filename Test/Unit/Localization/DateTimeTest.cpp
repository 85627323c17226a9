/*
 * Tests how DateTime turns a count of seconds into text. It is written either as a point in time
 * with the built-in template, or as a duration whose wording and placeholders come from UIDL
 * default strings translated through a .tr file. The fixture writes both files to a temporary
 * volume and opens them in the Translator and UidlReader singletons before each check. The last
 * test loads the demo package's German files from the host instead.
 */
#include "LO_DateTime.h"

#include "LO_Locale.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "RH_UidlReader.h"
#include "SifFontWriter.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace Hmi::Core::Localization;

namespace {

TEST(DateTime, PointsInTimeUseTheDefaultTemplate)
{
    // Seconds since the epoch, written as day, month, two-digit year and then the time, with no
    // offset. Adding 86400 s moves one day on.
    const std::pair<unsigned int, const char*> cases[] = {
        {0, "01.01.70 00:00:00"},          {86400, "02.01.70 00:00:00"},
        {951782400, "29.02.00 00:00:00"}, // the leap day of 2000
        {951868800, "01.03.00 00:00:00"},  {978307199, "31.12.00 23:59:59"},
        {1700000000, "14.11.23 22:13:20"}, {4294967295u, "07.02.06 06:28:15"}, // 2106, cut to two digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, DateTime(c.first, false).toString(Valid)) << c.first;
    }
}

// The duration wordings and the words for invalid and unused time stamps come from a
// UIDL "default_strings" table, translated through a translation file of its own.
class DateTimeTexts : public ::testing::Test
{
protected:
    using Texts = std::map<UIDL::UIDLKey_enum, std::string>;

    static Texts wordings()
    {
        // Each wording starts with its own letter, so the result shows which one was chosen: A for
        // under a minute, with %s, then minutes, hours and days.
        return {{UIDL::KeyTimeUpTo1Min, "A%s"},     {UIDL::KeyTime1To10Min, "B%m"}, {UIDL::KeyTime10To60Min, "C%m"},
                {UIDL::KeyTime1To24H, "D%h"},       {UIDL::KeyTime1To2Days, "E%d"}, {UIDL::KeyTimeMoreThan2Days, "F%d"},
                {UIDL::KeyTimeFault, " (invalid)"}, {UIDL::KeyTimeUnused, "unused"}};
    }

    void SetUp() override
    {
        volume.makeDirectory("\\resources");
        Translator::getInstance().setSearchPath("\\resources");
    }

    void useTexts(const Texts& texts)
    {
        TranslationFileLayout translation;
        UidlEntry strings = table("default_strings");
        // Ids start at 1 and follow the map's key order. tableEntries ends one past the last used
        // id, so it is 9 for the eight wordings.
        uint32_t id = 1;
        for (const auto& text : texts) {
            translation.texts[id] = text.second;
            strings.u(text.first, id);
            ++id;
        }
        translation.tableEntries = id;
        volume.writeFile("\\resources\\texts.tr", buildTranslationFile(translation).bytes);
        volume.writeFile("\\resources\\ui.uidl",
                         uidlFile({screen(1, "screen_home").build(), parameter(7).build(), strings.build()}).text());
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("texts.tr"));
        ASSERT_TRUE(UidlReader::getInstance().setUidlFile("\\resources\\ui.uidl"));
    }

    void useTemplate(const std::string& text)
    {
        Texts texts = wordings();
        // Only the 1-to-2-days wording is replaced, because the 90061 s duration used with
        // templates falls in that range.
        texts[UIDL::KeyTime1To2Days] = text;
        useTexts(texts);
    }

    TempVolume volume;
};

TEST_F(DateTimeTexts, DurationLengthPicksTheWording)
{
    useTexts(wordings());
    // Under 60 s uses A with seconds; under 600 s uses B and under 3600 s uses C, both with
    // minutes; under 86400 s uses D with hours; under 172800 s uses E, and from there F, both with
    // whole days rounded down. So 172799 s is still E1, and 4294967295 s gives 49710 days.
    const std::pair<unsigned int, const char*> cases[] = {
        {0, "A0"},    {59, "A59"},    {60, "B1"},    {599, "B9"},    {600, "C10"},   {3599, "C59"},
        {3600, "D1"}, {86399, "D23"}, {86400, "E1"}, {172799, "E1"}, {172800, "F2"}, {4294967295u, "F49710"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, DateTime(c.first, true).toString(Valid)) << c.first;
    }
}

TEST_F(DateTimeTexts, TemplatesFillPlaceholdersAndCopyTheRest)
{
    // 90061 seconds: 1 day, 1 hour, 1 minute, 1 second; no years or months in a duration.
    const std::pair<const char*, const char*> cases[] = {
        {"%d d %h h", "1 d 1 h"},
        {"%dd", "01"},
        {"%hh:%mm:%ss", "01:01:01"},
        {"up %s", "up 1"},    // a one-letter placeholder at the very end
        {"%d%h", "11"},       // a placeholder right after another
        {"%%%d", "1"},        // repeated percent signs are dropped
        {"\\%d", "%d"},       // an escaped percent sign
        {"a\\\\%d", "a\\%d"}, // a backslash keeps escaping after a backslash
        {"%d\\h", "1h"},
        {"%x%", "x"},             // no placeholder; a trailing percent sign writes nothing
        {"%yyyy/%MM", "00yy/00"}, // placeholders have at most two letters
        {"%dhm", "1hm"},
        {"", ""},
    };
    // Each template needs its own files, so useTemplate rewrites and reopens both for every case.
    // In "%yyyy/%MM", %yy writes the zero years padded to 00, and the remaining yy is copied as
    // text.
    for (const auto& c : cases) {
        useTemplate(c.first);
        EXPECT_EQ(c.second, DateTime(90061, true).toString(Valid)) << c.first;
    }
}

TEST_F(DateTimeTexts, InvalidAppendsTheFaultWordAndUnusedShowsItsWord)
{
    useTexts(wordings());
    // The fault word is appended to the date of a point in time, or to the filled wording of a
    // duration, here E1 for 90061 s.
    EXPECT_EQ("01.01.70 00:00:00 (invalid)", DateTime(0, false).toString(Invalid));
    EXPECT_EQ("E1 (invalid)", DateTime(90061, true).toString(Invalid));
    EXPECT_EQ("unused", DateTime(90061, true).toString(Unused));
    // State 9 is none of the named states, and it gives the same text as Unused.
    EXPECT_EQ("unused", DateTime(0, false).toString(static_cast<TimeStampState_enum>(9)));
}

TEST_F(DateTimeTexts, MissingTextsShortenTheResultAndWarn)
{
    Texts texts = wordings();
    texts.erase(UIDL::KeyTimeFault);
    texts.erase(UIDL::KeyTimeUnused);
    texts.erase(UIDL::KeyTime1To2Days);
    useTexts(texts);
    LogCapture log;

    // With its wording erased, the 1-to-2-days duration comes out empty; for Valid nothing is
    // logged.
    EXPECT_EQ("", DateTime(90061, true).toString(Valid));
    EXPECT_TRUE(log.lines().empty());

    // Without the fault word, an invalid point in time keeps only its date, and each invalid or
    // unused call logs a warning. log.clear limits the next contains check to that call.
    EXPECT_EQ("01.01.70 00:00:00", DateTime(0, false).toString(Invalid));
    EXPECT_TRUE(log.contains("The timestamp is invalid. Returned string may be erroneous."));
    log.clear();
    EXPECT_EQ("", DateTime(90061, true).toString(Invalid));
    EXPECT_TRUE(log.contains("The timestamp is invalid. Returned string may be erroneous."));
    log.clear();
    EXPECT_EQ("", DateTime(0, false).toString(Unused));
    EXPECT_TRUE(log.contains("The timestamp is unused. Returning empty string."));
}

TEST_F(DateTimeTexts, TimestampValuesAreWrittenAsDates)
{
    useTexts(wordings());
    Locale& locale = Locale::getInstance();
    const FormatConfig_struct& format = Locale::getDefaultFormatConfig();
    EXPECT_EQ("02.01.70 00:00:00",
              locale.getLocalizedValueString(DataContainer(DataContainer::UInt32, 86400), format, Second, Timestamp));
    // 172800000 ms are 172800 s, which is two days, so the Millisecond value is scaled to seconds
    // before it is written as a date.
    EXPECT_EQ("03.01.70 00:00:00",
              locale.getLocalizedValueString(DataContainer(DataContainer::UInt32, 172800000), format, Millisecond,
                                             Timestamp));
}

TEST(DateTimeDemo, DemoPackageWordsInGerman)
{
    TempVolume volume;
    volume.makeDirectory("\\resources");
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    // The demo files are read from the directory named by the environment variable, or else from
    // ../demo relative to the working directory.
    const std::string files = std::string(dir != nullptr ? dir : "../demo") + "/full/simbra_update_source/Files/";
    volume.writeFile("\\resources\\de.tr", readHostFile(files + "de.tr"));
    volume.writeFile("\\resources\\DemoFull.uidl", readHostFile(files + "DemoFull.uidl"));
    Translator::getInstance().setSearchPath("\\resources");
    ASSERT_TRUE(Translator::getInstance().openLanguageFileForISO("de"));
    ASSERT_TRUE(UidlReader::getInstance().setUidlFile("\\resources\\DemoFull.uidl"));

    // The expected texts are the demo's own German wordings, so 125 s reads as minutes plus
    // seconds and Unused gives its dash.
    EXPECT_EQ("1 d 1 h (Zeit ung\xC3\xBCltig)", DateTime(90061, true).toString(Invalid));
    EXPECT_EQ("2 min 5 s", DateTime(125, true).toString(Valid));
    EXPECT_EQ("-", DateTime(125, true).toString(Unused));
}

} // namespace

/*
 * Drives Translator against translation files that a writer helper builds from a
 * TranslationFileLayout and stores on a temporary volume, then checks return values, buffer
 * contents, getLastError and log output. Most tests start from standardSpec, change one part of
 * the layout (entry overrides, a trailer, a missing header, offsets table, version or font list,
 * or a cut end) and open the result through the fixture's search path. Two error paths are pinned
 * down. Open failures report TrNoLanguageFileLoaded for header, name or file trouble and
 * TrInvalidFastAccessArray for table trouble. Per-text failures differ between the buffer form and
 * the string form of tr. getLastError is read right after each call because later calls overwrite
 * it.
 */
#include "LO_Translator.h"
#include "LogCapture.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Hmi::Core::Localization;

namespace {

// Exactly twenty characters, so a buffer of 21 is the smallest that holds it together with its
// NUL.
const std::string TEXT_20 = "twenty bytes of text";
// Read right after TEXT_1000 into the same string, so leftover bytes of the longer text would make
// the comparison fail.
const std::string TEXT_300 = std::string(150, 'a') + std::string(150, 'b');
// Longer than any buffer used here, so only the string form returns it whole, and safe mode cuts
// it.
const std::string TEXT_1000 = std::string(1000, 'z');

// Texts at 1 to 5; entry 0 and 6 stay empty, the table has 8 entries.
TranslationFileLayout standardSpec()
{
    TranslationFileLayout fileSpec;
    fileSpec.tableEntries = 8;
    // Entry 5 is a present but empty text, which succeeds with an empty result, unlike 0 and 6,
    // which have no text at all. Entry 7 is built from a five-byte literal so the std::string
    // keeps the bytes after its embedded NUL.
    fileSpec.texts = {{1, "Help"}, {2, TEXT_20}, {3, TEXT_300}, {4, TEXT_1000}, {5, ""}, {7, std::string("ab\0cd", 5)}};
    return fileSpec;
}

// Each test gets a fresh temporary volume with a \resources directory and a Translator whose
// search path points there.
class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume.makeDirectory("\\resources");
        translator.setSearchPath("\\resources");
    }

    // Returns the built file as well as storing it, so a test can take offsets such as
    // trailerStart or textOffsets from it.
    TranslationFile write(const std::string& name, const TranslationFileLayout& fileSpec)
    {
        TranslationFile file = buildTranslationFile(fileSpec);
        volume.writeFile("\\resources\\" + name, file.bytes);
        return file;
    }

    TempVolume volume;
    Translator translator;
};

TEST_F(TranslatorTest, OpensAFileAndLogsItsVersionBlock)
{
    write("en.tr", standardSpec());
    // Created before the open so that the lines the open logs are captured.
    LogCapture log;
    ASSERT_TRUE(translator.openLanguageFileForISO("en"));
    EXPECT_TRUE(translator.isOpen());
    const std::vector<std::string> block{"==========",
                                         "TR INFO",
                                         "TR revision:       tr 5",
                                         "Generator revision:  gen 2",
                                         "Interpreter version: interp 1",
                                         "=========="};
    // Looks for the block's lines in sequence; other lines may sit between them, but a line found
    // out of order does not advance next.
    size_t next = 0;
    for (const std::string& line : log.lines()) {
        if (next < block.size() && line.find(block[next]) != std::string::npos) {
            ++next;
        }
    }
    EXPECT_EQ(next, block.size()) << "the six lines in order";

    // "English" has seven characters, so eight bytes is the exact fit and seven is one short.
    char name[8];
    EXPECT_TRUE(translator.getShowNameToLanguageFile(name, sizeof(name)));
    EXPECT_STREQ(name, "English");
    EXPECT_FALSE(translator.getShowNameToLanguageFile(name, 7)) << "no room for the NUL";

    translator.close();
    EXPECT_FALSE(translator.isOpen());
    EXPECT_FALSE(translator.getShowNameToLanguageFile(name, sizeof(name)));
}

TEST_F(TranslatorTest, BufferFormFollowsItsBufferRules)
{
    write("en.tr", standardSpec());
    ASSERT_TRUE(translator.openLanguageFile("en.tr"));

    // One row per call. A null text means the buffer must still read "untouched", and error is
    // what getLastError must report afterwards.
    const struct
    {
        unsigned int index;
        size_t size;
        bool safe;
        bool result;
        const char* text; // null: buffer untouched
        TranslatorError_enum error;
    } cases[] = {
        {1, 10, false, true, "Help", TrNoError},
        {2, 21, false, true, "twenty bytes of text", TrNoError},
        {2, 10, true, true, "twenty by", TrNoError},
        {2, 10, false, false, "", TrSmallDataBuffer},
        {5, 10, false, true, "", TrNoError},
        {7, 10, false, true, "ab", TrNoError},
        {0, 10, false, false, nullptr, TrNoError},
        {6, 10, false, false, nullptr, TrNoError},
        {8, 10, false, false, nullptr, TrInvalidFastAccessArray},
        {0x40000000u, 10, false, false, nullptr, TrInvalidFastAccessArray},
        {0xFFFFFFFFu, 10, true, false, nullptr, TrInvalidFastAccessArray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " size " << c.size << " safe " << c.safe);
        // A new Translator per row keeps one row's error or state from carrying into the next.
        Translator fresh;
        fresh.setSearchPath("\\resources");
        ASSERT_TRUE(fresh.openLanguageFile("en.tr"));
        char buffer[32];
        std::strcpy(buffer, "untouched");
        // An exact fit (20 characters, size 21) succeeds. With safe set, a buffer that is too
        // small gets size minus one characters, "twenty by". Without it, the call fails, empties
        // the buffer and reports TrSmallDataBuffer. Entries with no text fail with TrNoError and
        // leave the buffer alone. Indices at or past the 8 table entries, up to 0xFFFFFFFF, report
        // TrInvalidFastAccessArray.
        EXPECT_EQ(fresh.tr(c.index, buffer, c.size, c.safe), c.result);
        EXPECT_STREQ(buffer, c.text ? c.text : "untouched");
        EXPECT_EQ(fresh.getLastError(), c.error);
    }
}

TEST_F(TranslatorTest, TextFormReadsTextsOfAnyLengthWhole)
{
    write("en.tr", standardSpec());
    ASSERT_TRUE(translator.openLanguageFile("en.tr"));
    // Starts non-empty so each read must replace the string rather than append to it.
    std::string text = "stale";
    ASSERT_TRUE(translator.tr(4, text));
    EXPECT_EQ(text, TEXT_1000);
    ASSERT_TRUE(translator.tr(3, text));
    EXPECT_EQ(text, TEXT_300) << "no bytes of the longer text before it";
    ASSERT_TRUE(translator.tr(5, text));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(translator.tr(7, text));
    EXPECT_EQ(text, "ab") << "a text ends at its first NUL";
    EXPECT_EQ(translator.getLastError(), TrNoError);

    // In the buffer form, entry 0 fails with TrNoError and entry 8 with TrInvalidFastAccessArray.
    // The string form reports both as TrMissingTranslation and empties the string.
    LogCapture log;
    EXPECT_FALSE(translator.tr(0, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(translator.getLastError(), TrMissingTranslation);
    EXPECT_TRUE(log.contains("Unable to parse string with index: 0 at lexer position: 0"));
    EXPECT_FALSE(translator.tr(8, text));
    EXPECT_EQ(translator.getLastError(), TrMissingTranslation);
}

TEST_F(TranslatorTest, EveryTextStartsWithoutTheErrorOfAnEarlierOne)
{
    write("en.tr", standardSpec());
    ASSERT_TRUE(translator.openLanguageFile("en.tr"));
    char buffer[10];
    // Leaves TrSmallDataBuffer set so the next call can show it being reset.
    EXPECT_FALSE(translator.tr(2, buffer, sizeof(buffer), false));
    ASSERT_EQ(translator.getLastError(), TrSmallDataBuffer);
    // This call fails without an error of its own, so TrNoError here proves the earlier code was
    // cleared and not kept.
    EXPECT_FALSE(translator.tr(6, buffer, sizeof(buffer), false)) << "entry without a text";
    EXPECT_EQ(translator.getLastError(), TrNoError);
    EXPECT_FALSE(translator.tr(2, buffer, sizeof(buffer), false));
    EXPECT_TRUE(translator.tr(1, buffer, sizeof(buffer), false));
    EXPECT_EQ(translator.getLastError(), TrNoError);
}

// Broken tables from a damaged or hostile package: each text fails with the code of
// an unreadable text, and nothing is read beyond the file.
TEST_F(TranslatorTest, BrokenEntriesFailWithTheirCodeAndStayInsideTheFile)
{
    TranslationFileLayout fileSpec = standardSpec();
    fileSpec.trailer = std::string("\xDB\x00\x10\x00\x00", 5) + "short";
    // Built once without overrides only to learn where the trailer and the texts start; the
    // overrides below take their offsets from it.
    const TranslationFile layout = buildTranslationFile(fileSpec);
    fileSpec.entryOverrides = {
        {1, layout.trailerStart + 1000},   // past the end of the file
        {2, layout.textOffsets.at(1) - 1}, // onto a marker that is no string
        {6, layout.trailerStart},          // a string claiming 1 MiB in a small file
    };
    write("en.tr", fileSpec);
    ASSERT_TRUE(translator.openLanguageFile("en.tr"));

    // Every broken entry fails the same way in unsafe and safe buffer form and in string form:
    // false, an emptied result, and TrSmallDataBuffer, the same code a too small buffer gets.
    for (const unsigned int index : {1u, 2u, 6u}) {
        SCOPED_TRACE(index);
        for (const bool safe : {false, true}) {
            char buffer[32] = "untouched";
            EXPECT_FALSE(translator.tr(index, buffer, sizeof(buffer), safe));
            EXPECT_STREQ(buffer, "");
            EXPECT_EQ(translator.getLastError(), TrSmallDataBuffer);
        }
        std::string text;
        EXPECT_FALSE(translator.tr(index, text));
        EXPECT_EQ(text, "");
        EXPECT_EQ(translator.getLastError(), TrSmallDataBuffer);
    }
}

// Every entry must point at the texts: one that points into the container's start, the
// header map or the table itself is a broken table, in both forms.
TEST_F(TranslatorTest, EntriesOutsideTheTextAreaAreAnInvalidTable)
{
    TranslationFileLayout fileSpec = standardSpec();
    const TranslationFile layout = buildTranslationFile(fileSpec);
    // Both positions come from searching the built bytes for fixed key text; the + 7 skips the
    // seven characters of "offsets".
    const uint32_t headerMap = static_cast<uint32_t>(layout.bytes.find("\x82\xA4name"));
    const uint32_t table = static_cast<uint32_t>(layout.bytes.find("offsets") + 7);
    ASSERT_NE(headerMap, static_cast<uint32_t>(std::string::npos));
    fileSpec.entryOverrides = {
        {1, 1},                                              // "Version", the container's first key
        {2, headerMap + 1},                                  // the header's "name" key
        {3, headerMap + 6},                                  // the language's name in the header
        {6, table + 6},                                      // inside the table
        {7, static_cast<uint32_t>(layout.bytes.size() - 1)}, // the table's last byte
    };
    write("en.tr", fileSpec);
    ASSERT_TRUE(translator.openLanguageFile("en.tr"));
    // Unlike unreadable texts, entries that land in the header or the table leave the buffer
    // untouched, empty the string, report TrInvalidFastAccessArray and log the reason.
    for (const unsigned int index : {1u, 2u, 3u, 6u, 7u}) {
        SCOPED_TRACE(index);
        LogCapture log;
        char buffer[32] = "untouched";
        EXPECT_FALSE(translator.tr(index, buffer, sizeof(buffer), true));
        EXPECT_STREQ(buffer, "untouched");
        EXPECT_EQ(translator.getLastError(), TrInvalidFastAccessArray);
        std::string text = "stale";
        EXPECT_FALSE(translator.tr(index, text));
        EXPECT_EQ(text, "");
        EXPECT_EQ(translator.getLastError(), TrInvalidFastAccessArray);
        EXPECT_TRUE(log.contains("points into the header or the table of the translation file"));
    }
    char buffer[32];
    // A bad entry does not close the file: entry 4 still reads, with its 1000 characters cut to 31
    // by safe mode.
    EXPECT_TRUE(translator.tr(4, buffer, sizeof(buffer), true)) << "the texts themselves still serve";
}

// A file that does not open says why through the error code; one that opens clears it.
TEST_F(TranslatorTest, FailedOpensSetTheirError)
{
    TranslationFileLayout noOffsets = standardSpec();
    noOffsets.withOffsets = false;
    TranslationFileLayout noHeader = standardSpec();
    noHeader.withHeader = false;
    const std::string whole = buildTranslationFile(standardSpec()).bytes;
    std::string longVersion = whole;
    longVersion[longVersion.find("interp 1") - 1] = '\xBF'; // a version text running past the end
    // These three files are written as raw bytes: cut.tr keeps 12 bytes, table_cut.tr the first
    // third, and long.tr the first 40 bytes of the altered copy.
    volume.writeFile("\\resources\\cut.tr", whole.substr(0, 12));
    volume.writeFile("\\resources\\table_cut.tr", whole.substr(0, whole.size() / 3));
    volume.writeFile("\\resources\\long.tr", longVersion.substr(0, 40));
    write("no.tr", noOffsets);
    write("nh.tr", noHeader);
    write("en.tr", standardSpec());
    const struct
    {
        const char* name;
        TranslatorError_enum error;
    } cases[] = {
        {"cut.tr", TrNoLanguageFileLoaded},         {"long.tr", TrNoLanguageFileLoaded},
        {"missing.tr", TrNoLanguageFileLoaded},     {"../en.tr", TrNoLanguageFileLoaded},
        {"no.tr", TrInvalidFastAccessArray},        {"nh.tr", TrNoLanguageFileLoaded},
        {"table_cut.tr", TrInvalidFastAccessArray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts at TrNoError, fails with the row's code, and a following good open
        // resets the code to TrNoError.
        Translator fresh;
        fresh.setSearchPath("\\resources");
        EXPECT_EQ(fresh.getLastError(), TrNoError);
        EXPECT_FALSE(fresh.openLanguageFile(c.name));
        EXPECT_EQ(fresh.getLastError(), c.error);
        EXPECT_TRUE(fresh.openLanguageFile("en.tr"));
        EXPECT_EQ(fresh.getLastError(), TrNoError);
    }
}

TEST_F(TranslatorTest, TableReachingPastTheFileEndIsAnInvalidTable)
{
    TranslationFileLayout fileSpec = standardSpec();
    // The open still succeeds; only lookups of entries whose slots lie past the shortened end
    // fail.
    fileSpec.cutFromEnd = 6; // the last entries of the table are gone
    write("en.tr", fileSpec);
    ASSERT_TRUE(translator.openLanguageFile("en.tr"));
    char buffer[16] = "untouched";
    EXPECT_TRUE(translator.tr(1, buffer, sizeof(buffer), false));
    EXPECT_FALSE(translator.tr(7, buffer, sizeof(buffer), false));
    EXPECT_EQ(translator.getLastError(), TrInvalidFastAccessArray);
}

TEST_F(TranslatorTest, FontListFollowsTheHeader)
{
    write("en.tr", standardSpec());
    // Before any open the list is empty and the error says no file is loaded.
    EXPECT_TRUE(translator.getRequiredFontFiles().empty());
    EXPECT_EQ(translator.getLastError(), TrNoLanguageFileLoaded);

    ASSERT_TRUE(translator.openLanguageFile("en.tr"));
    const Translator::FontDefinitionList fonts = translator.getRequiredFontFiles();
    // The standard layout's header lists two fonts; the first has an empty style, which reads as
    // an empty string.
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_STREQ(fonts.front().fontFilename, "f1n.sif");
    EXPECT_EQ(fonts.front().fontNumber, 1u);
    EXPECT_STREQ(fonts.front().fontStyle, "");
    EXPECT_STREQ(fonts.back().fontFilename, "f2b.sif");
    EXPECT_EQ(fonts.back().fontNumber, 2u);
    EXPECT_STREQ(fonts.back().fontStyle, "b");

    const struct
    {
        const char* name;
        MsgPackWriter fonts;
    } broken[] = {
        {"two elements", MsgPackWriter().array(2).array(3).str("a.sif").uint(1).str("").array(2).str("b.sif").uint(2)},
        {"style too long", MsgPackWriter().array(1).array(3).str("a.sif").uint(1).str("bi!")},
        {"negative number", MsgPackWriter().array(1).array(3).str("a.sif").sint(-1).str("")},
        {"no array", MsgPackWriter().array(1).str("a.sif")},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        TranslationFileLayout fileSpec = standardSpec();
        fileSpec.fonts = b.fonts;
        write("xx.tr", fileSpec);
        // Opening xx.tr on the same translator replaces the file opened in the previous round.
        ASSERT_TRUE(translator.openLanguageFile("xx.tr"));
        EXPECT_TRUE(translator.getRequiredFontFiles().empty());
        EXPECT_EQ(translator.getLastError(), TrInvalidFontDefinitionFormat);
    }

    // Having no font list at all is not an error: the list is empty and the code is TrNoError,
    // unlike a malformed list.
    TranslationFileLayout noFonts = standardSpec();
    noFonts.withFonts = false;
    write("nf.tr", noFonts);
    Translator fresh;
    fresh.setSearchPath("\\resources");
    ASSERT_TRUE(fresh.openLanguageFile("nf.tr"));
    EXPECT_TRUE(fresh.getRequiredFontFiles().empty());
    EXPECT_EQ(fresh.getLastError(), TrNoError);
}

TEST_F(TranslatorTest, FilesThatCannotServeDoNotOpen)
{
    TranslationFileLayout noHeader = standardSpec();
    noHeader.withHeader = false;
    TranslationFileLayout noOffsets = standardSpec();
    noOffsets.withOffsets = false;
    TranslationFileLayout noVersion = standardSpec();
    noVersion.version.clear();
    write("nh.tr", noHeader);
    write("no.tr", noOffsets);
    write("nv.tr", noVersion);
    write("en.tr", standardSpec());
    // A copy at the volume root, so a name that escaped \resources would find a real file if it
    // were not refused.
    volume.writeFile("\\en.tr", buildTranslationFile(standardSpec()).bytes);

    const struct
    {
        const char* name;
        const char* log;
    } cases[] = {
        {"missing.tr", nullptr},
        {"nh.tr", nullptr},
        {"no.tr", nullptr},
        {"nv.tr", "Error on reading tr version informations"},
        {"..\\en.tr", "Translation file name is no plain file name"},
        {"/en.tr", "Translation file name is no plain file name"},
        {"..", "Translation file name is no plain file name"},
        {"", "Translation file name is no plain file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an open en.tr, so the checks show that a failed open also closes
        // the file that was open before it.
        ASSERT_TRUE(translator.openLanguageFile("en.tr"));
        LogCapture log;
        EXPECT_FALSE(translator.openLanguageFile(c.name));
        EXPECT_FALSE(translator.isOpen());
        char buffer[8] = "x";
        EXPECT_FALSE(translator.tr(1, buffer, sizeof(buffer), false));
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log));
        }
    }
    EXPECT_TRUE(translator.openLanguageFile("en.tr")) << "a refused name leaves the search path as it was";
}

} // namespace

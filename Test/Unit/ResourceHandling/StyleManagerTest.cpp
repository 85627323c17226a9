/*
 * Tests the process-wide StyleManager instance by writing MessagePack style files into a temporary
 * volume and loading them through setFilename. The helpers nest a colour array and an optional
 * image map into a data map keyed by this file's own numbers. styleFile then wraps that data with
 * version strings and the name-to-number key map. Every test shares the one instance, so state
 * carries over: the first test depends on running before any load, and later tests compare against
 * colours left by earlier loads. Checks cover colours, image names, readiness, logged lines and
 * the failure reports FailureRecorder collects.
 */
#include "RH_StyleManager.h"

#include "FailureRecorder.h"
#include "LogCapture.h"
#include "MsgPackWriter.h"
#include "SifFontWriter.h"
#include "TempVolume.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using Hmi::Service::ResourceHandling::StyleManager;

namespace {

// The file's own key numbers, deliberately unlike the program's enumeration.
const uint32_t fileKeyColors = 70;
const uint32_t fileKeyImages = 71;
const uint32_t fileKeyLockIcon = 80;
const uint32_t fileKeySliderIcon = 81;

// Binds each name the manager looks up to the number used as its key in the data map; the
// second-file test shows that a file may pick other numbers for the same names.
std::vector<std::pair<std::string, uint32_t>> keyMap()
{
    return {{"colors", fileKeyColors},
            {"images", fileKeyImages},
            {"LockIcon", fileKeyLockIcon},
            {"SliderIcon", fileKeySliderIcon}};
}

// Builds a colour array of `count` entries holding base, base + 1, and so on; with base
// 0xFF102030, entry 7 is 0xFF102037. 57 entries fill the table exactly, and other counts exercise
// the size report.
MsgPackWriter colors(uint32_t count, uint32_t base)
{
    MsgPackWriter w;
    w.array(count);
    for (uint32_t i = 0; i < count; ++i) {
        w.uint(base + i);
    }
    return w;
}

// An image map with only the LockIcon entry, so SliderIcon stays unset in files built with it.
MsgPackWriter images(const std::string& lockIcon = "lock_icon.dta")
{
    MsgPackWriter w;
    w.map(1).uint(fileKeyLockIcon).str(lockIcon);
    return w;
}

// The map header's entry count, 2 or 1, has to match the pairs that follow, so it depends on
// whether an image map is given.
MsgPackWriter data(const MsgPackWriter& colorValue, const MsgPackWriter* imageValue)
{
    MsgPackWriter w;
    w.map(imageValue != nullptr ? 2 : 1).uint(fileKeyColors).append(colorValue);
    if (imageValue != nullptr) {
        w.uint(fileKeyImages).append(*imageValue);
    }
    return w;
}

std::string bytesOf(const MsgPackWriter& w)
{
    return std::string(w.bytes().begin(), w.bytes().end());
}

// A complete style file; the version strings are, in order, interpreter version, style revision
// and generator revision, as the log test checks.
std::string styleFile(const MsgPackWriter& colorValue, const MsgPackWriter* imageValue)
{
    return bytesOf(resourceContainer({"3.1", "rev 42", "gen 7"}, keyMap(), data(colorValue, imageValue)));
}

class StyleManagerTest : public ::testing::Test
{
protected:
    // Always writes the same path, so each load replaces the previous file; setFilename's result
    // is returned so a test can tell a refused file from an accepted one.
    bool load(const std::string& bytes)
    {
        volume.writeFile("\\style.sty", bytes);
        return style.setFilename("\\style.sty");
    }

    TempVolume volume;
    FailureRecorder failures;
    // A reference to the singleton, not a fresh object: nothing resets it between tests.
    StyleManager& style = StyleManager::getInstance();
};

// Runs before any file is read in this process.
TEST_F(StyleManagerTest, servesTheDefaultColoursBeforeAnyFile)
{
    // getColor answers as 0x00BBGGRR with the alpha byte cleared (see the next test); these are
    // the built-in values.
    EXPECT_EQ(0x00FFFFFFu, style.getColor(StyleManager::COLOR_2));
    EXPECT_EQ(0x0000B4FFu, style.getColor(StyleManager::COLOR_4));
    EXPECT_EQ(0x00B3C3F1u, style.getColor(StyleManager::COLOR_56));
    EXPECT_FALSE(style.isReady());
    // Without a file the image lookup gives an empty string, not null.
    EXPECT_STREQ("", style.getImageToDefinition(StyleManager::LockIcon));
    EXPECT_EQ(0u, failures.count());
}

TEST_F(StyleManagerTest, readsColoursAndImageNamesAndLogsTheVersions)
{
    LogCapture log;
    const MsgPackWriter imageMap = images();
    // 57 entries fill indices 0 to 56 exactly, so no size report is expected.
    ASSERT_TRUE(load(styleFile(colors(57, 0xFF102030), &imageMap)));
    EXPECT_TRUE(style.isReady());
    EXPECT_EQ(0u, failures.count());
    // 0xFF102030 + 7: red 0x10, green 0x20, blue 0x37.
    EXPECT_EQ(0x00372010u, style.getColor(StyleManager::COLOR_7));
    // A colour number taken from text markup resolves to the same table entry as the enumeration
    // value.
    EXPECT_EQ(style.getColor(StyleManager::COLOR_7), style.getFormatedTextColor2Num(7));
    EXPECT_STREQ("lock_icon.dta", style.getImageToDefinition(StyleManager::LockIcon));
    // SliderIcon has no entry in this image map, so its lookup yields an empty string.
    EXPECT_STREQ("", style.getImageToDefinition(StyleManager::SliderIcon));
    EXPECT_EQ(0u, failures.count());

    const auto lines = log.lines();
    const std::vector<std::string> expected = {"==========",
                                               "STYLE INFO",
                                               "STYLE revision:       rev 42",
                                               "Generator revision:  gen 7",
                                               "Interpreter version: 3.1",
                                               "=========="};
    // Treats the expected lines as an ordered subsequence: each must appear, as a substring, in a
    // line after the one that matched its predecessor, so unrelated lines in between are allowed.
    size_t next = 0;
    for (const std::string& line : lines) {
        if (next < expected.size() && line.find(expected[next]) != std::string::npos) {
            ++next;
        }
    }
    EXPECT_EQ(expected.size(), next);
}

TEST_F(StyleManagerTest, handsOutImageNamesInOneSharedBuffer)
{
    MsgPackWriter imageMap;
    imageMap.map(2).uint(fileKeyLockIcon).str("lock.dta").uint(fileKeySliderIcon).str("slider.dta");
    ASSERT_TRUE(load(styleFile(colors(57, 0), &imageMap)));
    // Both calls return the same pointer, so the second lookup overwrites the text the first one
    // returned; a caller must copy a name before asking for another.
    const char* first = style.getImageToDefinition(StyleManager::LockIcon);
    const char* second = style.getImageToDefinition(StyleManager::SliderIcon);
    EXPECT_EQ(first, second);
    EXPECT_STREQ("slider.dta", first);

    // A 256-character name yields an empty string while 255 characters are accepted, so the buffer
    // holds at most 255 characters plus the terminator.
    const MsgPackWriter longName = images(std::string(256, 'n'));
    ASSERT_TRUE(load(styleFile(colors(57, 0), &longName)));
    EXPECT_STREQ("", style.getImageToDefinition(StyleManager::LockIcon));
    const MsgPackWriter longest = images(std::string(255, 'n'));
    ASSERT_TRUE(load(styleFile(colors(57, 0), &longest)));
    EXPECT_EQ(255u, std::string(style.getImageToDefinition(StyleManager::LockIcon)).size());
}

TEST_F(StyleManagerTest, refusesAColourIndexBeyondTheTable)
{
    // Index 57 is one past COLOR_56, the last entry; the lookup returns 0 and reports an undefined
    // colour, while index 56 passes without a report.
    EXPECT_EQ(0u, style.getColor(static_cast<StyleManager::ColorDefinition_enum>(57)));
    EXPECT_TRUE(failures.wasReported(HMI_SM_UNDEFINED_COLOR_REQUESTED));
    failures.clear();
    style.getColor(StyleManager::COLOR_56);
    EXPECT_EQ(0u, failures.count());

    // A text's markup names any number; past the table it is refused the same way, before
    // it is taken for a colour name.
    for (uint16_t number : {uint16_t{57}, uint16_t{64}, uint16_t{0xFFFF}}) {
        SCOPED_TRACE(number);
        failures.clear();
        // 64 and 0xFFFF show that the check covers the whole uint16_t range, not only the first
        // number past the table.
        EXPECT_EQ(0u, style.getFormatedTextColor2Num(number));
        EXPECT_TRUE(failures.wasReported(HMI_SM_UNDEFINED_COLOR_REQUESTED));
    }
}

// One reload scenario: the colour value to load, whether an image map is added, the expected
// setFilename and isReady result, the failure ids in report order, and table entries to check
// afterwards.
struct ColourArrayCase
{
    const char* name;
    std::function<MsgPackWriter()> colorValue;
    bool withImages;
    bool result;
    std::vector<FailureIdConstants> reports;
    // (index, expected 0xAARRGGBB as stored) after the load; the table before it is all 0xFF000001.
    std::vector<std::pair<int, uint32_t>> stored;
};

// Runs each ColourArrayCase on top of the shared StyleManagerTest fixture.
class ColourArrays : public StyleManagerTest, public ::testing::WithParamInterface<ColourArrayCase>
{
};

TEST_P(ColourArrays, loadAndReportAsGiven)
{
    const ColourArrayCase& c = GetParam();
    const MsgPackWriter imageMap = images();
    // Fills every slot with a known value first, so entries the case's file leaves alone can be
    // told apart from entries it wrote.
    ASSERT_TRUE(load(styleFile(colors(57, 0xFF000001), &imageMap)));
    // Every entry now 0xFF000001 + i.
    failures.clear();
    EXPECT_EQ(c.result, load(styleFile(c.colorValue(), c.withImages ? &imageMap : nullptr)));
    EXPECT_EQ(c.result, style.isReady());
    std::vector<FailureIdConstants> reported;
    for (const auto& r : failures.reports()) {
        // Every report raised by a reload is expected at error level.
        EXPECT_EQ(LevelError, r.level);
        reported.push_back(r.id);
    }
    EXPECT_EQ(c.reports, reported);
    for (const auto& s : c.stored) {
        const uint32_t argb = s.second;
        // Turns the stored 0xAARRGGBB into what getColor returns by dropping alpha and swapping
        // red and blue: 0x138 gives 0x00380100.
        const uint32_t expected = ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
        EXPECT_EQ(expected, style.getColor(static_cast<StyleManager::ColorDefinition_enum>(s.first))) << s.first;
    }
}

// A full-length array whose fifth entry is a string: indices 0 to 3 receive 0x10 to 0x13, and
// index 4 onward keep their old values.
MsgPackWriter withStringAt4()
{
    MsgPackWriter w;
    w.array(57).uint(0x10).uint(0x11).uint(0x12).uint(0x13).str("red");
    for (int i = 5; i < 57; ++i) {
        w.uint(0x55);
    }
    return w;
}

// short keeps entry 56 from the priming load and still loads; long takes only the first 57
// entries; stringEntry and notAnArray fail, the latter leaving the table untouched; noImages
// stores its colours but still fails for the missing image map.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourArrays,
    ::testing::Values(
        ColourArrayCase{"complete", [] { return colors(57, 0x100); }, true, true, {}, {{0, 0x100}, {56, 0x138}}},
        ColourArrayCase{"short",
                        [] { return colors(56, 0x100); },
                        true,
                        true,
                        {HMI_SM_COLOR_ARRAY_INVALID_SIZE},
                        {{55, 0x137}, {56, 0xFF000001 + 56}}},
        ColourArrayCase{
            "long", [] { return colors(60, 0x100); }, true, true, {HMI_SM_COLOR_ARRAY_INVALID_SIZE}, {{56, 0x138}}},
        ColourArrayCase{"stringEntry",
                        withStringAt4,
                        true,
                        false,
                        {HMI_SM_COLOR_ARRAY_INVALID_SIZE, HMI_SM_NO_COLOR_ARRAY},
                        {{3, 0x13}, {4, 0xFF000001 + 4}}},
        ColourArrayCase{"notAnArray",
                        [] {
                            MsgPackWriter w;
                            w.uint(5);
                            return w;
                        },
                        true,
                        false,
                        {HMI_SM_NO_COLOR_ARRAY},
                        {{0, 0xFF000001}}},
        ColourArrayCase{
            "noImages", [] { return colors(57, 0x200); }, false, false, {HMI_SM_NO_IMAGE_MAP}, {{1, 0x201}}}),
    [](const ::testing::TestParamInfo<ColourArrayCase>& info) { return std::string(info.param.name); });

TEST_F(StyleManagerTest, refusesFilesWithoutVersionKeyMapOrData)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* log;
    };
    const MsgPackWriter imageMap = images();
    MsgPackWriter noVersion;
    // The container is a map with string keys; this one omits "Version", so only the key map and
    // the data follow.
    noVersion.map(2).str("KeyMap").map(0).str("Data").append(data(colors(57, 0), &imageMap));
    MsgPackWriter brokenKeyMap;
    // Here the key map binds "colors" to a string instead of a number.
    brokenKeyMap.map(3)
        .str("Version")
        .array(3)
        .str("a")
        .str("b")
        .str("c")
        .str("KeyMap")
        .map(1)
        .str("colors")
        .str("x")
        .str("Data")
        .append(data(colors(57, 0), &imageMap));
    MsgPackWriter noData;
    // The container ends after the key map, with no "Data" entry.
    noData.map(2).str("Version").array(3).str("a").str("b").str("c").str("KeyMap").map(1).str("colors").uint(1);
    const Case cases[] = {
        {"no version", bytesOf(noVersion), "Error on reading style version informations"},
        {"key map", bytesOf(brokenKeyMap), "Error on reading style KeyMap informations"},
        {"no data", bytesOf(noData), nullptr},
        {"not MessagePack", std::string("\xC1\xC1\xC1", 3), nullptr},
        {"empty", std::string(), nullptr},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so an expected log line is matched only against the load
        // that produced it.
        LogCapture log;
        EXPECT_FALSE(load(c.bytes)) << c.name;
        EXPECT_FALSE(style.isReady()) << c.name;
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(c.log)) << c.name;
        }
        // A refused file leaves no image name behind, even when an earlier test had loaded one.
        EXPECT_STREQ("", style.getImageToDefinition(StyleManager::LockIcon)) << c.name;
    }
    // A path with no file behind it is refused as well.
    EXPECT_FALSE(style.setFilename("\\missing.sty"));
}

TEST_F(StyleManagerTest, aSecondFileReplacesTheFirstAndKeepsColoursItDoesNotGive)
{
    const MsgPackWriter first = images("first.dta");
    ASSERT_TRUE(load(styleFile(colors(57, 0xFF000100), &first)));
    // Numbered differently from the first file: the binding starts afresh.
    MsgPackWriter second;
    second.map(3).str("Version").array(3).str("a").str("b").str("c");
    second.str("KeyMap").map(3).str("colors").uint(1).str("images").uint(2).str("LockIcon").uint(3);
    // Data map: key 2 (images) maps key 3 (LockIcon) to "second.dta", and key 1 (colors) holds
    // only 56 entries, so index 56 is not rewritten.
    second.str("Data").map(2).uint(2).map(1).uint(3).str("second.dta").uint(1).append(colors(56, 0xFF000200));
    volume.writeFile("\\second.sty", bytesOf(second));
    EXPECT_TRUE(style.setFilename("\\second.sty"));
    EXPECT_STREQ("second.dta", style.getImageToDefinition(StyleManager::LockIcon));
    // COLOR_UNDEFINED reads entry 0 of the second file: 0xFF000200 becomes 0x00000200.
    EXPECT_EQ(0x00000200u, style.getColor(StyleManager::COLOR_UNDEFINED));
    // Entry 56 still holds the first file's 0xFF000100 + 56 = 0xFF000138, read as 0x00380100.
    EXPECT_EQ(0x00380100u, style.getColor(StyleManager::COLOR_56));
    // close clears readiness and image names but leaves the colour table as it was.
    style.close();
    EXPECT_FALSE(style.isReady());
    EXPECT_STREQ("", style.getImageToDefinition(StyleManager::LockIcon));
    EXPECT_EQ(0x00380100u, style.getColor(StyleManager::COLOR_56));
}

TEST_F(StyleManagerTest, readsTheDemoStyleFile)
{
    // The directory comes from the environment when set, otherwise from a path relative to the
    // working directory.
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    const std::string bytes =
        readHostFile(std::string(dir != nullptr ? dir : "../demo") + "/full/simbra_update_source/Files/DemoFull.sty");
    // An empty read means the file was not found; stopping here keeps the load check from giving a
    // misleading failure.
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(0u, failures.count());
    EXPECT_STRNE("", style.getImageToDefinition(StyleManager::MainMenuBackground1));
    EXPECT_STRNE("", style.getImageToDefinition(StyleManager::FailuresWarningRight));
}

// Random damage to a valid file: loading ends, and what is read stays consistent.
TEST_F(StyleManagerTest, survivesDamagedFiles)
{
    const MsgPackWriter imageMap = images();
    const std::string good = styleFile(colors(57, 0xFF000100), &imageMap);
    // A fixed seed makes the 400 damaged variants the same on every run.
    uint32_t seed = 7;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        // Linear congruential step: the seed modulo the size picks the byte, and bits 16 to 23 of
        // the seed become its new value.
        seed = seed * 1103515245u + 12345u;
        bytes[seed % bytes.size()] = static_cast<char>(seed >> 16);
        // Every fifth round, starting with round 0, also truncates the file, possibly to zero
        // bytes.
        if (round % 5 == 0) {
            bytes.resize(seed % bytes.size());
        }
        // The result is ignored because a damaged file may still load; only the bound on the image
        // name is checked.
        load(bytes);
        const std::string name = style.getImageToDefinition(StyleManager::LockIcon);
        EXPECT_LT(name.size(), 256u);
    }
}

} // namespace

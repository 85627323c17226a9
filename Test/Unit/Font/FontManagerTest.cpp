/*
 * Tests the FontManager singleton. It loads SIF font files from a temporary volume into slots
 * chosen by number and style, takes linked fonts into the same slots, picks the current font, and
 * gives back the files when fonts are unloaded. SetUp copies two demo fonts into the volume. It
 * also writes two broken copies: one with its first four bytes changed, and one cut short. The
 * singleton keeps its state between tests, so SetUp and TearDown both unload every font and then
 * clear the MemoryManager. KitTest provides the graphics kit and changedPixels, which lets drawing
 * be checked.
 */
#include "FontManager.h"

#include "FS_File.h"
#include "KitFixture.h"
#include "MemoryManager.h"
#include "SifFontWriter.h"
#include "TempVolume.h"

#include <cstdlib>
#include <string>

using Hmi::Core::Filesystem::File;
using Hmi::Core::Font::FontManager;
using Hmi::Core::Memory::MemoryManager;

namespace {

const FontManager::FontStyle normal = FontManager::FS_Normal;
const FontManager::FontStyle bold = FontManager::FS_Bold;
const FontManager::FontStyle italic = FontManager::FS_Italic;

std::string demoFont(const char* name)
{
    // The SIMBRA_DEMO_DIR environment variable picks the demo tree root. Without it, the relative
    // path ../demo is used.
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    return readHostFile(std::string(dir != nullptr ? dir : "../demo") + "/full/simbra_update_source/Files/" + name);
}

class FontManagerTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        fonts.unloadAllFonts();
        MemoryManager::getInstance()->clear();
        volume.makeDirectory("\\resources");
        volume.writeFile("\\resources\\f1n.sif", demoFont("f1n.sif"));
        volume.writeFile("\\resources\\f1b.sif", demoFont("f1b.sif"));
        // bad.sif keeps everything after its first four bytes, and cut.sif keeps only the first
        // 500 bytes of the same font.
        volume.writeFile("\\resources\\bad.sif", "GUIX" + demoFont("f1n.sif").substr(4));
        volume.writeFile("\\resources\\cut.sif", demoFont("f1n.sif").substr(0, 500));
    }

    void TearDown() override
    {
        fonts.unloadAllFonts();
        MemoryManager::getInstance()->clear();
        KitTest::TearDown();
    }

    bool load(const char* path, int8_t number, FontManager::FontStyle style)
    {
        return fonts.loadFontFile(path, number, style);
    }

    TempVolume volume;
    // This is a reference to the one process-wide instance, so each test starts from whatever
    // SetUp left in it.
    FontManager& fonts = FontManager::getInstance();
};

TEST_F(FontManagerTest, fillsTwentySlotsFromTheTopAndRefusesTheTwentyFirst)
{
    // Numbers 0 to 19 fill all twenty slots. The twenty-first load fails because the table is
    // full, not because of its number. Once slot 7 is freed, number 20 loads.
    for (int8_t n = 0; n < 20; ++n) {
        ASSERT_TRUE(load("\\resources\\f1n.sif", n, normal)) << int{n};
    }
    EXPECT_FALSE(load("\\resources\\f1b.sif", 20, normal));
    EXPECT_EQ(nullptr, fonts.getFontInfo(20, normal));
    // Slots are one table, filled from its end: each later font sits lower in it.
    for (int8_t n = 1; n < 20; ++n) {
        EXPECT_LT(fonts.getFontInfo(n, normal), fonts.getFontInfo(n - 1, normal));
    }
    fonts.unloadFont(7, normal);
    EXPECT_TRUE(load("\\resources\\f1b.sif", 20, normal));
    EXPECT_NE(nullptr, fonts.getFontInfo(20, normal));
}

TEST_F(FontManagerTest, loadsAPairOnlyOnceAndTellsStylesApart)
{
    ASSERT_TRUE(load("\\resources\\f1n.sif", 1, normal));
    GUI_FONT* first = fonts.getFontInfo(1, normal);
    // A number and style that are already taken refuse a second load, and the first font stays.
    // The same number with another style is a separate slot.
    EXPECT_FALSE(load("\\resources\\f1b.sif", 1, normal));
    EXPECT_EQ(first, fonts.getFontInfo(1, normal));
    ASSERT_TRUE(load("\\resources\\f1b.sif", 1, bold));
    ASSERT_TRUE(load("\\resources\\f1n.sif", 1, italic));

    EXPECT_TRUE(fonts.setFont(1, bold));
    EXPECT_EQ(fonts.getFontInfo(1, bold), fonts.getCurrentFontInfo());
    // No font was loaded for bold together with italic, so setFont fails and the current font
    // stays the bold one.
    EXPECT_FALSE(fonts.setFont(1, bold | italic));
    EXPECT_FALSE(fonts.setFont(2, normal));
    EXPECT_EQ(fonts.getFontInfo(1, bold), fonts.getCurrentFontInfo());
    EXPECT_TRUE(fonts.setFont(1, normal));
    // setFont also makes the font the kit's own current font.
    EXPECT_EQ(first, GUI_GetFont());
}

TEST_F(FontManagerTest, refusesFilesThatAreNoFonts)
{
    ASSERT_TRUE(load("\\resources\\f1n.sif", 3, normal));
    fonts.unloadFont(3, normal);
    const char* refused[] = {"\\resources\\bad.sif", "\\resources\\cut.sif", "\\resources\\missing.sif"};
    // Each refused file leaves slot 3 empty, and the slot cannot be made current.
    for (const char* path : refused) {
        EXPECT_FALSE(load(path, 3, normal)) << path;
        EXPECT_EQ(nullptr, fonts.getFontInfo(3, normal)) << path;
        EXPECT_FALSE(fonts.setFont(3, normal)) << path;
    }
    EXPECT_FALSE(load(nullptr, 3, normal));
    // A path of 11 + 250 + 4 = 265 characters is refused.
    const std::string longPath = "\\resources\\" + std::string(250, 'x') + ".sif";
    EXPECT_FALSE(load(longPath.c_str(), 3, normal));
}

TEST_F(FontManagerTest, keepsASharedFileUntilItsLastFontIsUnloaded)
{
    ASSERT_TRUE(load("\\resources\\f1n.sif", 1, normal));
    ASSERT_TRUE(load("\\resources\\f1n.sif", 2, normal));
    fonts.unloadFont(1, normal);
    // Slot 2 still uses f1n.sif, so the file stays in the resource system. Drawing a W with slot 2
    // afterwards changes pixels.
    EXPECT_TRUE(File::isInResourceSystem("\\resources\\f1n.sif"));
    ASSERT_TRUE(fonts.setFont(2, normal));
    GUI_SetColor(0xFFFFFF);
    GUI_DispCharAt('W', 10, 10);
    EXPECT_FALSE(changedPixels().empty());
    fonts.unloadFont(2, normal);
    EXPECT_FALSE(File::isInResourceSystem("\\resources\\f1n.sif"));

    ASSERT_TRUE(load("\\resources\\f1n.sif", 1, normal));
    ASSERT_TRUE(load("\\resources\\f1n.sif", 2, bold));
    // unloadAllFonts gives the file back even though two styles shared it.
    fonts.unloadAllFonts();
    EXPECT_FALSE(File::isInResourceSystem("\\resources\\f1n.sif"));
}

// After unloading, the kit must not draw with bytes that went back to the cache.
TEST_F(FontManagerTest, leavesABuiltInFontCurrentWhenTheCurrentFontIsUnloaded)
{
    ASSERT_TRUE(load("\\resources\\f1n.sif", 1, normal));
    ASSERT_TRUE(load("\\resources\\f1b.sif", 1, bold));
    // After the two loads, the kit's current font is the bold one. Unloading the normal font
    // leaves it current.
    EXPECT_EQ(fonts.getFontInfo(1, bold), GUI_GetFont());
    fonts.unloadFont(1, normal);
    EXPECT_EQ(fonts.getFontInfo(1, bold), GUI_GetFont());
    fonts.unloadAllFonts();
    // Once every loaded font is gone, a built-in font is current, and it still draws.
    EXPECT_EQ(&GUI_Font16B_ASCII, GUI_GetFont());
    GUI_DispCharAt('W', 10, 10);
    EXPECT_FALSE(changedPixels().empty());
}

TEST_F(FontManagerTest, registersLinkedFontsInTheSameSlots)
{
    // A copy of a built-in font serves as a linked font. It goes into the same slot table, so a
    // second add or a file load to slot 5 normal fails.
    GUI_FONT linked = GUI_Font16B_ASCII;
    EXPECT_TRUE(fonts.addCFileFont(&linked, 5, normal));
    EXPECT_FALSE(fonts.addCFileFont(&linked, 5, normal));
    EXPECT_FALSE(load("\\resources\\f1n.sif", 5, normal));
    EXPECT_TRUE(fonts.setFont(5, normal));
    EXPECT_EQ(&linked, fonts.getCurrentFontInfo());
    fonts.unloadFont(5, normal);
    EXPECT_EQ(nullptr, fonts.getFontInfo(5, normal));
}

TEST(FontStyle, combinesAsFlags)
{
    FontManager::FontStyle style = FontManager::FS_Bold | FontManager::FS_Italic;
    // Bold and italic together compare equal to 3. Each operator used here gives back a FontStyle.
    EXPECT_EQ(3, style);
    EXPECT_EQ(FontManager::FS_Italic, style & ~FontManager::FS_Bold);
    style &= FontManager::FS_Bold;
    EXPECT_EQ(FontManager::FS_Bold, style);
    style |= FontManager::FS_Italic;
    EXPECT_EQ(3, style);
}

} // namespace

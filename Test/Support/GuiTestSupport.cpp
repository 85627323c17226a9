/*
 * Builds in-memory fonts whose printable glyphs are all the same block with a fixed advance per
 * font, and installs them, or the demo package's font files, into the font manager under fixed ids
 * after unloading every font. It also reads the kit's text drawing record: drawnChars pulls out
 * the drawn characters with position and colour, drawnText joins them, and calls picks the
 * arguments of one call name.
 */
#include "GuiTestSupport.h"

#include "FontManager.h"
#include "GUI.h"
#include "SifFontWriter.h"
#include "TempVolume.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

using Hmi::Core::Font::FontManager;

namespace GuiTest {

namespace {

constexpr uint16_t First = 0x20;
constexpr uint16_t Last = 0x7F;
// Codes 0x20 to 0x7F inclusive give 96 glyph entries.
constexpr int Count = Last - First + 1;

// A solid block per glyph, so that screenshots show where characters stand.
const uint8_t block[20] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                           0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};

// The property block points into this glyph table and the font points at that block, so each
// instance must stay where it was built.
struct TestFont
{
    GUI_CHARINFO_EXT info[Count];
    GUI_FONT_PROP_EXT prop;
    GUI_FONT font;

    TestFont(uint8_t advance, uint8_t ySize, uint8_t baseline)
    {
        for (int i = 0; i < Count; ++i) {
            // The space gets zero width and height, so it only advances the pen.
            const bool blank = First + i == ' ';
            info[i] = GUI_CHARINFO_EXT{static_cast<uint8_t>(blank ? 0 : 4),
                                       static_cast<uint8_t>(blank ? 0 : 7),
                                       0,
                                       static_cast<int8_t>(baseline - 7),
                                       advance,
                                       block};
        }
        prop = GUI_FONT_PROP_EXT{First, Last, info, nullptr};
        font = GUI_FONT{&GUI_FONTAPI_PROP_EXT, ySize, ySize, 1, 1, &prop, baseline, 5, 7};
    }
};

TestFont normalFont(Advance, LineHeight, 9);
TestFont boldFont(BoldAdvance, LineHeight, 9);
TestFont bigFont(BigAdvance, BigLineHeight, 16);
TestFont smallTitleFont(SmallTitleAdvance, SmallTitleLineHeight, 12);
TestFont titleFont(TitleAdvance, 22, 17);

} // namespace

void installFonts()
{
    FontManager& fonts = FontManager::getInstance();
    fonts.unloadAllFonts();
    fonts.addCFileFont(&normalFont.font, 1, FontManager::FS_Normal);
    fonts.addCFileFont(&boldFont.font, 1, FontManager::FS_Bold);
    fonts.addCFileFont(&bigFont.font, 2, FontManager::FS_Normal);
}

void installTitleFonts()
{
    // Runs installFonts first because it unloads all fonts, and title fonts added before it would
    // be lost.
    installFonts();
    FontManager& fonts = FontManager::getInstance();
    fonts.addCFileFont(&smallTitleFont.font, 2, FontManager::FS_Bold);
    fonts.addCFileFont(&titleFont.font, 3, FontManager::FS_Bold);
}

std::string demoFile(const std::string& name)
{
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    // Without SIMBRA_DEMO_DIR the path is relative to the working folder, e.g.
    // ../demo/full/simbra_update_source/Files/f1n.sif.
    return readHostFile(std::string(dir != nullptr ? dir : "../demo") + "/full/simbra_update_source/Files/" + name);
}

void installDemoFonts(const TempVolume& volume, const std::vector<std::string>& images)
{
    // The files are written into the volume before loadFontFile reads them back from its
    // \resources paths.
    volume.makeDirectory("\\resources");
    for (const char* font : {"f1n.sif", "f1b.sif"}) {
        volume.writeFile(std::string("\\resources\\") + font, demoFile(font));
    }
    for (const std::string& image : images) {
        volume.writeFile("\\resources\\" + image, demoFile(image));
    }
    FontManager& fonts = FontManager::getInstance();
    fonts.unloadAllFonts();
    fonts.loadFontFile("\\resources\\f1n.sif", 1, FontManager::FS_Normal);
    fonts.loadFontFile("\\resources\\f1b.sif", 1, FontManager::FS_Bold);
}

std::vector<DrawnChar> drawnChars(const std::string& record)
{
    std::vector<DrawnChar> out;
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned code = 0;
        unsigned fg = 0;
        int x = 0;
        int y = 0;
        int ox = 0;
        int oy = 0;
        // Only lines with all six fields match, and the origin is parsed only to reach fg. For
        // example "GUI_DispChar c=0x41 12,30 org=0,0 fg=0xFF" yields 'A' at 12,30 with fg 0xFF.
        if (std::sscanf(line.c_str(), "GUI_DispChar c=0x%x %d,%d org=%d,%d fg=0x%x", &code, &x, &y, &ox, &oy, &fg) ==
            6) {
            out.push_back(DrawnChar{static_cast<char>(code), x, y, fg});
        }
    }
    return out;
}

std::string drawnText(const std::vector<DrawnChar>& chars)
{
    std::string out;
    for (const DrawnChar& c : chars) {
        out += c.c;
    }
    return out;
}

std::vector<std::string> calls(const std::string& record, const std::string& name)
{
    std::vector<std::string> out;
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        // The space after the name keeps out longer names with the same prefix: for "GUI_FillRect"
        // the line "GUI_FillRect 0,0,9,9" gives "0,0,9,9", while "GUI_FillRectEx ..." is skipped.
        if (line.compare(0, name.size() + 1, name + " ") == 0) {
            out.push_back(line.substr(name.size() + 1));
        }
    }
    return out;
}

} // namespace GuiTest

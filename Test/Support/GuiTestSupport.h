#ifndef GUI_TEST_SUPPORT_H
#define GUI_TEST_SUPPORT_H

// Fixed-pitch fonts for exact layout checks and a reader of the kit's drawing record.

#include "TempVolume.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GuiTest {

// Font 1: 12 high, base line 9, every character 6 wide ("..." 18, " ..." 24);
// bold 7 wide. Font 2: 20 high, base line 16, 10 wide. Codes 0x20 to 0x7F.
constexpr int Advance = 6;
constexpr int BoldAdvance = 7;
constexpr int LineHeight = 12;
constexpr int BigAdvance = 10;
constexpr int BigLineHeight = 20;

// Loads the fonts into the font manager (after every unloadAllFonts).
void installFonts();
// The same plus the bold fonts of screen titles: font 2 bold 8 wide and 16 high,
// font 3 bold 12 wide and 22 high.
constexpr int TitleAdvance = 12;
constexpr int SmallTitleAdvance = 8;
constexpr int SmallTitleLineHeight = 16;
void installTitleFonts();
// A file of the demo package ("" when missing); the package's fonts 1 (normal, bold) as
// font 1, copied into the volume's "\resources" with the given images.
std::string demoFile(const std::string& name);
void installDemoFonts(const TempVolume& volume, const std::vector<std::string>& images);

struct DrawnChar
{
    char c;
    int x;
    int y;
    unsigned fg;
};

std::vector<DrawnChar> drawnChars(const std::string& record);
// The drawn characters as text, in drawing order.
std::string drawnText(const std::vector<DrawnChar>& chars);
// Record lines of one call name, without the name.
std::vector<std::string> calls(const std::string& record, const std::string& name);

} // namespace GuiTest

#endif

/*
 * Tests the SIF font loader. Fonts are built in memory with writeSifFont or read from the demo
 * directory, turned into a GUI_FONT by GUI_SIF_CreateFont, and then checked through the header
 * fields, the drawn framebuffer pixels and the font API callbacks. The fixture's create fills the
 * shared font member, which the GUI then uses as the current font. Damaged, truncated and randomly
 * altered files must either be refused or be drawn without touching bytes outside the buffer.
 */
#include "GUI_SIF.h"

#include "GUI_FontService.h"
#include "KitFixture.h"
#include "SUI_FrameBuffer.h"
#include "SifFontWriter.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Glyph 'A' is 7 wide and 'B' 8 wide: both take 4 bytes a row. 0x43..0x4F is a gap.
SifFont smallFont()
{
    SifFont font;
    // Glyph fields are code, XPos, YPos, XDist and the rows; each hex digit is one pixel's
    // coverage. For example, 0x50 has "FF", which gives XSize 2 and YSize 1.
    font.ranges = {{0x41, 0x42}, {0x50, 0x50}};
    font.glyphs = {
        {0x41, 1, 2, 9, {"F000008", "0F0000F"}},
        {0x42, 0, 0, 10, {"F000000F", "00000000", "8000000F"}},
        {0x50, -1, 3, 4, {"FF"}},
    };
    return font;
}

std::vector<uint8_t> bytesOf(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// SIMBRA_DEMO_DIR overrides the default relative demo directory.
std::string demoFile(const char* name)
{
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    return std::string(dir != nullptr ? dir : "../demo") + "/full/simbra_update_source/Files/" + name;
}

class SifFontTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        GUI_SetColor(0x0000FF); // red: a pixel of coverage c becomes 17 * c in red
        GUI_SetTextMode(GUI_TM_TRANS);
    }

    bool create(const std::vector<uint8_t>& bytes)
    {
        // Success is a zero result, and only then is the member font filled.
        return GUI_SIF_CreateFont(bytes.data(), static_cast<uint32_t>(bytes.size()), &font,
                                  &GUI_SIF_APIList_Prop_AA4_EXT) == 0;
    }

    GUI_FONT font{};
};

TEST_F(SifFontTest, createsTheFontFromTheHeaderAndMakesItCurrent)
{
    SifFont description = smallFont();
    description.ySize = 0x1234; // only the low byte counts
    const std::vector<uint8_t> bytes = bytesOf(writeSifFont(description));
    ASSERT_TRUE(create(bytes));
    EXPECT_EQ(&font, GUI_GetFont());
    EXPECT_EQ(0x34, font.YSize);
    EXPECT_EQ(12, font.YDist);
    EXPECT_EQ(9, font.Baseline);
    EXPECT_EQ(5, font.LHeight);
    EXPECT_EQ(7, font.CHeight);
    EXPECT_EQ(1, font.XMag);
    EXPECT_EQ(1, font.YMag);
    // The font points into the caller's bytes, so they must outlive any use of the font.
    EXPECT_EQ(bytes.data(), font.p);
}

TEST_F(SifFontTest, drawsCoverageAtTheGlyphOffsetAndAdvances)
{
    const std::vector<uint8_t> bytes = bytesOf(writeSifFont(smallFont()));
    ASSERT_TRUE(create(bytes));

    // 'A' has XPos 1 and YPos 2, so its first row starts at (11, 22). Its XDist of 9 moves the
    // position from 10 to 19, and 'B' then advances from 30 by 10 to 40.
    GUI_DispCharAt('A', 10, 20);
    EXPECT_EQ(19, GUI_GetDispPosX());
    GUI_DispCharAt('B', 30, 20);
    EXPECT_EQ(40, GUI_GetDispPosX());

    // Only the nonzero coverage digits appear here. For example, B's row "8000000F" at y 22 gives
    // x 30 and x 37.
    const PixelSet expected = {{11, 22}, {17, 22}, {12, 23}, {17, 23}, {30, 20}, {37, 20}, {30, 22}, {37, 22}};
    EXPECT_EQ(expected, changedPixels());
    EXPECT_EQ(255u, color(11, 22));
    EXPECT_EQ(136u, color(17, 22)); // coverage 8
    EXPECT_EQ(255u, color(17, 23)); // the 7th pixel of the second row: rows are 4 bytes
    EXPECT_EQ(255u, color(37, 22)); // the 8th pixel of the third row of the 8-wide glyph
}

TEST_F(SifFontTest, codesOutsideTheRangesAreNotInTheFont)
{
    const std::vector<uint8_t> bytes = bytesOf(writeSifFont(smallFont()));
    ASSERT_TRUE(create(bytes));
    // The codes lie below the first range, inside the gap, above the last range, and at the
    // largest code.
    for (uint16_t c : {0x40, 0x43, 0x4F, 0x51, 0xFFFF}) {
        GUI_DispCharAt(c, 50, 50);
        EXPECT_EQ(50, GUI_GetDispPosX()) << c;
        // The width starts nonzero so that the check proves the call writes 0.
        int width = 7;
        EXPECT_EQ(0, font.pAPI->pfGetCharDistX(&font, c, &width)) << c;
        EXPECT_EQ(0, width);
        EXPECT_FALSE(GUI_IsInFont(&font, c));
        GUI_CHARINFO_EXT info{};
        // pfGetCharInfo returns 1 for a code the font lacks and 0 for a code it has.
        EXPECT_EQ(1, font.pAPI->pfGetCharInfo(&font, c, &info));
    }
    EXPECT_TRUE(changedPixels().empty());

    int width = 0;
    EXPECT_EQ(4, font.pAPI->pfGetCharDistX(&font, 0x50, &width));
    EXPECT_EQ(2, width);
    GUI_CHARINFO_EXT info{};
    ASSERT_EQ(0, font.pAPI->pfGetCharInfo(&font, 0x50, &info));
    EXPECT_EQ(2, info.XSize);
    EXPECT_EQ(1, info.YSize);
    EXPECT_EQ(-1, info.XPos);
    EXPECT_EQ(3, info.YPos);
    EXPECT_EQ(4, info.XDist);
}

// Values are stored little-endian, as the header and record fields are read below.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

TEST_F(SifFontTest, refusesInconsistentFiles)
{
    const std::vector<uint8_t> good = bytesOf(writeSifFont(smallFont()));
    // The 16-byte header is followed by two ranges of 4 bytes each, so the first 16-byte glyph
    // record starts at byte 24.
    const size_t firstRecord = 16 + 4 * 2;
    struct Case
    {
        const char* what;
        void (*damage)(std::vector<uint8_t>&, size_t firstRecord);
    };
    // Offset 14 holds the range count, 16 is the first range's first code (0x43 is past its last,
    // 0x42), and 22 is the second range's last code: 0x7FFF would need far more 16-byte records
    // than the file has. r + 12 is the record's glyph data offset.
    const Case cases[] = {
        {"identifier", [](std::vector<uint8_t>& b, size_t) { b[3] = 'Q'; }},
        {"no range", [](std::vector<uint8_t>& b, size_t) { put16(b, 14, 0); }},
        {"range table beyond the file", [](std::vector<uint8_t>& b, size_t) { put16(b, 14, 0xFFFF); }},
        {"reversed range", [](std::vector<uint8_t>& b, size_t) { put16(b, 16, 0x43); }},
        {"records beyond the file", [](std::vector<uint8_t>& b, size_t) { put16(b, 22, 0x7FFF); }},
        {"glyph beyond the file", [](std::vector<uint8_t>& b, size_t r) { put32(b, r + 12, 0x1000); }},
        {"glyph offset wraps", [](std::vector<uint8_t>& b, size_t r) { put32(b, r + 12, 0xFFFFFFFE); }},
        {"rows longer than 255 bytes", [](std::vector<uint8_t>& b, size_t r) { put16(b, r, 600); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes, firstRecord);
        // A refused file must leave the font byte-for-byte as it was.
        GUI_FONT before = font;
        EXPECT_FALSE(create(bytes)) << c.what;
        EXPECT_EQ(0, std::memcmp(&before, &font, sizeof font)) << c.what;
    }
    EXPECT_FALSE(GUI_SIF_CreateFont(nullptr, 100, &font, &GUI_SIF_APIList_Prop_AA4_EXT) == 0);
}

TEST_F(SifFontTest, refusesEveryTruncationOfADemoFont)
{
    const std::string file = readHostFile(demoFile("f1n.sif"));
    ASSERT_GT(file.size(), 1000u);
    ASSERT_TRUE(create(bytesOf(file)));
    // Every prefix from empty up to one byte short must be refused.
    for (size_t length = 0; length < file.size(); ++length) {
        // Exactly sized, so a read past the end is caught by the sanitizer build.
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(length));
        ASSERT_FALSE(create(cut)) << length;
    }
}

// Damaged fonts are either refused or drawn without reading outside their bytes.
TEST_F(SifFontTest, randomDamageIsRefusedOrDrawnSafely)
{
    const std::vector<uint8_t> good = bytesOf(writeSifFont(smallFont()));
    // A fixed seed makes every run damage the same bytes.
    std::mt19937 random(20240501);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // The first four bytes (the identifier) are never changed, so damage reaches the
            // checks beyond the identifier test.
            bytes[4 + random() % (bytes.size() - 4)] = static_cast<uint8_t>(random());
        }
        // A separate font keeps the fixture's member untouched.
        GUI_FONT damaged{};
        if (GUI_SIF_CreateFont(bytes.data(), static_cast<uint32_t>(bytes.size()), &damaged,
                               &GUI_SIF_APIList_Prop_AA4_EXT) != 0) {
            continue;
        }
        ++accepted;
        // Every code below 0x100 is tried, then every 251st code up to 0xFFFF. Results are not
        // checked, since the goal is only that drawing and lookup stay within the buffer.
        for (uint32_t c = 0; c < 0x10000; c += (c < 0x100 ? 1 : 251)) {
            GUI_DispCharAt(static_cast<uint16_t>(c), 100, 100);
            GUI_CHARINFO_EXT info{};
            damaged.pAPI->pfGetCharInfo(&damaged, static_cast<uint16_t>(c), &info);
        }
    }
    // At least one damaged file must be accepted, or the drawing half of this test never runs.
    EXPECT_GT(accepted, 0);
}

// The demo font draws the test phrase; the picture is kept for a look, and the glyph
// cells are compared with the coverage the file gives for them.
TEST_F(SifFontTest, demoFontDrawsUmlautsDegreeAndOmega)
{
    const std::string file = readHostFile(demoFile("f1n.sif"));
    const std::vector<uint8_t> bytes = bytesOf(file);
    ASSERT_TRUE(create(bytes));
    GUI_SetColor(0xFFFFFF);
    // The text mixes ASCII with the non-ASCII codes named in the test.
    const std::vector<uint16_t> text = {'G', 'r', 0xF6, 0xDF, 'e', ' ', '2', '5', ' ', 0xB0, 'C', ' ', 0x3A9};

    const int x0 = 20;
    const int y0 = 40;
    int x = x0;
    int checkedInk = 0;
    for (uint16_t c : text) {
        ASSERT_TRUE(GUI_IsInFont(&font, c)) << c;
        GUI_CHARINFO_EXT info{};
        ASSERT_EQ(0, font.pAPI->pfGetCharInfo(&font, c, &info));
        GUI_DispCharAt(c, x, y0);
        // The record's own bytes, found the plain way: ranges in file order.
        const uint16_t areas = static_cast<uint16_t>(bytes[14] | bytes[15] << 8);
        // Records follow the range table and are laid out range after range. In smallFont, code
        // 0x50 skips the two records of 0x41..0x42, so its record is at 24 + 32 = 56.
        size_t record = 16 + 4u * areas;
        for (uint16_t a = 0; a < areas; ++a) {
            const uint16_t first = static_cast<uint16_t>(bytes[16 + 4 * a] | bytes[17 + 4 * a] << 8);
            const uint16_t last = static_cast<uint16_t>(bytes[18 + 4 * a] | bytes[19 + 4 * a] << 8);
            if (c >= first && c <= last) {
                record += 16u * (c - first);
                break;
            }
            record += 16u * (last - first + 1u);
        }
        // Bytes 12..15 of the record give the glyph's data offset, read little-endian.
        const uint32_t offset = bytes[record + 12] | bytes[record + 13] << 8 | bytes[record + 14] << 16 |
            static_cast<uint32_t>(bytes[record + 15]) << 24;
        // Each byte holds two pixels, so an odd width rounds up: width 7 gives 4 bytes.
        const int rowBytes = (info.XSize + 1) / 2;
        for (int row = 0; row < info.YSize; ++row) {
            for (int col = 0; col < info.XSize; ++col) {
                const uint8_t b = bytes[offset + row * rowBytes + col / 2];
                // The even column is the high nibble.
                const unsigned coverage = (col % 2 == 0) ? b >> 4 : b & 0xF;
                // Only full coverage is compared, because partial coverage blends with the
                // background in transparent mode.
                if (coverage == 15) {
                    ASSERT_EQ(0xFFFFFFu, color(x + info.XPos + col, y0 + info.YPos + row)) << c;
                    ++checkedInk;
                }
            }
        }
        x += info.XDist;
    }
    // This guards against the comparison passing with nothing checked.
    EXPECT_GT(checkedInk, 20);
    // The summed XDist values must equal where the GUI left the text position.
    EXPECT_EQ(x, GUI_GetDispPosX());
    SUI_saveScreenShot("sif_demo_text.png");
}

} // namespace

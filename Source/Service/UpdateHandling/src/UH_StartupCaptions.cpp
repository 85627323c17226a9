/*
 * Builds two small caption bitmaps, "loading" and "loading files", at compile time from a built-in
 * dot-pattern font. They are exported as 2-bit-per-pixel emWin bitmaps with four-grey palettes.
 * render fills the caption with the ground index, then inks the '#' cells of each known letter,
 * moving a fixed cell width per character. A character with no glyph, such as the space, leaves
 * its cell blank.
 */
#include "UH_StartupCaptions.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 9;
// Each 5-by-9 glyph moves by 6 columns, which leaves one blank column between letters. Glyphs
// start at row 1 and column 1 inside the 12 rows, and ink uses palette index 0, ground index 3.
constexpr int ADVANCE = 6;
constexpr int TOP_ROW = 1;
constexpr int LEFT_COLUMN = 1;
constexpr int HEIGHT = 12;
constexpr uint8_t INK = 0;
constexpr uint8_t GROUND = 3;

struct Glyph
{
    char character;
    const char* rows[GLYPH_HEIGHT];
};

// Our own small lower-case letters, '#' inked; two rows below the base line for 'g'.
constexpr Glyph glyphs[] = {
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", ".....", "....."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", ".....", "....."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", ".....", "....."}},
    {'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'f', {"..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#...", ".....", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", ".....", "....."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####.", ".....", "....."}},
};

// A linear search that returns nullptr for a character without a glyph.
constexpr const Glyph* glyphOf(char c)
{
    for (const Glyph& glyph : glyphs) {
        if (glyph.character == c) {
            return &glyph;
        }
    }
    return nullptr;
}

template <int Width> struct Caption
{
    // At 2 bits per pixel, rounded up to whole bytes, width 54 gives 108 bits, which is 14 bytes,
    // and width 81 gives 162 bits, which is 21 bytes.
    static constexpr int BYTES_PER_LINE = (Width * 2 + 7) / 8;
    uint8_t data[BYTES_PER_LINE * HEIGHT] = {};

    constexpr void set(int x, int y, uint8_t index)
    {
        // The leftmost pixel sits in the top two bits: x=0 shifts by 6, x=3 by 0, and x=4 starts
        // the next byte at shift 6. The two bits are cleared before the index is ORed in, so index
        // must be 0 to 3.
        const int bit = x * 2;
        uint8_t& byte = data[y * BYTES_PER_LINE + bit / 8];
        const int shift = 6 - bit % 8;
        byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (index << shift));
    }
};

template <int Width> constexpr Caption<Width> render(const char* text)
{
    Caption<Width> caption;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < Width; ++x) {
            caption.set(x, y, GROUND);
        }
    }
    for (int i = 0; text[i] != '\0'; ++i) {
        const Glyph* glyph = glyphOf(text[i]);
        for (int y = 0; glyph != nullptr && y < GLYPH_HEIGHT; ++y) {
            for (int x = 0; x < GLYPH_WIDTH; ++x) {
                // Character i starts at column 1 + 6i. The last of "loading files", i = 12, covers
                // columns 73 to 77, inside 81; cells past Width are dropped.
                const int column = LEFT_COLUMN + i * ADVANCE + x;
                if (glyph->rows[y][x] == '#' && column < Width) {
                    caption.set(column, TOP_ROW + y, INK);
                }
            }
        }
    }
    return caption;
}

// Both captions are constexpr, so their pixel data is fixed at compile time.
constexpr Caption<54> loading = render<54>("loading");
constexpr Caption<81> loadingFiles = render<81>("loading files");

// GUI_COLOR is 0xBBGGRR; the greys read the same either way.
const GUI_COLOR loadingColors[] = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};
const GUI_COLOR loadingFilesColors[] = {0x1D1D1D, 0x5D5D5D, 0xA7A7A7, 0xFCFCFC};
// Each palette has four entries and no transparent entry.
const GUI_LOGPALETTE loadingPalette = {4, 0, loadingColors};
const GUI_LOGPALETTE loadingFilesPalette = {4, 0, loadingFilesColors};

} // namespace

// The width, and so BytesPerLine, must match the Caption template argument, or the data would be
// read with the wrong stride.
const GUI_BITMAP bmIMG_StartUpLoadingString = {
    54, HEIGHT, Caption<54>::BYTES_PER_LINE, 2, loading.data, &loadingPalette, nullptr, 0};
const GUI_BITMAP bmIMG_StartUpLoadingFilesString = {
    81, HEIGHT, Caption<81>::BYTES_PER_LINE, 2, loadingFiles.data, &loadingFilesPalette, nullptr, 0};

#ifndef TEST_SUPPORT_SIF_FONT_WRITER_H
#define TEST_SUPPORT_SIF_FONT_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

// Writes small SIF font files for tests, independently of the reader: header, ranges,
// 16-byte records and 4-bit glyph rows.
struct SifGlyph
{
    uint16_t code;
    int16_t xPos;
    int16_t yPos;
    uint16_t xDist;
    // One string per row, one hex digit (coverage 0..F) per pixel.
    std::vector<std::string> rows;
};

struct SifFont
{
    uint16_t ySize = 12;
    uint16_t yDist = 12;
    uint16_t baseline = 9;
    uint16_t lHeight = 5;
    uint16_t cHeight = 7;
    // Inclusive ranges; every code in them needs a glyph (missing ones get an empty glyph).
    std::vector<std::pair<uint16_t, uint16_t>> ranges;
    std::vector<SifGlyph> glyphs;
};

std::string writeSifFont(const SifFont& font);

// Reads a file of the host file system whole; empty when it cannot be read.
std::string readHostFile(const std::string& path);

#endif

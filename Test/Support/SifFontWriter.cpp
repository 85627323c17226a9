/*
 * Builds a SIF font image in memory: a little-endian header, the range list, one 16-byte record
 * for each code of every range, then the packed pixels of all glyphs. readHostFile loads a host
 * file whole so that written bytes can be compared.
 */
#include "SifFontWriter.h"

#include <fstream>
#include <iterator>

namespace {

void put16(std::string& out, uint32_t v)
{
    // The low byte is written first, and put32 writes the low half first, so 0x12345678 becomes 78
    // 56 34 12.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

const SifGlyph* findGlyph(const SifFont& font, uint16_t code)
{
    // The search is linear, and with duplicate codes the first glyph in the list is used.
    for (const SifGlyph& g : font.glyphs) {
        if (g.code == code) {
            return &g;
        }
    }
    return nullptr;
}

std::string glyphPixels(const SifGlyph& g)
{
    std::string out;
    for (const std::string& row : g.rows) {
        // Two pixels go in each byte, high nibble first, and each row starts on a new byte. An
        // odd-width row pads its last low nibble with 0, so the row "ABC" gives 0xAB and 0xC0.
        const size_t bytes = (row.size() + 1) / 2;
        for (size_t b = 0; b < bytes; ++b) {
            const int hi = std::stoi(row.substr(2 * b, 1), nullptr, 16);
            const int lo = 2 * b + 1 < row.size() ? std::stoi(row.substr(2 * b + 1, 1), nullptr, 16) : 0;
            out += static_cast<char>(hi << 4 | lo);
        }
    }
    return out;
}

} // namespace

std::string writeSifFont(const SifFont& font)
{
    std::string head = "GUIP";
    put16(head, font.ySize);
    put16(head, font.yDist);
    put16(head, font.baseline);
    put16(head, font.lHeight);
    put16(head, font.cHeight);
    put16(head, static_cast<uint32_t>(font.ranges.size()));
    for (const auto& r : font.ranges) {
        put16(head, r.first);
        put16(head, r.second);
    }
    size_t codes = 0;
    for (const auto& r : font.ranges) {
        // The codes are counted before any record is written, because each pixel offset needs the
        // size of the whole record block.
        codes += r.second - r.first + 1u;
    }
    std::string records;
    std::string pixels;
    // With one range 'A'..'B', the head is 4 + 12 + 4 = 20 bytes and there are 2 records, so
    // pixels start at 20 + 32 = 52.
    const size_t pixelStart = head.size() + 16 * codes;
    for (const auto& r : font.ranges) {
        for (uint32_t c = r.first; c <= r.second; ++c) {
            const SifGlyph* g = findGlyph(font, static_cast<uint16_t>(c));
            // The width is the length of the first row. A code without a glyph gets a zero-sized
            // record whose offset still points where the next pixels would go.
            const uint32_t xSize = g != nullptr && !g->rows.empty() ? static_cast<uint32_t>(g->rows[0].size()) : 0;
            const uint32_t ySize = g != nullptr ? static_cast<uint32_t>(g->rows.size()) : 0;
            put16(records, xSize);
            put16(records, ySize);
            put16(records, g != nullptr ? static_cast<uint16_t>(g->xPos) : 0);
            put16(records, g != nullptr ? static_cast<uint16_t>(g->yPos) : 0);
            put16(records, g != nullptr ? g->xDist : 0);
            // This field stays 0, and with the 32-bit offset it makes the record 16 bytes.
            put16(records, 0);
            put32(records, static_cast<uint32_t>(pixelStart + pixels.size()));
            if (g != nullptr) {
                pixels += glyphPixels(*g);
            }
        }
    }
    return head + records + pixels;
}

std::string readHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SIF font reader: every look-up walks the file's range table; nothing is decoded in
// advance. The file is checked once, when the font is created, so the operations that
// emWin calls while drawing can rely on every record and glyph lying inside it.

#include "GUI_SIF.h"

#include "GUI.h"
#include "GUI_FontService.h"

#include <cstddef>

namespace {

constexpr uint32_t SIF_IDENTIFIER = 0x50495547u; // "GUIP"
// Layout: a 16-byte header, with the range count at offset 14. Then 4-byte ranges (first and last
// character, 16 bits each), then one 16-byte record for each character of every range, in range
// order.
constexpr uint32_t HEADER_SIZE = 16;
constexpr uint32_t RANGE_SIZE = 4;
constexpr uint32_t RECORD_SIZE = 16;
// At 4 bits per pixel, this admits glyphs up to 510 pixels wide: (510 + 1) / 2 = 255, while 511
// needs 256.
constexpr uint32_t MAX_BYTES_PER_ROW = 255;

// The values are little-endian; so is u32.
uint16_t u16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t u32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct GlyphRecord
{
    uint16_t xSize;
    uint16_t ySize;
    int16_t xPos;
    int16_t yPos;
    uint16_t xDist;
    uint32_t offset;
};

// The record fields sit at offsets 0, 2, 4, 6 and 8, with the bitmap offset at 12; bytes 10 and 11
// are not read.
GlyphRecord readRecord(const uint8_t* p)
{
    return GlyphRecord{u16(p),     u16(p + 2), static_cast<int16_t>(u16(p + 4)), static_cast<int16_t>(u16(p + 6)),
                       u16(p + 8), u32(p + 12)};
}

uint32_t bytesPerRow(uint16_t xSize)
{
    // Two pixels per byte, rounded up, so xSize 5 takes 3 bytes.
    return (static_cast<uint32_t>(xSize) + 1) / 2;
}

// The record of c, null when c lies in no range.
const uint8_t* findRecord(const GUI_FONT* pFont, uint16_t c)
{
    if (pFont == nullptr || pFont->p == nullptr) {
        return nullptr;
    }
    const auto* file = static_cast<const uint8_t*>(pFont->p);
    const uint16_t numAreas = u16(file + 14);
    const uint8_t* records = file + HEADER_SIZE + RANGE_SIZE * numAreas;
    for (uint16_t area = 0; area < numAreas; ++area) {
        const uint8_t* range = file + HEADER_SIZE + RANGE_SIZE * area;
        const uint16_t first = u16(range);
        const uint16_t last = u16(range + 2);
        if (c >= first && c <= last) {
            return records + RECORD_SIZE * static_cast<uint32_t>(c - first);
        }
        records += RECORD_SIZE * (static_cast<uint32_t>(last - first) + 1);
    }
    return nullptr;
}

// Before anything is read, the file must hold the identifier and at least one range, and the range
// table must fit. Each range must be ordered (first ≤ last), all records must fit, and each
// glyph's bitmap must lie inside the file. The sums are 64-bit, so up to 65535 ranges of 65536
// records cannot wrap. Glyphs with no pixels skip the offset check.
bool isConsistent(const uint8_t* file, uint32_t size)
{
    if (size < HEADER_SIZE || u32(file) != SIF_IDENTIFIER) {
        return false;
    }
    const uint32_t numAreas = u16(file + 14);
    if (numAreas == 0 || size < HEADER_SIZE + RANGE_SIZE * numAreas) {
        return false;
    }
    uint64_t numRecords = 0;
    for (uint32_t area = 0; area < numAreas; ++area) {
        const uint8_t* range = file + HEADER_SIZE + RANGE_SIZE * area;
        if (u16(range) > u16(range + 2)) {
            return false;
        }
        numRecords += static_cast<uint32_t>(u16(range + 2) - u16(range)) + 1;
    }
    const uint64_t recordsStart = HEADER_SIZE + RANGE_SIZE * numAreas;
    if (recordsStart + RECORD_SIZE * numRecords > size) {
        return false;
    }
    for (uint64_t i = 0; i < numRecords; ++i) {
        const GlyphRecord record = readRecord(file + recordsStart + RECORD_SIZE * i);
        const uint32_t rowBytes = bytesPerRow(record.xSize);
        if (rowBytes > MAX_BYTES_PER_ROW) {
            return false;
        }
        const uint64_t glyphBytes = static_cast<uint64_t>(rowBytes) * record.ySize;
        if (glyphBytes != 0 && static_cast<uint64_t>(record.offset) + glyphBytes > size) {
            return false;
        }
    }
    return true;
}

void sifDispChar(const GUI_FONT* pFont, uint16_t c)
{
    const uint8_t* p = findRecord(pFont, c);
    if (p == nullptr) {
        return;
    }
    const GlyphRecord record = readRecord(p);
    const int x = GUI_GetDispPosX();
    const int y = GUI_GetDispPosY();
    // An empty glyph, such as a space, draws nothing but still advances the position below.
    if (record.xSize != 0 && record.ySize != 0) {
        GUI_DrawCoverage4(x + record.xPos, y + record.yPos, record.xSize, record.ySize,
                          static_cast<int>(bytesPerRow(record.xSize)),
                          static_cast<const uint8_t*>(pFont->p) + record.offset);
    }
    // The position moves by xDist on the same line; the glyph's own offsets do not affect the
    // advance.
    GUI_GotoXY(x + record.xDist, y);
}

int sifGetCharDistX(const GUI_FONT* pFont, uint16_t c, int* pSizeX)
{
    const uint8_t* p = findRecord(pFont, c);
    // A character without a record reports width 0 and advance 0.
    const GlyphRecord record = p != nullptr ? readRecord(p) : GlyphRecord{};
    if (pSizeX != nullptr) {
        *pSizeX = record.xSize;
    }
    return record.xDist;
}

// Nothing asks a SIF font for this; it reports what the font object holds.
void sifGetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pInfo)
{
    if (pFont == nullptr || pInfo == nullptr) {
        return;
    }
    pInfo->Flags = GUI_FONTINFO_FLAG_PROP;
    pInfo->Baseline = pFont->Baseline;
    pInfo->LHeight = pFont->LHeight;
    pInfo->CHeight = pFont->CHeight;
}

char sifIsInFont(const GUI_FONT* pFont, uint16_t c)
{
    return findRecord(pFont, c) != nullptr ? 1 : 0;
}

int sifGetCharInfo(const GUI_FONT* pFont, uint16_t c, GUI_CHARINFO_EXT* pInfo)
{
    const uint8_t* p = findRecord(pFont, c);
    // It returns 1 when the character is missing or pInfo is null, and 0 once filled.
    if (p == nullptr || pInfo == nullptr) {
        return 1;
    }
    const GlyphRecord record = readRecord(p);
    // The fields receive the record's values cast to their 8- and 16-bit types.
    pInfo->XSize = static_cast<uint8_t>(record.xSize);
    pInfo->YSize = static_cast<uint8_t>(record.ySize);
    pInfo->XPos = static_cast<int8_t>(record.xPos);
    pInfo->YPos = static_cast<int8_t>(record.yPos);
    pInfo->XDist = static_cast<uint8_t>(record.xDist);
    pInfo->pData = nullptr; // 4-bit glyphs have no 1-bit form
    return 0;
}

} // namespace

extern "C" {

// The entries run in the order of the kit's API list; line display is left to the kit's default.
const tGUI_SIF_APIList GUI_SIF_APIList_Prop_AA4_EXT = {sifDispChar, sifGetCharDistX, sifGetFontInfo,
                                                       sifIsInFont, sifGetCharInfo,  GUI_DispLineDefault};

// It returns 1 on any null argument or inconsistent data, and 0 on success. The font points into
// the caller's data rather than a copy, so the data must outlive the font. The new font becomes
// current through GUI_SetFont.
int GUI_SIF_CreateFont(const void* pFontData, uint32_t NumBytes, GUI_FONT* pFont, const tGUI_SIF_APIList* pFontType)
{
    const auto* file = static_cast<const uint8_t*>(pFontData);
    if (file == nullptr || pFont == nullptr || pFontType == nullptr || !isConsistent(file, NumBytes)) {
        return 1;
    }
    pFont->p = file;
    // Each header field is read as the single byte at its even offset.
    pFont->YSize = file[4];
    pFont->YDist = file[6];
    pFont->Baseline = file[8];
    pFont->LHeight = file[10];
    pFont->CHeight = file[12];
    pFont->XMag = 1;
    pFont->YMag = 1;
    pFont->pAPI = pFontType;
    GUI_SetFont(pFont);
    return 0;
}

// Nothing was allocated for the font, so there is nothing to release.
void GUI_SIF_DeleteFont(GUI_FONT* /*pFont*/) {}

} // extern "C"

// Text: current font, text modes, the font services and the linked proportional fonts.

#include "GUI_Private.h"
#include "GUI_Blend.h"
#include "GUI_FontService.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace GuiKit {

namespace {

// Normal means neither the transparent bit nor XOR in the low two bits. Only then does
// GUI_DispLineDefault fill the cell with the background before drawing the glyphs.
bool isNormalMode(int mode)
{
    return (mode & GUI_TM_TRANS) == 0 && (mode & 3) != GUI_TM_XOR;
}

GUI_COLOR glyphColor()
{
    const Context& c = context();
    // GUI_TM_REV swaps the two colours: glyphs take the background colour and the cell takes the
    // foreground, matching cellColor.
    return (c.textMode & GUI_TM_REV) ? c.bkColor : c.color;
}

GUI_COLOR cellColor()
{
    const Context& c = context();
    return (c.textMode & GUI_TM_REV) ? c.color : c.bkColor;
}

// Coverage c of den at a window position, by the current text mode.
void drawCoverage(int x, int y, unsigned c, unsigned den)
{
    const Context& ctx = context();
    // In XOR mode coverage is treated as on or off, and a pixel is inverted at half coverage or
    // more. With den 15, c = 8 gives 16 >= 16 and inverts, while c = 7 gives 14 < 16 and does not.
    // A 1-bit pixel (c = 1, den = 1) gives 2 >= 2 and always inverts.
    if ((ctx.textMode & 3) == GUI_TM_XOR) {
        if (2 * c >= den + 1) {
            invertScreenPixel(x + ctx.orgX, y + ctx.orgY);
        }
        return;
    }
    mixScreenPixel(x + ctx.orgX, y + ctx.orgY, glyphColor(), c, den);
}

// The glyph colour blended over one background by coverage (c of 15 mixes as kit alpha
// 255 - 17 c does), kept from glyph to glyph: a text run has one colour on one background,
// so a glyph's edge costs a look-up a pixel, not a blend.
struct CoverageColors
{
    GUI_COLOR color = 0;
    uint32_t background = 0;
    bool valid = false;
    uint32_t mixed[16] = {};

    void select(GUI_COLOR c, uint32_t bk)
    {
        // Consecutive glyphs of one run hit this early return and skip the 15 blends.
        if (valid && c == color && bk == background) {
            return;
        }
        color = c;
        background = bk;
        valid = true;
        // Entry 0 is never filled because zero coverage leaves the pixel unchanged. Entry 15
        // blends with 17 * 15 = 255.
        for (unsigned i = 1; i < 16; ++i) {
            mixed[i] = GUI_BlendChannels(c, bk, 17u * i) | OpaqueBits;
        }
    }
};

CoverageColors coverageColors; // under the GUI lock

// Pixels of a glyph in the target's memory, clip rectangle by clip rectangle, its rows cut
// once per rectangle. coverage(row, i) gives column i's coverage of 15. The background
// is what lies under the glyph's first pixel; other pixels blend one by one.
template <typename Coverage>
void drawGlyphDirect(Target& t, int sx, int sy, int xSize, int ySize, int bytesPerLine, const uint8_t* data,
                     Coverage coverage)
{
    // The glyph is cut to the target once, so each clip rectangle below needs only one more
    // intersect.
    const Rect glyph = intersect(Rect{sx, sy, sx + xSize - 1, sy + ySize - 1}, t.bounds());
    if (glyph.empty()) {
        return;
    }
    const GUI_COLOR color = glyphColor() & 0xFFFFFFu;
    CoverageColors& colors = coverageColors;
    // The background is sampled at the first pixel of the glyph that lies inside the target.
    // Callers take this path only when directRow returned memory for the target's first row.
    colors.select(color, t.directRow(glyph.y0)[glyph.x0] & 0xFFFFFFu);
    const uint32_t background = colors.background;
    for (const Rect& clip : context().clip) {
        const Rect v = intersect(glyph, clip);
        if (v.empty()) {
            continue;
        }
        for (int y = v.y0; y <= v.y1; ++y) {
            // The source row is found relative to sy, so a glyph cut at the top still reads the
            // matching data row.
            const uint8_t* row = data + static_cast<ptrdiff_t>(y - sy) * bytesPerLine;
            uint32_t* dst = t.directRow(y);
            for (int x = v.x0; x <= v.x1; ++x) {
                const unsigned c = coverage(row, x - sx);
                const uint32_t d = dst[x];
                // Pixels equal to the sampled background take the cached colour, and zero coverage
                // keeps them as they are. Any other pixel is blended one by one, and only when it
                // has some coverage.
                if ((d & 0xFFFFFFu) == background) {
                    dst[x] = c == 0 ? d : colors.mixed[c];
                } else if (c != 0) {
                    dst[x] = GUI_BlendChannels(color, d & 0xFFFFFFu, 17u * c) | OpaqueBits;
                }
            }
        }
        // Each clip rectangle is reported once as written, not once per pixel.
        t.directWritten(v);
    }
}

// Types of their own, so that the pixel loop takes them inline.
struct Coverage4
{
    // Two pixels per byte, with the even column in the high nibble. For the byte 0xA3, column 0
    // reads 0xA (10) and column 1 reads 3.
    unsigned operator()(const uint8_t* row, int i) const { return (row[i >> 1] >> (4 * (~i & 1))) & 0x0Fu; }
};

struct Coverage1
{
    // One bit per pixel, most significant bit first; a set bit is full coverage 15. Column 9 reads
    // bit 6 of byte 1.
    unsigned operator()(const uint8_t* row, int i) const { return 15u * ((row[i / 8] >> (7 - i % 8)) & 1u); }
};

// A glyph as one block of alpha pixels through the target, instead of a clip test and a
// write per pixel. Coverage c of 15 is kit alpha 255 - 17 c: the alpha rule then gives
// exactly the mix of c / 15 that drawCoverage makes.
void blendCoverage4(int x0, int y0, int xSize, int ySize, int bytesPerLine, const uint8_t* data)
{
    // Zero or negative sizes return before the buffer is resized.
    if (xSize <= 0 || ySize <= 0) {
        return;
    }
    // The buffer is shared by all calls and only grows to the largest glyph seen.
    static std::vector<uint32_t> block; // under the GUI lock
    block.resize(static_cast<size_t>(xSize) * ySize);
    const uint32_t color = glyphColor() & 0xFFFFFFu;
    for (int j = 0; j < ySize; ++j) {
        const uint8_t* row = data + static_cast<ptrdiff_t>(j) * bytesPerLine;
        uint32_t* out = block.data() + static_cast<size_t>(j) * xSize;
        for (int i = 0; i < xSize; ++i) {
            const unsigned c = (i & 1) ? (row[i / 2] & 0x0F) : (row[i / 2] >> 4);
            // Coverage 0 gives a top byte of 255 and coverage 15 gives 0. Coverage 5 gives 255 -
            // 85 = 170.
            out[i] = color | (255u - 17u * c) << 24;
        }
    }
    const Context& ctx = context();
    // The block is packed with no padding, so its stride is xSize * 4 bytes. Its origin moves from
    // window to screen coordinates here.
    blendScreenAlpha32(x0 + ctx.orgX, y0 + ctx.orgY, xSize, ySize, reinterpret_cast<const uint8_t*>(block.data()),
                       xSize * 4);
}

int charDistX(const GUI_FONT* font, uint16_t c, int* glyphWidth)
{
    // A missing font, API or distance operation gives an advance of 0, so such characters add
    // nothing to line widths.
    if (font == nullptr || font->pAPI == nullptr || font->pAPI->pfGetCharDistX == nullptr) {
        return 0;
    }
    return font->pAPI->pfGetCharDistX(font, c, glyphWidth);
}

// Encodes one 16-bit code as 1 to 3 UTF-8 bytes, so out must hold 3. For 0xE9: 0xC0 | (233 >> 6) =
// 0xC3 and 0x80 | 0x29 = 0xA9.
int encodeUtf8(uint16_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

// The width is the sum of advances only; an overhanging last glyph is not counted, unlike the cell
// width in GUI_DispLineDefault.
int lineWidth(const GUI_FONT* font, const char* s, int numBytes)
{
    const char* p = s;
    const char* end = s + numBytes;
    int width = 0;
    while (p < end) {
        width += charDistX(font, GUI_UTF8_GetNext(&p, end), nullptr);
    }
    return width;
}

const GUI_CHARINFO_EXT* findPropExt(const GUI_FONT* font, uint16_t c)
{
    if (font == nullptr) {
        return nullptr;
    }
    // The font data is read as a chain of ranges, and the first range that holds c wins. For a
    // range 0x20..0x7E, 'A' (0x41) is entry 0x21.
    for (auto* range = static_cast<const GUI_FONT_PROP_EXT*>(font->p); range != nullptr; range = range->pNext) {
        if (c >= range->First && c <= range->Last) {
            return &range->paCharInfo[c - range->First];
        }
    }
    return nullptr;
}

} // namespace

// Draws one line at the cursor through the font's line operation, recording each character.
void drawTextLine(const GUI_FONT* font, const char* s, int numBytes)
{
    // Without a line operation nothing is drawn and nothing is recorded.
    if (font == nullptr || font->pAPI == nullptr || font->pAPI->pfDispLine == nullptr) {
        return;
    }
    // The recorded positions are computed here by adding each advance, before the line is drawn,
    // so they follow charDistX and not what the line operation does to the cursor.
    if (recording()) {
        const char* p = s;
        const char* end = s + numBytes;
        int x = context().dispX;
        while (p < end) {
            const uint16_t c = GUI_UTF8_GetNext(&p, end);
            recordChar(c, x, context().dispY);
            x += charDistX(font, c, nullptr);
        }
    }
    font->pAPI->pfDispLine(font, s, numBytes);
}

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

const GUI_FONT* GUI_SetFont(const GUI_FONT* pNewFont)
{
    Lock lock;
    const GUI_FONT* old = context().font;
    // A null font leaves the current one in place, but the old font is still returned.
    if (pNewFont != nullptr) {
        context().font = pNewFont;
    }
    return old;
}

const GUI_FONT* GUI_GetFont(void)
{
    Lock lock;
    return context().font;
}

int GUI_SetTextMode(int Mode)
{
    Lock lock;
    const int old = context().textMode;
    // The mode is stored as given, with no check of its bits.
    context().textMode = Mode;
    return old;
}

int GUI_GetTextMode(void)
{
    Lock lock;
    return context().textMode;
}

int GUI_SetTextStyle(int Style)
{
    Lock lock;
    const int old = context().textStyle;
    context().textStyle = Style;
    return old;
}

void GUI_DispCharAt(uint16_t c, int x, int y)
{
    Lock lock;
    context().dispX = x;
    context().dispY = y;
    char buf[3];
    // One character is drawn as a one-character UTF-8 line, so it takes the same line operation
    // and recording as strings do.
    const int n = encodeUtf8(c, buf);
    drawTextLine(context().font, buf, n);
}

int GUI_GetCharDistX(uint16_t c)
{
    Lock lock;
    return charDistX(context().font, c, nullptr);
}

int GUI_GetStringDistX(const char* s)
{
    Lock lock;
    if (s == nullptr) {
        return 0;
    }
    return lineWidth(context().font, s, static_cast<int>(strlen(s)));
}

int GUI_GetFontDistY(void)
{
    Lock lock;
    const GUI_FONT* f = context().font;
    // The line distance is YDist scaled by YMag; it is 0 when no font is set.
    return f != nullptr ? f->YDist * f->YMag : 0;
}

char GUI_IsInFont(const GUI_FONT* pFont, uint16_t c)
{
    Lock lock;
    // A null pFont asks about the current font.
    const GUI_FONT* f = pFont != nullptr ? pFont : context().font;
    if (f == nullptr || f->pAPI == nullptr || f->pAPI->pfIsInFont == nullptr) {
        return 0;
    }
    return f->pAPI->pfIsInFont(f, c) ? 1 : 0;
}

void GUI_DispStringInRect(const char* s, GUI_RECT* pRect, int TextAlign)
{
    Lock lock;
    const GUI_FONT* font = context().font;
    if (s == nullptr || pRect == nullptr || font == nullptr) {
        return;
    }
    const GUI_RECT r = *pRect;
    const int width = r.x1 - r.x0 + 1;
    const int height = r.y1 - r.y0 + 1;
    const int yDist = font->YDist * font->YMag;
    int lines = 1;
    // The line count is the number of newlines plus one, so "a\nb" is 2 lines and a trailing
    // newline adds an empty line.
    for (const char* p = s; *p != '\0'; ++p) {
        lines += (*p == '\n') ? 1 : 0;
    }
    const int blockHeight = lines * yDist;
    int y = r.y0;
    // For a rectangle from 0 to 99 and two lines of 16: VCENTER gives y = (100 - 32) / 2 = 34, and
    // BOTTOM gives y = 100 - 32 = 68. A block taller than the rectangle starts above y0.
    if ((TextAlign & GUI_TA_VERTICAL) == GUI_TA_VCENTER) {
        y = r.y0 + (height - blockHeight) / 2;
    } else if ((TextAlign & GUI_TA_VERTICAL) == GUI_TA_BOTTOM) {
        y = r.y1 + 1 - blockHeight;
    }
    // Text is clipped to the rectangle, in screen coordinates, until the function returns, so
    // lines that overhang are cut.
    ClipNarrow narrow(windowToScreen(r.x0, r.y0, r.x1, r.y1));
    const char* line = s;
    while (true) {
        const char* end = strchr(line, '\n');
        // A line runs to the next newline or to the terminator.
        const int numBytes = static_cast<int>(end != nullptr ? end - line : strlen(line));
        const int w = lineWidth(font, line, numBytes);
        int x = r.x0;
        if ((TextAlign & GUI_TA_HORIZONTAL) == GUI_TA_HCENTER) {
            x = r.x0 + (width - w) / 2;
        } else if ((TextAlign & GUI_TA_HORIZONTAL) == GUI_TA_RIGHT) {
            x = r.x1 + 1 - w;
        }
        // The cursor is set again for each line, because the line operation may have moved it.
        context().dispX = x;
        context().dispY = y;
        drawTextLine(font, line, numBytes);
        if (end == nullptr) {
            break;
        }
        line = end + 1;
        y += yDist;
    }
}

void GUI_DrawCoverage4(int x0, int y0, int xSize, int ySize, int BytesPerLine, const uint8_t* pData)
{
    Lock lock;
    // Rows must hold xSize nibbles: xSize 5 needs at least 3 bytes per line.
    if (pData == nullptr || BytesPerLine < (xSize + 1) / 2) {
        return;
    }
    // Outside XOR mode, the glyph is written straight into target memory when the target has some;
    // otherwise it is blended as one alpha block.
    if ((context().textMode & 3) != GUI_TM_XOR) {
        Target* t = currentTarget();
        if (t != nullptr && xSize > 0 && ySize > 0 && t->directRow(t->bounds().y0) != nullptr) {
            drawGlyphDirect(*t, x0 + context().orgX, y0 + context().orgY, xSize, ySize, BytesPerLine, pData,
                            Coverage4{});
            return;
        }
        blendCoverage4(x0, y0, xSize, ySize, BytesPerLine, pData);
        return;
    }
    // In XOR mode each pixel goes through drawCoverage, which inverts at half coverage or more.
    for (int j = 0; j < ySize; ++j) {
        const uint8_t* row = pData + static_cast<ptrdiff_t>(j) * BytesPerLine;
        for (int i = 0; i < xSize; ++i) {
            const unsigned c = (i & 1) ? (row[i / 2] & 0x0F) : (row[i / 2] >> 4);
            drawCoverage(x0 + i, y0 + j, c, 15);
        }
    }
}

void GUI_DrawBitmap1(int x0, int y0, int xSize, int ySize, int BytesPerLine, const uint8_t* pData)
{
    Lock lock;
    // Rows must hold xSize bits: xSize 9 needs at least 2 bytes per line.
    if (pData == nullptr || BytesPerLine < (xSize + 7) / 8) {
        return;
    }
    Target* t = currentTarget();
    if ((context().textMode & 3) != GUI_TM_XOR && t != nullptr && xSize > 0 && ySize > 0 &&
        t->directRow(t->bounds().y0) != nullptr) {
        drawGlyphDirect(*t, x0 + context().orgX, y0 + context().orgY, xSize, ySize, BytesPerLine, pData, Coverage1{});
        return;
    }
    // Only set bits are drawn; clear bits leave the target as it is.
    for (int j = 0; j < ySize; ++j) {
        const uint8_t* row = pData + static_cast<ptrdiff_t>(j) * BytesPerLine;
        for (int i = 0; i < xSize; ++i) {
            if (row[i / 8] & (0x80 >> (i % 8))) {
                drawCoverage(x0 + i, y0 + j, 1, 1);
            }
        }
    }
}

void GUI_FillRectColor(int x0, int y0, int x1, int y1, GUI_COLOR Color)
{
    Lock lock;
    // The rectangle is always filled in normal draw mode, whatever the context's drawMode is.
    fillScreenRect(windowToScreen(x0, y0, x1, y1), Color, GUI_DRAWMODE_NORMAL);
}

uint16_t GUI_UTF8_GetNext(const char** ps, const char* pEnd)
{
    const auto* p = reinterpret_cast<const uint8_t*>(*ps);
    const auto* end = reinterpret_cast<const uint8_t*>(pEnd);
    // At or past the end it returns 0 and does not advance.
    if (p >= end) {
        return 0;
    }
    const uint8_t b0 = p[0];
    auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    // A 2- or 3-byte sequence is decoded only when its continuation bytes lie before pEnd. Any
    // other byte, such as a 4-byte lead or a stray continuation byte, is returned as is, and the
    // pointer moves on by one. For example, C3 A9 decodes to 0xE9.
    if (b0 >= 0xC0 && b0 < 0xE0 && cont(1)) {
        *ps += 2;
        return static_cast<uint16_t>(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
    }
    if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
        *ps += 3;
        return static_cast<uint16_t>(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    }
    *ps += 1;
    return b0;
}

void GUI_DispLineDefault(const GUI_FONT* pFont, const char* s, int NumBytes)
{
    Lock lock;
    if (pFont == nullptr || pFont->pAPI == nullptr || s == nullptr || NumBytes <= 0) {
        return;
    }
    Context& ctx = context();
    const int savedMode = ctx.textMode;
    if (isNormalMode(savedMode)) {
        const char* p = s;
        const char* end = s + NumBytes;
        int width = 0;
        // The cell width is the sum of advances, except that the last character counts the larger
        // of its advance and its glyph width. Advances of 6, 6 and 5 with a last glyph 7 wide give
        // 19.
        while (p < end) {
            int glyphWidth = 0;
            const int advance = charDistX(pFont, GUI_UTF8_GetNext(&p, end), &glyphWidth);
            width += (p < end) ? advance : std::max(advance, glyphWidth);
        }
        const int x = ctx.dispX;
        const int y = ctx.dispY;
        // The cell is as tall as YSize * YMag from the cursor and is filled before any glyph is
        // drawn.
        fillScreenRect(windowToScreen(x, y, x + width - 1, y + pFont->YSize * pFont->YMag - 1), cellColor(),
                       GUI_DRAWMODE_NORMAL);
        // With the cell already filled, glyphs are drawn transparent. The REV bit is kept so they
        // keep the same colour, and the saved mode is put back at the end.
        ctx.textMode = (savedMode & GUI_TM_REV) | GUI_TM_TRANS;
    }
    const char* p = s;
    const char* end = s + NumBytes;
    while (p < end) {
        const uint16_t c = GUI_UTF8_GetNext(&p, end);
        // A character without a draw operation is skipped, and the cursor does not move for it.
        if (pFont->pAPI->pfDispChar != nullptr) {
            pFont->pAPI->pfDispChar(pFont, c);
        }
    }
    ctx.textMode = savedMode;
}

void GUIPROP_EXT_DispChar(const GUI_FONT* pFont, uint16_t c)
{
    Lock lock;
    const GUI_CHARINFO_EXT* info = findPropExt(pFont, c);
    if (info == nullptr) {
        return;
    }
    Context& ctx = context();
    // Rows are padded to whole bytes (XSize 10 gives 2 bytes). The XPos and YPos offsets are added
    // as they are, without XMag.
    GUI_DrawBitmap1(ctx.dispX + info->XPos, ctx.dispY + info->YPos, info->XSize, info->YSize, (info->XSize + 7) / 8,
                    info->pData);
    // The cursor moves by the advance times XMag, whatever the glyph's bitmap width.
    ctx.dispX += info->XDist * pFont->XMag;
}

int GUIPROP_EXT_GetCharDistX(const GUI_FONT* pFont, uint16_t c, int* pSizeX)
{
    const GUI_CHARINFO_EXT* info = findPropExt(pFont, c);
    if (pSizeX != nullptr) {
        *pSizeX = info != nullptr ? info->XSize * pFont->XMag : 0;
    }
    return info != nullptr ? info->XDist * pFont->XMag : 0;
}

void GUIPROP_EXT_GetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pInfo)
{
    if (pFont == nullptr || pInfo == nullptr) {
        return;
    }
    pInfo->Flags = GUI_FONTINFO_FLAG_PROP;
    pInfo->Baseline = pFont->Baseline;
    pInfo->LHeight = pFont->LHeight;
    pInfo->CHeight = pFont->CHeight;
}

char GUIPROP_EXT_IsInFont(const GUI_FONT* pFont, uint16_t c)
{
    return findPropExt(pFont, c) != nullptr ? 1 : 0;
}

int GUIPROP_EXT_GetCharInfo(const GUI_FONT* pFont, uint16_t c, GUI_CHARINFO_EXT* pInfo)
{
    const GUI_CHARINFO_EXT* info = findPropExt(pFont, c);
    if (info == nullptr) {
        // Returns 1 when the character is missing; otherwise it returns 0, after copying the info
        // when pInfo is given.
        return 1;
    }
    if (pInfo != nullptr) {
        *pInfo = *info;
    }
    return 0;
}

// Aggregate initialisation is by position, so this order must match the order of the fields in
// GUI_FONT_API.
const GUI_FONT_API GUI_FONTAPI_PROP_EXT = {GUIPROP_EXT_DispChar, GUIPROP_EXT_GetCharDistX, GUIPROP_EXT_GetFontInfo,
                                           GUIPROP_EXT_IsInFont, GUIPROP_EXT_GetCharInfo,  GUI_DispLineDefault};

} // extern "C"

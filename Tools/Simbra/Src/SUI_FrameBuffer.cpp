// Frame buffer 0 and its dirty record; the drawing thread writes, the window thread
// reads and clears the record.

#include "SUI_FrameBuffer.h"

#include "GUI.h"
#include "GUI_Blend.h"
#include "SimbraPngFile.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <vector>

namespace {

// Pixels are 32-bit words with red in the low byte and alpha in the top byte, the layout the
// window side's surface masks describe.
unsigned SUI_frameBuffer_0[SUI_FRAMEBUFFER_PIXELS];
unsigned SUI_renderBuffer[SUI_RENDERBUFFER_PIXELS];

constexpr unsigned DisplayPixels = SUI_DISPLAY_WIDTH * SUI_DISPLAY_HEIGHT;
constexpr unsigned NarrowFill = 32;

// Guards surfaceDirty and blitRect together, so a reader always sees a flag and a rectangle that
// belong together.
std::mutex dirtyMutex;
bool surfaceDirty = false;
SUI_Rect blitRect{0, 0, 0, 0};

// Written by SUI_dimScreen and read by the window thread without the mutex.
std::atomic<uint8_t> dimmingFactor{0};
std::atomic<SUI_FlushNotifier> flushNotifier{nullptr};

void markPixel(unsigned offset)
{
    // Turns a linear offset into a 1x1 rectangle: offset 2*W+5, with W the display width, marks
    // (5, 2).
    SUI_markDirty(offset % SUI_DISPLAY_WIDTH, offset / SUI_DISPLAY_WIDTH, 1, 1);
}

uint32_t clampToU32(uint64_t v)
{
    return static_cast<uint32_t>(std::min<uint64_t>(v, UINT32_MAX));
}

uint32_t load32(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One row of kit-alpha pixels onto the frame buffer. Opaque and invisible pixels need no
// blend (the rule gives the source and the destination exactly); a block that is opaque
// or invisible throughout, as most of artwork and of a glyph's surroundings are, goes
// without a test per pixel, in one pass over the row.
// Blocks of a fixed count let the compiler's cheapest vectorisation take the loops.
constexpr int Block = 16;

// Kit alpha runs the other way from usual: 0 copies the source with its top byte forced to 0xFF,
// 255 leaves the destination as it is, and anything in between blends with weight 255 - kitAlpha.
void blendPixels(const uint8_t* __restrict src, unsigned* __restrict dst, int n)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t v = load32(src + 4 * i);
        const unsigned kitAlpha = v >> 24;
        if (kitAlpha == 0) {
            dst[i] = v | 0xFF000000u;
        } else if (kitAlpha != 255) {
            dst[i] = GUI_BlendChannels(v & 0xFFFFFFu, dst[i], 255u - kitAlpha) | 0xFF000000u;
        }
    }
}

void drawRow32(const uint8_t* __restrict src, unsigned* __restrict dst, int n)
{
    // The OR of a block's pixels has a zero top byte only if every kit alpha is 0. The AND has 255
    // only if every kit alpha is 255, and then the block is skipped. For n = 37 this gives two
    // blocks of 16, and the last 5 pixels go through the per-pixel blend.
    const int blocked = n - n % Block;
    for (int b = 0; b < blocked; b += Block) {
        uint32_t any = 0;
        uint32_t all = 0xFFFFFFFFu;
        for (int i = b; i < b + Block; ++i) {
            const uint32_t v = load32(src + 4 * i);
            any |= v;
            all &= v;
        }
        if ((any >> 24) == 0) {
            for (int i = b; i < b + Block; ++i) {
                dst[i] = load32(src + 4 * i) | 0xFF000000u;
            }
        } else if ((all >> 24) != 255) {
            blendPixels(src + 4 * b, dst + b, Block);
        }
    }
    blendPixels(src + 4 * blocked, dst + blocked, n - blocked);
}

} // namespace

unsigned* SUI_getFrameBuffer0()
{
    return SUI_frameBuffer_0;
}
unsigned* SUI_getRenderBuffer()
{
    return SUI_renderBuffer;
}

// The first mark after a take stores the rectangle as given. Later marks grow it to the bounding
// box, so {10,10,5,5} followed by {0,12,3,3} gives {0,10,15,5}.
void SUI_markDirty(unsigned x, unsigned y, unsigned width, unsigned height)
{
    std::lock_guard<std::mutex> lock(dirtyMutex);
    if (!surfaceDirty) {
        surfaceDirty = true;
        blitRect = SUI_Rect{x, y, width, height};
        return;
    }
    // 64-bit so that large flushes cannot wrap.
    const uint64_t left = std::min<uint64_t>(blitRect.x, x);
    const uint64_t top = std::min<uint64_t>(blitRect.y, y);
    const uint64_t right = std::max<uint64_t>(uint64_t{blitRect.x} + blitRect.w, uint64_t{x} + width);
    const uint64_t bottom = std::max<uint64_t>(uint64_t{blitRect.y} + blitRect.h, uint64_t{y} + height);
    blitRect = SUI_Rect{static_cast<uint32_t>(left), static_cast<uint32_t>(top), clampToU32(right - left),
                        clampToU32(bottom - top)};
}

// Returns the flag and the rectangle, then clears the flag. The rectangle is kept, and the next
// mark replaces it.
SUI_DirtyRecord SUI_takeDirtyRecord()
{
    std::lock_guard<std::mutex> lock(dirtyMutex);
    const SUI_DirtyRecord record{surfaceDirty, blitRect};
    surfaceDirty = false;
    return record;
}

SUI_DirtyRecord SUI_peekDirtyRecord()
{
    std::lock_guard<std::mutex> lock(dirtyMutex);
    return SUI_DirtyRecord{surfaceDirty, blitRect};
}

// Clips the rectangle to the display. With x = W - 10 and w = 50, cut.w becomes 10. A start
// outside the display or an empty result gives false and leaves out untouched.
bool SUI_cutToDisplay(const SUI_Rect& in, SUI_Rect* out)
{
    if (in.x >= SUI_DISPLAY_WIDTH || in.y >= SUI_DISPLAY_HEIGHT) {
        return false;
    }
    const SUI_Rect cut{in.x, in.y, std::min(in.w, SUI_DISPLAY_WIDTH - in.x), std::min(in.h, SUI_DISPLAY_HEIGHT - in.y)};
    if (cut.w == 0 || cut.h == 0) {
        return false;
    }
    *out = cut;
    return true;
}

void SUI_setFlushNotifier(SUI_FlushNotifier notifier)
{
    flushNotifier.store(notifier);
}

// Marks before notifying, so the window thread already finds the area dirty when the show event
// arrives.
void SUI_flush(unsigned x, unsigned y, unsigned width, unsigned height)
{
    SUI_markDirty(x, y, width, height);
    if (SUI_FlushNotifier notify = flushNotifier.load()) {
        notify(x, y, width, height);
    }
}

void SUI_fillRect(unsigned x, unsigned y, unsigned width, unsigned height, unsigned color32)
{
    SUI_Rect cut{};
    if (!SUI_cutToDisplay(SUI_Rect{x, y, width, height}, &cut)) {
        return;
    }
    // glibc's wmemset fills 32-bit words as fast as memset fills bytes; a loop of stores
    // took three times as long. Whole rows are one block.
    static_assert(sizeof(wchar_t) == sizeof(unsigned), "wmemset fills 32-bit pixels");
    // The first pixel is computed after clipping, so every write stays inside the display area.
    auto* first = reinterpret_cast<wchar_t*>(SUI_frameBuffer_0 + cut.y * SUI_DISPLAY_WIDTH + cut.x);
    const auto pixel = static_cast<wchar_t>(color32);
    if (cut.w == SUI_DISPLAY_WIDTH) {
        // A full-width cut is one contiguous run of w*h pixels.
        std::wmemset(first, pixel, static_cast<size_t>(cut.w) * cut.h);
    } else if (cut.w < NarrowFill) {
        // A character cell: a call a row cost more than its few stores, and a plain loop
        // was not vectorised.
        const unsigned four[4] = {color32, color32, color32, color32};
        unsigned* row = SUI_frameBuffer_0 + cut.y * SUI_DISPLAY_WIDTH + cut.x;
        for (unsigned r = 0; r < cut.h; ++r, row += SUI_DISPLAY_WIDTH) {
            unsigned i = 0;
            for (; i + 4 <= cut.w; i += 4) {
                std::memcpy(row + i, four, sizeof four);
            }
            for (; i < cut.w; ++i) {
                row[i] = color32;
            }
        }
    } else {
        for (unsigned row = 0; row < cut.h; ++row) {
            std::wmemset(first + row * SUI_DISPLAY_WIDTH, pixel, cut.w);
        }
    }
    // The dirty mark uses the rectangle as the caller gave it.
    SUI_markDirty(x, y, width, height);
}

void SUI_draw32BPP(int x, int y, const unsigned* p, int xSize, int ySize, int BytesPerLine)
{
    assert(xSize > 0 && "xSize > 0");
    assert(ySize > 0 && "ySize > 0");
    if (p == nullptr || xSize <= 0 || ySize <= 0) {
        return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(p);
    // Clips the destination to the display. Source rows and columns are offset by the same amount,
    // so an image at x = -3 starts drawing from its fourth source pixel.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + xSize, static_cast<int>(SUI_DISPLAY_WIDTH));
    const int y1 = std::min(y + ySize, static_cast<int>(SUI_DISPLAY_HEIGHT));
    for (int row = y0; row < y1; ++row) {
        const uint8_t* src = bytes + static_cast<ptrdiff_t>(row - y) * BytesPerLine;
        drawRow32(src + 4 * (x0 - x), SUI_frameBuffer_0 + row * SUI_DISPLAY_WIDTH + x0, x1 - x0);
    }
    if (x0 < x1 && y0 < y1) {
        SUI_markDirty(static_cast<unsigned>(x0), static_cast<unsigned>(y0), static_cast<unsigned>(x1 - x0),
                      static_cast<unsigned>(y1 - y0));
    }
}

// The value is the brightness left in permille: 1000 gives factor 0, which means no overlay; 500
// gives 136 - 68 = 68; 0 gives 136. The factor is the alpha of the grey overlay on the window
// side. The full flush makes the whole screen show the new dimming.
void SUI_dimScreen(unsigned permille)
{
    permille = std::min(permille, 1000u);
    const uint8_t factor = permille == 1000 ? 0 : static_cast<uint8_t>(136 - permille * 136 / 1000);
    dimmingFactor.store(factor);
    SUI_flush(0, 0, SUI_DISPLAY_WIDTH, SUI_DISPLAY_HEIGHT);
}

uint8_t SUI_getDimmingFactor()
{
    return dimmingFactor.load();
}

// Writes RGB byte triplets, taking red from the low byte. The width is cut to both the display and
// the buffer, so a bufferSize of 10 copies only 3 pixels.
void SUI_GetScreenRow(unsigned row, unsigned x_offset, unsigned width, unsigned char* buffer, unsigned bufferSize)
{
    assert(uint64_t{bufferSize} >= 3ull * width && "bufferSize >= 3*width");
    if (buffer == nullptr || row >= SUI_DISPLAY_HEIGHT || x_offset >= SUI_DISPLAY_WIDTH) {
        return;
    }
    width = std::min({width, SUI_DISPLAY_WIDTH - x_offset, bufferSize / 3});
    const unsigned* src = SUI_frameBuffer_0 + row * SUI_DISPLAY_WIDTH + x_offset;
    for (unsigned i = 0; i < width; ++i) {
        buffer[3 * i] = static_cast<unsigned char>(src[i]);
        buffer[3 * i + 1] = static_cast<unsigned char>(src[i] >> 8);
        buffer[3 * i + 2] = static_cast<unsigned char>(src[i] >> 16);
    }
}

extern "C" {

// Offsets past the display are ignored. Each stored pixel gets 0xFF in its top byte.
void SIM_Lin_WriteMem32(unsigned offset, unsigned data)
{
    if (offset >= DisplayPixels) {
        return;
    }
    SUI_frameBuffer_0[offset] = data | 0xFF000000u;
    markPixel(offset);
}

void SIM_Lin_WriteMem32p(unsigned* p, unsigned data)
{
    const auto addr = reinterpret_cast<uintptr_t>(p);
    const auto base = reinterpret_cast<uintptr_t>(SUI_frameBuffer_0);
    if (addr < base || (addr - base) % sizeof(unsigned) != 0) {
        return;
    }
    // An address past the display is clamped to DisplayPixels, and SIM_Lin_WriteMem32 then rejects
    // it.
    SIM_Lin_WriteMem32(static_cast<unsigned>(std::min<uintptr_t>((addr - base) / sizeof(unsigned), DisplayPixels)),
                       data);
}

// Hides the top byte that the writes force to 0xFF; an offset outside the display reads as 0.
unsigned SIM_Lin_ReadMem32(unsigned offset)
{
    return offset < DisplayPixels ? (SUI_frameBuffer_0[offset] & 0x00FFFFFFu) : 0;
}

void SIM_Lin_memcpy(void* pDst, const void* pSrc, int len)
{
    printf("%s:%d: pDst=%p pSrc=%p len=%d\n", __FILE__, __LINE__, pDst, pSrc, len);
    const auto dst = reinterpret_cast<uintptr_t>(pDst);
    const auto src = reinterpret_cast<uintptr_t>(pSrc);
    const auto base = reinterpret_cast<uintptr_t>(SUI_frameBuffer_0);
    const uintptr_t end = base + sizeof SUI_frameBuffer_0;
    const auto n = static_cast<uintptr_t>(len);
    // Both byte ranges must lie inside the whole buffer, which may be larger than the display.
    // Overlap is allowed because memmove is used.
    if (len <= 0 || dst < base || src < base || dst > end - n || src > end - n) {
        return;
    }
    std::memmove(pDst, pSrc, n);
    // Mark the display rows the destination touches.
    const uintptr_t first = (dst - base) / sizeof(unsigned);
    // Copying 4*W + 4 bytes to offset 0 covers pixels 0 to W, which marks rows 0 and 1 at full
    // width. A destination that starts beyond the display marks nothing.
    const uintptr_t last = (dst - base + n - 1) / sizeof(unsigned);
    if (first < DisplayPixels) {
        const unsigned top = static_cast<unsigned>(first / SUI_DISPLAY_WIDTH);
        const unsigned bottom = static_cast<unsigned>(std::min<uintptr_t>(last, DisplayPixels - 1) / SUI_DISPLAY_WIDTH);
        SUI_markDirty(0, top, SUI_DISPLAY_WIDTH, bottom - top + 1);
    }
}

} // extern "C"

// The rows are read under the GUI lock so that a frame being drawn is not half taken;
// the encoding and the file wait outside it.
bool SUI_saveScreenShot(const char* fileName)
{
    constexpr unsigned rowBytes = SUI_DISPLAY_WIDTH * 3;
    // Holds three bytes per pixel for the whole display, filled row by row.
    std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * SUI_DISPLAY_HEIGHT);
    GUI_Lock();
    for (unsigned row = 0; row < SUI_DISPLAY_HEIGHT; ++row) {
        SUI_GetScreenRow(row, 0, SUI_DISPLAY_WIDTH, pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    GUI_Unlock();
    const Simbra::PngFileResult result =
        Simbra::writePngFile(fileName, Simbra::RgbPicture{SUI_DISPLAY_WIDTH, SUI_DISPLAY_HEIGHT, pixels.data()});
    // The pointer stays valid while result is alive, which covers every message below.
    const char* reason = result.reason.c_str();
    switch (result.step) {
    case Simbra::PngFileStep::Written:
        return true;
    case Simbra::PngFileStep::CreateFile:
        fprintf(stderr, "ERROR: Cannot create file '%s' (error: %s)\n", fileName, reason);
        break;
    case Simbra::PngFileStep::CreatePng:
        fprintf(stderr, "ERROR: Cannot create PNG image (error: %s)\n", reason);
        break;
    case Simbra::PngFileStep::CreateInfo:
        fprintf(stderr, "ERROR: Cannot create PNG info (error: %s)\n", reason);
        break;
    case Simbra::PngFileStep::EncodePng:
        fprintf(stderr, "ERROR: Write PNG image fail (error: %s)\n", reason);
        break;
    case Simbra::PngFileStep::WriteFile:
        fprintf(stderr, "ERROR: Cannot write file '%s' (error: %s)\n", fileName, reason);
        break;
    }
    return false;
}

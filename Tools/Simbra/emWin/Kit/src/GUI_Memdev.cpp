// Memory devices: off-screen targets at a screen position. Handles carry a slot and a
// generation so that a deleted handle never reaches a later device.

#include "GUI_Private.h"
#include "GUI_Blend.h"
#include "GUI_HandleTable.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace GuiKit {

namespace {

constexpr int MaxSide = 4096;

// Swaps bytes 0 and 2, keeps byte 1 and drops the top byte: 0x00112233 becomes 0x00332211.
// fromDevice does the same swap, so a round trip keeps the low 24 bits.
uint32_t toDevice(GUI_COLOR c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
GUI_COLOR fromDevice(uint32_t p)
{
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// Holds a calloc'd pixel block freed on destruction. Coordinates are screen coordinates; at()
// subtracts the origin, so callers keep x and y within bounds().
class Memdev : public Target
{
public:
    Memdev(int x0, int y0, int xSize, int ySize, uint32_t* pixels)
        : x0_(x0), y0_(y0), xSize_(xSize), ySize_(ySize), pixels_(pixels)
    {}
    ~Memdev() override { std::free(pixels_); }
    Memdev(const Memdev&) = delete;
    Memdev& operator=(const Memdev&) = delete;

    // Inclusive corners: x0 10 with xSize 5 ends at 14.
    Rect bounds() const override { return Rect{x0_, y0_, x0_ + xSize_ - 1, y0_ + ySize_ - 1}; }
    void putPixel(int x, int y, GUI_COLOR c) override { at(x, y) = toDevice(c); }
    GUI_COLOR getPixel(int x, int y) const override { return fromDevice(const_cast<Memdev*>(this)->at(x, y)); }

    void fillRect(const Rect& r, GUI_COLOR c) override
    {
        const uint32_t p = toDevice(c);
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) {
                at(x, y) = p;
            }
        }
    }

    void blendAlpha32(const Rect& r, const uint8_t* p, int bytesPerLine) override
    {
        for (int y = r.y0; y <= r.y1; ++y) {
            const uint8_t* row = p + static_cast<ptrdiff_t>(y - r.y0) * bytesPerLine;
            for (int x = r.x0; x <= r.x1; ++x) {
                const uint8_t* s = row + 4 * (x - r.x0);
                const GUI_COLOR src = s[0] | s[1] << 8 | s[2] << 16;
                // s[0] goes in the low byte of the colour, and 255 - s[3] is passed to the blend.
                putPixel(x, y, GUI_BlendChannels(src, getPixel(x, y), 255u - s[3]));
            }
        }
    }

    uint32_t* data() { return pixels_; }
    // The same figure Create charged against the budget, so Delete can give it back.
    size_t bytes() const { return static_cast<size_t>(xSize_) * ySize_ * 4; }

private:
    uint32_t& at(int x, int y) { return pixels_[static_cast<size_t>(y - y0_) * xSize_ + (x - x0_)]; }

    int x0_, y0_, xSize_, ySize_;
    uint32_t* pixels_;
};

// used is the byte total of live devices, and budget is what GUI_ALLOC_AssignMemory set. With
// budget 0, every Create fails.
HandleTable<Memdev, GUI_MEMDEV_Handle> memdevs;
size_t budget = 0;
size_t used = 0;

Memdev* find(GUI_MEMDEV_Handle h)
{
    return memdevs.find(h);
}

} // namespace

Target* memdevTarget(GUI_MEMDEV_Handle h)
{
    return find(h);
}

void deleteAllMemdevs()
{
    // Generations survive clear, so earlier handles stay stale.
    memdevs.clear();
    used = 0;
    context().memdev = 0;
}

void setMemoryBudget(uint32_t bytes)
{
    budget = bytes;
}

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

void GUI_ALLOC_AssignMemory(void* p, uint32_t NumBytes)
{
    Lock lock;
    // A null block sets the budget to 0.
    setMemoryBudget(p != nullptr ? NumBytes : 0);
}

void GUI_ALLOC_SetAvBlockSize(uint32_t) {}

GUI_MEMDEV_Handle GUI_MEMDEV_Create(int x0, int y0, int xSize, int ySize)
{
    Lock lock;
    if (!started() || xSize <= 0 || ySize <= 0 || xSize > MaxSide || ySize > MaxSide) {
        return 0;
    }
    // Example: 480 x 272 gives 522,240 bytes; the largest, 4096 x 4096, gives 64 MiB.
    const size_t bytes = static_cast<size_t>(xSize) * ySize * 4;
    if (used + bytes > budget) {
        return 0;
    }
    auto* pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(xSize) * ySize, 4));
    if (pixels == nullptr) {
        return 0;
    }
    // Only the position is clamped; the size was already range-checked.
    const int cx = std::clamp(x0, -32768, 32767);
    const int cy = std::clamp(y0, -32768, 32767);
    const GUI_MEMDEV_Handle h = memdevs.store(std::make_unique<Memdev>(cx, cy, xSize, ySize, pixels));
    // store takes ownership. When it returns 0, the Memdev is destroyed and frees pixels, so
    // nothing is charged.
    if (h != 0) {
        used += bytes;
    }
    return h;
}

GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle hMem)
{
    Lock lock;
    recordCall("GUI_MEMDEV_Select", "%d", static_cast<int>(hMem));
    const GUI_MEMDEV_Handle old = context().memdev;
    // A stale or unknown handle selects 0, and the previous handle is returned only if it is still
    // live.
    context().memdev = find(hMem) != nullptr ? hMem : 0;
    return find(old) != nullptr ? old : 0;
}

void* GUI_MEMDEV_GetDataPtr(GUI_MEMDEV_Handle hMem)
{
    Lock lock;
    Memdev* dev = find(hMem);
    return dev != nullptr ? dev->data() : nullptr;
}

void GUI_MEMDEV_Write(GUI_MEMDEV_Handle hMem)
{
    Lock lock;
    recordCall("GUI_MEMDEV_Write", "%d", static_cast<int>(hMem));
    Memdev* dev = find(hMem);
    Target* display = displayTarget();
    // The currently selected device is never written to the display.
    if (dev == nullptr || display == nullptr || hMem == context().memdev) {
        return;
    }
    // The display path expects 32-bit alpha pixels in display order; opaque.
    const Rect b = intersect(dev->bounds(), display->bounds());
    if (b.empty()) {
        return;
    }
    // Each clip rectangle gets its own copied block, so overlapping clips write shared pixels more
    // than once.
    for (const Rect& clip : context().clip) {
        const Rect v = intersect(b, clip);
        if (v.empty()) {
            continue;
        }
        const int w = v.x1 - v.x0 + 1;
        std::vector<uint32_t> block(static_cast<size_t>(w) * (v.y1 - v.y0 + 1));
        size_t i = 0;
        for (int y = v.y0; y <= v.y1; ++y) {
            for (int x = v.x0; x <= v.x1; ++x) {
                block[i++] = dev->getPixel(x, y);
            }
        }
        display->blendAlpha32(v, reinterpret_cast<const uint8_t*>(block.data()), w * 4);
    }
}

void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle hMem)
{
    Lock lock;
    Memdev* dev = find(hMem);
    if (dev == nullptr) {
        return;
    }
    // Charged off before release, which frees dev.
    used -= dev->bytes();
    memdevs.release(hMem);
    if (context().memdev == hMem) {
        context().memdev = 0;
    }
}

} // extern "C"

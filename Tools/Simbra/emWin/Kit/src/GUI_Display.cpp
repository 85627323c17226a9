// The display device of layer 0: the 32-bit linear driver over the host's memory
// hooks, with the installed device functions taking over fills and alpha bitmaps.

#include "GUI_Private.h"
#include "GUIDRV_Lin.h"
#include "GUI_Blend.h"

// Descriptors for the only driver and colour conversion this display accepts.
const GUI_DEVICE_API GUIDRV_Lin_32_API = {"GUIDRV_Lin_32"};
const LCD_API_COLOR_CONV LCD_API_ColorConv_8888_API = {"LCD_API_ColorConv_8888"};

struct GUI_DEVICE
{
    const GUI_DEVICE_API* pDeviceAPI;
    const LCD_API_COLOR_CONV* pColorConvAPI;
};

namespace GuiKit {

namespace {

// Filled in by the LCD_ calls that run during host configuration. A null device function means the
// software path is used for that operation.
struct Layer
{
    bool linked = false;
    int xSize = 0, ySize = 0;
    // The virtual width is the row stride of vram in pixels. It may exceed the visible width.
    int vxSize = 0, vySize = 0;
    void* vram = nullptr;
    LCD_FillRectFunc* fillRect = nullptr;
    LCD_CopyBufferFunc* copyBuffer = nullptr;
    LCD_CopyRectFunc* copyRect = nullptr;
    LCD_DrawBitmap32Func* drawBitmap32 = nullptr;
    LCD_MarkDirtyFunc* markDirty = nullptr;
};

Layer layer;
GUI_DEVICE device{GUIDRV_Lin_32, LCD_API_ColorConv_8888};

// Reaches video memory through the host's 32-bit memory hooks at pixel offset y*vxSize + x, unless
// a device function has been installed for the operation.
class DisplayTarget : public Target
{
public:
    Rect bounds() const override { return displayRect(); }

    // The top byte is cleared on both write and read, so only 24 colour bits ever come back.
    void putPixel(int x, int y, GUI_COLOR c) override { SIM_Lin_WriteMem32(offset(x, y), c & 0xFFFFFFu); }

    GUI_COLOR getPixel(int x, int y) const override { return SIM_Lin_ReadMem32(offset(x, y)) & 0xFFFFFFu; }

    // The installed device function receives layer 0 and inclusive corners. Without it, each pixel
    // is written directly.
    void fillRect(const Rect& r, GUI_COLOR c) override
    {
        if (layer.fillRect != nullptr) {
            layer.fillRect(0, r.x0, r.y0, r.x1, r.y1, c);
            return;
        }
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) {
                SIM_Lin_WriteMem32(offset(x, y), c);
            }
        }
    }

    // Bytes 0 to 2 of each source pixel form the low 24 bits, in little-endian order. Byte 3 is
    // inverted before it goes to GUI_BlendChannels, so a stored 0 is passed as 255 and a stored
    // 255 as 0.
    void blendAlpha32(const Rect& r, const uint8_t* p, int bytesPerLine) override
    {
        const int xSize = r.x1 - r.x0 + 1;
        const int ySize = r.y1 - r.y0 + 1;
        if (layer.drawBitmap32 != nullptr) {
            layer.drawBitmap32(0, r.x0, r.y0, p, xSize, ySize, bytesPerLine);
            return;
        }
        for (int j = 0; j < ySize; ++j) {
            const uint8_t* row = p + static_cast<ptrdiff_t>(j) * bytesPerLine;
            for (int i = 0; i < xSize; ++i) {
                const uint32_t src = row[4 * i] | row[4 * i + 1] << 8 | row[4 * i + 2] << 16;
                const unsigned a = 255u - row[4 * i + 3];
                const unsigned off = offset(r.x0 + i, r.y0 + j);
                SIM_Lin_WriteMem32(off, GUI_BlendChannels(src, SIM_Lin_ReadMem32(off), a));
            }
        }
    }

    // Direct row access is offered only when a dirty-marking hook exists, because direct writes
    // must then be reported through directWritten. Rows are vxSize pixels apart.
    uint32_t* directRow(int y) override
    {
        if (layer.markDirty == nullptr) {
            return nullptr;
        }
        return static_cast<uint32_t*>(layer.vram) + static_cast<ptrdiff_t>(y) * layer.vxSize;
    }

    // Relies on markDirty being set, which holds whenever directRow has returned a non-null row.
    void directWritten(const Rect& r) override
    {
        if (!r.empty()) {
            layer.markDirty(0, r.x0, r.y0, r.x1, r.y1);
        }
    }

private:
    // For example, with vxSize 512, the pixel (3,2) is at offset 2*512 + 3 = 1027.
    static unsigned offset(int x, int y) { return static_cast<unsigned>(y * layer.vxSize + x); }
};

DisplayTarget display;

} // namespace

void resetDisplay()
{
    layer = Layer{};
}

// Requires a linked device, a vram address and positive visible sizes, with the virtual size at
// least as large as the visible size in each direction.
bool displayValid()
{
    return layer.linked && layer.vram != nullptr && layer.xSize > 0 && layer.ySize > 0 && layer.vxSize >= layer.xSize &&
        layer.vySize >= layer.ySize;
}

// The corners are inclusive. For example, 480x272 gives {0,0,479,271}, and an unset size of 0
// gives the empty {0,0,-1,-1}.
Rect displayRect()
{
    return Rect{0, 0, layer.xSize - 1, layer.ySize - 1};
}

Target* displayTarget()
{
    return displayValid() ? &display : nullptr;
}

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

// Accepts only the 32-bit linear driver with 8888 conversion on layer 0, and ignores the third
// argument. Every successful call marks the layer linked and returns the same static device.
GUI_DEVICE* GUI_DEVICE_CreateAndLink(const GUI_DEVICE_API* pDeviceAPI, const LCD_API_COLOR_CONV* pColorConvAPI,
                                     uint16_t, int LayerIndex)
{
    Lock lock;
    if (pDeviceAPI != GUIDRV_Lin_32 || pColorConvAPI != LCD_API_ColorConv_8888 || LayerIndex != 0) {
        return nullptr;
    }
    layer.linked = true;
    return &device;
}

// Calls for other layers are ignored. The values are not checked here; displayValid checks them at
// init.
void LCD_SetSizeEx(int LayerIndex, int xSize, int ySize)
{
    Lock lock;
    if (LayerIndex == 0) {
        layer.xSize = xSize;
        layer.ySize = ySize;
    }
}

void LCD_SetVSizeEx(int LayerIndex, int xSize, int ySize)
{
    Lock lock;
    if (LayerIndex == 0) {
        layer.vxSize = xSize;
        layer.vySize = ySize;
    }
}

void LCD_SetVRAMAddrEx(int LayerIndex, void* pVRAM)
{
    Lock lock;
    if (LayerIndex == 0) {
        layer.vram = pVRAM;
    }
}

int LCD_GetSwapXYEx(int)
{
    return 0;
}
int LCD_GetBitsPerPixelEx(int)
{
    return 32;
}
int LCD_GetBitsPerPixel(void)
{
    return 32;
}

int LCD_GetXSize(void)
{
    Lock lock;
    return layer.xSize;
}

int LCD_GetYSize(void)
{
    Lock lock;
    return layer.ySize;
}

void* LCD_GetVRAMAddr(void)
{
    Lock lock;
    return layer.vram;
}

// Returns 0 when the function is stored, and 1 for another layer or an unknown code. Storing null
// removes a function: fills and alpha bitmaps fall back to software, and directRow returns null.
int LCD_SetDevFunc(int LayerIndex, int IdFunc, void (*pDriverFunc)(void))
{
    Lock lock;
    if (LayerIndex != 0) {
        return 1;
    }
    // The caller passes the function under the generic type; each code fixes its real one.
    switch (IdFunc) {
    case LCD_DEVFUNC_FILLRECT:
        layer.fillRect = reinterpret_cast<LCD_FillRectFunc*>(pDriverFunc);
        return 0;
    case LCD_DEVFUNC_COPYBUFFER:
        layer.copyBuffer = reinterpret_cast<LCD_CopyBufferFunc*>(pDriverFunc);
        return 0;
    case LCD_DEVFUNC_COPYRECT:
        layer.copyRect = reinterpret_cast<LCD_CopyRectFunc*>(pDriverFunc);
        return 0;
    case LCD_DEVFUNC_DRAWBMP_32BPP:
        layer.drawBitmap32 = reinterpret_cast<LCD_DrawBitmap32Func*>(pDriverFunc);
        return 0;
    case LCD_DEVFUNC_MARKDIRTY:
        layer.markDirty = reinterpret_cast<LCD_MarkDirtyFunc*>(pDriverFunc);
        return 0;
    default:
        return 1;
    }
}

} // extern "C"

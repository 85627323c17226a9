// Display configuration: a 480 x 272 linear 32-bit frame buffer in frame buffer 0,
// with fills and alpha bitmaps done by the host.

#include "LCDConf.h"

#include "GUI.h"
#include "SUI_FrameBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Layer 0's record, filled by LCD_X_Config and updated by LCD_X_DisplayDriver for the size and
// show-buffer commands.
LayerProperties layer_prop[1];

extern "C" {

// The corners are inclusive. Only the left and top edges are clipped here, so x0 = -5 with x1 = 10
// fills width 11 from column 0. Rectangles lying wholly left or above are dropped. The colour
// keeps its low 24 bits with an opaque top byte, so 0x00123456 becomes 0xFF123456.
void CUSTOM_FillRect(int, int x0, int y0, int x1, int y1, uint32_t PixelIndex)
{
    if (x1 < x0 || y1 < y0 || x1 < 0 || y1 < 0) {
        return;
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    SUI_fillRect(static_cast<unsigned>(x0), static_cast<unsigned>(y0), static_cast<unsigned>(x1 - x0 + 1),
                 static_cast<unsigned>(y1 - y0 + 1), (PixelIndex & 0x00FFFFFFu) | 0xFF000000u);
}

// It only logs; no pixels are copied between buffers.
void CUSTOM_CopyBuffer(int, int, int)
{
    printf("%s:%d: CUSTOM_CopyBuffer\n", __FILE__, __LINE__);
}

void CUSTOM_CopyRect(int, int x0, int y0, int x1, int y1, int xSize, int ySize)
{
    printf("%s:%d:CUSTOM_CopyRect\n", __FILE__, __LINE__);
    // Cut source and destination to the display by the same amounts.
    const int cutLeft = std::max({0, -x0, -x1});
    const int cutTop = std::max({0, -y0, -y1});
    x0 += cutLeft;
    x1 += cutLeft;
    y0 += cutTop;
    y1 += cutTop;
    // (x0,y0) is the source's top-left and (x1,y1) the destination's. For example, x0 = -3, x1 =
    // 10, xSize = 20: cutLeft 3 gives x0 = 0, x1 = 13 and xSize = min(17, 480, 467) = 17. Here the
    // right and bottom edges limit both rectangles.
    xSize = std::min({xSize - cutLeft, XSIZE_PHYS - x0, XSIZE_PHYS - x1});
    ySize = std::min({ySize - cutTop, YSIZE_PHYS - y0, YSIZE_PHYS - y1});
    if (xSize <= 0 || ySize <= 0) {
        return;
    }
    unsigned* fb = SUI_getFrameBuffer0();
    // The frame buffer is row-major, XSIZE_PHYS pixels per row. memmove rather than memcpy,
    // because a source row and a destination row may overlap.
    auto copyRow = [&](int row) {
        std::memmove(fb + (y1 + row) * XSIZE_PHYS + x1, fb + (y0 + row) * XSIZE_PHYS + x0,
                     static_cast<size_t>(xSize) * sizeof(unsigned));
    };
    // Bottom-up when the destination lies below the source, so overlapping rows survive.
    if (y1 > y0) {
        for (int row = ySize - 1; row >= 0; --row) {
            copyRow(row);
        }
    } else {
        for (int row = 0; row < ySize; ++row) {
            copyRow(row);
        }
    }
    // Only the destination changed, so only it is marked.
    SUI_markDirty(static_cast<unsigned>(x1), static_cast<unsigned>(y1), static_cast<unsigned>(xSize),
                  static_cast<unsigned>(ySize));
}

void CUSTOM_DrawBitmap32bpp(int, int x, int y, const uint8_t* p, int xSize, int ySize, int BytesPerLine)
{
    // The bytes are reinterpreted as 32-bit pixels, and BytesPerLine is passed on unchanged as the
    // row stride.
    SUI_draw32BPP(x, y, reinterpret_cast<const unsigned*>(p), xSize, ySize, BytesPerLine);
}

void CUSTOM_MarkDirty(int, int x0, int y0, int x1, int y1)
{
    // The clipping and inclusive-corner rule are the same as in CUSTOM_FillRect.
    if (x1 < x0 || y1 < y0 || x1 < 0 || y1 < 0) {
        return;
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    SUI_markDirty(static_cast<unsigned>(x0), static_cast<unsigned>(y0), static_cast<unsigned>(x1 - x0 + 1),
                  static_cast<unsigned>(y1 - y0 + 1));
}

// The Lin_32 driver with 8888 colour conversion. When axes are swapped, the logical width and
// height are exchanged. The VRAM is the host's frame buffer 0, and bytes_per_pixel is read back
// from the driver after the address is set (32 bits gives 4). The device functions are registered
// through the generic function-pointer type that LCD_SetDevFunc takes.
void LCD_X_Config(void)
{
    GUI_DEVICE_CreateAndLink(GUIDRV_Lin_32, LCD_API_ColorConv_8888, 0, 0);
    if (LCD_GetSwapXYEx(0)) {
        LCD_SetSizeEx(0, YSIZE_PHYS, XSIZE_PHYS);
        LCD_SetVSizeEx(0, YSIZE_PHYS, XSIZE_PHYS);
    } else {
        LCD_SetSizeEx(0, XSIZE_PHYS, YSIZE_PHYS);
        LCD_SetVSizeEx(0, XSIZE_PHYS, YSIZE_PHYS);
    }
    layer_prop[0].address = SUI_getFrameBuffer0();
    // -1 means no buffer has been asked to be shown yet.
    layer_prop[0].pending_buffer = -1;
    layer_prop[0].xSize = XSIZE_PHYS;
    layer_prop[0].ySize = YSIZE_PHYS;
    layer_prop[0].color_conversion = LCD_API_ColorConv_8888;
    LCD_SetVRAMAddrEx(0, layer_prop[0].address);
    layer_prop[0].bytes_per_pixel = LCD_GetBitsPerPixelEx(0) / 8;
    LCD_SetDevFunc(0, LCD_DEVFUNC_FILLRECT, reinterpret_cast<void (*)(void)>(CUSTOM_FillRect));
    LCD_SetDevFunc(0, LCD_DEVFUNC_COPYBUFFER, reinterpret_cast<void (*)(void)>(CUSTOM_CopyBuffer));
    LCD_SetDevFunc(0, LCD_DEVFUNC_COPYRECT, reinterpret_cast<void (*)(void)>(CUSTOM_CopyRect));
    LCD_SetDevFunc(0, LCD_DEVFUNC_DRAWBMP_32BPP, reinterpret_cast<void (*)(void)>(CUSTOM_DrawBitmap32bpp));
    LCD_SetDevFunc(0, LCD_DEVFUNC_MARKDIRTY, reinterpret_cast<void (*)(void)>(CUSTOM_MarkDirty));
}

int LCD_X_DisplayDriver(unsigned LayerIndex, unsigned Cmd, void* pData)
{
    // Only layer 0 exists; any other index fails.
    if (LayerIndex != 0) {
        return -1;
    }
    switch (Cmd) {
    // These commands need no action on the host display and report success.
    case LCD_X_INITCONTROLLER_CMD:
    case LCD_X_SETORG:
    case LCD_X_SETLUTENTRY:
    case LCD_X_ON:
    case LCD_X_OFF:
    case LCD_X_SETPOS:
    case LCD_X_SETVIS:
    case LCD_X_SETALPHA:
    case LCD_X_SETCHROMAMODE:
    case LCD_X_SETCHROMA:
        return 0;
    case LCD_X_SETSIZE:
        // A null payload is ignored, but the command still reports success; the same holds for
        // LCD_X_SHOWBUFFER.
        if (pData != nullptr) {
            const auto* info = static_cast<const LCD_X_SETSIZE_INFO*>(pData);
            layer_prop[0].xSize = info->xSize;
            layer_prop[0].ySize = info->ySize;
        }
        return 0;
    case LCD_X_SHOWBUFFER:
        if (pData != nullptr) {
            layer_prop[0].pending_buffer = static_cast<const LCD_X_SHOWBUFFER_INFO*>(pData)->Index;
        }
        return 0;
    default: // 2 and 11 included: not supported by this display
        return -1;
    }
}

} // extern "C"

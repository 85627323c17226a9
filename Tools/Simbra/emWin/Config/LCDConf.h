/*
 * Shared by the display configuration and the GUI kit: it fixes the panel at 480 by 272 pixels and
 * numbers the commands LCD_X_DisplayDriver receives, with the payloads of the size and show-buffer
 * commands. It also declares layer 0's property record and the device functions that LCD_X_Config
 * registers with the kit.
 */
#ifndef LCDCONF_H
#define LCDCONF_H

// Display configuration of layer 0 and its device functions.

#include "GUI_Type.h"

#define XSIZE_PHYS 480
#define YSIZE_PHYS 272

// LCD_X_DisplayDriver commands.
enum
{
    LCD_X_INITCONTROLLER_CMD = 1,
    LCD_X_SETVRAMADDR = 2,
    LCD_X_SETORG = 3,
    LCD_X_SETLUTENTRY = 4,
    LCD_X_ON = 5,
    LCD_X_OFF = 6,
    LCD_X_SETSIZE = 7,
    LCD_X_SETPOS = 8,
    LCD_X_SETVIS = 9,
    LCD_X_SETALPHA = 10,
    LCD_X_SETALPHAMODE = 11,
    LCD_X_SETCHROMAMODE = 12,
    LCD_X_SETCHROMA = 13,
    LCD_X_SHOWBUFFER = 14,
};

// pData of command 7 and command 14.
typedef struct
{
    int xSize, ySize;
} LCD_X_SETSIZE_INFO;
typedef struct
{
    int Index;
} LCD_X_SHOWBUFFER_INFO;

// pending_buffer holds the last index asked to be shown, -1 before any. bytes_per_pixel is the
// driver's bits per pixel divided by eight.
typedef struct
{
    void* address;
    int pending_buffer;
    int xSize, ySize;
    int bytes_per_pixel;
    const void* color_conversion;
} LayerProperties;

#ifdef __cplusplus
extern "C" {
#endif

extern LayerProperties layer_prop[1];

void CUSTOM_FillRect(int LayerIndex, int x0, int y0, int x1, int y1, uint32_t PixelIndex);
void CUSTOM_CopyBuffer(int LayerIndex, int IndexSrc, int IndexDst);
void CUSTOM_CopyRect(int LayerIndex, int x0, int y0, int x1, int y1, int xSize, int ySize);
void CUSTOM_DrawBitmap32bpp(int LayerIndex, int x, int y, const uint8_t* p, int xSize, int ySize, int BytesPerLine);
void CUSTOM_MarkDirty(int LayerIndex, int x0, int y0, int x1, int y1);

#ifdef __cplusplus
}
#endif

#endif

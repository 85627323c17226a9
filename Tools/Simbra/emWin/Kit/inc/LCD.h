#ifndef LCD_H
#define LCD_H

/* Display device configuration: what the display configuration calls in LCD_X_Config. */

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Tag objects naming the one supported driver and colour conversion. */
typedef struct GUI_DEVICE_API
{
    const char* pName;
} GUI_DEVICE_API;
typedef struct LCD_API_COLOR_CONV
{
    const char* pName;
} LCD_API_COLOR_CONV;
extern const GUI_DEVICE_API GUIDRV_Lin_32_API;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_8888_API;
#define GUIDRV_Lin_32 (&GUIDRV_Lin_32_API)
#define LCD_API_ColorConv_8888 (&LCD_API_ColorConv_8888_API)

typedef struct GUI_DEVICE GUI_DEVICE;

GUI_DEVICE* GUI_DEVICE_CreateAndLink(const GUI_DEVICE_API* pDeviceAPI, const LCD_API_COLOR_CONV* pColorConvAPI,
                                     uint16_t Flags, int LayerIndex);
void LCD_SetSizeEx(int LayerIndex, int xSize, int ySize);
void LCD_SetVSizeEx(int LayerIndex, int xSize, int ySize);
void LCD_SetVRAMAddrEx(int LayerIndex, void* pVRAM);
int LCD_GetSwapXYEx(int LayerIndex);
int LCD_GetBitsPerPixelEx(int LayerIndex);
int LCD_GetBitsPerPixel(void);
int LCD_GetXSize(void);
int LCD_GetYSize(void);
void* LCD_GetVRAMAddr(void);

/* Device functions; codes and the signatures they are called with. */
#define LCD_DEVFUNC_FILLRECT 25   /* void (int Layer, int x0, int y0, int x1, int y1, uint32_t PixelIndex) */
#define LCD_DEVFUNC_COPYBUFFER 33 /* void (int Layer, int IndexSrc, int IndexDst) */
#define LCD_DEVFUNC_COPYRECT 35   /* void (int Layer, int x0, int y0, int x1, int y1, int xSize, int ySize) */
#define LCD_DEVFUNC_DRAWBMP_32BPP                                                                                      \
    40 /* void (int Layer, int x, int y, const uint8_t* p, int xSize, int ySize, int BytesPerLine) */
/* The kit's own: told the rectangle of pixels the kit wrote straight into VRAM. Without it
   every pixel goes through the functions above or the memory hooks. */
#define LCD_DEVFUNC_MARKDIRTY 90 /* void (int Layer, int x0, int y0, int x1, int y1) */
typedef void LCD_FillRectFunc(int LayerIndex, int x0, int y0, int x1, int y1, uint32_t PixelIndex);
typedef void LCD_CopyBufferFunc(int LayerIndex, int IndexSrc, int IndexDst);
typedef void LCD_CopyRectFunc(int LayerIndex, int x0, int y0, int x1, int y1, int xSize, int ySize);
typedef void LCD_DrawBitmap32Func(int LayerIndex, int x, int y, const uint8_t* p, int xSize, int ySize,
                                  int BytesPerLine);
typedef void LCD_MarkDirtyFunc(int LayerIndex, int x0, int y0, int x1, int y1);
/* Installs a device function; 0 on success, 1 for an unknown code or layer. */
int LCD_SetDevFunc(int LayerIndex, int IdFunc, void (*pDriverFunc)(void));

/* Hooks the host supplies: configuration, called by GUI_Init in this order, and the
   display-controller callback (the kit sends command 1 once). */
void GUI_X_Config(void);
void LCD_X_Config(void);
int LCD_X_DisplayDriver(unsigned LayerIndex, unsigned Cmd, void* pData);

#define LCD_X_INITCONTROLLER 1

#ifdef __cplusplus
}
#endif

#endif

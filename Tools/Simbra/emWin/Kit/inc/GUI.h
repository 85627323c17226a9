#ifndef GUI_H
#define GUI_H

/* The GUI kit's drawing API. Coordinates are relative to the current window's top-left
   (the whole display while the desktop is current). Every call takes the GUI lock.
   Bitmap kinds and their pixel encodings: docs/streamed-bitmaps.md. */

#include "GUI_Type.h"
#include "LCD.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Draw modes. */
#define GUI_DRAWMODE_NORMAL 0
#define GUI_DRAWMODE_XOR 1

/* Text modes; GUI_TM_REV combines with the others. */
#define GUI_TM_NORMAL 0
#define GUI_TM_XOR 1
#define GUI_TM_TRANS 2
#define GUI_TM_REV 4

#define GUI_TS_NORMAL 0

/* Alignment of GUI_DispStringInRect: one horizontal plus one vertical value. */
#define GUI_TA_LEFT 0
#define GUI_TA_RIGHT 1
#define GUI_TA_HCENTER 2
#define GUI_TA_TOP 0
#define GUI_TA_BOTTOM 8
#define GUI_TA_VCENTER 12
#define GUI_TA_HORIZONTAL 3
#define GUI_TA_VERTICAL 12

/* Start, memory, lock. GUI_Init returns 0 on success. */
int GUI_Init(void);
void GUI_ALLOC_AssignMemory(void* p, uint32_t NumBytes);
void GUI_ALLOC_SetAvBlockSize(uint32_t BlockSize);
void GUI_Lock(void);
void GUI_Unlock(void);
int GUI_Exec(void);
void GUI_GetLayerPosEx(unsigned LayerIndex, int* pxPos, int* pyPos);

/* Colours and modes; setters return the previous value. */
GUI_COLOR GUI_SetColor(GUI_COLOR Color);
GUI_COLOR GUI_GetColor(void);
GUI_COLOR GUI_SetBkColor(GUI_COLOR Color);
GUI_COLOR GUI_GetBkColor(void);
int GUI_SetDrawMode(int DrawMode);
int GUI_GetDrawMode(void);
GUI_COLOR GUI_Index2Color(uint32_t Index);
uint32_t GUI_Color2Index(GUI_COLOR Color);

/* Clearing and primitives. */
void GUI_Clear(void);
void GUI_ClearRect(int x0, int y0, int x1, int y1);
void GUI_FillRect(int x0, int y0, int x1, int y1);
void GUI_DrawRect(int x0, int y0, int x1, int y1);
void GUI_DrawPixel(int x, int y);
void GUI_DrawHLine(int y, int x0, int x1);
void GUI_DrawVLine(int x, int y0, int y1);
void GUI_DrawLine(int x0, int y0, int x1, int y1);
void GUI_FillRoundedRect(int x0, int y0, int x1, int y1, int r);
void GUI_DrawRoundedFrame(int x0, int y0, int x1, int y1, int r, int w);

/* Anti-aliased shapes (16 samples a pixel). Angles in degrees, counter-clockwise
   from the positive x axis, y up on the screen. */
void GUI_AA_FillCircle(int x0, int y0, int r);
void GUI_AA_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1);
void GUI_AA_FillRoundedRect(int x0, int y0, int x1, int y1, int r);

/* Text. */
extern const GUI_FONT GUI_Font16B_ASCII;
const GUI_FONT* GUI_SetFont(const GUI_FONT* pNewFont);
const GUI_FONT* GUI_GetFont(void);
int GUI_SetTextMode(int Mode);
int GUI_GetTextMode(void);
int GUI_SetTextStyle(int Style);
void GUI_DispCharAt(uint16_t c, int x, int y);
int GUI_GetCharDistX(uint16_t c);
int GUI_GetStringDistX(const char* s);
int GUI_GetFontDistY(void);
char GUI_IsInFont(const GUI_FONT* pFont, uint16_t c);
void GUI_DispStringInRect(const char* s, GUI_RECT* pRect, int TextAlign);

/* Operations of linked proportional fonts (GUI_FONT.p is a GUI_FONT_PROP_EXT chain). */
void GUIPROP_EXT_DispChar(const GUI_FONT* pFont, uint16_t c);
int GUIPROP_EXT_GetCharDistX(const GUI_FONT* pFont, uint16_t c, int* pSizeX);
void GUIPROP_EXT_GetFontInfo(const GUI_FONT* pFont, GUI_FONTINFO* pInfo);
char GUIPROP_EXT_IsInFont(const GUI_FONT* pFont, uint16_t c);
int GUIPROP_EXT_GetCharInfo(const GUI_FONT* pFont, uint16_t c, GUI_CHARINFO_EXT* pInfo);
extern const GUI_FONT_API GUI_FONTAPI_PROP_EXT;

/* Bitmaps. Descriptors of the kinds; GUI_GetBitmapMethods maps a streamed bitmap's
   Format code to its descriptor, null when the kit cannot draw that kind. */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsIDX;      /* 100 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsAlpha;    /* 16 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethods24;       /* 17 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsRLEAlpha; /* 18 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethods565;      /* 8 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsM565;     /* 9 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethods555;      /* 10 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsM555;     /* 11 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethods444_16;   /* 23 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsM444_16;  /* 24 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE4;     /* 6 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE8;     /* 7 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE16;    /* 12 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsRLEM16;   /* 13 */
extern const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE32;    /* 15 */
const GUI_BITMAP_METHODS* GUI_GetBitmapMethods(int Format);
void GUI_DrawBitmap(const GUI_BITMAP* pBM, int x, int y);

/* Image decoders; 0 = success. Images above 4096 pixels a side are refused. The size
   calls answer 0 for every image that drawing refuses.
   The BMP calls without a length trust the caller: they read the 14-byte file header and
   then no further than the file size it declares, which the data must hold; the bounded
   ...Ex forms are for data of unknown length. */
int GUI_BMP_Draw(const void* pFileData, int x0, int y0);
int GUI_BMP_DrawEx(GUI_GET_DATA_FUNC* pfGetData, void* p, int x0, int y0);
int GUI_BMP_GetXSize(const void* pFileData);
int GUI_BMP_GetYSize(const void* pFileData);
int GUI_BMP_GetXSizeEx(GUI_GET_DATA_FUNC* pfGetData, void* p);
int GUI_BMP_GetYSizeEx(GUI_GET_DATA_FUNC* pfGetData, void* p);
int GUI_JPEG_Draw(const void* pFileData, int DataSize, int x0, int y0);
int GUI_JPEG_DrawEx(GUI_GET_DATA_FUNC* pfGetData, void* p, int x0, int y0);
int GUI_JPEG_GetInfo(const void* pFileData, int DataSize, GUI_JPEG_INFO* pInfo);
int GUI_JPEG_GetInfoEx(GUI_GET_DATA_FUNC* pfGetData, void* p, GUI_JPEG_INFO* pInfo);
int GUI_GIF_Draw(const void* pGIF, int NumBytes, int x0, int y0);
int GUI_GIF_DrawEx(GUI_GET_DATA_FUNC* pfGetData, void* p, int x0, int y0);
int GUI_GIF_GetImageInfo(const void* pGIF, int NumBytes, GUI_GIF_IMAGE_INFO* pInfo, int Index);
int GUI_GIF_GetImageInfoEx(GUI_GET_DATA_FUNC* pfGetData, void* p, GUI_GIF_IMAGE_INFO* pInfo, int Index);

/* Memory devices: 32-bit pixels B | G << 8 | R << 16 | kitAlpha << 24, rows of XSize
   pixels without padding, all 0 after creation. */
GUI_MEMDEV_Handle GUI_MEMDEV_Create(int x0, int y0, int xSize, int ySize);
GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle hMem);
void* GUI_MEMDEV_GetDataPtr(GUI_MEMDEV_Handle hMem);
void GUI_MEMDEV_Write(GUI_MEMDEV_Handle hMem);
void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle hMem);

#ifdef __cplusplus
}
#endif

#endif

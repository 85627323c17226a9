#ifndef GUI_STREAMED_BITMAP_H
#define GUI_STREAMED_BITMAP_H

/* Streamed bitmaps (".dta"): a 16-byte header, an optional palette and the pixel data
   of one bitmap kind (docs/streamed-bitmaps.md). Every entry point that reads memory
   takes the data's size and checks the header against it. */

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct
{
    int XSize;
    int YSize;
    int BitsPerPixel;
    int NumColors;
    int HasTrans;
} GUI_BITMAPSTREAM_INFO;

/* Results of the drawing calls. */
#define GUI_STREAM_OK 0
#define GUI_STREAM_REFUSED 1   /* a format code that is not drawn this way */
#define GUI_STREAM_MALFORMED 2 /* header and data do not agree, or the data cannot be read */

/* From memory; the data must stay in place while it is drawn. */
int GUI_DrawStreamedBitmapAuto(const void* p, uint32_t NumBytes, int x, int y);
int GUI_DrawStreamedBitmap(const void* p, uint32_t NumBytes, int x, int y); /* IDX only */
/* Through a reader that copies into the buffer *ppData designates. */
int GUI_DrawStreamedBitmapExAuto(GUI_GET_DATA_FUNC* pfGetData, void* p, int x, int y);

/* 0 on success, for exactly the images the matching drawing call (from memory, through a
   reader) would draw. */
int GUI_GetStreamedBitmapInfo(const void* p, uint32_t NumBytes, GUI_BITMAPSTREAM_INFO* pInfo);
int GUI_GetStreamedBitmapInfoEx(GUI_GET_DATA_FUNC* pfGetData, void* p, GUI_BITMAPSTREAM_INFO* pInfo);

/* Typed bitmaps over the data without copying, each for its own format code; 0 on
   success. pPAL receives the palette, whose entries stay in the data (which must then
   be 4-byte aligned, as the resource cache's blocks are). Kinds the kit cannot draw
   are refused. */
int GUI_CreateBitmapFromStreamIDX(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamRLE4(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamRLE8(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStream565(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamM565(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStream555(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamM555(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamRLE16(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamRLEM16(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamRLE32(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamAlpha(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamRLEAlpha(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStream24(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStream444_12(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamM444_12(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStream444_12_1(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamM444_12_1(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStream444_16(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamM444_16(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamA565(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamAM565(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamA555(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);
int GUI_CreateBitmapFromStreamAM555(GUI_BITMAP* pBMP, GUI_LOGPALETTE* pPAL, const void* p, uint32_t NumBytes);

#ifdef __cplusplus
}
#endif

#endif

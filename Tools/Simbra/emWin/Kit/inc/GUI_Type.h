#ifndef GUI_TYPE_H
#define GUI_TYPE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0xAABBGGRR: red in bits 0-7; alpha 0 is opaque, 255 transparent. */
typedef uint32_t GUI_COLOR;
typedef uint32_t LCD_PIXELINDEX;

/* Inclusive corners. */
typedef struct
{
    int16_t x0, y0, x1, y1;
} GUI_RECT;
typedef GUI_RECT LCD_RECT;

/* Memory-device (and window) handles: slot and generation, 0 = none. */
typedef int32_t GUI_HMEM;
typedef GUI_HMEM GUI_MEMDEV_Handle;

/* With HasTrans set, entry 0 is not drawn. */
typedef struct
{
    int NumEntries;
    char HasTrans;
    const GUI_COLOR* pPalEntries;
} GUI_LOGPALETTE;

/* One descriptor per bitmap kind; see GUI_GetBitmapMethods(). */
typedef struct GUI_BITMAP_METHODS
{
    int Format;
    const char* pName;
} GUI_BITMAP_METHODS;

/* pMethods null = palette bitmap. DataSize is the byte length of compressed data
   (0 = not given, allowed only for bitmaps compiled into the program). */
typedef struct GUI_BITMAP
{
    uint16_t XSize;
    uint16_t YSize;
    uint16_t BytesPerLine;
    uint16_t BitsPerPixel;
    const uint8_t* pData;
    const GUI_LOGPALETTE* pPal;
    const GUI_BITMAP_METHODS* pMethods;
    uint32_t DataSize;
} GUI_BITMAP;

typedef struct GUI_FONT GUI_FONT;

typedef struct
{
    uint8_t XSize;
    uint8_t YSize;
    int8_t XPos;
    int8_t YPos;
    uint8_t XDist;
    const uint8_t* pData; /* 1 bit per pixel, (XSize + 7) / 8 bytes a row, MSB leftmost */
} GUI_CHARINFO_EXT;

/* Linked proportional fonts: a chain of code ranges. */
typedef struct GUI_FONT_PROP_EXT
{
    uint16_t First;
    uint16_t Last;
    const GUI_CHARINFO_EXT* paCharInfo;
    const struct GUI_FONT_PROP_EXT* pNext;
} GUI_FONT_PROP_EXT;

#define GUI_FONTINFO_FLAG_PROP 0x0001

typedef struct
{
    uint16_t Flags;
    uint8_t Baseline;
    uint8_t LHeight;
    uint8_t CHeight;
} GUI_FONTINFO;

/* Operations of a font; each takes the font it belongs to. */
typedef struct GUI_FONT_API
{
    /* Draws c at the text cursor (glyph at cursor x + XPos, line top + YPos),
       transparently in the text colour, and advances the cursor. */
    void (*pfDispChar)(const GUI_FONT* pFont, uint16_t c);
    /* Advance of c, 0 when missing; *pSizeX (when given) receives the glyph width. */
    int (*pfGetCharDistX)(const GUI_FONT* pFont, uint16_t c, int* pSizeX);
    void (*pfGetFontInfo)(const GUI_FONT* pFont, GUI_FONTINFO* pInfo); /* optional */
    char (*pfIsInFont)(const GUI_FONT* pFont, uint16_t c);
    /* 0 and *pInfo filled when c is in the font, 1 when not found. */
    int (*pfGetCharInfo)(const GUI_FONT* pFont, uint16_t c, GUI_CHARINFO_EXT* pInfo);
    /* Draws NumBytes bytes of UTF-8 text at the cursor (GUI_DispLineDefault fits most fonts). */
    void (*pfDispLine)(const GUI_FONT* pFont, const char* s, int NumBytes);
} GUI_FONT_API;

/* A font lives in its owner's storage; only XMag = YMag = 1 is drawn as such. */
struct GUI_FONT
{
    const GUI_FONT_API* pAPI;
    uint8_t YSize;
    uint8_t YDist;
    uint8_t XMag;
    uint8_t YMag;
    const void* p; /* the font's data: a GUI_FONT_PROP_EXT chain, or a file's bytes */
    uint8_t Baseline;
    uint8_t LHeight;
    uint8_t CHeight;
};

/* Data reader of the *Ex decoders: delivers up to NumBytes bytes at offset Off and
   leaves *ppData pointing at them (its own buffer or the one it was given);
   returns the number delivered, 0 at the end of the data, negative on failure. */
typedef int GUI_GET_DATA_FUNC(void* p, const uint8_t** ppData, unsigned NumBytes, uint32_t Off);

typedef struct
{
    int XSize;
    int YSize;
} GUI_JPEG_INFO;

typedef struct
{
    int xPos;
    int yPos;
    int xSize;
    int ySize;
    int Delay;
} GUI_GIF_IMAGE_INFO;

#ifdef __cplusplus
}
#endif

#endif

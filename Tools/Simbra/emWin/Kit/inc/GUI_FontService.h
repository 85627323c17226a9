#ifndef GUI_FONTSERVICE_H
#define GUI_FONTSERVICE_H

/* Services for font implementations (the operations of a GUI_FONT_API). Positions are
   window coordinates; everything clips like every primitive. They run with the GUI
   lock held by the drawing thread. */

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Text cursor: left end of the line's top. */
int GUI_GetDispPosX(void);
int GUI_GetDispPosY(void);
void GUI_GotoXY(int x, int y);

/* 4-bit coverage glyph (rows of BytesPerLine bytes, left pixel in the high nibble):
   c of 0..15 mixes (fg * c + dst * (15 - c) + 7) / 15 with fg the text colour (the
   background colour in reverse mode); in XOR mode pixels with c >= 8 are inverted. */
void GUI_DrawCoverage4(int x0, int y0, int xSize, int ySize, int BytesPerLine, const uint8_t* pData);
/* 1-bit glyph (rows of BytesPerLine bytes, leftmost pixel in the MSB), same colour rule. */
void GUI_DrawBitmap1(int x0, int y0, int xSize, int ySize, int BytesPerLine, const uint8_t* pData);
/* Fills an inclusive rectangle with the given colour (draw mode normal). */
void GUI_FillRectColor(int x0, int y0, int x1, int y1, GUI_COLOR Color);

/* Decodes the next UTF-8 character at *ps, never reading at or beyond pEnd, and
   moves *ps past it. 1- to 3-byte sequences give their code; a malformed byte is
   returned as itself and skipped alone. */
uint16_t GUI_UTF8_GetNext(const char** ps, const char* pEnd);

/* The line operation fonts may use: normal (non-transparent, non-XOR) mode fills the
   line's cell in the background colour (text colour when reversed) first, then every
   character is drawn transparently through pfDispChar; the text mode is restored. */
void GUI_DispLineDefault(const GUI_FONT* pFont, const char* s, int NumBytes);

#ifdef __cplusplus
}
#endif

#endif

#ifndef GUI_SIF_H
#define GUI_SIF_H

/* SIF fonts: a font object over the bytes of a font file, which stay with the caller
   while the font is in use. */

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef GUI_FONT_API tGUI_SIF_APIList;

/* Fills pFont over the NumBytes bytes of a SIF file and makes it the current font.
   Returns 0 on success; 1 (and pFont untouched) for a file that is not a complete,
   consistent SIF font: the reader trusts nothing a file says about itself. */
int GUI_SIF_CreateFont(const void* pFontData, uint32_t NumBytes, GUI_FONT* pFont, const tGUI_SIF_APIList* pFontType);
void GUI_SIF_DeleteFont(GUI_FONT* pFont);

/* 4-bit anti-aliased glyphs with per-glyph placement. */
extern const tGUI_SIF_APIList GUI_SIF_APIList_Prop_AA4_EXT;

#ifdef __cplusplus
}
#endif

#endif

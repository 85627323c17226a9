#ifndef GUI_TEST_H
#define GUI_TEST_H

/* Test-only switches of the kit; the system never calls them.

   Recording: while it runs, every drawing call appends one line, '\n'-terminated:

     <Call> <arguments as given, comma separated> org=<x>,<y> fg=<0xRRRRRRRR> bk=<0xRRRRRRRR>

   with the call's name (GUI_Clear, GUI_ClearRect, GUI_FillRect, GUI_DrawRect,
   GUI_DrawPixel, GUI_DrawHLine, GUI_DrawVLine, GUI_DrawLine, GUI_FillRoundedRect,
   GUI_DrawRoundedFrame, GUI_AA_FillCircle, GUI_AA_DrawArc, GUI_AA_FillRoundedRect,
   GUI_DrawBitmap, GUI_BMP_Draw, GUI_JPEG_Draw, GUI_GIF_Draw, GUI_MEMDEV_Select,
   GUI_MEMDEV_Write), the current window's origin in screen coordinates and the
   foreground and background colours as 8 hex digits. GUI_Clear has no arguments;
   GUI_DrawBitmap gives "<XSize>x<YSize>,<x>,<y>"; the decoders give "<x>,<y>";
   memory devices give the handle. Each character drawn by GUI_DispCharAt or a string
   call gives

     GUI_DispChar c=0x<code, 4 hex digits> <x>,<y> org=<x>,<y> fg=... bk=... tm=<text mode> font=<n>

   at the cursor position where it is drawn (window coordinates), with n a small number
   given to each font in order of first appearance in the recording, starting at 1.
   The window manager adds one line per message it delivers (sent by the kit or through
   WM_SendMessage), before the receiver runs:

     WM_Message <MsgId> <hWin>            (and " v=<Data.v>" for WM_SET_FOCUS) */

#ifdef __cplusplus
extern "C" {
#endif

void GUI_REC_Start(void);
void GUI_REC_Stop(void);
/* All lines recorded since the last start; valid until the next start. */
const char* GUI_REC_GetText(void);

/* Shuts the kit down (memory devices freed, no display); GUI_Init starts it again. */
void GUI_TEST_Shutdown(void);

#ifdef __cplusplus
}
#endif

#endif

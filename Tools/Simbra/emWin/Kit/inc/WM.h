#ifndef WM_H
#define WM_H

/* The GUI kit's window manager: a tree of windows below the desktop, painted by
   GUI_Exec through their callbacks. Every call takes the GUI lock; callbacks run with
   it held and may call any WM_* function, including deleting their own window.
   Handles carry a slot and a generation: a deleted handle never names a later window,
   and calls with it do nothing. */

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef GUI_HMEM WM_HMEM;
typedef WM_HMEM WM_HWIN;
typedef WM_HWIN GUI_HWIN;

typedef struct WM_MESSAGE
{
    int MsgId;
    WM_HWIN hWin;    /* receiver */
    WM_HWIN hWinSrc; /* sender, 0 when the kit sends */
    union {
        void* p;
        int v;
    } Data;
} WM_MESSAGE;

typedef void WM_CALLBACK(WM_MESSAGE* pMsg);

/* Messages the kit sends. */
#define WM_SIZE 5       /* size changed, sent by WM_SetSize after the change */
#define WM_PAINT 15     /* Data.p: GUI_RECT* (0, 0, xSize - 1, ySize - 1) */
#define WM_SET_FOCUS 30 /* Data.v: 1 gained, 0 lost */
#define WM_PRE_PAINT 46
#define WM_POST_PAINT 47
#define WM_USER 1024 /* first message number left to the program */

/* Creation styles. Every window starts hidden and gets one paint message per window and
   repaint, whatever the style. */
#define WM_CF_LATE_CLIP 0x1000

/* Transparency state (WM_SetTransState). */
#define WM_CF_HASTRANS 0x0001
#define WM_CF_CONST_OUTLINE 0x0800 /* kept, no effect */

#define WM_MAX_EXTRA_BYTES 1024

WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, uint32_t Style, WM_CALLBACK* cb,
                               int NumExtraBytes);
void WM_DeleteWindow(WM_HWIN hWin);
WM_CALLBACK* WM_SetCallback(WM_HWIN hWin, WM_CALLBACK* cb);
void WM_DefaultProc(WM_MESSAGE* pMsg);
void WM_SendMessage(WM_HWIN hWin, WM_MESSAGE* pMsg);
int WM_SetUserData(WM_HWIN hWin, const void* pSrc, int NumBytes);
int WM_GetUserData(WM_HWIN hWin, void* pDest, int NumBytes);

/* Tree and z-order: children bottom to top, stay-on-top windows above the others. */
WM_HWIN WM_GetDesktopWindow(void);
WM_HWIN WM_GetParent(WM_HWIN hWin);
WM_HWIN WM_GetFirstChild(WM_HWIN hWin);
WM_HWIN WM_GetNextSibling(WM_HWIN hWin);
void WM_AttachWindow(WM_HWIN hWin, WM_HWIN hParent);
void WM_BringToTop(WM_HWIN hWin);
void WM_SetStayOnTop(WM_HWIN hWin, int OnOff);
void WM_SetTransState(WM_HWIN hWin, unsigned State);

/* Geometry: positions relative to the parent, origins in screen coordinates. */
void WM_MoveChildTo(WM_HWIN hWin, int x, int y);
void WM_SetSize(WM_HWIN hWin, int xSize, int ySize);
int WM_GetWindowSizeX(WM_HWIN hWin);
int WM_GetWindowSizeY(WM_HWIN hWin);
int WM_GetWindowOrgX(WM_HWIN hWin);
int WM_GetWindowOrgY(WM_HWIN hWin);
void WM_GetWindowRect(GUI_RECT* pRect); /* the selected window, screen coordinates */
void WM_GetClientRectEx(WM_HWIN hWin, GUI_RECT* pRect);

/* Visibility and repainting. */
void WM_ShowWindow(WM_HWIN hWin);
void WM_HideWindow(WM_HWIN hWin);
void WM_InvalidateWindow(WM_HWIN hWin);
void WM_InvalidateArea(const GUI_RECT* pRect);
void WM_PaintWindowAndDescs(WM_HWIN hWin);
void WM_Activate(void);
int WM_MULTIBUF_Enable(int OnOff);

/* Focus. WM_SetFocus returns 0 when the focus was set (or already there). */
int WM_SetFocus(WM_HWIN hWin);
int WM_HasFocus(WM_HWIN hWin);
WM_HWIN WM_GetFocussedWindow(void);

/* Drawing outside the paint cycle goes into the selected window, clipped to its visible
   rectangle; returns the previously selected window. */
WM_HWIN WM_SelectWindow(WM_HWIN hWin);

#ifdef __cplusplus
}
#endif

#endif

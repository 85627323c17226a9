// The window manager: the window tree, the invalid area and the paint cycle.
//
// Callbacks may change the tree in any way, so no pointer into the window storage is
// kept across a callback: every step after one looks its window up by handle again.

#include "GUI_Private.h"
#include "GUI_HandleTable.h"
#include "WM.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace GuiKit {

namespace {

// When a new area would push the list past this count, the whole list collapses into its bounding
// box.
constexpr size_t MaxInvalidRects = 8;
// Passes after the first one: a paint that invalidates again must not loop for ever.
constexpr int MaxExtraPasses = 3;

struct Window
{
    WM_HWIN parent = 0;
    // insertOnTop keeps stay-on-top children after all the others, so painting this list in order
    // draws them last.
    std::vector<WM_HWIN> children; // bottom to top; stay-on-top ones last
    // Clamped to 16-bit range by c16, just as the sizes are clamped by size16.
    int x = 0, y = 0;              // relative to the parent
    int xSize = 0, ySize = 0;
    bool visible = false;
    bool stayOnTop = false;
    // Only WM_CF_HASTRANS is read. When it is set, the window does not cut the paint area of
    // windows below it.
    unsigned transState = 0;
    WM_CALLBACK* cb = nullptr;
    // The size is fixed at creation, and the user-data calls copy at most this many bytes.
    std::vector<uint8_t> extra;
};

HandleTable<Window, WM_HWIN> windows;
WM_HWIN desktop = 0;
WM_HWIN focused = 0;
WM_HWIN selected = 0;
bool wmActive = false;
// Set during GUI_Exec so that a callback calling it again returns at once.
bool executing = false;
int multiBuf = 0;
// Counts nested paints. While it is above zero, tree changes do not overwrite the drawing context.
int paintDepth = 0;
// Disjoint rectangles in screen coordinates, waiting for the next GUI_Exec.
ClipRegion invalid;

int c16(int v)
{
    // For example, 40000 becomes 32767 here, and size16 turns -5 into 0.
    return std::clamp(v, -32768, 32767);
}
int size16(int v)
{
    return std::clamp(v, 0, 32767);
}
int16_t i16(int v)
{
    return static_cast<int16_t>(c16(v));
}

Window* find(WM_HWIN h)
{
    return windows.find(h);
}

// ---- Geometry ----

int originX(WM_HWIN h)
{
    int x = 0;
    // Sums the offsets up to the root; an unknown handle gives 0.
    for (const Window* w = find(h); w != nullptr; w = find(w->parent)) {
        x += w->x;
    }
    return x;
}

int originY(WM_HWIN h)
{
    int y = 0;
    for (const Window* w = find(h); w != nullptr; w = find(w->parent)) {
        y += w->y;
    }
    return y;
}

Rect screenRect(WM_HWIN h)
{
    const Window* w = find(h);
    if (w == nullptr) {
        return Rect{};
    }
    const int x0 = originX(h);
    const int y0 = originY(h);
    // A zero size gives an empty rectangle, because x1 = x0 - 1.
    return Rect{x0, y0, x0 + w->xSize - 1, y0 + w->ySize - 1};
}

// It and all its ancestors are visible.
bool shown(WM_HWIN h)
{
    const Window* w = find(h);
    if (w == nullptr) {
        return false;
    }
    for (; w != nullptr; w = find(w->parent)) {
        if (!w->visible) {
            return false;
        }
    }
    return true;
}

Rect visibleRect(WM_HWIN h)
{
    Rect r = intersect(screenRect(h), displayRect());
    // The result is cut to the display and to every ancestor's rectangle, so a child is never
    // visible outside its parent.
    for (const Window* w = find(h); w != nullptr && w->parent != 0; w = find(w->parent)) {
        r = intersect(r, screenRect(w->parent));
    }
    return r;
}

bool opaque(const Window& w)
{
    return (w.transState & WM_CF_HASTRANS) == 0;
}

bool inSubtree(WM_HWIN h, WM_HWIN root)
{
    // A window counts as inside its own subtree.
    for (WM_HWIN x = h; x != 0;) {
        if (x == root) {
            return true;
        }
        const Window* w = find(x);
        x = w != nullptr ? w->parent : 0;
    }
    return false;
}

// Pre-order: a window before its children, children bottom to top.
void paintOrder(WM_HWIN root, std::vector<WM_HWIN>& out)
{
    const Window* w = find(root);
    if (w == nullptr) {
        return;
    }
    out.push_back(root);
    for (WM_HWIN child : w->children) {
        paintOrder(child, out);
    }
}

ClipRegion subtract(const ClipRegion& region, const Rect& cut)
{
    if (cut.empty()) {
        return region;
    }
    ClipRegion out;
    for (const Rect& r : region) {
        const Rect i = intersect(r, cut);
        if (i.empty()) {
            out.push_back(r);
            continue;
        }
        // Splits r into a full-width band above the cut, a full-width band below it, and left and
        // right strips beside it, so the pieces never overlap. For r = 0..9 and cut = 3..5 on both
        // axes, the pieces are (0,0,9,2), (0,6,9,9), (0,3,2,5) and (6,3,9,5).
        const Rect parts[] = {
            Rect{r.x0, r.y0, r.x1, i.y0 - 1},
            Rect{r.x0, i.y1 + 1, r.x1, r.y1},
            Rect{r.x0, i.y0, i.x0 - 1, i.y1},
            Rect{i.x1 + 1, i.y0, r.x1, i.y1},
        };
        for (const Rect& p : parts) {
            if (!p.empty()) {
                out.push_back(p);
            }
        }
    }
    return out;
}

// ---- Tree ----

void insertOnTop(WM_HWIN parent, WM_HWIN h)
{
    Window* p = find(parent);
    const Window* w = find(h);
    if (p == nullptr || w == nullptr) {
        return;
    }
    auto pos = p->children.end();
    // A normal window goes in just before the first stay-on-top sibling; a stay-on-top window goes
    // at the very end.
    if (!w->stayOnTop) {
        pos = std::find_if(p->children.begin(), p->children.end(),
                           [](WM_HWIN c) { return find(c) != nullptr && find(c)->stayOnTop; });
    }
    p->children.insert(pos, h);
}

void detach(WM_HWIN h)
{
    const Window* w = find(h);
    Window* p = w != nullptr ? find(w->parent) : nullptr;
    if (p != nullptr) {
        // Only the parent's list changes: w->parent keeps its value, so callers reinsert it or set
        // a new parent.
        p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
    }
}

// ---- Invalid area ----

void invalidate(const Rect& r)
{
    // Ignored when the area lies off the display, or when one existing rectangle already covers
    // it.
    const Rect cut = intersect(r, displayRect());
    if (cut.empty()) {
        return;
    }
    for (const Rect& have : invalid) {
        if (have.x0 <= cut.x0 && have.y0 <= cut.y0 && have.x1 >= cut.x1 && have.y1 >= cut.y1) {
            return;
        }
    }
    // Disjoint rectangles only: a transparent window painted twice over an overlap would
    // blend its anti-aliased text onto itself.
    ClipRegion pieces(1, cut);
    for (const Rect& have : invalid) {
        pieces = subtract(pieces, have);
    }
    invalid.insert(invalid.end(), pieces.begin(), pieces.end());
    // Collapsing keeps the list short at the cost of repainting pixels that did not change.
    if (invalid.size() > MaxInvalidRects) {
        Rect box = invalid.front();
        for (const Rect& i : invalid) {
            box = Rect{std::min(box.x0, i.x0), std::min(box.y0, i.y0), std::max(box.x1, i.x1), std::max(box.y1, i.y1)};
        }
        invalid.assign(1, box);
    }
}

void invalidateIfShown(WM_HWIN h)
{
    if (shown(h)) {
        invalidate(visibleRect(h));
    }
}

// ---- Selection ----

// Puts the selected window's geometry into the drawing context. Windows above it do not
// clip it; a hidden one gets an empty clip.
void applySelection()
{
    const Window* w = find(selected);
    // An unknown selection, or the desktop itself, falls back to the desktop's own context.
    if (w == nullptr || selected == desktop) {
        selected = desktop;
        selectDesktop();
        return;
    }
    ClipRegion clip;
    const Rect v = visibleRect(selected);
    // The clip is the window's visible rectangle only. It is empty when the window or an ancestor
    // is hidden.
    if (shown(selected) && !v.empty()) {
        clip.push_back(v);
    }
    setWindow(originX(selected), originY(selected), w->xSize, w->ySize, clip);
}

// After a change of the tree: outside a paint the context follows the selected window.
void refreshSelection()
{
    // During a paint the context belongs to that paint, and ContextSaver restores it afterwards.
    if (paintDepth == 0) {
        applySelection();
    }
}

// After a paint restored the context: a selected window deleted meanwhile gives way to
// the desktop.
void settleSelection()
{
    if (find(selected) == nullptr) {
        selected = desktop;
        refreshSelection();
    }
}

// ---- Messages ----

void deliver(WM_HWIN h, WM_MESSAGE& msg)
{
    const Window* w = find(h);
    if (w == nullptr) {
        return;
    }
    // hWin is overwritten, even in a message passed to WM_SendMessage.
    msg.hWin = h;
    if (msg.MsgId == WM_SET_FOCUS) {
        record("WM_Message %d %d v=%d", msg.MsgId, static_cast<int>(h), msg.Data.v);
    } else {
        record("WM_Message %d %d", msg.MsgId, static_cast<int>(h));
    }
    // The callback is copied before the call, because the callback may delete w.
    WM_CALLBACK* cb = w->cb;
    if (cb != nullptr) {
        cb(&msg);
    } else {
        // Without a callback, WM_DefaultProc clears the message data.
        WM_DefaultProc(&msg);
    }
}

void sendSimple(WM_HWIN h, int id, int v)
{
    WM_MESSAGE msg{};
    msg.MsgId = id;
    msg.Data.v = v;
    deliver(h, msg);
}

// ---- Painting ----

// The part of the area where h is to paint: its visible rectangle less the opaque shown
// windows painted after it in `order`.
ClipRegion paintClip(WM_HWIN h, const std::vector<WM_HWIN>& order, const ClipRegion& area)
{
    ClipRegion clip;
    const Rect v = visibleRect(h);
    for (const Rect& a : area) {
        const Rect i = intersect(v, a);
        if (!i.empty()) {
            clip.push_back(i);
        }
    }
    // A window missing from the order gets nothing to paint.
    auto it = std::find(order.begin(), order.end(), h);
    if (it == order.end()) {
        return ClipRegion{};
    }
    // Only windows after h in the order can cover it, and the loop stops once nothing is left.
    for (++it; it != order.end() && !clip.empty(); ++it) {
        const Window* above = find(*it);
        if (above != nullptr && opaque(*above) && shown(*it)) {
            clip = subtract(clip, visibleRect(*it));
        }
    }
    return clip;
}

// Sends 46, 15 and 47 to h with the context set to h and the clip; restores the context.
void paintWindow(WM_HWIN h, const ClipRegion& clip, bool toDisplay)
{
    const Window* w = find(h);
    // A window without a callback, or with nothing to paint, is skipped without messages.
    if (w == nullptr || w->cb == nullptr || clip.empty()) {
        return;
    }
    const WM_HWIN savedSelection = selected;
    {
        ContextSaver saver;
        if (toDisplay) {
            // A paint from GUI_Exec always goes to the display, even when a memory device was
            // selected; the saver puts the selection back.
            context().memdev = 0;
        }
        setWindow(originX(h), originY(h), w->xSize, w->ySize, clip);
        // The paint rectangle is the whole client area in window coordinates, clamped to 16 bits.
        GUI_RECT rect{0, 0, i16(w->xSize - 1), i16(w->ySize - 1)};
        selected = h;
        // With paintDepth above zero, tree changes made by the callback leave the paint's context
        // alone.
        ++paintDepth;
        const int ids[] = {WM_PRE_PAINT, WM_PAINT, WM_POST_PAINT};
        for (int id : ids) {
            // If an earlier message deleted the window, the remaining messages are not sent.
            if (find(h) == nullptr) {
                break;
            }
            WM_MESSAGE msg{};
            msg.MsgId = id;
            if (id == WM_PAINT) {
                msg.Data.p = &rect;
            }
            deliver(h, msg);
        }
        --paintDepth;
    }
    // The selection is restored after the saver has put the context back. settleSelection then
    // falls back to the desktop if that window was deleted during the paint.
    selected = savedSelection;
    settleSelection();
}

bool paintable(WM_HWIN h)
{
    const Window* w = find(h);
    return w != nullptr && w->cb != nullptr && shown(h);
}

// One pass of GUI_Exec over the given area; true when a window was painted.
bool paintPass(const ClipRegion& area)
{
    std::vector<WM_HWIN> list;
    paintOrder(desktop, list);
    bool painted = false;
    for (WM_HWIN h : list) {
        if (!paintable(h)) {
            continue;
        }
        // The order is rebuilt before each window because earlier callbacks may have changed the
        // tree. The first list is still walked, and paintable drops handles that no longer exist.
        std::vector<WM_HWIN> now;
        paintOrder(desktop, now);
        const ClipRegion clip = paintClip(h, now, area);
        if (!clip.empty()) {
            paintWindow(h, clip, true);
            painted = true;
        }
    }
    return painted;
}

} // namespace

void resetWindows()
{
    windows.clear();
    desktop = 0;
    focused = 0;
    selected = 0;
    wmActive = false;
    executing = false;
    multiBuf = 0;
    paintDepth = 0;
    invalid.clear();
    if (!started()) {
        return;
    }
    auto w = std::make_unique<Window>();
    const Rect d = displayRect();
    // The desktop is sized from the display rectangle's far corner.
    w->xSize = d.x1 + 1;
    w->ySize = d.y1 + 1;
    w->visible = true;
    desktop = windows.store(std::move(w));
    selected = desktop;
}

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

int GUI_Exec(void)
{
    Lock lock;
    // Does nothing before start, before WM_Activate, or when called again from inside a paint
    // callback.
    if (!started() || !wmActive || executing) {
        return 0;
    }
    executing = true;
    bool painted = false;
    for (int pass = 0; pass <= MaxExtraPasses && !invalid.empty(); ++pass) {
        ClipRegion area;
        // The area is taken out first, so invalidations made during a pass gather for the next
        // one. At most four passes run, and anything left waits for the next call.
        area.swap(invalid);
        painted = paintPass(area) || painted;
    }
    executing = false;
    return painted ? 1 : 0;
}

WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, uint32_t, WM_CALLBACK* cb,
                               int NumExtraBytes)
{
    Lock lock;
    // A parent of 0 means the desktop.
    const WM_HWIN parent = hParent == 0 ? desktop : hParent;
    if (find(parent) == nullptr || NumExtraBytes > WM_MAX_EXTRA_BYTES) {
        return 0;
    }
    auto w = std::make_unique<Window>();
    w->parent = parent;
    w->x = c16(x0);
    w->y = c16(y0);
    w->xSize = size16(xSize);
    w->ySize = size16(ySize);
    w->cb = cb;
    // A negative NumExtraBytes gives no extra bytes. The new window starts hidden and is not
    // invalidated, and the unnamed flags argument is not read.
    w->extra.assign(static_cast<size_t>(std::max(NumExtraBytes, 0)), 0);
    const WM_HWIN h = windows.store(std::move(w));
    if (h != 0) {
        insertOnTop(parent, h);
    }
    return h;
}

void WM_DeleteWindow(WM_HWIN hWin)
{
    Lock lock;
    if (find(hWin) == nullptr || hWin == desktop) {
        return;
    }
    // The area is invalidated while the window's geometry can still be looked up.
    invalidateIfShown(hWin);
    std::vector<WM_HWIN> subtree;
    // The whole subtree is collected before detaching, so every descendant is released and loses
    // focus or selection.
    paintOrder(hWin, subtree);
    detach(hWin);
    bool selectionGone = false;
    for (WM_HWIN h : subtree) {
        if (focused == h) {
            focused = 0;
        }
        if (selected == h) {
            selectionGone = true;
        }
        windows.release(h);
    }
    if (selectionGone) {
        selected = desktop;
        if (paintDepth == 0) {
            applySelection();
        } else {
            // The window being painted is gone: the rest of its paint draws nothing.
            context().clip.clear();
        }
    } else {
        refreshSelection();
    }
}

// The desktop's callback cannot be changed, so a call for it returns null.
WM_CALLBACK* WM_SetCallback(WM_HWIN hWin, WM_CALLBACK* cb)
{
    Lock lock;
    Window* w = find(hWin);
    if (w == nullptr || hWin == desktop) {
        return nullptr;
    }
    WM_CALLBACK* old = w->cb;
    w->cb = cb;
    return old;
}

void WM_DefaultProc(WM_MESSAGE* pMsg)
{
    if (pMsg != nullptr) {
        pMsg->Data.p = nullptr;
        pMsg->Data.v = 0;
    }
}

void WM_SendMessage(WM_HWIN hWin, WM_MESSAGE* pMsg)
{
    Lock lock;
    if (pMsg != nullptr) {
        deliver(hWin, *pMsg);
    }
}

int WM_SetUserData(WM_HWIN hWin, const void* pSrc, int NumBytes)
{
    Lock lock;
    Window* w = find(hWin);
    if (w == nullptr || pSrc == nullptr || NumBytes <= 0) {
        return 0;
    }
    // At most the size fixed at creation is copied, and the count copied is returned.
    const size_t n = std::min(static_cast<size_t>(NumBytes), w->extra.size());
    if (n > 0) {
        std::memcpy(w->extra.data(), pSrc, n);
    }
    return static_cast<int>(n);
}

int WM_GetUserData(WM_HWIN hWin, void* pDest, int NumBytes)
{
    Lock lock;
    const Window* w = find(hWin);
    if (w == nullptr || pDest == nullptr || NumBytes <= 0) {
        return 0;
    }
    const size_t n = std::min(static_cast<size_t>(NumBytes), w->extra.size());
    if (n > 0) {
        std::memcpy(pDest, w->extra.data(), n);
    }
    return static_cast<int>(n);
}

WM_HWIN WM_GetDesktopWindow(void)
{
    Lock lock;
    return desktop;
}

WM_HWIN WM_GetParent(WM_HWIN hWin)
{
    Lock lock;
    const Window* w = find(hWin);
    return w != nullptr ? w->parent : 0;
}

WM_HWIN WM_GetFirstChild(WM_HWIN hWin)
{
    Lock lock;
    const Window* w = find(hWin);
    return w != nullptr && !w->children.empty() ? w->children.front() : 0;
}

WM_HWIN WM_GetNextSibling(WM_HWIN hWin)
{
    Lock lock;
    const Window* w = find(hWin);
    const Window* p = w != nullptr ? find(w->parent) : nullptr;
    if (p == nullptr) {
        return 0;
    }
    auto it = std::find(p->children.begin(), p->children.end(), hWin);
    return it != p->children.end() && it + 1 != p->children.end() ? *(it + 1) : 0;
}

void WM_AttachWindow(WM_HWIN hWin, WM_HWIN hParent)
{
    Lock lock;
    Window* w = find(hWin);
    // Attaching to the current parent is refused, and so is attaching to a window inside its own
    // subtree, which would make a cycle.
    if (w == nullptr || hWin == desktop || find(hParent) == nullptr || w->parent == hParent ||
        inSubtree(hParent, hWin)) {
        return;
    }
    // Both the old place and the new place are invalidated.
    invalidateIfShown(hWin);
    detach(hWin);
    w->parent = hParent;
    insertOnTop(hParent, hWin);
    invalidateIfShown(hWin);
    refreshSelection();
}

void WM_BringToTop(WM_HWIN hWin)
{
    Lock lock;
    const Window* w = find(hWin);
    if (w == nullptr || hWin == desktop) {
        return;
    }
    const WM_HWIN parent = w->parent;
    detach(hWin);
    // The stay-on-top rule still applies, so a normal window only rises to just below its
    // stay-on-top siblings.
    insertOnTop(parent, hWin);
    invalidateIfShown(hWin);
}

void WM_SetStayOnTop(WM_HWIN hWin, int OnOff)
{
    Lock lock;
    Window* w = find(hWin);
    if (w == nullptr || hWin == desktop) {
        return;
    }
    w->stayOnTop = OnOff != 0;
    const WM_HWIN parent = w->parent;
    detach(hWin);
    insertOnTop(parent, hWin);
    invalidateIfShown(hWin);
}

void WM_SetTransState(WM_HWIN hWin, unsigned State)
{
    Lock lock;
    Window* w = find(hWin);
    if (w == nullptr || hWin == desktop) {
        return;
    }
    w->transState = State;
    // The area is repainted because windows below now may or may not show through.
    invalidateIfShown(hWin);
}

void WM_MoveChildTo(WM_HWIN hWin, int x, int y)
{
    Lock lock;
    Window* w = find(hWin);
    if (w == nullptr || hWin == desktop) {
        return;
    }
    // Both the old and the new position are invalidated.
    invalidateIfShown(hWin);
    w->x = c16(x);
    w->y = c16(y);
    invalidateIfShown(hWin);
    refreshSelection();
}

void WM_SetSize(WM_HWIN hWin, int xSize, int ySize)
{
    Lock lock;
    Window* w = find(hWin);
    if (w == nullptr || hWin == desktop) {
        return;
    }
    xSize = size16(xSize);
    ySize = size16(ySize);
    // Clamped sizes equal to the current ones change nothing and send no WM_SIZE.
    if (w->xSize == xSize && w->ySize == ySize) {
        return;
    }
    invalidateIfShown(hWin);
    w->xSize = xSize;
    w->ySize = ySize;
    invalidateIfShown(hWin);
    refreshSelection();
    // WM_SIZE is sent after the geometry and the selection are up to date.
    sendSimple(hWin, WM_SIZE, 0);
}

int WM_GetWindowSizeX(WM_HWIN hWin)
{
    Lock lock;
    const Window* w = find(hWin);
    return w != nullptr ? w->xSize : 0;
}

int WM_GetWindowSizeY(WM_HWIN hWin)
{
    Lock lock;
    const Window* w = find(hWin);
    return w != nullptr ? w->ySize : 0;
}

int WM_GetWindowOrgX(WM_HWIN hWin)
{
    Lock lock;
    return originX(hWin);
}

int WM_GetWindowOrgY(WM_HWIN hWin)
{
    Lock lock;
    return originY(hWin);
}

void WM_GetWindowRect(GUI_RECT* pRect)
{
    Lock lock;
    if (pRect == nullptr) {
        return;
    }
    // Uses the selected window, not a parameter, and reports screen coordinates.
    const Rect r = screenRect(selected);
    *pRect = GUI_RECT{i16(r.x0), i16(r.y0), i16(r.x1), i16(r.y1)};
}

void WM_GetClientRectEx(WM_HWIN hWin, GUI_RECT* pRect)
{
    Lock lock;
    const Window* w = find(hWin);
    if (w == nullptr || pRect == nullptr) {
        return;
    }
    *pRect = GUI_RECT{0, 0, i16(w->xSize - 1), i16(w->ySize - 1)};
}

void WM_ShowWindow(WM_HWIN hWin)
{
    Lock lock;
    Window* w = find(hWin);
    if (w == nullptr || hWin == desktop || w->visible) {
        return;
    }
    // visible is set first, because invalidateIfShown only acts on shown windows.
    w->visible = true;
    invalidateIfShown(hWin);
    refreshSelection();
}

void WM_HideWindow(WM_HWIN hWin)
{
    Lock lock;
    Window* w = find(hWin);
    if (w == nullptr || hWin == desktop || !w->visible) {
        return;
    }
    // The area is invalidated before visible is cleared, for the same reason.
    invalidateIfShown(hWin);
    w->visible = false;
    refreshSelection();
}

void WM_InvalidateWindow(WM_HWIN hWin)
{
    Lock lock;
    // The desktop invalidates the whole display. The hWin check keeps a 0 handle from matching a
    // desktop of 0 before start.
    if (hWin != 0 && hWin == desktop) {
        invalidate(displayRect());
    } else {
        invalidateIfShown(hWin);
    }
}

void WM_InvalidateArea(const GUI_RECT* pRect)
{
    Lock lock;
    if (pRect != nullptr && started()) {
        // The rectangle is taken as screen coordinates and cut to the display.
        invalidate(Rect{pRect->x0, pRect->y0, pRect->x1, pRect->y1});
    }
}

void WM_PaintWindowAndDescs(WM_HWIN hWin)
{
    Lock lock;
    Target* target = currentTarget();
    if (!shown(hWin) || target == nullptr) {
        return;
    }
    // The clip is the whole current target, not the invalid area. Since toDisplay is false, a
    // selected memory device receives the drawing.
    const ClipRegion bounds(1, target->bounds());
    std::vector<WM_HWIN> list;
    paintOrder(hWin, list);
    {
        // Called from inside callbacks too: the caller's drawing context survives.
        ContextSaver saver;
        for (WM_HWIN h : list) {
            // Windows that callbacks moved out of the subtree, or deleted, are skipped.
            if (!paintable(h) || !inSubtree(h, hWin)) {
                continue;
            }
            std::vector<WM_HWIN> now;
            paintOrder(hWin, now);
            paintWindow(h, paintClip(h, now, bounds), false);
        }
    }
    settleSelection();
}

void WM_Activate(void)
{
    Lock lock;
    wmActive = true;
}

int WM_MULTIBUF_Enable(int OnOff)
{
    Lock lock;
    const int old = multiBuf;
    // Any non-zero value is stored as 1.
    multiBuf = OnOff != 0 ? 1 : 0;
    return old;
}

int WM_SetFocus(WM_HWIN hWin)
{
    Lock lock;
    // An unknown handle returns 1 and changes nothing.
    if (find(hWin) == nullptr) {
        return 1;
    }
    if (focused == hWin) {
        return 0;
    }
    const WM_HWIN previous = focused;
    // focused is updated before the messages. The old window gets v = 0 and then the new one gets
    // v = 1.
    focused = hWin;
    if (previous != 0) {
        sendSimple(previous, WM_SET_FOCUS, 0);
    }
    sendSimple(hWin, WM_SET_FOCUS, 1);
    return 0;
}

int WM_HasFocus(WM_HWIN hWin)
{
    Lock lock;
    return hWin != 0 && find(hWin) != nullptr && hWin == focused ? 1 : 0;
}

WM_HWIN WM_GetFocussedWindow(void)
{
    Lock lock;
    // A deleted focus window reads as 0.
    return find(focused) != nullptr ? focused : 0;
}

WM_HWIN WM_SelectWindow(WM_HWIN hWin)
{
    Lock lock;
    // A stale selection is reported as the desktop.
    const WM_HWIN previous = find(selected) != nullptr ? selected : desktop;
    // An unknown handle selects the desktop.
    selected = find(hWin) != nullptr ? hWin : desktop;
    applySelection();
    return previous;
}

} // extern "C"

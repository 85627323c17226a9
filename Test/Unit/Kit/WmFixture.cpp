/*
 * Backs a window-manager test fixture. Each window made through it is keyed in a process-wide
 * table to a Behaviour: a name, a colour, whether it paints only a frame, and an optional hook.
 * All such windows share one callback, which paints from that table and then runs the hook. SetUp
 * clears the table and starts GUI recording. takeMessages and takePainted parse that recording,
 * turn handles into names and restart it.
 */
#include "WmFixture.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// A function-local static, so the table exists on first use; SetUp and TearDown empty it between
// tests.
std::map<WM_HWIN, WmTest::Behaviour>& table()
{
    static std::map<WM_HWIN, WmTest::Behaviour> t;
    return t;
}

std::string nameOf(int h)
{
    auto it = table().find(h);
    // A handle with no name prints as its number, so handle 7 becomes "7".
    return it != table().end() ? it->second.name : std::to_string(h);
}

} // namespace

void WmTest::SetUp()
{
    KitTest::SetUp();
    table().clear();
    name(WM_GetDesktopWindow(), "D");
    GUI_REC_Start();
}

void WmTest::TearDown()
{
    GUI_REC_Stop();
    table().clear();
    KitTest::TearDown();
}

WM_HWIN WmTest::make(const std::string& n, int x, int y, int w, int h, WM_HWIN parent, GUI_COLOR color)
{
    // The entry is filled only once the handle is known. Any message the callback gets before that
    // uses a default Behaviour that operator[] creates.
    const WM_HWIN win = WM_CreateWindowAsChild(x, y, w, h, parent, WM_CF_LATE_CLIP, callback, 0);
    EXPECT_NE(win, 0) << n;
    Behaviour& b = table()[win];
    b.name = n;
    b.color = color;
    WM_ShowWindow(win);
    return win;
}

WM_HWIN WmTest::makeTransparent(const std::string& n, int x, int y, int w, int h, WM_HWIN parent, GUI_COLOR color)
{
    const WM_HWIN win = make(n, x, y, w, h, parent, color);
    table()[win].frameOnly = true;
    WM_SetTransState(win, WM_CF_HASTRANS | WM_CF_CONST_OUTLINE);
    return win;
}

void WmTest::name(WM_HWIN h, const std::string& n)
{
    table()[h].name = n;
}

WmTest::Behaviour& WmTest::behaviour(WM_HWIN h)
{
    return table()[h];
}

void WmTest::callback(WM_MESSAGE* msg)
{
    // A copy: the hook may delete windows and so change the table's owner.
    const Behaviour b = table()[msg->hWin];
    // A paint message carries in msg->Data.p the rectangle to draw. Frame-only windows outline
    // that rectangle; the others clear their area in the colour.
    if (msg->MsgId == WM_PAINT) {
        const auto* r = static_cast<const GUI_RECT*>(msg->Data.p);
        if (b.frameOnly) {
            GUI_SetColor(b.color);
            GUI_DrawRect(r->x0, r->y0, r->x1, r->y1);
        } else {
            GUI_SetBkColor(b.color);
            GUI_Clear();
        }
    }
    if (b.hook) {
        b.hook(msg);
    }
}

namespace {

struct Delivered
{
    int id;
    std::string who;
    int v;
    bool hasV;
};

std::vector<Delivered> takeDelivered()
{
    std::istringstream in(GUI_REC_GetText());
    std::string line;
    std::vector<Delivered> out;
    while (std::getline(in, line)) {
        int id = 0;
        int h = 0;
        int v = 0;
        const int n = std::sscanf(line.c_str(), "WM_Message %d %d v=%d", &id, &h, &v);
        // Lines with fewer than two numbers are not messages and are skipped. A third number means
        // a v= value was recorded.
        if (n >= 2) {
            out.push_back(Delivered{id, nameOf(h), v, n == 3});
        }
    }
    // Restarting clears the recording, so each take call sees only what came after the previous
    // one.
    GUI_REC_Start();
    return out;
}

} // namespace

std::string WmTest::takeMessages()
{
    std::string out;
    for (const Delivered& d : takeDelivered()) {
        out += (out.empty() ? "" : " ") + std::to_string(d.id) + " " + d.who;
        if (d.hasV) {
            out += " v=" + std::to_string(d.v);
        }
    }
    return out;
}

std::string WmTest::takePainted()
{
    std::string out;
    for (const Delivered& d : takeDelivered()) {
        if (d.id == WM_PAINT) {
            out += (out.empty() ? "" : " ") + d.who;
        }
    }
    return out;
}

int WmTest::exec()
{
    GUI_REC_Start();
    WM_Activate();
    return GUI_Exec();
}

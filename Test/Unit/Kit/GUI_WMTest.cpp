// Window tree, geometry, messages, focus, user data and the lock.

#include "WmFixture.h"

#include <atomic>
#include <cctype>
#include <sstream>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using WmTree = WmTest;

// Sibling order after a script of operations on the children of one parent:
// "+X" create X, "^X" bring to top, "sX"/"oX" stay on top on/off, "xX" create X
// under another parent and attach it here.
struct OrderCase
{
    const char* what;
    const char* script;
    const char* order;
};

class WmOrder : public WmTest, public ::testing::WithParamInterface<OrderCase>
{
};

// Runs the script with one-letter names, then walks parent's children from first to last and
// writes down the letters of the windows the script created.
TEST_P(WmOrder, SiblingsComeBottomToTopWithStayOnTopAbove)
{
    const WM_HWIN parent = make("P", 0, 0, 100, 100, 0, 0x111111);
    const WM_HWIN other = make("Q", 0, 0, 100, 100, 0, 0x222222);
    std::map<char, WM_HWIN> w;
    std::istringstream in(GetParam().script);
    std::string op;
    while (in >> op) {
        const char n = op[1];
        switch (op[0]) {
        case '+':
            w[n] = make(std::string(1, n), 0, 0, 10, 10, parent, 0);
            break;
        case '^':
            WM_BringToTop(w[n]);
            break;
        case 's':
            WM_SetStayOnTop(w[n], 1);
            break;
        case 'o':
            WM_SetStayOnTop(w[n], 0);
            break;
        case 'x':
            // The window is created under Q first so that WM_AttachWindow really moves it.
            w[n] = make(std::string(1, n), 0, 0, 10, 10, other, 0);
            WM_AttachWindow(w[n], parent);
            EXPECT_EQ(WM_GetParent(w[n]), parent);
            break;
        }
    }
    std::string order;
    for (WM_HWIN c = WM_GetFirstChild(parent); c != 0; c = WM_GetNextSibling(c)) {
        for (const auto& [n, h] : w) {
            if (h == c) {
                order += n;
            }
        }
    }
    EXPECT_EQ(order, GetParam().order);
}

// Take "+A sA +B +C sB oA": A is stay-on-top over plain B and C; sB raises B to the top; oA drops
// A to the top of the plain group, giving C A B.
INSTANTIATE_TEST_SUITE_P(Cases, WmOrder,
                         ::testing::Values(OrderCase{"creation", "+A +B +C", "ABC"},
                                           OrderCase{"bring to top", "+A +B +C ^A", "BCA"},
                                           OrderCase{"stay on top above later windows", "+A +B sA +C", "BCA"},
                                           OrderCase{"bring to top inside its group", "+A sA +B sB +C ^A", "CBA"},
                                           OrderCase{"stay off: top of the plain group", "+A sA +B +C sB oA", "CAB"},
                                           OrderCase{"attach: top of the plain group", "+A sA xX", "XA"},
                                           OrderCase{"attach among plain windows", "+A xX +B", "AXB"}),
                         [](const auto& info) {
                             std::string s = info.param.what;
                             for (char& c : s) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return s;
                         });

TEST_F(WmTree, CreationParentsAndRefusedOperations)
{
    const WM_HWIN desktop = WM_GetDesktopWindow();
    ASSERT_NE(desktop, 0);
    EXPECT_EQ(WM_GetParent(desktop), 0);
    EXPECT_EQ(WM_GetWindowSizeX(desktop), 480);
    EXPECT_EQ(WM_GetWindowSizeY(desktop), 272);

    const WM_HWIN a = WM_CreateWindowAsChild(0, 0, 10, 10, 0, 0, nullptr, 0);
    const WM_HWIN b = WM_CreateWindowAsChild(0, 0, 10, 10, a, 0, nullptr, 0);
    const WM_HWIN c = WM_CreateWindowAsChild(0, 0, 10, 10, b, 0, nullptr, 0);
    EXPECT_EQ(WM_GetParent(a), desktop);
    EXPECT_EQ(WM_GetParent(b), a);

    // Created hidden: nothing to invalidate, nothing to paint.
    behaviour(a).name = "A";
    WM_SetCallback(a, callback);
    EXPECT_EQ(exec(), 0);
    WM_InvalidateWindow(a);
    EXPECT_EQ(exec(), 0);

    // Attaching into the own subtree, to itself, or the desktop anywhere: refused.
    WM_AttachWindow(a, c);
    WM_AttachWindow(a, a);
    WM_AttachWindow(desktop, a);
    // A null parent is refused as well, so b stays under a.
    WM_AttachWindow(b, 0);
    EXPECT_EQ(WM_GetParent(a), desktop);
    EXPECT_EQ(WM_GetParent(desktop), 0);
    EXPECT_EQ(WM_GetParent(b), a);

    // Extra bytes beyond the limit and stale parents give no window.
    EXPECT_EQ(WM_CreateWindowAsChild(0, 0, 1, 1, 0, 0, nullptr, WM_MAX_EXTRA_BYTES + 1), 0);
    // Deleting a also deletes b and c, so creating a window under b gives no window.
    WM_DeleteWindow(a);
    EXPECT_EQ(WM_CreateWindowAsChild(0, 0, 1, 1, b, 0, nullptr, 0), 0);
    // A new window in the freed slot does not answer to the old handles.
    const WM_HWIN d = WM_CreateWindowAsChild(0, 0, 1, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, a);
    EXPECT_EQ(WM_GetParent(a), 0);
    EXPECT_EQ(WM_GetParent(c), 0);
    // The desktop is never deleted.
    WM_DeleteWindow(desktop);
    // The desktop is still there and keeps its 480-pixel width.
    EXPECT_EQ(WM_GetWindowSizeX(desktop), 480);
}

TEST_F(WmTree, GeometryIsRelativeToTheParent)
{
    const WM_HWIN a = make("A", 10, 20, 200, 100, 0, 0);
    const WM_HWIN b = make("B", 5, 7, 50, 40, a, 0);
    const WM_HWIN c = make("C", -3, 2, 10, 10, b, 0);
    // Origins add up: C is at 10 + 5 - 3 = 12 and 20 + 7 + 2 = 29. Moving A to x 100 puts B at 105
    // and C at 102.
    EXPECT_EQ(WM_GetWindowOrgX(c), 12);
    EXPECT_EQ(WM_GetWindowOrgY(c), 29);
    WM_MoveChildTo(a, 100, 0);
    EXPECT_EQ(WM_GetWindowOrgX(b), 105);
    EXPECT_EQ(WM_GetWindowOrgY(b), 7);
    EXPECT_EQ(WM_GetWindowOrgX(c), 102);

    GUI_RECT r{1, 1, 1, 1};
    // The client rectangle is in the window's own coordinates, ending at 49,39 for a 50x40 window.
    WM_GetClientRectEx(b, &r);
    EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int>{0, 0, 49, 39}));
    // Negative sizes become 0, at creation too, and a window created with negative extra bytes
    // returns no user data.
    WM_SetSize(b, -5, -1);
    EXPECT_EQ(WM_GetWindowSizeX(b), 0);
    EXPECT_EQ(WM_GetWindowSizeY(b), 0);
    const WM_HWIN n = WM_CreateWindowAsChild(0, 0, -4, -4, 0, 0, nullptr, -8);
    EXPECT_EQ(WM_GetWindowSizeX(n), 0);
    EXPECT_EQ(WM_GetUserData(n, &r, 4), 0);

    WM_DeleteWindow(a);
    r = GUI_RECT{1, 2, 3, 4};
    // c died along with a: the rectangle is left as it was, and size and origin read 0.
    WM_GetClientRectEx(c, &r);
    EXPECT_EQ(r.x1, 3);
    EXPECT_EQ(WM_GetWindowSizeX(c), 0);
    EXPECT_EQ(WM_GetWindowOrgX(c), 0);
}

TEST_F(WmTree, UserDataCopiesAtMostTheExtraBytes)
{
    // Reading and writing copy at most the extra bytes given at creation and return the count
    // copied. Bytes past that count stay 9.
    const WM_HWIN w = WM_CreateWindowAsChild(0, 0, 10, 10, 0, 0, nullptr, 8);
    int anchor = 0;
    void* self = &anchor;
    void* back = nullptr;
    EXPECT_EQ(WM_GetUserData(w, &back, sizeof back), 8);
    EXPECT_EQ(back, nullptr); // zeroed at creation
    EXPECT_EQ(WM_SetUserData(w, &self, sizeof self), 8);
    EXPECT_EQ(WM_GetUserData(w, &back, sizeof back), 8);
    EXPECT_EQ(back, self);

    const WM_HWIN small = WM_CreateWindowAsChild(0, 0, 10, 10, 0, 0, nullptr, 4);
    const uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(WM_SetUserData(small, in, 8), 4);
    EXPECT_EQ(WM_GetUserData(small, out, 8), 4);
    EXPECT_EQ(std::memcmp(out, "\x01\x02\x03\x04\x09\x09\x09\x09", 8), 0);

    back = self;
    // The desktop has no extra bytes, so 0 is copied and back is unchanged.
    EXPECT_EQ(WM_GetUserData(WM_GetDesktopWindow(), &back, sizeof back), 0);
    EXPECT_EQ(back, self);
}

using WmMessages = WmTest;

TEST_F(WmMessages, SendSetsTheReceiverAndDefaultProcessingClearsData)
{
    const WM_HWIN a = make("A", 0, 0, 10, 10, 0, 0);
    WM_HWIN seen = 0;
    behaviour(a).hook = [&](WM_MESSAGE* m) { seen = m->hWin; };
    WM_MESSAGE msg{};
    msg.MsgId = WM_USER + 1;
    msg.hWinSrc = 77;
    msg.Data.p = &msg;
    // WM_SendMessage fills in hWin. The test callback leaves Data.p alone, while the desktop's
    // default handling clears it; WM_USER + 1 is logged as 1025.
    WM_SendMessage(a, &msg);
    EXPECT_EQ(seen, a);
    EXPECT_EQ(msg.Data.p, &msg); // the callback did not pass it on

    WM_SendMessage(WM_GetDesktopWindow(), &msg);
    EXPECT_EQ(msg.hWin, WM_GetDesktopWindow());
    EXPECT_EQ(msg.Data.p, nullptr);
    EXPECT_EQ(takeMessages(), "1025 A 1025 D");

    // A null receiver or a null message delivers nothing.
    WM_SendMessage(0, &msg);
    WM_SendMessage(a, nullptr);
    EXPECT_EQ(takeMessages(), "");
}

TEST_F(WmMessages, SizeChangeIsSentOnceAfterTheChange)
{
    const WM_HWIN a = make("A", 0, 0, 10, 10, 0, 0);
    int widthSeen = -1;
    behaviour(a).hook = [&](WM_MESSAGE* m) {
        if (m->MsgId == WM_SIZE) {
            widthSeen = WM_GetWindowSizeX(m->hWin);
        }
    };
    takeMessages();
    // WM_SIZE arrives after the size has changed, once for each real change. Setting 30x10 again
    // sends nothing, -1,-2 becomes 0x0 and sends once, and -3,-3 is 0x0 again.
    WM_SetSize(a, 30, 10);
    EXPECT_EQ(widthSeen, 30);
    WM_SetSize(a, 30, 10);
    WM_SetSize(a, -1, -2);
    WM_SetSize(a, -3, -3);
    EXPECT_EQ(takeMessages(), "5 A 5 A");
}

// A window deleting itself or its parent from its own callback, through a sent message
// or while being painted.
struct DeleteCase
{
    const char* what;
    bool parent;
    int msgId;
};

class WmDeleteInCallback : public WmTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(WmDeleteInCallback, LeavesOnlyDeadHandles)
{
    const WM_HWIN p = make("P", 0, 0, 100, 100, 0, 0x0000FF);
    const WM_HWIN c = make("C", 10, 10, 20, 20, p, 0x00FF00);
    const WM_HWIN sibling = make("S", 50, 50, 20, 20, p, 0xFF0000);
    const WM_HWIN victim = GetParam().parent ? p : c;
    const int msgId = GetParam().msgId;
    // The hook deletes c or p on the chosen message and then draws. Afterwards c's handle is dead,
    // the focus is gone, and calls on c do nothing.
    behaviour(c).hook = [victim, msgId](WM_MESSAGE* m) {
        if (m->MsgId == msgId) {
            WM_DeleteWindow(victim);
            GUI_Clear(); // drawing after the deletion must not reach a dead window
        }
    };
    WM_SetFocus(c);
    // WM_USER is sent directly, while the paint messages come from a pass.
    if (msgId == WM_USER) {
        WM_MESSAGE msg{};
        msg.MsgId = WM_USER;
        WM_SendMessage(c, &msg);
    } else {
        exec();
    }
    EXPECT_EQ(WM_GetParent(c), 0);
    EXPECT_EQ(WM_GetFocussedWindow(), 0);
    EXPECT_EQ(WM_GetWindowSizeX(c), 0);
    WM_ShowWindow(c);
    WM_InvalidateWindow(c);
    WM_MoveChildTo(c, 1, 1);
    WM_SetFocus(c);
    EXPECT_EQ(WM_GetFocussedWindow(), 0);
    EXPECT_EQ(WM_GetParent(sibling), GetParam().parent ? 0 : p);
    exec(); // whatever remains paints without touching the dead windows
    takeMessages();
}

INSTANTIATE_TEST_SUITE_P(Cases, WmDeleteInCallback,
                         ::testing::Values(DeleteCase{"SelfOnMessage", false, WM_USER},
                                           DeleteCase{"ParentOnMessage", true, WM_USER},
                                           DeleteCase{"SelfInPrePaint", false, WM_PRE_PAINT},
                                           DeleteCase{"SelfInPaint", false, WM_PAINT},
                                           DeleteCase{"ParentInPaint", true, WM_PAINT}),
                         [](const auto& info) { return std::string(info.param.what); });

using WmFocus = WmTest;

TEST_F(WmFocus, LosingWindowHearsFirstAndBothSeeTheNewState)
{
    const WM_HWIN a = make("A", 0, 0, 10, 10, 0, 0);
    const WM_HWIN b = make("B", 0, 0, 10, 10, 0, 0);
    std::string seen;
    auto hook = [&](WM_MESSAGE* m) {
        if (m->MsgId == WM_SET_FOCUS) {
            seen += std::to_string(WM_HasFocus(a)) + std::to_string(WM_HasFocus(b)) + " ";
            m->Data.v = 0;
        }
    };
    behaviour(a).hook = hook;
    behaviour(b).hook = hook;
    EXPECT_EQ(WM_GetFocussedWindow(), 0);
    // Each call returns 0. The log shows A gaining (v=1), then A losing (v=0) while b already
    // holds the focus, then B gaining. Setting b a second time sends nothing.
    EXPECT_EQ(WM_SetFocus(a), 0);
    EXPECT_EQ(WM_SetFocus(b), 0);
    EXPECT_EQ(WM_SetFocus(b), 0);
    EXPECT_EQ(takeMessages(), "30 A v=1 30 A v=0 30 B v=1");
    EXPECT_EQ(seen, "10 01 01 ");
    EXPECT_EQ(WM_GetFocussedWindow(), b);
    // A null window gives a nonzero result.
    EXPECT_NE(WM_SetFocus(0), 0);

    // A hidden window keeps the focus; deleting it leaves none, without a message.
    WM_HideWindow(b);
    EXPECT_EQ(WM_HasFocus(b), 1);
    WM_DeleteWindow(b);
    EXPECT_EQ(WM_GetFocussedWindow(), 0);
    EXPECT_EQ(WM_HasFocus(b), 0);
    EXPECT_NE(WM_SetFocus(b), 0);
    EXPECT_EQ(takeMessages(), "");
}

using WmLock = WmTest;

TEST_F(WmLock, InvalidationFromAnotherThreadWaitsForThePaint)
{
    // While A's paint runs on this thread, the other thread's invalidation of B blocks until the
    // pass ends. called stays false during the paint, and B is painted in the next pass.
    const WM_HWIN a = make("A", 0, 0, 10, 10, 0, 0x0000FF);
    const WM_HWIN b = make("B", 100, 100, 10, 10, 0, 0x00FF00);
    exec();
    takePainted();

    std::atomic<bool> inPaint{false};
    std::atomic<bool> calling{false};
    std::atomic<bool> called{false};
    behaviour(a).hook = [&](WM_MESSAGE* m) {
        if (m->MsgId == WM_PAINT) {
            inPaint = true;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Waits at most 10 seconds for the other thread to be about to call.
            while (!calling && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
            // Give the other thread a chance to reach the lock; it must wait either way.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(called);
        }
    };
    std::thread other([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!inPaint && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        calling = true;
        WM_InvalidateWindow(b);
        called = true;
    });
    WM_InvalidateWindow(a);
    exec();
    other.join();
    behaviour(a).hook = nullptr;
    EXPECT_EQ(takePainted(), "A");
    EXPECT_EQ(exec(), 1);
    EXPECT_EQ(takePainted(), "B");
}

} // namespace

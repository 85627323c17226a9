// Test-only recording of drawing calls, one text line each (format in GUI_Test.h).

#include "GUI_Private.h"
#include "GUI_Test.h"

#include <cstdio>
#include <string>

namespace GuiKit {

namespace {

// Stays false until GUI_REC_Start. While it is false, each record function returns before touching
// text or fonts.
bool active = false;
// GUI_REC_GetText hands out a pointer into this string, so the pointer holds only until the next
// append or the next start.
std::string text;
std::vector<const GUI_FONT*> fonts;

// Gives each font its 1-based place in the order it was first recorded since the last start, and
// appends a font on first sight. Fonts A, B, A give 1, 2, 1, and a null font gets a number like
// any other.
int fontNumber(const GUI_FONT* f)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == f) {
            return static_cast<int>(i) + 1;
        }
    }
    fonts.push_back(f);
    return static_cast<int>(fonts.size());
}

void appendV(const char* fmt, va_list args)
{
    // vsnprintf cuts each piece to 511 characters plus the terminator, so a longer line is stored
    // truncated.
    char buf[512];
    vsnprintf(buf, sizeof buf, fmt, args);
    text += buf;
}

void appendF(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void appendF(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    appendV(fmt, args);
    va_end(args);
}

void appendState()
{
    const Context& c = context();
    appendF(" org=%d,%d fg=0x%08X bk=0x%08X", c.orgX, c.orgY, static_cast<unsigned>(c.color),
            static_cast<unsigned>(c.bkColor));
}

} // namespace

bool recording()
{
    return active;
}

void record(const char* fmt, ...)
{
    if (!active) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    appendV(fmt, args);
    va_end(args);
    text += '\n';
}

void recordCall(const char* name, const char* argFmt, ...)
{
    if (!active) {
        return;
    }
    text += name;
    text += ' ';
    va_list args;
    va_start(args, argFmt);
    appendV(argFmt, args);
    va_end(args);
    // A call without arguments passes " " to keep the format literal non-empty.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    appendState();
    text += '\n';
}

void recordChar(uint16_t c, int x, int y)
{
    if (!active) {
        return;
    }
    appendF("GUI_DispChar c=0x%04X %d,%d", static_cast<unsigned>(c), x, y);
    appendState();
    // The font number depends on recording order, so two recordings agree only if they meet their
    // fonts in the same order.
    appendF(" tm=%d font=%d\n", context().textMode, fontNumber(context().font));
}

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

void GUI_REC_Start(void)
{
    Lock lock;
    text.clear();
    fonts.clear();
    active = true;
}

void GUI_REC_Stop(void)
{
    Lock lock;
    active = false;
}

const char* GUI_REC_GetText(void)
{
    Lock lock;
    // The pointer is returned after the lock is released and points into text, which later
    // recording changes.
    return text.c_str();
}

} // extern "C"

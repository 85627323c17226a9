#include "FH_StaticErrorScreen.h"

#include "AbstractWidget.h"
#include "FontManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace Hmi {
namespace Service {
namespace FailureHandling {

namespace {

const char* const GENERAL_ERROR_FORMAT =
    "W584: Internal failure in HMI module occured (%lu)\nAutomatic restart of HMI module follows...\n\nIf the "
    "failure occurs repeatedly\n1. check availability of software update\n2. contact service\n3. replace HMI "
    "module\n\nNote that the basic pump function is not affected by this HMI failure.";
const char* const TEMPORARY_ERROR_FORMAT = "Temporary failure (process will be continued): %lu";
const char* const FORMAT_ERROR_TEXT = "String Message Format Error!";

constexpr GUI_COLOR BACKGROUND_COLOR = 0x61C4EE;
constexpr GUI_COLOR TEXT_COLOR = 0;
constexpr int8_t FONT_NUMBER = 2;
constexpr int TEXT_ALIGNMENT = 14;

// Holds the kit's lock for a whole sequence: a timer thread's kit call must not come
// between selecting the window and drawing into it.
class KitLock
{
public:
    KitLock() { GUI_Lock(); }
    ~KitLock() { GUI_Unlock(); }
    KitLock(const KitLock&) = delete;
    KitLock& operator=(const KitLock&) = delete;
};

int widthOf(const char* begin, const char* end)
{
    return GUI_GetStringDistX(std::string(begin, end).c_str());
}

} // namespace

GUI_RECT StaticErrorScreen::activeRect = {screenRim, screenRim, displayWidth - screenRim, displayHeight - screenRim};
WM_HWIN StaticErrorScreen::fatalErrorWindow = 0;
char StaticErrorScreen::textBuffer[StaticErrorScreen::TEXT_BUFFER_SIZE];

void StaticErrorScreen::showGeneralErrorScreen(uint32_t id)
{
    showMessage(generateString(GENERAL_ERROR_FORMAT, static_cast<unsigned long>(id)));
}

void StaticErrorScreen::showTemporaryErrorScreen(uint32_t id)
{
    showMessage(generateString(TEMPORARY_ERROR_FORMAT, static_cast<unsigned long>(id)));
}

void StaticErrorScreen::hideErrorScreen()
{
    KitLock lock;
    if (fatalErrorWindow == 0) {
        return;
    }
    const WM_HWIN window = fatalErrorWindow;
    fatalErrorWindow = 0;
    WM_HideWindow(window);
    WM_DeleteWindow(window);
}

// The drawing goes straight into the screen's window; the selection before it is
// given back, so that later direct drawing (the boot screen) does not land in this
// window, or in a deleted one once the screen is hidden.
void StaticErrorScreen::showMessage(const char* text)
{
    KitLock lock;
    const WM_HWIN previousWindow = initWindowManager();
    GUI_SetBkColor(BACKGROUND_COLOR);
    GUI_Clear();
    GUI_SetColor(TEXT_COLOR);
    selectFont();
    char wrapped[TEXT_BUFFER_SIZE];
    std::snprintf(wrapped, sizeof(wrapped), "%s", text);
    breakLinesToFit(wrapped, activeRect.x1 - activeRect.x0 + 1);
    GUI_DispStringInRect(wrapped, &activeRect, TEXT_ALIGNMENT);
    execWindowSystem();
    WM_SelectWindow(previousWindow);
}

// Returns the window that was selected before.
WM_HWIN StaticErrorScreen::initWindowManager()
{
    WM_Activate();
    WM_MULTIBUF_Enable(1);
    if (fatalErrorWindow == 0) {
        fatalErrorWindow =
            WM_CreateWindowAsChild(0, 0, displayWidth, displayHeight, WM_GetDesktopWindow(), 0, nullptr, 0);
    }
    WM_ShowWindow(fatalErrorWindow);
    WM_SetStayOnTop(fatalErrorWindow, 1);
    return WM_SelectWindow(fatalErrorWindow);
}

void StaticErrorScreen::execWindowSystem()
{
    GUI_Exec();
    if (const Core::Gui::AbstractWidget::FlushHook flush = Core::Gui::AbstractWidget::getFlushHook()) {
        flush(0, 0, 1000, 1000);
    }
}

// The built-in font is the fallback while the package's fonts are not loaded.
void StaticErrorScreen::selectFont()
{
    if (!Core::Font::FontManager::getInstance().setFont(FONT_NUMBER, Core::Font::FontManager::FS_Bold)) {
        GUI_SetFont(&GUI_Font16B_ASCII);
    }
}

// The kit keeps the line breaks and cuts a line wider than the rectangle at both
// ends; in the built-in font the message's last line is such a line. A line that is
// too wide is broken at its last space that fits, again until every line fits; a
// single word wider than the rectangle stays as it is.
void StaticErrorScreen::breakLinesToFit(char* text, int width)
{
    char* line = text;
    while (*line != '\0') {
        char* end = std::strchr(line, '\n');
        if (end == nullptr) {
            end = line + std::strlen(line);
        }
        char* breakAt = nullptr;
        if (widthOf(line, end) > width) {
            for (char* p = line + 1; p < end; ++p) {
                if (*p == ' ' && widthOf(line, p) <= width) {
                    breakAt = p;
                }
            }
        }
        if (breakAt != nullptr) {
            *breakAt = '\n';
            line = breakAt + 1;
        } else {
            line = *end == '\0' ? end : end + 1;
        }
    }
}

const char* StaticErrorScreen::generateString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(textBuffer, sizeof(textBuffer), format, args);
    va_end(args);
    if (written < 0) {
        std::snprintf(textBuffer, sizeof(textBuffer), "%s", FORMAT_ERROR_TEXT);
    }
    return textBuffer;
}

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

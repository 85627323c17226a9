#ifndef FH_STATIC_ERROR_SCREEN_H
#define FH_STATIC_ERROR_SCREEN_H

#include "GUI.h"
#include "WM.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace FailureHandling {

// The fatal-failure screen: a window over the whole display that stays on top of
// everything, drawn with the kit alone (and font 2 when it is loaded), so that it
// still shows when the package's resources are broken. Application task.
class StaticErrorScreen
{
public:
    static constexpr int16_t displayHeight = 272;
    static constexpr int16_t displayWidth = 480;
    static constexpr int16_t screenRim = 15;
    static constexpr unsigned int TEXT_BUFFER_SIZE = 350;

    static void showGeneralErrorScreen(uint32_t id);
    static void showTemporaryErrorScreen(uint32_t id);
    static void hideErrorScreen();

private:
    static void showMessage(const char* text);
    static WM_HWIN initWindowManager();
    static void execWindowSystem();
    static void selectFont();
    static void breakLinesToFit(char* text, int width);
    static const char* generateString(const char* format, ...) __attribute__((format(printf, 1, 2)));

    static GUI_RECT activeRect;
    static WM_HWIN fatalErrorWindow;
    static char textBuffer[TEXT_BUFFER_SIZE];
};

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

#endif

#ifndef UH_STARTUP_SCREEN_H
#define UH_STARTUP_SCREEN_H

#include "GUI.h"
#include "Image.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// The boot's splash image (or a white screen with a caption) and progress bar,
// drawn straight onto the display before any window exists.
class StartupScreen
{
public:
    enum DisplayMode
    {
        BootScreen = 0,
        PackageScreen = 1
    };

    enum OperationMode
    {
        FallbackMode = 0,
        FullImageMode = 1
    };

    struct BarRect
    {
        int16_t x, y, width, height;
    };

    static constexpr BarRect progressBarRect{115, 225, 250, 20};
    static constexpr int16_t progressBarBackgroundColorPixelX = 239;
    static constexpr int16_t progressBarBackgroundColorPixelY = 225;
    // Kit colours (0xBBGGRR); these are greys.
    static constexpr uint32_t fallbackModeScreenBackgroundColor = 0xFFFFFF;
    static constexpr uint32_t fallbackModeProgressBarColor = 0xBCBCBC;
    static constexpr uint32_t fallbackModeProgressBarBkColor = 0xF6F6F6;
    static constexpr uint16_t MaxProgress = 100;

    // Whether the failure handler has run its fatal handling; from then on the static
    // error screen is up and the start-up screen paints nothing more.
    using FatalStateQuery = bool (*)();
    static void setFatalStateQuery(FatalStateQuery query); // null restores the default

    StartupScreen();
    virtual ~StartupScreen();
    StartupScreen(const StartupScreen&) = delete;
    StartupScreen& operator=(const StartupScreen&) = delete;

    void setVisible(bool visible);
    bool isVisible() const { return vis; }
    bool isReady() const;
    bool setBrandImage(const char* imageFilename, DisplayMode mode);
    void updateProgress(uint16_t progress);
    void repaint();

    DisplayMode getStartupMode() const { return startupMode; }
    OperationMode getOperatingMode() const { return operatingMode; }
    uint16_t getCurrentProgress() const { return currentProgress; }
    uint32_t getProgressBarBackgroundColor() const { return progressBarBackgroundColor; }
    uint32_t getProgressBarForegroundColor() const { return progressBarForegroundColor; }

    static int barWidth(uint16_t progress);

private:
    void paintEvent();
    void paintBackground();
    // Returns the columns it filled, as [first, end).
    void paintBar(bool full, int& first, int& end);
    bool readBarColors();
    void switchToFallback();

    bool vis;
    bool isPainting;
    DisplayMode startupMode;
    OperationMode operatingMode;
    uint16_t currentProgress;
    uint16_t lastProgress;
    Core::Gui::Image image;
    bool fullPaintRequired;
    uint32_t progressBarBackgroundColor;
    uint32_t progressBarForegroundColor;
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

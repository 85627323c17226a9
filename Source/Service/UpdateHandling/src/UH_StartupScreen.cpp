/*
 * Draws the startup screen: a background, which is either the whole brand image or a plain colour
 * with a caption bitmap, and a progress bar under it. Each paint is sent to the display through
 * the widget flush hook. setBrandImage chooses the mode. A valid image whose bar colours can be
 * sampled from two of its pixels selects full-image mode; anything else falls back to fixed
 * colours and a caption. setVisible and updateProgress only set flags and call repaint. repaint
 * does not re-enter while a paint runs, and paints nothing while fatal error handling is active. A
 * full paint redraws everything; otherwise only the part of the bar that grew is drawn and
 * flushed.
 */
#include "UH_StartupScreen.h"

#include "AbstractWidget.h"
#include "FH_FailureHandler.h"
#include "LCD.h"
#include "UH_StartupCaptions.h"
#include "WM.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

namespace {

bool fatalHandlingActive()
{
    return FailureHandling::FailureHandler::getInstance().isFatalErrorHandlingActive();
}

// Shared by every instance at file scope; setFatalStateQuery replaces it so the check can be
// swapped out.
StartupScreen::FatalStateQuery fatalStateQuery = fatalHandlingActive;

// Size of the rectangle flushed after a full paint.
constexpr unsigned DISPLAY_WIDTH = 480;
constexpr unsigned DISPLAY_HEIGHT = 272;

// A memory device holds 0xAARRGGBB indices; a colour is 0xBBGGRR.
uint32_t exchangeRedAndBlue(uint32_t color)
{
    // Example: 0x112233 becomes 0x332211; bits above the low 24 are dropped.
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

void flush(unsigned x, unsigned y, unsigned width, unsigned height)
{
    const Core::Gui::AbstractWidget::FlushHook hook = Core::Gui::AbstractWidget::getFlushHook();
    if (hook != nullptr) {
        hook(x, y, width, height);
    }
}

} // namespace

void StartupScreen::setFatalStateQuery(FatalStateQuery query)
{
    // A null query restores the failure handler check, so the pointer is never null when
    // paintEvent calls it.
    fatalStateQuery = query ? query : fatalHandlingActive;
}

StartupScreen::StartupScreen()
    : vis(false), isPainting(false), startupMode(BootScreen), operatingMode(FallbackMode), currentProgress(0),
      lastProgress(0), fullPaintRequired(true), progressBarBackgroundColor(fallbackModeProgressBarBkColor),
      progressBarForegroundColor(fallbackModeProgressBarColor)
{
    // Starts in fallback mode with the boot caption until setBrandImage decides otherwise.
    image.setExternalBitmap(&bmIMG_StartUpLoadingString);
}

StartupScreen::~StartupScreen() = default;

int StartupScreen::barWidth(uint16_t progress)
{
    // Integer division truncates: with a 400-pixel bar and progress at half of MaxProgress the
    // fill is 200 pixels, and the full width is reached only at MaxProgress.
    return progress * progressBarRect.width / MaxProgress;
}

void StartupScreen::setVisible(bool visible)
{
    vis = visible;
    // Showing or hiding always forces a full paint, because nothing earlier can be assumed to be
    // on screen.
    fullPaintRequired = true;
    repaint();
}

bool StartupScreen::isReady() const
{
    // False while painting, so a repaint triggered from inside a paint is dropped rather than
    // nested.
    return vis && !isPainting;
}

bool StartupScreen::setBrandImage(const char* imageFilename, DisplayMode mode)
{
    // Set first: switchToFallback below picks its caption from startupMode.
    startupMode = mode;
    fullPaintRequired = true;
    if (imageFilename != nullptr && imageFilename[0] != '\0') {
        image.setFilename(imageFilename);
        // Short-circuit: colours are sampled only from an image that loaded; a failed sample also
        // sends the screen to fallback.
        if (image.isValid() && readBarColors()) {
            operatingMode = FullImageMode;
            return true;
        }
    }
    switchToFallback();
    return false;
}

void StartupScreen::switchToFallback()
{
    operatingMode = FallbackMode;
    progressBarBackgroundColor = fallbackModeProgressBarBkColor;
    progressBarForegroundColor = fallbackModeProgressBarColor;
    image.setExternalBitmap(startupMode == PackageScreen ? &bmIMG_StartUpLoadingFilesString
                                                         : &bmIMG_StartUpLoadingString);
}

// The image is drawn into a 2 x 1 device at the pixel pair that carries the bar's
// colours, so nothing reaches the display.
bool StartupScreen::readBarColors()
{
    // The device starts at the sample pixel and is two pixels wide. The image, painted at the
    // screen origin, therefore leaves only the colours at (X, Y) and (X+1, Y) in it.
    const GUI_MEMDEV_Handle device =
        GUI_MEMDEV_Create(progressBarBackgroundColorPixelX, progressBarBackgroundColorPixelY, 2, 1);
    if (device == 0) {
        return false;
    }
    // Drawing goes through the desktop window, and the caller's window is restored afterwards so
    // its selection is unchanged.
    const WM_HWIN previousWindow = WM_SelectWindow(WM_GetDesktopWindow());
    GUI_MEMDEV_Select(device);
    image.paint(0, 0);
    GUI_MEMDEV_Select(0);
    WM_SelectWindow(previousWindow);
    assert(LCD_GetBitsPerPixel() == 32);
    const uint32_t* pixels = static_cast<const uint32_t*>(GUI_MEMDEV_GetDataPtr(device));
    const bool ok = pixels != nullptr;
    if (ok) {
        // The left pixel gives the bar's fill and the right pixel its background; the mask drops
        // the alpha byte before the swap.
        progressBarForegroundColor = exchangeRedAndBlue(GUI_Index2Color(pixels[0]) & 0xFFFFFF);
        progressBarBackgroundColor = exchangeRedAndBlue(GUI_Index2Color(pixels[1]) & 0xFFFFFF);
    }
    // Deleted whether or not the data pointer was available, so a failed read does not keep the
    // device.
    GUI_MEMDEV_Delete(device);
    return ok;
}

void StartupScreen::updateProgress(uint16_t progress)
{
    // The old value is kept so an incremental paint can start where the previous bar ended.
    lastProgress = currentProgress;
    currentProgress = std::min<uint16_t>(progress, MaxProgress);
    // The incremental paint can only add fill, so a bar that shrinks, for example from 300 to 200,
    // needs a full repaint to clear the old part.
    if (currentProgress < lastProgress) {
        fullPaintRequired = true;
    }
    // Unchanged progress causes no repaint unless a full paint is pending; while hidden, the
    // values are only recorded.
    if (vis && (fullPaintRequired || currentProgress > lastProgress)) {
        repaint();
    }
}

void StartupScreen::repaint()
{
    if (!isReady()) {
        return;
    }
    isPainting = true;
    paintEvent();
    isPainting = false;
}

// The window shows the frame buffer only where it is flushed, so every paint
// flushes what it drew.
void StartupScreen::paintEvent()
{
    // Returns before fullPaintRequired is cleared, so a pending full paint is still done on the
    // next paint after fatal handling ends.
    if (fatalStateQuery()) {
        return;
    }
    // Captured before the flag is cleared below; both the drawing and the flush choice use this
    // copy.
    const bool full = fullPaintRequired;
    const WM_HWIN previousWindow = WM_SelectWindow(WM_GetDesktopWindow());
    if (full) {
        paintBackground();
    }
    int first = 0;
    int end = 0;
    paintBar(full, first, end);
    WM_SelectWindow(previousWindow);
    fullPaintRequired = false;

    // Incremental example: a bar going from 100 to 150 pixels flushes the strip from x0+100, 50
    // pixels wide and as tall as the bar.
    if (full) {
        flush(0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    } else if (end > first) {
        flush(static_cast<unsigned>(first), static_cast<unsigned>(progressBarRect.y),
              static_cast<unsigned>(end - first), static_cast<unsigned>(progressBarRect.height));
    }
}

void StartupScreen::paintBackground()
{
    if (operatingMode == FullImageMode) {
        image.paint(0, 0);
        return;
    }
    GUI_SetBkColor(fallbackModeScreenBackgroundColor);
    GUI_Clear();
    const GUI_BITMAP* caption =
        startupMode == PackageScreen ? &bmIMG_StartUpLoadingFilesString : &bmIMG_StartUpLoadingString;
    // Places the caption 3 pixels above the bar; for example, a bar at y 200 and a 20-pixel
    // caption give y 177. A caption without height goes to y 10.
    const int y = caption->YSize > 0 ? progressBarRect.y - caption->YSize - 3 : 10;
    // In fallback mode the image holds the caption bitmap that switchToFallback or the constructor
    // set.
    image.paint(progressBarRect.x, static_cast<int16_t>(y));
}

void StartupScreen::paintBar(bool full, int& first, int& end)
{
    const int x0 = progressBarRect.x;
    const int y0 = progressBarRect.y;
    const int y1 = progressBarRect.y + progressBarRect.height - 1;
    // A full paint clears the whole bar to its background and fills from the left edge; otherwise
    // the fill starts at the end of the previous bar.
    if (full) {
        GUI_SetColor(progressBarBackgroundColor);
        GUI_FillRect(x0, y0, x0 + progressBarRect.width - 1, y1);
        first = x0;
    } else {
        first = x0 + barWidth(lastProgress);
    }
    end = x0 + barWidth(currentProgress);
    // Skips an empty span; GUI_FillRect includes both corners, hence end - 1.
    if (end > first) {
        GUI_SetColor(progressBarForegroundColor);
        GUI_FillRect(first, y0, end - 1, y1);
    }
    // After a full paint the whole bar span is reported, covering the background drawn past the
    // fill.
    if (full) {
        first = x0;
        end = x0 + progressBarRect.width;
    }
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

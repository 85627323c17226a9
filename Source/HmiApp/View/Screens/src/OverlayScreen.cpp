/*
 * Draws overlay screens over the content area. The constructor sets the title and subtitle label
 * rects by overlay type, and gives half and full overlays a body width; paintEvent paints a
 * rounded body flush right, then the labels. The static storeBackground renders a screen,
 * disabled, into one memory device shared by all overlays, and later body paints copy it back
 * instead of clearing the area beside the body. init creates that device on first use and again
 * when the GUI kit no longer knows the handle. Each colour comes in an enabled and a disabled
 * version, and the current enabled state picks one.
 */
#include "OverlayScreen.h"

#include "DynamicText.h"
#include "GUI.h"
#include "LogManager.h"
#include "MS_AbstractScreenModel.h"
#include "RH_StyleManager.h"
#include "TextureEngineData.h"

#include <cassert>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Entities::Rect;
using Core::Font::FontManager;
using Core::Gui::StyleColors;
using Core::Gui::TextureEngineData;
using Model::Screen::AbstractScreenModel;
using Service::ResourceHandling::StyleManager;

// The same area as AbstractScreen::screenRect: x 69 to 480.
const Rect OverlayScreen::overlayScreenRect(69, 0, 411, 272);
const Rect OverlayScreen::halfOverlayTitleRect(202, 8, 207, 24);
// Same origin as the single-line title but 36 rows high, for two wrapped lines.
const Rect OverlayScreen::halfOverlayTitleMultiLineRect(202, 8, 207, 36);
const Rect OverlayScreen::halfOverlaySubTitleRect(202, 34, 200, 20);
const Rect OverlayScreen::fullOverlayTitleRect(27, 8, 336, 24);
const Rect OverlayScreen::fullOverlaySubTitleRect(27, 34, 217, 20);
const Rect OverlayScreen::fullScreenTitleRect(27, 8, 360, 24);
const Rect OverlayScreen::fullScreenSubTitleRect(27, 30, 217, 20);
// All-zero rects; paintEvent paints a label only when its rect is not null.
const Rect OverlayScreen::fullBarScreenTitleRect(0, 0, 0, 0);
const Rect OverlayScreen::fullBarScreenSubTitleRect(0, 0, 0, 0);
// Given in display coordinates, since GUI_MEMDEV_Create takes the device's position.
const Rect OverlayScreen::backgroundRect(69, 0, 204, 272);

// 0 means no device has been created; all overlays share this handle and the two flags below.
GUI_MEMDEV_Handle OverlayScreen::lastBackgroundMemDev = 0;
bool OverlayScreen::isInitialized = false;
bool OverlayScreen::backgroundStored = false;

namespace {

constexpr int16_t displayWidth = 480;
constexpr int16_t displayHeight = 272;
// Body widths for half and full overlays; the other types leave overlayWidth at 0 and paint no
// body.
constexpr uint16_t halfOverlayWidth = 227;
constexpr uint16_t fullOverlayWidth = 402;

uint32_t styleColor(StyleColors::ColorDefinition_enum color)
{
    return StyleManager::getInstance().getColor(color);
}

} // namespace

OverlayScreen::OverlayScreen(OverlayType_enum type, AbstractWidget* parent)
    : OverlayScreen(type, defaultOverlayBkgColorEnabled, defaultLblTitleColorEnabled, defaultLblSubtitleColorEnabled,
                    parent)
{}

OverlayScreen::OverlayScreen(OverlayType_enum type, ColorDefinition_enum bkgEnabled, ColorDefinition_enum titleEnabled,
                             ColorDefinition_enum subtitleEnabled, AbstractWidget* parent)
    : AbstractScreen(overlayScreenRect, parent), overlayType(type), overlayWidth(0), overlayBkgColorEnabled(bkgEnabled),
      overlayBkgColorDisabled(defaultOverlayBkgColorDisabled), lblTitleColorEnabled(titleEnabled),
      lblTitleColorDisabled(defaultLblTitleColorDisabled), lblSubtitleColorEnabled(subtitleEnabled),
      lblSubtitleColorDisabled(defaultLblSubtitleColorDisabled), lblTitle(nullptr), lblSubTitle(nullptr)
{
    // Only FullScreen leaves the overlay rect: it moves to the display origin and covers all 480 x
    // 272.
    switch (type) {
    case HalfOverlay:
        overlayWidth = halfOverlayWidth;
        lblTitle.setRect(halfOverlayTitleRect);
        lblSubTitle.setRect(halfOverlaySubTitleRect);
        break;
    case FullOverlay:
        overlayWidth = fullOverlayWidth;
        lblTitle.setRect(fullOverlayTitleRect);
        lblSubTitle.setRect(fullOverlaySubTitleRect);
        break;
    case FullContent:
        lblTitle.setRect(fullScreenTitleRect);
        lblSubTitle.setRect(fullScreenSubTitleRect);
        break;
    case FullBarContent:
        lblTitle.setRect(fullBarScreenTitleRect);
        lblSubTitle.setRect(fullBarScreenSubTitleRect);
        break;
    case FullScreen:
        lblTitle.setRect(fullScreenTitleRect);
        lblSubTitle.setRect(fullScreenSubTitleRect);
        move(0, 0);
        resize(displayWidth, displayHeight);
        break;
    default:
        // In a build without asserts, an unknown type keeps width 0 and the labels' default rects.
        assert(false && "unknown overlay type");
        break;
    }
    // Starts in the enabled colour; setEnabled switches it later.
    setBackgroundColor(styleColor(overlayBkgColorEnabled));
    lblTitle.setParent(this);
    lblTitle.setFont(3, FontManager::FS_Bold);
    lblSubTitle.setParent(this);
    lblSubTitle.setFont(2, FontManager::FS_Bold);
}

void OverlayScreen::setEnabled(bool enable)
{
    // The background is reset only when the enabled state actually flips.
    if (isEnabled() != enable) {
        setBackgroundColor(styleColor(enable ? overlayBkgColorEnabled : overlayBkgColorDisabled));
    }
    AbstractWidget::setEnabled(enable);
}

void OverlayScreen::setOverlayBackgroundColor(ColorDefinition_enum enabled, ColorDefinition_enum disabled)
{
    overlayBkgColorEnabled = enabled;
    overlayBkgColorDisabled = disabled;
    // Applied at once for the current state, unlike the label colours, which paintEvent picks up.
    setBackgroundColor(styleColor(isEnabled() ? enabled : disabled));
}

void OverlayScreen::setTitleColor(ColorDefinition_enum enabled, ColorDefinition_enum disabled)
{
    // Used only at the next paintEvent, which sets the label text colours.
    lblTitleColorEnabled = enabled;
    lblTitleColorDisabled = disabled;
}

void OverlayScreen::setSubTitleColor(ColorDefinition_enum enabled, ColorDefinition_enum disabled)
{
    lblSubtitleColorEnabled = enabled;
    lblSubtitleColorDisabled = disabled;
}

void OverlayScreen::setTitleFont(uint8_t font, FontStyle style)
{
    lblTitle.setFont(font, style);
}

void OverlayScreen::setSubTitleFont(uint8_t font, FontStyle style)
{
    lblSubTitle.setFont(font, style);
}

void OverlayScreen::setTitleRect(const Rect& rect)
{
    lblTitle.setRect(rect);
}

void OverlayScreen::setSubTitleRect(const Rect& rect)
{
    lblSubTitle.setRect(rect);
}

Rect OverlayScreen::getTitleRect() const
{
    return lblTitle.getRect();
}

Rect OverlayScreen::getSubTitleRect() const
{
    return lblSubTitle.getRect();
}

int16_t OverlayScreen::getSubtitleHeight() const
{
    return lblSubTitle.getRect().height();
}

void OverlayScreen::setAbstractScreenModel(AbstractScreenModel* model)
{
    AbstractScreen::setAbstractScreenModel(model);
    // Without a model both labels are emptied and no title fitting is done.
    if (model == nullptr) {
        lblTitle.clearText();
        lblSubTitle.clearText();
        return;
    }
    lblTitle.setText(model->getScreenTitle());
    lblSubTitle.setText(model->getScreenSubTitle());
    if (overlayType == HalfOverlay) {
        // Only half overlays fit the title; other types keep the rect and font from the
        // constructor.
        fitHalfOverlayTitle();
    }
}

// One line in the larger font while it fits, else two lines in the smaller one.
void OverlayScreen::fitHalfOverlayTitle()
{
    lblTitle.setFont(halfOverlayTitleSingleLineFont, FontManager::FS_Bold);
    // Measured against the single-line rect's 207 pixels: a title up to 207 wide keeps the 24-row
    // rect with word truncation, and a wider one gets the 36-row rect, the multi-line font and
    // word wrap. The model is non-null here because the only caller checks it first.
    const bool fits =
        lblTitle.simulateTextSize(getAbstractScreenModel()->getScreenTitle()).width() <= halfOverlayTitleRect.width();
    if (fits) {
        lblTitle.setRect(halfOverlayTitleRect);
        lblTitle.setLineOption(TextureEngineData::WordDotTruncation);
    } else {
        lblTitle.setRect(halfOverlayTitleMultiLineRect);
        lblTitle.setFont(halfOverlayTitleMultiLineFont, FontManager::FS_Bold);
        lblTitle.setLineOption(TextureEngineData::WordWrap);
    }
}

void OverlayScreen::paintEvent(LCD_RECT*)
{
    const bool enabled = isEnabled();
    const uint32_t background = styleColor(enabled ? overlayBkgColorEnabled : overlayBkgColorDisabled);
    // The foreground is also set to the background, because the body fills in paintOverlayBody
    // draw in the current colour.
    GUI_SetBkColor(background);
    GUI_SetColor(background);

    AbstractScreenModel* model = getAbstractScreenModel();
    if (model != nullptr) {
        // The dynamic text again rather than its characters: the label keeps following
        // the title's parameter values.
        lblTitle.setText(model->getScreenTitle());
    }
    lblTitle.setTextColor(styleColor(enabled ? lblTitleColorEnabled : lblTitleColorDisabled));
    lblSubTitle.setTextColor(styleColor(enabled ? lblSubtitleColorEnabled : lblSubtitleColorDisabled));

    if (overlayWidth != 0) {
        // Only half and full overlays have a body width.
        paintOverlayBody();
    }
    if (!lblTitle.getRect().isNull()) {
        lblTitle.paint();
    }
    if (!lblSubTitle.getRect().isNull()) {
        lblSubTitle.paint();
    }
}

void OverlayScreen::paintOverlayBody()
{
    const int width = getWidth();
    const int height = getHeight();
    // x0 is the body's left edge in widget coordinates; for a half overlay it is 411 - 227 = 184.
    const int x0 = width - overlayWidth;
    const int r = overlayCornerRadius;
    if (backgroundStored && isInitialized) {
        // The stored greyed screen is copied back at its own display position, under the body.
        GUI_MEMDEV_Write(lastBackgroundMemDev);
    } else {
        // Nothing stored: no stale pixels of an earlier screen beside the body, nor in
        // the square above its rounded corner.
        GUI_ClearRect(0, 0, x0 - 1, height - 1);
        GUI_ClearRect(x0, 0, x0 + r - 1, r - 1);
    }
    // The circle rounds the top-left corner, and the two rectangles fill the rest of the body: one
    // below the corner row, one to the right of the circle's centre.
    GUI_AA_FillCircle(x0 + r, r, r);
    GUI_FillRect(x0, r, width, height);
    GUI_FillRect(x0 + r, 0, width, height);
    // Outline: the left edge below the corner, the top edge right of it, and a 90 to 180 degree
    // arc that joins them at the top-left.
    GUI_SetColor(styleColor(overlayOutlineColor));
    GUI_DrawLine(x0, r, x0, height);
    GUI_DrawLine(x0 + r, 0, width, 0);
    GUI_AA_DrawArc(x0 + r, r, r, r, 90, 180);
}

void OverlayScreen::init()
{
    // The kit may have been restarted since (tests do): a handle it no longer knows is
    // created again.
    if (isInitialized && GUI_MEMDEV_GetDataPtr(lastBackgroundMemDev) != nullptr) {
        return;
    }
    // Cleared before creating, so a failed create leaves the overlays without a stored background.
    isInitialized = false;
    lastBackgroundMemDev =
        GUI_MEMDEV_Create(backgroundRect.x(), backgroundRect.y(), backgroundRect.width(), backgroundRect.height());
    if (lastBackgroundMemDev == 0) {
        // Static, so the error is logged once per run, however often creation fails.
        static bool logged = false;
        if (!logged) {
            logged = true;
            HMI_LOG(LOG_LEVEL_ERROR, "No memory for the overlay background: overlays show no greyed screen");
        }
        return;
    }
    isInitialized = true;
}

void OverlayScreen::storeBackground(AbstractScreen* screen)
{
    // A null screen only drops the stored background.
    if (screen == nullptr) {
        clearStoredBackground();
        return;
    }
    init();
    // Without a device nothing can be stored, so later paints clear the area instead.
    if (!isInitialized) {
        backgroundStored = false;
        return;
    }
    // Drawing goes into the device while it is selected; selecting 0 sends it back to the display.
    // The screen is painted disabled, so it lands in its greyed colours, and it is left disabled
    // here.
    GUI_MEMDEV_Select(lastBackgroundMemDev);
    screen->setEnabled(false);
    screen->repaint();
    GUI_MEMDEV_Select(0);
    backgroundStored = true;
}

void OverlayScreen::clearStoredBackground()
{
    // The device is kept for reuse; only the flag drops, so the next body paint clears instead of
    // copying.
    backgroundStored = false;
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

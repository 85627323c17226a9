#ifndef OVERLAY_SCREEN_H
#define OVERLAY_SCREEN_H

#include "AbstractScreen.h"
#include "FontManager.h"
#include "GUI_Type.h"
#include "Label.h"
#include "Rect.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

// A screen shown over the one before it: its body with a rounded, outlined corner
// over a greyed copy of the last screen that was no overlay, and the title and
// subtitle of its model.
class OverlayScreen : public AbstractScreen
{
public:
    using FontStyle = Core::Font::FontManager::FontStyle;

    enum OverlayType_enum
    {
        HalfOverlay = 0,
        FullOverlay = 1,
        FullContent = 2,
        FullBarContent = 3,
        FullScreen = 4
    };

    static const Core::Entities::Rect overlayScreenRect;
    static constexpr int16_t overlayCornerRadius = 20;
    static constexpr uint8_t halfOverlayTitleSingleLineFont = 3;
    static constexpr uint8_t halfOverlayTitleMultiLineFont = 2;
    static constexpr ColorDefinition_enum defaultOverlayBkgColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum defaultOverlayBkgColorDisabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum defaultLblTitleColorEnabled = Core::Gui::StyleColors::COLOR_10;
    static constexpr ColorDefinition_enum defaultLblTitleColorDisabled = Core::Gui::StyleColors::COLOR_27;
    static constexpr ColorDefinition_enum defaultLblSubtitleColorEnabled = Core::Gui::StyleColors::COLOR_24;
    static constexpr ColorDefinition_enum defaultLblSubtitleColorDisabled = Core::Gui::StyleColors::COLOR_5;
    static constexpr ColorDefinition_enum overlayOutlineColor = Core::Gui::StyleColors::COLOR_24;
    static const Core::Entities::Rect halfOverlayTitleRect;
    static const Core::Entities::Rect halfOverlayTitleMultiLineRect;
    static const Core::Entities::Rect halfOverlaySubTitleRect;
    static const Core::Entities::Rect fullOverlayTitleRect;
    static const Core::Entities::Rect fullOverlaySubTitleRect;
    static const Core::Entities::Rect fullScreenTitleRect;
    static const Core::Entities::Rect fullScreenSubTitleRect;
    static const Core::Entities::Rect fullBarScreenTitleRect;
    static const Core::Entities::Rect fullBarScreenSubTitleRect;
    // Where the stored background lies on the display: the part of the screen area that
    // stays visible beside a half overlay, and the square above its rounded corner, which
    // the body leaves unpainted outside the arc.
    static const Core::Entities::Rect backgroundRect;

    OverlayScreen(OverlayType_enum type, Core::Gui::AbstractWidget* parent);
    OverlayScreen(OverlayType_enum type, ColorDefinition_enum bkgEnabled, ColorDefinition_enum titleEnabled,
                  ColorDefinition_enum subtitleEnabled, Core::Gui::AbstractWidget* parent);
    ~OverlayScreen() override = default;

    void setEnabled(bool enable) override;
    void paintEvent(LCD_RECT* rect) override;
    virtual void setAbstractScreenModel(Model::Screen::AbstractScreenModel* model);

    void setOverlayBackgroundColor(ColorDefinition_enum enabled, ColorDefinition_enum disabled);
    void setTitleColor(ColorDefinition_enum enabled, ColorDefinition_enum disabled);
    void setSubTitleColor(ColorDefinition_enum enabled, ColorDefinition_enum disabled);
    void setTitleFont(uint8_t font, FontStyle style);
    void setSubTitleFont(uint8_t font, FontStyle style);
    void setTitleRect(const Core::Entities::Rect& rect);
    void setSubTitleRect(const Core::Entities::Rect& rect);
    Core::Entities::Rect getTitleRect() const;
    Core::Entities::Rect getSubTitleRect() const;
    int16_t getSubtitleHeight() const;
    OverlayType_enum getOverlayType() const { return overlayType; }
    uint16_t getOverlayWidth() const { return overlayWidth; }

    // Paints the old screen, disabled, into the shared memory device; the navigation
    // calls it when it changes from a screen that is no overlay to an overlay.
    static void storeBackground(AbstractScreen* screen);
    // Until the next storeBackground the overlays paint no greyed strip.
    static void clearStoredBackground();
    static void init();
    static bool hasStoredBackground() { return backgroundStored; }
    static GUI_MEMDEV_Handle getBackgroundDevice() { return lastBackgroundMemDev; }

protected:
    OverlayType_enum overlayType;
    uint16_t overlayWidth;
    ColorDefinition_enum overlayBkgColorEnabled;
    ColorDefinition_enum overlayBkgColorDisabled;
    ColorDefinition_enum lblTitleColorEnabled;
    ColorDefinition_enum lblTitleColorDisabled;
    ColorDefinition_enum lblSubtitleColorEnabled;
    ColorDefinition_enum lblSubtitleColorDisabled;
    Core::Gui::Label lblTitle;
    Core::Gui::Label lblSubTitle;

private:
    void fitHalfOverlayTitle();
    void paintOverlayBody();

    static GUI_MEMDEV_Handle lastBackgroundMemDev;
    static bool isInitialized;
    static bool backgroundStored;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

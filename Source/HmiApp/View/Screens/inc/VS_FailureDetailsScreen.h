/*
 * Declares the failure details overlay: a since label and a text box of failure ids, placed by
 * sinceLabelRect and failureIDsTextBoxRect, with screenType choosing the error or the warning
 * variant. It is also an ApplicationNotifier, so it gets application events through event() as
 * well as keys through userEvent. It owns a refresh timer and a SharedTextHandlerWatcher.
 */
#ifndef VS_FAILURE_DETAILS_SCREEN_H
#define VS_FAILURE_DETAILS_SCREEN_H

#include "APP_ApplicationNotifier.h"
#include "APP_ApplicationTimer.h"
#include "CO_Event.h"
#include "Label.h"
#include "OverlayScreen.h"
#include "Rect.h"
#include "ScreenKeys.h"
#include "TextBox.h"
#include "VS_SharedTextHandlerWatcher.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class FailureDetailsScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// The since text and the failure ids of the failure that the failure screen shows last
// (type 13 for a warning); it leads home when that failure goes.
class FailureDetailsScreen : public OverlayScreen, public Core::Application::ApplicationNotifier
{
public:
    // Gap in pixels between the since label and the ids text box.
    static constexpr int16_t labelToTextBoxSpacing = 8;
    static constexpr int16_t lowerContentBound = 220;
    static constexpr unsigned dynamicTextRefreshIntervalMs = 1000;
    static const Core::Entities::Rect defaultContentRect;
    static constexpr ColorDefinition_enum contentColorEnabled = Core::Gui::StyleColors::COLOR_1;
    // Error and warning pages share contentColorEnabled and differ only in the disabled content
    // colour.
    static constexpr ColorDefinition_enum errorContentColorDisabled = Core::Gui::StyleColors::COLOR_52;
    static constexpr ColorDefinition_enum warningContentColorDisabled = Core::Gui::StyleColors::COLOR_51;

    explicit FailureDetailsScreen(Core::Gui::AbstractWidget* parent);
    ~FailureDetailsScreen() override;

    void setScreenModel(Model::Screen::FailureDetailsScreenModel* model);
    Model::Screen::FailureDetailsScreenModel* getScreenModel() const;
    void setFailureData();

    // Any screen type other than the warning details type counts as an error page.
    bool isWarningPage() const { return screenType == UIDL::SCREEN_TYPE_WARNING_DETAILS; }

    void paintEvent(LCD_RECT* rect) override;
    void userEvent(Core::Application::Event& event) override;
    void event(Core::Application::Event& event) override;

private:
    void applyPageKind();

    Core::Gui::Label sinceLabel;
    Core::Gui::TextBox failureIDsTextBox;
    Core::Entities::Rect sinceLabelRect;
    Core::Entities::Rect failureIDsTextBoxRect;
    UIDL::ScreenType screenType;
    Core::Application::ApplicationTimer dynamicTextRefreshTimer;
    SharedTextHandlerWatcher sharedTextWatcher;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

/*
 * Declares one page of the failure list: three content sections (since, cause and corrective),
 * each a label and a text box, plus a hint text box between two IndicatorButton arrows. screenType
 * picks the error or the warning colour set. The display methods step through the failures by
 * index. Like the details screen it receives application events through event() beside keys
 * through userEvent, and it runs a refresh timer and a shared-text watcher.
 */
#ifndef VS_FAILURE_SCREEN_H
#define VS_FAILURE_SCREEN_H

#include "APP_ApplicationNotifier.h"
#include "APP_ApplicationTimer.h"
#include "CO_Event.h"
#include "FH_FailureHandler.h"
#include "Label.h"
#include "OverlayScreen.h"
#include "Rect.h"
#include "ScreenKeys.h"
#include "Size.h"
#include "TextBox.h"
#include "VS_SharedTextHandlerWatcher.h"
#include "VW_IndicatorButton.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {
class FailureScreenModel;
} // namespace Screen
} // namespace Model

namespace View {
namespace Screen {

// One page of the error list (or of the warning list, type 12): the failure's texts
// stacked in three sections and two arrows around the page hint. The page follows the
// failure by its code and location, not by its index, while the screen has the focus.
class FailureScreen : public OverlayScreen, public Core::Application::ApplicationNotifier
{
public:
    using FailureInfo = Service::FailureHandling::FailureHandler::FailureInfo;

    // One value per content section, naming which label and text-box pair
    // adjustAndPaintContentTextBox works on.
    enum ContentGuiElement_enum
    {
        SinceElement = 0,
        CauseElement = 1,
        CorrectiveElement = 2
    };

    static constexpr int16_t indexIndicatorsPosY = 224;
    static constexpr int16_t arrowButtonWidth = 44;
    static constexpr int16_t arrowButtonHeight = 36;
    static constexpr int16_t arrowButtonSpace = 64;
    // Default content column: x 27, top 60, 217 px wide. Between that top and lowerContentBound
    // (220) there are 160 px for all three sections.
    static constexpr int16_t defaultContentX = 27;
    static constexpr int16_t defaultContentY = 60;
    static constexpr int16_t defaultContentWidth = 217;
    static constexpr int16_t defaultContentHeight_1Line = 15;
    static constexpr int16_t defaultParagraphLinePitch = 4;
    // Lies 4 px above indexIndicatorsPosY (224), so content kept within it stays clear of the
    // index row.
    static constexpr int16_t lowerContentBound = 220;
    static constexpr unsigned dynamicTextRefreshIntervalMs = 1000;
    static const Core::Entities::Rect lArrowButtonRect;
    static const Core::Entities::Rect arrowHintTextBoxRect;
    static const Core::Entities::Rect rArrowButtonRect;
    static const Core::Entities::Rect defaultLabelRect;
    static const Core::Entities::Rect defaultSectionTextBoxRect;

    // Title and content text use the same enabled colours on both kinds. Backgrounds, subtitles,
    // arrow hints and every disabled colour differ between error and warning.
    static constexpr ColorDefinition_enum errorBkgColorEnabled = Core::Gui::StyleColors::COLOR_17;
    static constexpr ColorDefinition_enum errorBkgColorDisabled = Core::Gui::StyleColors::COLOR_56;
    static constexpr ColorDefinition_enum warningBkgColorEnabled = Core::Gui::StyleColors::COLOR_18;
    static constexpr ColorDefinition_enum warningBkgColorDisabled = Core::Gui::StyleColors::COLOR_46;
    static constexpr ColorDefinition_enum defaultTitleColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum errorTitleColorDisabled = Core::Gui::StyleColors::COLOR_50;
    static constexpr ColorDefinition_enum warningTitleColorDisabled = Core::Gui::StyleColors::COLOR_49;
    static constexpr ColorDefinition_enum errorSubtitleColorEnabled = Core::Gui::StyleColors::COLOR_13;
    static constexpr ColorDefinition_enum errorSubtitleColorDisabled = Core::Gui::StyleColors::COLOR_48;
    static constexpr ColorDefinition_enum warningSubtitleColorEnabled = Core::Gui::StyleColors::COLOR_44;
    static constexpr ColorDefinition_enum warningSubtitleColorDisabled = Core::Gui::StyleColors::COLOR_47;
    static constexpr ColorDefinition_enum defaultLblContentColorEnabled = Core::Gui::StyleColors::COLOR_1;
    static constexpr ColorDefinition_enum defaultTBContentColorEnabled = Core::Gui::StyleColors::COLOR_2;
    static constexpr ColorDefinition_enum errorLblContentColorDisabled = Core::Gui::StyleColors::COLOR_52;
    // Disabled text-box content takes the disabled title colour of its kind: COLOR_50 for errors
    // and COLOR_49 for warnings.
    static constexpr ColorDefinition_enum errorTBContentColorDisabled = Core::Gui::StyleColors::COLOR_50;
    // The arrow hint uses the subtitle colours of the same kind: COLOR_13 and COLOR_48 for errors,
    // COLOR_44 and COLOR_47 for warnings.
    static constexpr ColorDefinition_enum errorLblArrowHintColorEnabled = Core::Gui::StyleColors::COLOR_13;
    static constexpr ColorDefinition_enum errorLblArrowHintColorDisabled = Core::Gui::StyleColors::COLOR_48;
    static constexpr ColorDefinition_enum warningLblContentColorDisabled = Core::Gui::StyleColors::COLOR_51;
    static constexpr ColorDefinition_enum warningTBContentColorDisabled = Core::Gui::StyleColors::COLOR_49;
    static constexpr ColorDefinition_enum warningLblArrowHintColorEnabled = Core::Gui::StyleColors::COLOR_44;
    static constexpr ColorDefinition_enum warningLblArrowHintColorDisabled = Core::Gui::StyleColors::COLOR_47;

    // The failure shown last, by any failure screen; the details screen shows the same one.
    static FailureInfo currentFailureInfo;

    explicit FailureScreen(Core::Gui::AbstractWidget* parent);
    ~FailureScreen() override;

    void setScreenModel(Model::Screen::FailureScreenModel* model);
    Model::Screen::FailureScreenModel* getScreenModel() const;

    void displayFirstFailure();
    void displayNextFailure();
    void displayPreviousFailure();
    void displayCurrentFailure();
    void updateFailure();
    void setFailureWithIndex(int index);
    int getCurrentFailureIndex() const;
    int getMaxFailureIndex() const;
    void setArrowButtonState(int current, int total, bool focused);
    void forceContextMenuClose(const Core::Application::Event::FailureEventData& data);
    // Takes the size wanted for one section's text box and returns a Size, which a caller can use
    // to place the following section.
    Core::Entities::Size adjustAndPaintContentTextBox(ContentGuiElement_enum element, const Core::Entities::Size& size);

    // Any type other than the warning type gives an error page.
    bool isWarningPage() const { return screenType == UIDL::SCREEN_TYPE_WARNING; }
    Widget::IndicatorButton* getLeftArrowButton() const { return lArrowButton; }
    Widget::IndicatorButton* getRightArrowButton() const { return rArrowButton; }

    void paintEvent(LCD_RECT* rect) override;
    void focusEvent(bool hasFocus) override;
    void userEvent(Core::Application::Event& event) override;
    void event(Core::Application::Event& event) override;

private:
    void applyPageKind();
    void applyContentColors();
    void showFailureTexts();

    Core::Gui::Label sinceLabel;
    Core::Gui::Label causeLabel;
    Core::Gui::Label correctiveLabel;
    Core::Gui::TextBox sinceTextBox;
    Core::Gui::TextBox causeTextBox;
    Core::Gui::TextBox correctiveTextBox;
    Core::Gui::TextBox arrowHintTextBox;
    // Held by pointer, unlike the label and text-box members; getLeftArrowButton and
    // getRightArrowButton hand them out.
    Widget::IndicatorButton* lArrowButton;
    Widget::IndicatorButton* rArrowButton;
    UIDL::ScreenType screenType;
    // One rect per label and per text box, three of each, matching ContentGuiElement_enum;
    // defaultLabelRect and defaultSectionTextBoxRect are the shared static shapes.
    Core::Entities::Rect sinceLabelRect;
    Core::Entities::Rect causeLabelRect;
    Core::Entities::Rect correctiveLabelRect;
    Core::Entities::Rect sinceTextBoxRect;
    Core::Entities::Rect causeTextBoxRect;
    Core::Entities::Rect correctiveTextBoxRect;
    // Paired with dynamicTextRefreshIntervalMs, 1000 ms.
    Core::Application::ApplicationTimer dynamicTextRefreshTimer;
    SharedTextHandlerWatcher sharedTextWatcher;
};

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

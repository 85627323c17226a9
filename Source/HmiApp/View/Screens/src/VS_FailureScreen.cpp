/*
 * Shows failures of one kind, errors or warnings depending on the model's screen type, one at a
 * time from the FailureHandler lists, with since, cause and corrective sections and arrow buttons.
 * The shown failure is held by code and location in the static currentFailureInfo, not by index.
 * Each step looks its index up again, so paging follows the list while failures are filed and
 * cleared, and the details screen reads the same static. The wheel pages, failure events re-show
 * the current entry or go back to the first, and paintEvent stacks the sections downwards.
 */
#include "VS_FailureScreen.h"

#include "APP_Application.h"
#include "MS_FailureScreenModel.h"
#include "NavigationService.h"
#include "RH_StyleManager.h"
#include "VS_FailurePages.h"
#include "VS_FullDisplayScreen.h"

#include <cassert>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Application;
using Core::Application::Event;
using Core::Entities::Rect;
using Core::Entities::Size;
using Core::Font::FontManager;
using Model::Screen::FailureScreenModel;
using Service::FailureHandling::FailureEntry;
using Service::FailureHandling::FailureHandler;
using Service::ResourceHandling::StyleManager;
using Widget::IndicatorButton;
using Key = Event::KeyEventData;
using FailureData = Event::FailureEventData;

// The three arrow-row rects sit edge to edge at y 224: 27 + 44 = 71, where the hint begins, and 71
// + 64 = 135, where the right button begins.
const Rect FailureScreen::lArrowButtonRect(27, 224, 44, 36);
const Rect FailureScreen::arrowHintTextBoxRect(71, 224, 64, 36);
const Rect FailureScreen::rArrowButtonRect(135, 224, 44, 36);
const Rect FailureScreen::defaultLabelRect(27, 60, 217, 15);
// Section text boxes start taller than the labels; only their tops are moved at paint time.
const Rect FailureScreen::defaultSectionTextBoxRect(27, 60, 217, 45);

// Code 0 at an undefined location marks that no failure is shown, so the next real entry always
// compares as a change.
FailureScreen::FailureInfo FailureScreen::currentFailureInfo = {0, FailureEntry::FailureLocationUndefined};

namespace {

uint32_t styleColor(AbstractScreen::ColorDefinition_enum color)
{
    return StyleManager::getInstance().getColor(color);
}

// Where the next section starts: just below what was drawn, or where the element lies
// when it drew nothing.
int16_t bottomOf(const Size& drawn, const Rect& rect)
{
    // The height of a painted size is used here as the bottom coordinate of what was drawn.
    return drawn.height() > 0 ? drawn.height() : rect.y();
}

} // namespace

FailureScreen::FailureScreen(AbstractWidget* parent)
    : OverlayScreen(FullContent, errorBkgColorEnabled, defaultTitleColorEnabled, errorSubtitleColorEnabled, parent),
      ApplicationNotifier(), sinceLabel(defaultLabelRect, this), causeLabel(defaultLabelRect, this),
      correctiveLabel(defaultLabelRect, this), sinceTextBox(defaultLabelRect, this),
      causeTextBox(defaultSectionTextBoxRect, this), correctiveTextBox(defaultSectionTextBoxRect, this),
      arrowHintTextBox(arrowHintTextBoxRect, this), lArrowButton(nullptr), rArrowButton(nullptr),
      screenType(UIDL::SCREEN_TYPE_ERROR), sinceLabelRect(defaultLabelRect), causeLabelRect(defaultLabelRect),
      correctiveLabelRect(defaultLabelRect), sinceTextBoxRect(defaultLabelRect),
      causeTextBoxRect(defaultSectionTextBoxRect), correctiveTextBoxRect(defaultSectionTextBoxRect),
      dynamicTextRefreshTimer(), sharedTextWatcher(*this, {&lblSubTitle, &sinceTextBox, &arrowHintTextBox})
{
    enableAutofillBackground();
    // All four text boxes use the bold font; the labels keep theirs.
    for (Core::Gui::TextBox* box : {&sinceTextBox, &causeTextBox, &correctiveTextBox, &arrowHintTextBox}) {
        box->setFont(1, FontManager::FS_Bold);
    }
    arrowHintTextBox.setAlignment(Core::Gui::AlignCenter);
    // The two buttons are allocated here and deleted in the destructor; applyPageKind and
    // setArrowButtonState use them without null checks, so they must exist first.
    lArrowButton = new IndicatorButton(lArrowButtonRect, this);
    rArrowButton = new IndicatorButton(rArrowButtonRect, this);
    // With current 0, total 0 and no focus, both arrows start disabled and unselected.
    setArrowButtonState(0, 0, false);
    Application::getInstance().registerEventReceiver(this, Event::FailureEvent);
    FailurePages::startSinceTextRefresh(dynamicTextRefreshTimer, this, dynamicTextRefreshIntervalMs);
    setVisible(true);
}

FailureScreen::~FailureScreen()
{
    dynamicTextRefreshTimer.stopTimer();
    delete lArrowButton;
    delete rArrowButton;
}

FailureScreenModel* FailureScreen::getScreenModel() const
{
    return static_cast<FailureScreenModel*>(getAbstractScreenModel());
}

void FailureScreen::setScreenModel(FailureScreenModel* model)
{
    setAbstractScreenModel(model);
    if (model == nullptr) {
        // A null model clears the texts of all three labels and all four text boxes and skips the
        // failure lookup.
        for (Core::Gui::Label* label : {&sinceLabel, &causeLabel, &correctiveLabel}) {
            label->clearText();
        }
        for (Core::Gui::TextBox* box : {&sinceTextBox, &causeTextBox, &correctiveTextBox, &arrowHintTextBox}) {
            box->clearText();
        }
        return;
    }
    screenType = model->getScreenType();
    applyPageKind();
    sinceLabel.setText(model->getSinceLabelText());
    causeLabel.setText(model->getCauseLabelText());
    correctiveLabel.setText(model->getCorrectiveLabelText());
    sinceTextBox.setText(model->getSinceText());
    arrowHintTextBox.setText(model->getArrowHintText());
    sharedTextWatcher.watch(model->getDynamicTextHandler());
    // The cause and corrective texts are not set here; showing index 0 fills them from the model
    // for the first failure.
    displayFirstFailure();
}

void FailureScreen::applyPageKind()
{
    const bool warning = isWarningPage();
    FailurePages::applyPageColors(*this, warning);
    const StyleManager::ImageDefinition_enum left =
        warning ? StyleManager::FailuresWarningLeft : StyleManager::FailuresErrorLeft;
    const StyleManager::ImageDefinition_enum right =
        warning ? StyleManager::FailuresWarningRight : StyleManager::FailuresErrorRight;
    lArrowButton->setImageFilename(StyleManager::getInstance().getImageToDefinition(left));
    rArrowButton->setImageFilename(StyleManager::getInstance().getImageToDefinition(right));
    const IndicatorButton::ButtonStyleType_enum style =
        warning ? IndicatorButton::WarningStyle : IndicatorButton::ErrorStyle;
    lArrowButton->setButtonStyle(style);
    rArrowButton->setButtonStyle(style);
}

void FailureScreen::applyContentColors()
{
    const bool warning = isWarningPage();
    // An enabled page uses the same label and text colours for both kinds; only the disabled
    // colours and the arrow hint follow the page kind.
    const bool enabled = isEnabled();
    const uint32_t labelColor =
        styleColor(enabled ? defaultLblContentColorEnabled
                           : (warning ? warningLblContentColorDisabled : errorLblContentColorDisabled));
    const uint32_t textColor =
        styleColor(enabled ? defaultTBContentColorEnabled
                           : (warning ? warningTBContentColorDisabled : errorTBContentColorDisabled));
    const uint32_t hintColor =
        styleColor(warning ? (enabled ? warningLblArrowHintColorEnabled : warningLblArrowHintColorDisabled)
                           : (enabled ? errorLblArrowHintColorEnabled : errorLblArrowHintColorDisabled));
    for (Core::Gui::Label* label : {&sinceLabel, &causeLabel, &correctiveLabel}) {
        label->setTextColor(labelColor);
    }
    for (Core::Gui::TextBox* box : {&sinceTextBox, &causeTextBox, &correctiveTextBox}) {
        box->setTextColor(textColor);
    }
    arrowHintTextBox.setTextColor(hintColor);
}

// ---- Pages ----

// A copy of the entry, never a reference into the list: the pump link's thread files
// and clears failures while the page is built.
void FailureScreen::setFailureWithIndex(int index)
{
    FailureScreenModel* model = getScreenModel();
    assert(model != nullptr && "a failure page without its model");
    // The count is taken before the entry and later passed as maxIndex + 1; an empty list gives
    // -1, so the total is 0.
    const int maxIndex = getMaxFailureIndex();
    const FailureHandler& failures = FailureHandler::getInstance();
    const FailureEntry entry = isWarningPage() ? failures.getWarningAt(index) : failures.getErrorAt(index);
    // An index past the end of the list, or an empty list, gives an empty entry. The shown failure
    // is then reset, while the model and the arrows keep their last state.
    if (entry.isEmpty()) {
        currentFailureInfo = {0, FailureEntry::FailureLocationUndefined};
        update();
        return;
    }
    // Focus is read once so the info box, the hint and the arrows all use the same value.
    const bool focused = isFocused();
    const FailureInfo shown = {entry.getId(), entry.getLocation()};
    // Only a different code or location rebuilds the model content, texts, info box and hint. If
    // an earlier failure is cleared and the shown one moves from index 2 to 1, only
    // setFailureEntry(1, total, entry) and the arrows change.
    if (shown != currentFailureInfo) {
        currentFailureInfo = shown;
        model->processFailureContent(entry.getId());
        showFailureTexts();
        updateInfoBox(focused ? InfoBoxForcedFocus : InfoBoxForcedUnfocus);
        updateContextHint(focused);
    }
    // Takes the zero-based position and the count, e.g. (1, 3) for the second of three entries.
    model->setFailureEntry(static_cast<unsigned>(index), static_cast<unsigned>(maxIndex + 1), entry);
    setArrowButtonState(index, maxIndex + 1, focused);
    update();
}

void FailureScreen::showFailureTexts()
{
    FailureScreenModel* model = getScreenModel();
    // These must follow processFailureContent, which prepares the model for the new code.
    causeTextBox.setText(model->getCauseText());
    correctiveTextBox.setText(model->getCorrectiveText());
}

void FailureScreen::displayFirstFailure()
{
    currentFailureInfo = {0, FailureEntry::FailureLocationUndefined};
    setFailureWithIndex(0);
}

void FailureScreen::displayNextFailure()
{
    const int current = getCurrentFailureIndex();
    // -1 means the shown failure was not found in the list, so paging starts again at the first
    // one.
    if (current == -1) {
        displayFirstFailure();
    } else if (current + 1 <= getMaxFailureIndex()) {
        setFailureWithIndex(current + 1);
    }
}

void FailureScreen::displayPreviousFailure()
{
    const int current = getCurrentFailureIndex();
    if (current == -1) {
        displayFirstFailure();
    } else if (current - 1 >= 0) {
        setFailureWithIndex(current - 1);
    }
}

void FailureScreen::displayCurrentFailure()
{
    const int current = getCurrentFailureIndex();
    if (current == -1) {
        displayFirstFailure();
    } else {
        setFailureWithIndex(current);
    }
}

void FailureScreen::updateFailure()
{
    const int current = getCurrentFailureIndex();
    // An unfocused page goes back to the first failure on every change, while a focused one stays
    // on its failure wherever it has moved.
    if (isFocused() && current != -1) {
        setFailureWithIndex(current);
    } else {
        displayFirstFailure();
    }
}

int FailureScreen::getCurrentFailureIndex() const
{
    const FailureHandler& failures = FailureHandler::getInstance();
    return isWarningPage() ? failures.getIndexOfWarning(currentFailureInfo)
                           : failures.getIndexOfError(currentFailureInfo);
}

int FailureScreen::getMaxFailureIndex() const
{
    const FailureHandler& failures = FailureHandler::getInstance();
    const unsigned count = isWarningPage() ? failures.getNumOfWarnings() : failures.getNumOfErrors();
    return static_cast<int>(count) - 1;
}

void FailureScreen::setArrowButtonState(int current, int total, bool focused)
{
    // Each arrow is enabled and selected together, and only while focused. For current 0 of total
    // 3, only the right arrow is on; for current 2 of 3, only the left.
    const bool left = current >= 1 && focused;
    const bool right = current + 1 < total && focused;
    lArrowButton->setEnabled(left);
    lArrowButton->setSelected(left);
    rArrowButton->setEnabled(right);
    rArrowButton->setSelected(right);
}

void FailureScreen::forceContextMenuClose(const FailureData& data)
{
    // The dialog is closed only when the rejection matches the shown code and location.
    if (FailurePages::rejectsShownFailure(data, currentFailureInfo)) {
        NavigationService::getInstance()->closeContextMenuDialog();
    }
}

// ---- Painting ----

Size FailureScreen::adjustAndPaintContentTextBox(ContentGuiElement_enum element, const Size& size)
{
    switch (element) {
    case SinceElement:
        // The section's top is the bottom of what was drawn above it; only the corrective box is
        // also stretched to lowerContentBound, and any other element value also lands there.
        sinceTextBoxRect.setY(size.height());
        sinceTextBox.setRect(sinceTextBoxRect);
        return sinceTextBox.paint();
    case CauseElement:
        causeTextBoxRect.setY(size.height());
        causeTextBox.setRect(causeTextBoxRect);
        return causeTextBox.paint();
    case CorrectiveElement:
    default:
        correctiveTextBoxRect.setY(size.height());
        correctiveTextBoxRect.setBottom(lowerContentBound);
        correctiveTextBox.setRect(correctiveTextBoxRect);
        return correctiveTextBox.paint();
    }
}

void FailureScreen::paintEvent(LCD_RECT* rect)
{
    OverlayScreen::paintEvent(rect);
    // Colours are applied at every paint, so a change of enabled state shows on the next repaint.
    applyContentColors();
    const FailureScreenModel* model = getScreenModel();
    // Without a model, or while it is pending, the sections are not drawn; the arrow hint is
    // painted in every case.
    if (model != nullptr && !model->isPending()) {
        sinceLabel.setRect(sinceLabelRect);
        // A label that drew nothing gives its own top, e.g. 60 from defaultLabelRect, so the since
        // box then starts at 60.
        Size drawn(0, bottomOf(sinceLabel.paint(), sinceLabelRect));
        drawn = Size(0, bottomOf(adjustAndPaintContentTextBox(SinceElement, drawn), sinceTextBoxRect));

        // A gap of defaultParagraphLinePitch separates sections; a label and its text box touch. A
        // since box ending at 90 puts the cause label at 90 plus the pitch.
        causeLabelRect.setY(static_cast<int16_t>(drawn.height() + defaultParagraphLinePitch));
        causeLabel.setRect(causeLabelRect);
        drawn = Size(0, bottomOf(causeLabel.paint(), causeLabelRect));
        drawn = Size(0, bottomOf(adjustAndPaintContentTextBox(CauseElement, drawn), causeTextBoxRect));

        correctiveLabelRect.setY(static_cast<int16_t>(drawn.height() + defaultParagraphLinePitch));
        correctiveLabel.setRect(correctiveLabelRect);
        drawn = Size(0, bottomOf(correctiveLabel.paint(), correctiveLabelRect));
        adjustAndPaintContentTextBox(CorrectiveElement, drawn);
    }
    arrowHintTextBox.paint();
}

// ---- Events ----

void FailureScreen::focusEvent(bool hasFocus)
{
    OverlayScreen::focusEvent(hasFocus);
    // The arrows are recomputed from the current index whenever focus changes, and are turned off
    // on focus loss.
    setArrowButtonState(getCurrentFailureIndex(), getMaxFailureIndex() + 1, hasFocus);
}

// The wheel pages and still goes on to the base, as every key that is not taken here.
void FailureScreen::userEvent(Event& event)
{
    // Enter and Back end the handling here; the base never sees them.
    if (leaveOnEnterOrBack(event)) {
        return;
    }
    // Paging happens on key release only.
    if (event.getType() == Event::KeyReleaseEvent) {
        switch (event.keyEventData.keyType) {
        case Key::WheelLeft:
            displayPreviousFailure();
            break;
        case Key::WheelRight:
            displayNextFailure();
            break;
        default:
            break;
        }
    }
    AbstractScreen::userEvent(event);
}

// Failure events stay unaccepted: the navigation, the outputs and the power management
// are registered for them too.
void FailureScreen::event(Event& event)
{
    if (event.getType() == Event::FailureEvent) {
        // The context menu is closed before the page is refreshed.
        forceContextMenuClose(event.failureEventData);
        // Without a model, updateFailure would reach the assertion in setFailureWithIndex.
        if (getScreenModel() != nullptr) {
            updateFailure();
        }
    } else {
        // Only a tick of this page's own timer refreshes the since text.
        FailurePages::refreshSinceTextOnTick(event, dynamicTextRefreshTimer, getScreenModel());
    }
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

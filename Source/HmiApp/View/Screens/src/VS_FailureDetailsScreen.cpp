#include "VS_FailureDetailsScreen.h"

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "INavigationSeam.h"
#include "MS_FailureDetailsScreenModel.h"
#include "RH_StyleManager.h"
#include "VS_FailureScreen.h"

#include <cassert>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

using Core::Application::Application;
using Core::Application::Event;
using Core::Entities::Rect;
using Core::Entities::Size;
using Model::Screen::FailureDetailsScreenModel;
using Service::FailureHandling::FailureEntry;
using Service::FailureHandling::FailureHandler;
using Service::ResourceHandling::StyleManager;
using Key = Event::KeyEventData;
using FailureData = Event::FailureEventData;

const Rect FailureDetailsScreen::defaultContentRect(27, 60, 217, 15);

FailureDetailsScreen::FailureDetailsScreen(AbstractWidget* parent)
    : OverlayScreen(FullContent, FailureScreen::errorBkgColorEnabled, FailureScreen::defaultTitleColorEnabled,
                    FailureScreen::errorSubtitleColorEnabled, parent),
      ApplicationNotifier(), sinceLabel(defaultContentRect, this), failureIDsTextBox(defaultContentRect, this),
      sinceLabelRect(defaultContentRect), failureIDsTextBoxRect(defaultContentRect),
      screenType(UIDL::SCREEN_TYPE_ERROR_DETAILS), dynamicTextRefreshTimer(),
      sharedTextWatcher(*this, {&lblSubTitle, &sinceLabel, &failureIDsTextBox})
{
    enableAutofillBackground();
    Application::getInstance().registerEventReceiver(this, Event::FailureEvent);
    dynamicTextRefreshTimer.setCallbackInterface(this);
    dynamicTextRefreshTimer.setTimerInterval(dynamicTextRefreshIntervalMs);
    dynamicTextRefreshTimer.setSingleShot(false);
    dynamicTextRefreshTimer.startTimer();
    setVisible(true);
}

FailureDetailsScreen::~FailureDetailsScreen()
{
    dynamicTextRefreshTimer.stopTimer();
}

FailureDetailsScreenModel* FailureDetailsScreen::getScreenModel() const
{
    return static_cast<FailureDetailsScreenModel*>(getAbstractScreenModel());
}

void FailureDetailsScreen::setScreenModel(FailureDetailsScreenModel* model)
{
    setAbstractScreenModel(model);
    if (model == nullptr) {
        sinceLabel.clearText();
        failureIDsTextBox.clearText();
        return;
    }
    screenType = model->getScreenType();
    applyPageKind();
    sinceLabel.setText(model->getSinceText());
    failureIDsTextBox.setText(model->getFailureIDsText());
    sharedTextWatcher.watch(model->getDynamicTextHandler());
    setFailureData();
    update();
}

void FailureDetailsScreen::applyPageKind()
{
    const bool warning = isWarningPage();
    setOverlayBackgroundColor(warning ? FailureScreen::warningBkgColorEnabled : FailureScreen::errorBkgColorEnabled,
                              warning ? FailureScreen::warningBkgColorDisabled : FailureScreen::errorBkgColorDisabled);
    setTitleColor(FailureScreen::defaultTitleColorEnabled,
                  warning ? FailureScreen::warningTitleColorDisabled : FailureScreen::errorTitleColorDisabled);
    setSubTitleColor(warning ? FailureScreen::warningSubtitleColorEnabled : FailureScreen::errorSubtitleColorEnabled,
                     warning ? FailureScreen::warningSubtitleColorDisabled : FailureScreen::errorSubtitleColorDisabled);
}

// The entry is looked up again by code and location: its index may have moved since the
// failure screen showed it.
void FailureDetailsScreen::setFailureData()
{
    FailureDetailsScreenModel* model = getScreenModel();
    assert(model != nullptr && "failure details without their model");
    const FailureHandler& failures = FailureHandler::getInstance();
    const FailureScreen::FailureInfo& info = FailureScreen::currentFailureInfo;
    const FailureEntry entry = isWarningPage() ? failures.getWarningAt(failures.getIndexOfWarning(info))
                                               : failures.getErrorAt(failures.getIndexOfError(info));
    model->setFailureData(entry);
}

void FailureDetailsScreen::paintEvent(LCD_RECT* rect)
{
    OverlayScreen::paintEvent(rect);
    const uint32_t color = StyleManager::getInstance().getColor(
        isEnabled() ? contentColorEnabled
                    : (isWarningPage() ? warningContentColorDisabled : errorContentColorDisabled));
    sinceLabel.setTextColor(color);
    failureIDsTextBox.setTextColor(color);
    sinceLabel.setRect(sinceLabelRect);
    const Size drawn = sinceLabel.paint();
    const int16_t labelBottom = drawn.height() > 0 ? drawn.height() : sinceLabelRect.y();
    failureIDsTextBoxRect.setY(static_cast<int16_t>(labelBottom + labelToTextBoxSpacing));
    failureIDsTextBoxRect.setBottom(lowerContentBound);
    failureIDsTextBox.setRect(failureIDsTextBoxRect);
    failureIDsTextBox.paint();
}

// A navigation may delete this screen: accept first, touch nothing after it.
void FailureDetailsScreen::userEvent(Event& event)
{
    if (event.getType() == Event::KeyReleaseEvent &&
        (event.keyEventData.keyType == Key::Enter || event.keyEventData.keyType == Key::Back)) {
        event.accept();
        INavigationSeam::get().navigateBack();
        return;
    }
    AbstractScreen::userEvent(event);
}

void FailureDetailsScreen::event(Event& event)
{
    if (event.getType() == Event::FailureEvent) {
        const FailureData& data = event.failureEventData;
        const FailureScreen::FailureInfo& shown = FailureScreen::currentFailureInfo;
        if ((data.type == FailureData::ErrorRejected || data.type == FailureData::WarningRejected) &&
            data.issueId == shown.userTroubleCode && data.location == static_cast<uint8_t>(shown.location)) {
            INavigationSeam::get().navigateHomeAndCancel(true);
        }
    } else if (event.getType() == Event::TimerEvent &&
               event.timerEventData.timerId == dynamicTextRefreshTimer.getTimerId()) {
        FailureDetailsScreenModel* model = getScreenModel();
        if (model != nullptr) {
            model->getDynamicTextHandler()->refreshSinceText();
        }
    }
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

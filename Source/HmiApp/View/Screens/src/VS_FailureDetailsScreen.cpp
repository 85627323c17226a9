/*
 * Shows the detail page for the failure that the failure screen has on display: a since label and
 * a text box of failure IDs, coloured as an error or a warning page. Setting a model copies its
 * texts and hands its dynamic text handler to the shared watcher. It then fetches the entry
 * through the static FailureScreen::currentFailureInfo, so the failure screen must have chosen a
 * failure first. A repeating timer refreshes the since text through the model, and a rejection of
 * the shown failure sends navigation home.
 */
#include "VS_FailureDetailsScreen.h"

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "INavigationSeam.h"
#include "MS_FailureDetailsScreenModel.h"
#include "RH_StyleManager.h"
#include "VS_FailurePages.h"
#include "VS_FailureScreen.h"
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
using Model::Screen::FailureDetailsScreenModel;
using Service::FailureHandling::FailureEntry;
using Service::FailureHandling::FailureHandler;
using Service::ResourceHandling::StyleManager;

// Both content widgets and both stored rects start from this one rect; paintEvent recomputes the
// text box's top and bottom on each paint.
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
    // The registration lets event() see the rejections of the shown failure.
    Application::getInstance().registerEventReceiver(this, Event::FailureEvent);
    // The timer runs from construction on; ticks that arrive with no model set are ignored by the
    // null check in refreshSinceTextOnTick.
    FailurePages::startSinceTextRefresh(dynamicTextRefreshTimer, this, dynamicTextRefreshIntervalMs);
    setVisible(true);
}

FailureDetailsScreen::~FailureDetailsScreen()
{
    // Stops the repeating timer whose callback interface is this object.
    dynamicTextRefreshTimer.stopTimer();
}

FailureDetailsScreenModel* FailureDetailsScreen::getScreenModel() const
{
    // The cast relies on the abstract model having been set through setScreenModel.
    return static_cast<FailureDetailsScreenModel*>(getAbstractScreenModel());
}

void FailureDetailsScreen::setScreenModel(FailureDetailsScreenModel* model)
{
    setAbstractScreenModel(model);
    // A null model only clears the two texts; screenType and the page colours keep the values of
    // the previous model.
    if (model == nullptr) {
        sinceLabel.clearText();
        failureIDsTextBox.clearText();
        return;
    }
    // Stored before the colours and the failure lookup that follow, so both match the new model's
    // page kind.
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
    FailurePages::applyPageColors(*this, isWarningPage());
}

// The entry is looked up again by code and location: its index may have moved since the
// failure screen showed it.
void FailureDetailsScreen::setFailureData()
{
    FailureDetailsScreenModel* model = getScreenModel();
    // setScreenModel calls this only after its null check, so the assertion holds on that path.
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
    // The colours are picked at every paint, so a change of enabled state shows on the next
    // repaint without any other call.
    const uint32_t color = StyleManager::getInstance().getColor(
        isEnabled() ? contentColorEnabled
                    : (isWarningPage() ? warningContentColorDisabled : errorContentColorDisabled));
    sinceLabel.setTextColor(color);
    failureIDsTextBox.setTextColor(color);
    sinceLabel.setRect(sinceLabelRect);
    const Size drawn = sinceLabel.paint();
    // A label that drew nothing yields its own rect's top instead, e.g. y 60 from
    // defaultContentRect, so the box then starts at 60 plus labelToTextBoxSpacing.
    const int16_t labelBottom = drawn.height() > 0 ? drawn.height() : sinceLabelRect.y();
    failureIDsTextBoxRect.setY(static_cast<int16_t>(labelBottom + labelToTextBoxSpacing));
    // The box always stretches down to lowerContentBound, whatever its new top.
    failureIDsTextBoxRect.setBottom(lowerContentBound);
    failureIDsTextBox.setRect(failureIDsTextBoxRect);
    failureIDsTextBox.paint();
}

void FailureDetailsScreen::userEvent(Event& event)
{
    // The page has no paging keys, so everything that Enter or Back does not take goes to the
    // base.
    if (!leaveOnEnterOrBack(event)) {
        AbstractScreen::userEvent(event);
    }
}

void FailureDetailsScreen::event(Event& event)
{
    if (event.getType() == Event::FailureEvent) {
        // Other failure events leave this page as it is; only a rejection with the shown code and
        // location leaves it.
        if (FailurePages::rejectsShownFailure(event.failureEventData, FailureScreen::currentFailureInfo)) {
            INavigationSeam::get().navigateHomeAndCancel(true);
        }
    } else {
        // Every non-failure event goes here, but only a tick of this page's own timer refreshes
        // the since text.
        FailurePages::refreshSinceTextOnTick(event, dynamicTextRefreshTimer, getScreenModel());
    }
}

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#ifndef VS_FAILURE_PAGES_H
#define VS_FAILURE_PAGES_H

#include "APP_ApplicationNotifier.h"
#include "APP_ApplicationTimer.h"
#include "CO_Event.h"
#include "VS_FailureScreen.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace View {
namespace Screen {

// The failure page and its details page colour an error or a warning page alike, refresh
// the since text at the same pace and react to the same rejection of the failure shown;
// these are the steps they share.
namespace FailurePages {

inline void applyPageColors(OverlayScreen& screen, bool warning)
{
    screen.setOverlayBackgroundColor(
        warning ? FailureScreen::warningBkgColorEnabled : FailureScreen::errorBkgColorEnabled,
        warning ? FailureScreen::warningBkgColorDisabled : FailureScreen::errorBkgColorDisabled);
    screen.setTitleColor(FailureScreen::defaultTitleColorEnabled,
                         warning ? FailureScreen::warningTitleColorDisabled : FailureScreen::errorTitleColorDisabled);
    screen.setSubTitleColor(
        warning ? FailureScreen::warningSubtitleColorEnabled : FailureScreen::errorSubtitleColorEnabled,
        warning ? FailureScreen::warningSubtitleColorDisabled : FailureScreen::errorSubtitleColorDisabled);
}

// The since text counts up while the page is shown, so it is redrawn at every tick.
inline void startSinceTextRefresh(Core::Application::ApplicationTimer& timer,
                                  Core::Application::ApplicationNotifier* owner, unsigned intervalMs)
{
    timer.setCallbackInterface(owner);
    timer.setTimerInterval(intervalMs);
    timer.setSingleShot(false);
    timer.startTimer();
}

template <class PageModel>
void refreshSinceTextOnTick(const Core::Application::Event& event, const Core::Application::ApplicationTimer& timer,
                            PageModel* model)
{
    if (event.getType() == Core::Application::Event::TimerEvent && event.timerEventData.timerId == timer.getTimerId() &&
        model != nullptr) {
        model->getDynamicTextHandler()->refreshSinceText();
    }
}

// The pump refused the failure the page shows (same code, same location).
inline bool rejectsShownFailure(const Core::Application::Event::FailureEventData& data,
                                const FailureScreen::FailureInfo& shown)
{
    using FailureData = Core::Application::Event::FailureEventData;
    return (data.type == FailureData::ErrorRejected || data.type == FailureData::WarningRejected) &&
        data.issueId == shown.userTroubleCode && data.location == static_cast<uint8_t>(shown.location);
}

} // namespace FailurePages

} // namespace Screen
} // namespace View
} // namespace App
} // namespace Hmi

#endif

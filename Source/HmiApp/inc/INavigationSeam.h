#ifndef INAVIGATION_SEAM_H
#define INAVIGATION_SEAM_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {
class AbstractWidget;
} // namespace Gui
} // namespace Core

namespace App {

// The navigation calls that the services and the views make, in one narrow interface so that
// tests can record them: the full navigation service acts at once on the
// application task and needs the main menu, which a service's test does not
// have. Call sites write INavigationSeam::get().navigateHome().
class INavigationSeam
{
public:
    virtual ~INavigationSeam() = default;

    virtual void navigateToScreen(const uint32_t& screenId) = 0;
    virtual void navigateToLastMenu(bool forcedAsync) = 0;
    virtual void navigateBack() = 0;
    virtual void navigateHome() = 0;
    virtual void navigateHomeAndCancel(bool forcedAsync) = 0;
    virtual void navigateWelcome() = 0;
    virtual void updateScreenAsync() = 0;
    virtual void updateScreenSync() = 0;
    virtual void openContextMenuDialog() = 0;
    virtual void openContextMenuDialog(Core::Gui::AbstractWidget* caller) = 0;
    virtual bool isActiveLock() = 0;

    virtual void activateNotificationScreen(uint32_t screenId) = 0;
    virtual void closeNotificationScreen() = 0;
    virtual void activateStatusScreen(uint32_t screenId, bool activate) = 0;
    virtual void activateLock(bool activate, bool isDoublePumpRoleB) = 0;

    // The installed seam, else the one that forwards to
    // NavigationService::getInstance(). Any thread.
    static INavigationSeam& get();
    // For tests; the seam must outlive its installation, nullptr restores the default.
    static void install(INavigationSeam* seam);
};

} // namespace App
} // namespace Hmi

#endif

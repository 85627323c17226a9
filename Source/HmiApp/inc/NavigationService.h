#ifndef NAVIGATION_SERVICE_H
#define NAVIGATION_SERVICE_H

#include <cstdint>

namespace Hmi {
namespace App {

// Stand-in until the screens exist: every request is posted to the application
// as the unaddressed navigation event the full service posts off the task, so
// the receiver installed with Application::setNavigationService sees it. The
// services never call it directly; they go through INavigationSeam.
class NavigationService
{
public:
    // Built on the heap on first use and never destroyed: the services call it
    // from their own singletons, which outlive every static.
    static NavigationService* getInstance();

    void navigateToScreen(const uint32_t& screenId);
    void navigateToLastMenu(bool forcedAsync);
    void navigateHome();
    void navigateHomeAndCancel(bool forcedAsync);
    void navigateWelcome();
    void updateScreenAsync();

    void activateNotificationScreen(uint32_t screenId);
    void closeNotificationScreen();
    void activateStatusScreen(uint32_t screenId, bool activate);
    void activateLock(bool activate, bool isDoublePumpRoleB);

private:
    NavigationService() = default;
};

} // namespace App
} // namespace Hmi

#endif

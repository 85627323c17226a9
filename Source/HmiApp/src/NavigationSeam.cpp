/*
 * Forwards every INavigationSeam call unchanged to the NavigationService singleton, which is
 * looked up on each call rather than stored. INavigationSeam::get() returns whatever seam was last
 * installed, or this forwarding seam while none is installed or after null is installed. The
 * installed pointer is an atomic, so install and get may run on different threads; the seam itself
 * is not owned or deleted here.
 */
#include "INavigationSeam.h"

#include "NavigationService.h"

#include <atomic>

namespace Hmi {
namespace App {

namespace {

class ServiceSeam : public INavigationSeam
{
public:
    void navigateToScreen(const uint32_t& screenId) override { service()->navigateToScreen(screenId); }
    void navigateToLastMenu(bool forcedAsync) override { service()->navigateToLastMenu(forcedAsync); }
    void navigateBack() override { service()->navigateBack(); }
    void navigateHome() override { service()->navigateHome(); }
    void navigateHomeAndCancel(bool forcedAsync) override { service()->navigateHomeAndCancel(forcedAsync); }
    void navigateWelcome() override { service()->navigateWelcome(); }
    void updateScreenAsync() override { service()->updateScreenAsync(); }
    void updateScreenSync() override { service()->updateScreenSync(); }
    void openContextMenuDialog() override { service()->openContextMenuDialog(); }
    void openContextMenuDialog(Core::Gui::AbstractWidget* caller) override { service()->openContextMenuDialog(caller); }
    bool isActiveLock() override { return service()->isActiveLock(); }

    void activateNotificationScreen(uint32_t screenId) override { service()->activateNotificationScreen(screenId); }
    void closeNotificationScreen() override { service()->closeNotificationScreen(); }
    void activateStatusScreen(uint32_t screenId, bool activate) override
    {
        service()->activateStatusScreen(screenId, activate);
    }
    void activateLock(bool activate, bool isDoublePumpRoleB) override
    {
        service()->activateLock(activate, isDoublePumpRoleB);
    }

private:
    static NavigationService* service() { return NavigationService::getInstance(); }
};

// Never destroyed, like the service it forwards to.
INavigationSeam& defaultSeam()
{
    // Created on first use and then reused for every later call to get().
    static ServiceSeam* seam = new ServiceSeam;
    return *seam;
}

// Null means "use the default seam"; install(nullptr) therefore switches back to forwarding to the
// service.
std::atomic<INavigationSeam*> installedSeam{nullptr};

} // namespace

INavigationSeam& INavigationSeam::get()
{
    INavigationSeam* seam = installedSeam.load();
    // The pointer is read once, so a concurrent install cannot make the null check and the
    // dereference see different seams.
    return seam ? *seam : defaultSeam();
}

void INavigationSeam::install(INavigationSeam* seam)
{
    installedSeam.store(seam);
}

} // namespace App
} // namespace Hmi

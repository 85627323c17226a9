#include "NavigationService.h"

#include "APP_Application.h"
#include "CO_Event.h"

namespace Hmi {
namespace App {

using Core::Application::Application;
using Core::Application::Event;
using Navigation = Event::NavigationEventData;

namespace {

void post(Navigation::NavigationFuction_enum function, uint32_t id = 0)
{
    Event event(Event::NavigationEvent);
    event.navigationEventData.navigationFunction = function;
    event.navigationEventData.navigationId = id;
    Application::getInstance().postEvent(event);
}

} // namespace

NavigationService* NavigationService::getInstance()
{
    static NavigationService* instance = new NavigationService;
    return instance;
}

void NavigationService::navigateToScreen(const uint32_t& screenId)
{
    post(Navigation::NavigateToScreen, screenId);
}

void NavigationService::navigateToLastMenu(bool)
{
    post(Navigation::NavigateBack2Menu);
}

void NavigationService::navigateHome()
{
    post(Navigation::NavigateHome);
}

void NavigationService::navigateHomeAndCancel(bool)
{
    post(Navigation::NavigateHomeAndCancel);
}

void NavigationService::navigateWelcome()
{
    post(Navigation::Navigate2Welcome);
}

void NavigationService::updateScreenAsync()
{
    post(Navigation::NavigateUpdateScreen);
}

void NavigationService::activateNotificationScreen(uint32_t screenId)
{
    navigateToScreen(screenId);
}

// Without a history there is no way to tell whether a notification is on top;
// the receiver decides.
void NavigationService::closeNotificationScreen()
{
    post(Navigation::NavigateBackFromNotScn);
}

// Without a main menu there is no status item to switch; what remains of the
// request off the task is the screen update.
void NavigationService::activateStatusScreen(uint32_t, bool)
{
    post(Navigation::NavigateUpdateScreen);
}

// Unlocking without a main menu has no lock screen to stay on, so it goes home.
void NavigationService::activateLock(bool activate, bool)
{
    post(activate ? Navigation::Navigate2Lock : Navigation::NavigateHomeAndCancel);
}

} // namespace App
} // namespace Hmi

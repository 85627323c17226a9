#ifndef NAVIGATION_SERVICE_H
#define NAVIGATION_SERVICE_H

#include "APP_ApplicationNotifier.h"
#include "APP_INavigationService.h"
#include "CO_Event.h"
#include "NavigationHistory.h"
#include "ScreenInstance.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {
class AbstractWidget;
} // namespace Gui
} // namespace Core

namespace App {
namespace Model {
namespace Widget {
class MainMenuModel;
} // namespace Widget
} // namespace Model

// Decides which screen is shown. Screen changes run on "AppTask" only: a request made
// there runs at once, one made on another thread is posted as a NavigationEvent.
// Services that only queue a navigation go through INavigationSeam.
class NavigationService : public Core::Application::ApplicationNotifier, public Core::Application::INavigationService
{
public:
    using Event = Core::Application::Event;
    using NavigationFunction = Event::NavigationEventData::NavigationFuction_enum;

    enum Focus_enum
    {
        NO_FOCUS = 0,
        MAIN_MENU_FOCUS = 1,
        SCREEN_FOCUS = 2
    };

    enum NavigationTrigger_enum
    {
        NavigationTriggerUndefined = 0,
        NavigationTriggerCancel = 1,
        NavigationTriggerOk = 2,
        NavigationTriggerContextOk = 3
    };

    // Built on the heap on first use (in HMI_Main) and never destroyed: the services
    // call it from their own singletons, which outlive every static.
    static NavigationService* getInstance();

    ~NavigationService() override = default;
    void event(Event& event) override;
    virtual void init();
    void navigationEvent(Event& event) override;

    void updateScreen();
    void redrawScreen();
    void navigateHome();
    void navigateBack();
    void navigateWelcome();
    void navigateToScreen(const uint32_t& screenId);
    void navigateHomeAndCancel(bool forcedAsync);
    void navigateToLastMenu(bool forcedAsync);
    void updateScreenAsync();
    void updateScreenSync();
    void activateNotificationScreen(uint32_t screenId);
    void closeNotificationScreen();

    void activateErrorScreen(bool activate, bool navigate);
    void activateWarningScreen(bool activate, bool navigate);
    void activateStatusScreen(uint32_t screenId, bool activate);
    void activateWelcomeScreen(bool activate);
    void activateLock(bool activate, bool isDoublePumpRoleB);

    uint32_t getCurrentScreenId() const;
    Model::Screen::AbstractScreenModel* getCurrentScreenModel() const { return currentScreen.getModel(); }
    Model::Widget::MainMenuModel* getMainMenuModel() const { return mainMenuModel; }
    UIDL::ScreenType getScreenType() const;
    uint32_t getFocusId() const;
    Focus_enum getFocus() const { return currentFocus; }
    bool isMainMenuActive() const { return currentFocus == MAIN_MENU_FOCUS; }
    bool isScreenActive() const { return currentFocus != MAIN_MENU_FOCUS; }
    bool isWelcomeMenuItemActive() const;
    bool isErrorMenuItemActive() const;
    bool isWarningMenuItemActive() const;
    bool isStatusMenuItemActive() const;
    uint32_t getFirstActiveStatusScreenId() const;
    bool isActiveLock() const;
    bool isErrorScreenVisible() const;
    bool isWarningScreenVisible() const;
    bool isStatusScreenVisible();
    bool isNotificationVisible();
    FailureIdConstants getFailureId() const { return failureId; }

    void setNavigationTrigger(NavigationTrigger_enum trigger) { lastNavigationTrigger = trigger; }
    void setMainMenuOverlayed(bool overlayed);
    void openContextMenuDialog();
    void openContextMenuDialog(Core::Gui::AbstractWidget* caller);
    void closeContextMenuDialog();
    void updateContextMenuStatus(bool isOpen);
    bool isNavigationValid(uint32_t screenId, int32_t controlId) const;
    void updateScreenInternal(bool forceRedraw);

private:
    NavigationService();

    bool menuUsable() const;
    bool notificationOnTop();
    void internalNavigateToHome();
    void synchronousNavigateHome();
    void synchronousNavigateHomeAndCancel();
    void synchronousNavigateToScreen(uint32_t screenId);
    void synchronousNavigateBack();
    void synchronousNavigateToLastMenu();
    void synchronousNavigateToErrorScreen();
    void synchronousNavigateToWarningScreen();
    void synchronousNavigateToStatusScreen(uint32_t screenId);
    void synchronousNavigateBackFromNotificationScreen();
    void synchronousNavigateToLock();
    void synchronousNavigateToWelcome();
    void synchronousUpdateScreen(bool forceRedraw);
    void changeFocus(Focus_enum newFocus);
    // Step 9 of a successful update: the focus, then the stored or welcome state.
    void finishScreenChange(uint32_t oldId, uint32_t target, Focus_enum newFocus, bool forceRedraw);
    void updateMainMenuAppearance(uint32_t targetScreenId);
    void saveWelcomeScreenStatus(uint32_t oldId, uint32_t newId, bool forceRedraw);
    void restoreWelcomeScreenStatus(uint32_t oldId, uint32_t newId, bool forceRedraw);
    void screenChangeTransactionHandling(uint32_t oldScreenId, UIDL::ScreenType oldType, Focus_enum oldFocus,
                                         uint32_t newScreenId, UIDL::ScreenType newType, Focus_enum newFocus,
                                         NavigationTrigger_enum trigger, NavigationFunction lastCommand);
    bool historyHasType(UIDL::ScreenType type);

    NavigationHistory navHistory;
    Model::Widget::MainMenuModel* mainMenuModel;
    ScreenInstance currentScreen;
    NavigationFunction lastNavigationCommand;
    NavigationTrigger_enum lastNavigationTrigger;
    Focus_enum currentFocus;
    FailureIdConstants failureId;
    uint32_t welcomeScreenState;
    uint32_t welcomeScreenId;
    // Set when a creation failed with nothing left to step back to, so the failure's
    // own queued return to the menu does not rebuild the same screen again and again.
    bool failedWithEmptyHistory;
};

} // namespace App
} // namespace Hmi

#endif

/*
 * Drives screen navigation for the HMI from a single leaked singleton that owns the main menu
 * model, the navigation history and the current screen. Public request methods run the matching
 * synchronous operation directly when called on the application's event task; otherwise they post
 * a NavigationEvent, which navigationEvent later dispatches to that same operation on the task.
 * Failure and initial-configuration events switch the error, warning and welcome menu items and
 * trigger navigation. Each synchronous operation adjusts the menu selection or history and then
 * calls synchronousUpdateScreen. That method validates the target, stores an overlay background,
 * runs the parameter transaction handling, rebuilds the screen and moves the focus. Until init()
 * builds a usable main menu, every synchronous operation returns without doing anything.
 */
#include "NavigationService.h"

#include "APP_Application.h"
#include "CF_ControlFunctionHandler.h"
#include "ContextMenuDialog.h"
#include "FH_FailureHandler.h"
#include "LogManager.h"
#include "MW_MainMenuModel.h"
#include "NH_StatusHandler.h"
#include "NH_WelcomeHandler.h"
#include "OverlayScreen.h"
#include "PM_PowerManagement.h"
#include "PS_ParameterService.h"
#include "RH_UidlReader.h"

#include <cassert>

namespace Hmi {
namespace App {

using Core::Application::Application;
using Model::Widget::MainMenuItemModel;
using Model::Widget::MainMenuModel;
using Service::ControlFunctionHandling::ControlFunctionHandler;
using Service::FailureHandling::FailureHandler;
using Service::NotificationHandling::StatusHandler;
using Service::NotificationHandling::WelcomeHandler;
using Service::ParameterService::ParameterService;
using Service::ResourceHandling::UidlReader;
using Navigation = Core::Application::Event::NavigationEventData;

namespace {

// Packs the function code and screen id into a NavigationEvent and queues it on the application;
// navigationEvent unpacks both later on the event task. Functions that need no screen leave the id
// at 0.
void post(Navigation::NavigationFuction_enum function, uint32_t id = 0)
{
    Core::Application::Event event(Core::Application::Event::NavigationEvent);
    event.navigationEventData.navigationFunction = function;
    event.navigationEventData.navigationId = id;
    Application::getInstance().postEvent(event);
}

// True when the caller already runs on the application's event task; request methods use this to
// choose between running an operation now and posting it.
bool onTask()
{
    return Application::getInstance().isEventTask();
}

// Help screens do not stack: moving from one help screen to another replaces the top history
// entry, and leaving help for any other type clears the history.
bool isHelpType(UIDL::ScreenType type)
{
    return type == UIDL::SCREEN_TYPE_HELP || type == UIDL::SCREEN_TYPE_DEFAULT_HELP ||
        type == UIDL::SCREEN_TYPE_HELP_DYNAMIC;
}

} // namespace

NavigationService* NavigationService::getInstance()
{
    // Created on first call and never deleted, so the event registrations made in the constructor
    // stay valid for the life of the program.
    static NavigationService* instance = new NavigationService;
    return instance;
}

// mainMenuModel stays null until init(), so menuUsable() is false and every synchronous operation
// returns early until then.
NavigationService::NavigationService()
    : mainMenuModel(nullptr), lastNavigationCommand(Navigation::NavigateHome),
      lastNavigationTrigger(NavigationTriggerUndefined), currentFocus(NO_FOCUS), failureId(HMI_FAILURE_UNDEFINED),
      welcomeScreenState(0), welcomeScreenId(0), failedWithEmptyHistory(false)
{
    Application& application = Application::getInstance();
    application.registerEventReceiver(this, Event::FailureEvent);
    application.registerEventReceiver(this, Event::InitialConfigurationChangeEvent);
}

// Can be called again: the previous model is deleted and rebuilt. On a model error, failureId
// keeps the model's error code and no navigation happens. On success, the welcome handler decides
// between welcome and home navigation.
void NavigationService::init()
{
    delete mainMenuModel;
    mainMenuModel = new MainMenuModel;
    if (mainMenuModel->hasError()) {
        failureId = mainMenuModel->getError();
        HMI_LOG(LOG_LEVEL_ERROR, "Main menu not valid: failureId=%lu", (unsigned long)failureId);
        return;
    }
    failureId = HMI_FAILURE_NONE;
    HMI_LOG(LOG_LEVEL_INFO, "Initial activation of main menu");
    activateWelcomeScreen(WelcomeHandler::getInstance().showWelcomeScreen());
}

// Without a valid main menu nothing can be selected, so nothing is shown.
bool NavigationService::menuUsable() const
{
    return mainMenuModel != nullptr && !mainMenuModel->hasError();
}

// ---- requests -------------------------------------------------------------------

void NavigationService::updateScreen()
{
    onTask() ? synchronousUpdateScreen(false) : post(Navigation::NavigateUpdateScreen);
}

void NavigationService::redrawScreen()
{
    onTask() ? synchronousUpdateScreen(true) : post(Navigation::NavigateRedrawScreen);
}

void NavigationService::navigateHome()
{
    onTask() ? synchronousNavigateHome() : post(Navigation::NavigateHome);
}

void NavigationService::navigateBack()
{
    onTask() ? synchronousNavigateBack() : post(Navigation::NavigateBack);
}

void NavigationService::navigateWelcome()
{
    onTask() ? synchronousNavigateToWelcome() : post(Navigation::Navigate2Welcome);
}

void NavigationService::navigateToScreen(const uint32_t& screenId)
{
    onTask() ? synchronousNavigateToScreen(screenId) : post(Navigation::NavigateToScreen, screenId);
}

// forcedAsync posts even when already on the task, so the home navigation runs only after the
// current event has been handled.
void NavigationService::navigateHomeAndCancel(bool forcedAsync)
{
    (onTask() && !forcedAsync) ? synchronousNavigateHomeAndCancel() : post(Navigation::NavigateHomeAndCancel);
}

void NavigationService::navigateToLastMenu(bool forcedAsync)
{
    (onTask() && !forcedAsync) ? synchronousNavigateToLastMenu() : post(Navigation::NavigateBack2Menu);
}

void NavigationService::updateScreenAsync()
{
    post(Navigation::NavigateUpdateScreen);
}

// Caller must already be on the event task; this is checked only by the assert.
void NavigationService::updateScreenSync()
{
    assert(onTask());
    synchronousUpdateScreen(false);
}

// Notifications go through ordinary screen navigation. synchronousNavigateToScreen refuses while a
// notification is on top, so a second notification does not stack on the first.
void NavigationService::activateNotificationScreen(uint32_t screenId)
{
    navigateToScreen(screenId);
}

void NavigationService::closeNotificationScreen()
{
    if (!onTask()) {
        // The history belongs to the task; the operation checks for the notification there.
        post(Navigation::NavigateBackFromNotScn);
    } else if (notificationOnTop()) {
        synchronousNavigateBackFromNotificationScreen();
    }
}

// Off the task this posts a plain NavigateUpdateScreen, which carries no redraw flag.
void NavigationService::updateScreenInternal(bool forceRedraw)
{
    onTask() ? synchronousUpdateScreen(forceRedraw) : post(Navigation::NavigateUpdateScreen);
}

// ---- reactions to the services ------------------------------------------------

bool NavigationService::historyHasType(UIDL::ScreenType type)
{
    // The scan starts at index 1, so the entry at index 0 never counts; a history with 0 or 1
    // entries always yields false.
    for (size_t i = 1; i < navHistory.size(); ++i) {
        if (navHistory.at(i).getType() == type) {
            return true;
        }
    }
    return false;
}

// With navigate false, the error item is being switched off: any error screen still in the history
// is left through a posted home-and-cancel, then the screen is refreshed. With navigate true,
// while the welcome screen is shown and an error or warning item is active, initial configuration
// is marked done; if that fails, a fatal CAN failure is reported.
void NavigationService::activateErrorScreen(bool activate, bool navigate)
{
    if (mainMenuModel != nullptr) {
        mainMenuModel->activateErrorItem(activate);
    }
    if (!navigate) {
        if (historyHasType(UIDL::SCREEN_TYPE_ERROR)) {
            navigateHomeAndCancel(true);
        }
        updateScreenInternal(false);
        return;
    }
    if ((isErrorMenuItemActive() || isWarningMenuItemActive()) && WelcomeHandler::getInstance().showWelcomeScreen()) {
        if (!WelcomeHandler::getInstance().setInitialConfigurationDone(true)) {
            FailureHandler::reportFailure(HMI_CAN_CONNECTION_LOST, LevelFatalError);
        }
    }
    // Runs at once when on the task, so the error item selected by internalNavigateToHome is shown
    // in the same call.
    navigateHomeAndCancel(false);
}

// A newly activated warning navigates home only when no welcome screen is shown; during welcome
// the warning item is merely enabled.
void NavigationService::activateWarningScreen(bool activate, bool navigate)
{
    if (mainMenuModel != nullptr) {
        mainMenuModel->enableWarningItem(activate);
    }
    if (!navigate) {
        if (historyHasType(UIDL::SCREEN_TYPE_WARNING)) {
            navigateHomeAndCancel(true);
        }
        updateScreenInternal(false);
    } else if (!WelcomeHandler::getInstance().showWelcomeScreen()) {
        navigateHomeAndCancel(false);
    }
}

// On activation the screen is redrawn only during welcome. On deactivation any status screen in
// the history is left through a posted home-and-cancel, and the screen is refreshed.
void NavigationService::activateStatusScreen(uint32_t screenId, bool activate)
{
    if (mainMenuModel != nullptr) {
        mainMenuModel->activateStatusItem(screenId, activate);
    }
    if (activate) {
        if (WelcomeHandler::getInstance().showWelcomeScreen()) {
            updateScreenInternal(true);
        }
        return;
    }
    if (historyHasType(UIDL::SCREEN_TYPE_STATUS)) {
        navigateHomeAndCancel(true);
    }
    if (WelcomeHandler::getInstance().showWelcomeScreen()) {
        updateScreenInternal(true);
    }
    View::Dialog::ContextMenuDialog* dialog = View::Dialog::ContextMenuDialog::existingInstance();
    // The refresh is skipped while the context menu dialog exists and has focus, so the open
    // dialog is not disturbed.
    if (dialog == nullptr || !dialog->isFocused()) {
        updateScreenInternal(false);
    }
}

void NavigationService::activateWelcomeScreen(bool activate)
{
    if (mainMenuModel != nullptr) {
        mainMenuModel->activateWelcomeItem(activate);
    }
    activate ? navigateWelcome() : navigateHome();
}

// Activation selects the key lock and goes home. Deactivation refreshes in place when the menu has
// a lock screen id; otherwise it goes home and cancels. The view's updateAll runs only on the
// task, since the view belongs to it.
void NavigationService::activateLock(bool activate, bool isDoublePumpRoleB)
{
    if (mainMenuModel != nullptr) {
        mainMenuModel->activateLock(activate, isDoublePumpRoleB);
    }
    if (activate) {
        onTask() ? synchronousNavigateToLock() : post(Navigation::Navigate2Lock);
    } else if (mainMenuModel != nullptr && mainMenuModel->getLockScreenId() != 0) {
        updateScreenInternal(false);
    } else {
        navigateHomeAndCancel(false);
    }
    if (currentScreen.getView() != nullptr && onTask()) {
        currentScreen.getView()->updateAll();
    }
}

// Activation of the error and warning items happens only while the failure handler is operational.
// Deactivation runs regardless, so items whose cause has gone are always removed.
void NavigationService::event(Event& event)
{
    if (event.getType() == Event::FailureEvent) {
        const bool hasFailures = event.failureEventData.hasFailures;
        const bool hasWarnings = event.failureEventData.hasWarnings;
        if (FailureHandler::getInstance().isOperational()) {
            if (hasFailures && !isErrorMenuItemActive()) {
                activateErrorScreen(true, true);
            }
            if (hasWarnings && !isWarningMenuItemActive()) {
                // Whether a warning also navigates depends on the power management's long-timeout
                // state.
                activateWarningScreen(true,
                                      Service::PowerManagement::PowerManagement::getInstance().isLongTimeout(true));
            }
        }
        if (!hasFailures && isErrorMenuItemActive()) {
            activateErrorScreen(false, false);
        }
        if (!hasWarnings && isWarningMenuItemActive()) {
            activateWarningScreen(false, false);
        }
    } else if (event.getType() == Event::InitialConfigurationChangeEvent) {
        activateWelcomeScreen(WelcomeHandler::getInstance().showWelcomeScreen());
    }
}

// Receives both directly posted and other NavigationEvents and runs the matching synchronous
// operation. Events of any other type are ignored.
void NavigationService::navigationEvent(Event& event)
{
    if (event.getType() != Event::NavigationEvent) {
        return;
    }
    const uint32_t id = event.navigationEventData.navigationId;
    switch (event.navigationEventData.navigationFunction) {
    case Navigation::NavigateUpdateScreen:
        synchronousUpdateScreen(false);
        break;
    case Navigation::NavigateRedrawScreen:
        synchronousUpdateScreen(true);
        break;
    case Navigation::NavigateHome:
        synchronousNavigateHome();
        break;
    case Navigation::NavigateHomeAndCancel:
        synchronousNavigateHomeAndCancel();
        break;
    case Navigation::NavigateToScreen:
        synchronousNavigateToScreen(id);
        break;
    case Navigation::NavigateBack:
        synchronousNavigateBack();
        break;
    case Navigation::NavigateBack2Menu:
        synchronousNavigateToLastMenu();
        break;
    case Navigation::Navigate2ErrorScn:
        synchronousNavigateToErrorScreen();
        break;
    case Navigation::Navigate2WarningScn:
        synchronousNavigateToWarningScreen();
        break;
    case Navigation::Navigate2StatusScn:
        synchronousNavigateToStatusScreen(id);
        break;
    case Navigation::NavigateBackFromNotScn:
        synchronousNavigateBackFromNotificationScreen();
        break;
    case Navigation::Navigate2Lock:
        synchronousNavigateToLock();
        break;
    case Navigation::Navigate2Welcome:
        synchronousNavigateToWelcome();
        break;
    default:
        // The payload may come from a script: an unknown code is dropped, not trusted.
        HMI_LOG(LOG_LEVEL_WARNING, "Unknown navigation code %lu",
                (unsigned long)event.navigationEventData.navigationFunction);
        break;
    }
}

// ---- queries ------------------------------------------------------------------

uint32_t NavigationService::getCurrentScreenId() const
{
    return currentScreen.isValid() ? currentScreen.getScreenId() : 0;
}

UIDL::ScreenType NavigationService::getScreenType() const
{
    return currentScreen.getModel() != nullptr ? currentScreen.getModel()->getScreenType()
                                               : UIDL::SCREEN_TYPE_UNDEFINED;
}

uint32_t NavigationService::getFocusId() const
{
    // 0 is returned while the main menu has focus or no screen model exists, so callers cannot
    // tell these two cases apart.
    if (currentFocus == MAIN_MENU_FOCUS || currentScreen.getModel() == nullptr) {
        return 0;
    }
    return currentScreen.getModel()->getScreenId();
}

bool NavigationService::isWelcomeMenuItemActive() const
{
    return mainMenuModel != nullptr && mainMenuModel->isWelcomeItemActive();
}

bool NavigationService::isErrorMenuItemActive() const
{
    return mainMenuModel != nullptr && mainMenuModel->isErrorItemActive();
}

bool NavigationService::isWarningMenuItemActive() const
{
    return mainMenuModel != nullptr && mainMenuModel->isWarningItemActive();
}

bool NavigationService::isStatusMenuItemActive() const
{
    return mainMenuModel != nullptr && mainMenuModel->isStatusItemActive();
}

uint32_t NavigationService::getFirstActiveStatusScreenId() const
{
    return mainMenuModel != nullptr ? mainMenuModel->getFirstActiveStatusItemId() : 0;
}

bool NavigationService::isActiveLock() const
{
    return mainMenuModel != nullptr && mainMenuModel->isActiveLock();
}

bool NavigationService::isErrorScreenVisible() const
{
    return mainMenuModel != nullptr && mainMenuModel->isErrorItemSelected();
}

bool NavigationService::isWarningScreenVisible() const
{
    return mainMenuModel != nullptr && mainMenuModel->isWarningItemSelected();
}

bool NavigationService::isStatusScreenVisible()
{
    return mainMenuModel != nullptr && mainMenuModel->isStatusItemSelected() &&
        navHistory.get().getType() == UIDL::SCREEN_TYPE_STATUS;
}

bool NavigationService::isNotificationVisible()
{
    return notificationOnTop();
}

bool NavigationService::notificationOnTop()
{
    return !navHistory.isEmpty() && navHistory.get().getType() == UIDL::SCREEN_TYPE_NOTIFICATION;
}

void NavigationService::setMainMenuOverlayed(bool overlayed)
{
    if (mainMenuModel != nullptr) {
        mainMenuModel->setMainMenuOverlayed(overlayed);
    }
}

void NavigationService::openContextMenuDialog()
{
    // While locked, no dialog opens; if the menu defines a lock screen, the screen is switched to
    // it instead.
    if (isActiveLock()) {
        if (mainMenuModel->getLockScreenId() != 0) {
            synchronousNavigateToScreen(mainMenuModel->getLockScreenId());
        }
        return;
    }
    View::Dialog::ContextMenuDialog::getInstance().open(currentScreen.getView(), currentScreen.getView());
}

void NavigationService::openContextMenuDialog(Core::Gui::AbstractWidget* caller)
{
    if (!isActiveLock()) {
        View::Dialog::ContextMenuDialog::getInstance().open(caller, currentScreen.getView());
    }
}

void NavigationService::closeContextMenuDialog()
{
    View::Dialog::ContextMenuDialog* dialog = View::Dialog::ContextMenuDialog::existingInstance();
    if (dialog != nullptr && dialog->isOpen()) {
        dialog->close();
    }
}

// Closing the dialog removes the overlay state only when the current screen is not itself an
// overlay, which keeps the menu dimmed under an overlay screen.
void NavigationService::updateContextMenuStatus(bool isOpen)
{
    if (isOpen) {
        setMainMenuOverlayed(true);
    } else if (!ScreenInstance::isScreenTypeOverlayScreen(currentScreen.getScreenType())) {
        setMainMenuOverlayed(false);
    }
}

bool NavigationService::isNavigationValid(uint32_t screenId, int32_t controlId) const
{
    return UidlReader::getInstance().screenMapExists(screenId, controlId);
}

// ---- synchronous operations ---------------------------------------------------

void NavigationService::internalNavigateToHome()
{
    // Picks the menu item by priority: welcome, then error, then warning, then status (only while
    // a short-term status process runs), and home otherwise. Clearing the history makes the
    // selected item's target the screen to show.
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    if (mainMenuModel->isWelcomeItemActive()) {
        mainMenuModel->selectWelcome();
    } else if (mainMenuModel->isErrorItemActive()) {
        mainMenuModel->selectError();
    } else if (mainMenuModel->isWarningItemActive()) {
        mainMenuModel->selectWarning();
    } else if (mainMenuModel->isStatusItemActive() && StatusHandler::getInstance().isShortTermProcessActive()) {
        mainMenuModel->selectStatus(mainMenuModel->getFirstActiveStatusItemId());
    } else {
        mainMenuModel->selectHome();
    }
    navHistory.clear();
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousNavigateHome()
{
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    lastNavigationCommand = Navigation::NavigateHome;
    internalNavigateToHome();
}

void NavigationService::synchronousNavigateHomeAndCancel()
{
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    lastNavigationCommand = Navigation::NavigateHomeAndCancel;
    internalNavigateToHome();
}

void NavigationService::synchronousNavigateToScreen(uint32_t screenId)
{
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    // Asking for the screen already shown, with a non-empty history, only moves the focus onto it.
    if (!navHistory.isEmpty() && screenId == currentScreen.getScreenId()) {
        changeFocus(SCREEN_FOCUS);
        return;
    }
    lastNavigationCommand = Navigation::NavigateToScreen;
    const ScreenNode node(screenId, ScreenInstance::getScreenType(screenId));
    // For example, with history [A, Help1], a move to Help2 pops Help1 and pushes Help2, giving
    // [A, Help2]. A move from Help1 to a non-help screen B clears the history first, giving [B].
    if (isHelpType(currentScreen.getScreenType())) {
        if (isHelpType(node.getType())) {
            navHistory.removeTop();
        } else {
            navHistory.clear();
        }
    }
    if (currentScreen.isValid()) {
        // The state of the screen being left is stored on the top entry, so finishScreenChange can
        // restore it when navigation comes back to that entry.
        navHistory.storeTopScreenState(currentScreen.getScreenStatus());
    }
    navHistory.add(node);
    // A successful push replaces the failed menu target, so the guards that depend on that flag no
    // longer apply.
    failedWithEmptyHistory = false;
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousNavigateBack()
{
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    lastNavigationCommand = Navigation::NavigateBack;
    // Navigating back from an empty history leaves the history empty, and the update then shows
    // the selected menu item's target.
    navHistory.removeTop();
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousNavigateToLastMenu()
{
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    lastNavigationCommand = Navigation::NavigateBack2Menu;
    if (navHistory.isEmpty() && failedWithEmptyHistory) {
        // The failed screen is the menu's own target: building it again fails again.
        HMI_LOG(LOG_LEVEL_WARNING, "No menu to return to after the failed screen %lu",
                (unsigned long)currentScreen.getScreenId());
        failedWithEmptyHistory = false;
        changeFocus(MAIN_MENU_FOCUS);
        return;
    }
    // Removes entries down to the nearest menu screen in the history; the update then shows that
    // entry, or the menu target when nothing is left.
    navHistory.removeTopToMenu();
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousNavigateToErrorScreen()
{
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    lastNavigationCommand = Navigation::Navigate2ErrorScn;
    // Activates the item only if needed; clearing the history then makes the error item's target
    // the screen shown.
    if (!mainMenuModel->isErrorItemActive()) {
        mainMenuModel->activateErrorItem(true);
    }
    navHistory.clear();
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousNavigateToWarningScreen()
{
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    lastNavigationCommand = Navigation::Navigate2WarningScn;
    if (!mainMenuModel->isWarningItemActive()) {
        mainMenuModel->activateWarningItem(true);
    }
    navHistory.clear();
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousNavigateToStatusScreen(uint32_t screenId)
{
    // Status navigation is refused while the welcome screen is shown, unlike error and warning
    // navigation.
    if (!menuUsable() || notificationOnTop() || WelcomeHandler::getInstance().showWelcomeScreen()) {
        return;
    }
    lastNavigationCommand = Navigation::Navigate2StatusScn;
    if (!mainMenuModel->isStatusItemActive(screenId)) {
        mainMenuModel->activateStatusItem(screenId, true);
    }
    navHistory.clear();
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousNavigateBackFromNotificationScreen()
{
    if (!menuUsable() || !notificationOnTop()) {
        return;
    }
    lastNavigationCommand = Navigation::NavigateBackFromNotScn;
    // The OK trigger makes screenChangeTransactionHandling treat leaving the notification as a
    // confirmation. synchronousUpdateScreen resets the trigger after this one use.
    lastNavigationTrigger = NavigationTriggerOk;
    navHistory.removeTop();
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousNavigateToLock()
{
    if (!menuUsable() || notificationOnTop()) {
        return;
    }
    lastNavigationCommand = Navigation::Navigate2Lock;
    // synchronousNavigateHome then overwrites lastNavigationCommand with NavigateHome, and
    // internalNavigateToHome chooses the item to show.
    if (!mainMenuModel->isActiveLock()) {
        mainMenuModel->selectKeyLock();
    }
    synchronousNavigateHome();
}

void NavigationService::synchronousNavigateToWelcome()
{
    // Unlike the other operations, this one is not blocked by a notification on top.
    if (!menuUsable()) {
        return;
    }
    lastNavigationCommand = Navigation::Navigate2Welcome;
    if (!mainMenuModel->isWelcomeItemActive()) {
        mainMenuModel->activateWelcomeItem(true);
    }
    const MainMenuItemModel* selected = mainMenuModel->getSelectedItemModel();
    // Records which screen is the welcome screen, so its state can be saved on leaving and
    // restored on return; 0 disables both.
    welcomeScreenId = selected != nullptr ? selected->getTargetScreenId() : 0;
    navHistory.clear();
    synchronousUpdateScreen(false);
}

void NavigationService::synchronousUpdateScreen(bool forceRedraw)
{
    if (!menuUsable()) {
        return;
    }
    // Without a selected item there is no target, so focus falls back to the menu.
    const MainMenuItemModel* selected = mainMenuModel->getSelectedItemModel();
    if (selected == nullptr) {
        HMI_LOG(LOG_LEVEL_WARNING, "No main-menu entry selected: no screen to show");
        changeFocus(MAIN_MENU_FOCUS);
        return;
    }
    const bool historyEmpty = navHistory.isEmpty();
    // The top history entry wins; with an empty history the selected item's target is shown, with
    // the menu keeping focus.
    const uint32_t target = historyEmpty ? selected->getTargetScreenId() : navHistory.get().getId();
    const Focus_enum newFocus = historyEmpty ? MAIN_MENU_FOCUS : SCREEN_FOCUS;
    const char* targetIcon = selected->getTargetIcon();

    const uint32_t oldId = currentScreen.getScreenId();
    const UIDL::ScreenType oldType = currentScreen.getScreenType();
    const int32_t oldControlId = currentScreen.getScreenControlId();
    // The check uses the target's control mode, as the creation does.
    const int32_t controlId = ControlFunctionHandler::getInstance().getActiveControlFunctionId(
        UidlReader::getInstance().getControlMode(target));

    // A target or control combination without a screen map is not built.
    if (!isNavigationValid(target, controlId)) {
        HMI_LOG(LOG_LEVEL_WARNING, "-- Invalid screen navigation for screen/control id: %lu/%ld", (unsigned long)target,
                (long)controlId);
        if (historyEmpty) {
            // Stepping back from an empty history would come here again for ever.
            if (!currentScreen.isValid()) {
                changeFocus(MAIN_MENU_FOCUS);
            }
            return;
        }
        // On the task this runs synchronously, so invalid entries are popped one by one until a
        // valid one is found or the history is empty.
        navigateBack();
        return;
    }

    const UIDL::ScreenType newType = ScreenInstance::getScreenType(target);
    // The background is captured only on the step from a non-overlay to an overlay. Between
    // overlays the earlier background stays. Without a view, any stale stored background is
    // cleared.
    if (!ScreenInstance::isScreenTypeOverlayScreen(oldType) && ScreenInstance::isScreenTypeOverlayScreen(newType)) {
        if (currentScreen.getView() != nullptr) {
            View::Screen::OverlayScreen::storeBackground(currentScreen.getView());
        } else {
            View::Screen::OverlayScreen::clearStoredBackground();
        }
    }

    // Runs before the old screen is deleted and with the focus not yet changed, so the old
    // screen's type and focus describe what is being left.
    screenChangeTransactionHandling(oldId, oldType, currentFocus, target, newType, newFocus, lastNavigationTrigger,
                                    lastNavigationCommand);
    lastNavigationTrigger = NavigationTriggerUndefined;
    // Any open context menu would belong to the screen being replaced.
    closeContextMenuDialog();

    // Same screen, same control function and no forced redraw: the screen is kept and only the
    // menu look and focus are refreshed.
    if (currentScreen.isValid() && oldId == target && oldControlId == controlId && !forceRedraw) {
        // The screen stays, but a success still moves the focus (Enter on the column's own entry).
        updateMainMenuAppearance(target);
        finishScreenChange(oldId, target, newFocus, forceRedraw);
        return;
    }
    if (!forceRedraw && historyEmpty && currentScreen.hasFailures() && oldId == target && failedWithEmptyHistory) {
        // Already reported; a new selection, request or redraw builds it again.
        changeFocus(MAIN_MENU_FOCUS);
        return;
    }

    saveWelcomeScreenStatus(oldId, target, forceRedraw);
    // The welcome state was read in the call above, because deleting the screen discards it.
    currentScreen.deleteScreen();
    updateMainMenuAppearance(target);
    // Cached parameter values from the old screen must not feed the new one.
    ParameterService::getInstance().clearScreenCache();
    // The history depth is handed to the new screen along with the menu icon and the welcome flag.
    const bool success = currentScreen.createScreen(target, static_cast<uint32_t>(navHistory.depth()), targetIcon,
                                                    isWelcomeMenuItemActive());
    if (success) {
        failedWithEmptyHistory = false;
        finishScreenChange(oldId, target, newFocus, forceRedraw);
        return;
    }
    // Records whether the failed screen was the menu target itself. synchronousNavigateToLastMenu
    // and the check above use this flag to avoid rebuilding it in a loop.
    failedWithEmptyHistory = navHistory.isEmpty();
    // A failure to build the error screen is reported as fatal, since errors could then no longer
    // be shown; other failures are plain errors.
    const bool isErrorScreen = mainMenuModel->hasErrorItem() && target == mainMenuModel->getErrorScreenId();
    FailureHandler::reportFailure(currentScreen.getFailure(), isErrorScreen ? LevelFatalError : LevelError);
    if (failedWithEmptyHistory) {
        changeFocus(MAIN_MENU_FOCUS);
    }
}

void NavigationService::finishScreenChange(uint32_t oldId, uint32_t target, Focus_enum newFocus, bool forceRedraw)
{
    changeFocus(newFocus);
    // State saved on the history entry takes precedence; the welcome state is used only when no
    // entry state exists.
    if (!navHistory.isEmpty() && navHistory.get().isStateSet()) {
        currentScreen.setScreenStatus(navHistory.get().getState());
    } else {
        restoreWelcomeScreenStatus(oldId, target, forceRedraw);
    }
}

void NavigationService::changeFocus(Focus_enum newFocus)
{
    // While the welcome item is active, the screen always gets focus.
    assert(newFocus != NO_FOCUS);
    if (isWelcomeMenuItemActive()) {
        newFocus = SCREEN_FOCUS;
    }
    // Asking again for screen focus re-applies it to the screen, in case the screen was rebuilt.
    if (newFocus == currentFocus) {
        if (newFocus == SCREEN_FOCUS) {
            currentScreen.setScreenFocus(true);
        }
        return;
    }
    if (newFocus == SCREEN_FOCUS) {
        mainMenuModel->setActive(false);
        // Screen focus without a valid screen falls through to menu focus. For example, after a
        // failed build, SCREEN_FOCUS ends as MAIN_MENU_FOCUS with the menu active.
        if (currentScreen.isValid()) {
            currentScreen.setScreenFocus(true);
            currentFocus = SCREEN_FOCUS;
            return;
        }
    } else if (currentScreen.isValid()) {
        currentScreen.setScreenFocus(false);
    }
    mainMenuModel->setActive(true);
    currentFocus = MAIN_MENU_FOCUS;
}

void NavigationService::updateMainMenuAppearance(uint32_t targetScreenId)
{
    // During welcome the menu always looks like the welcome screen, whatever the target.
    if (isWelcomeMenuItemActive()) {
        mainMenuModel->setTargetScreenType(UIDL::SCREEN_TYPE_WELCOME);
        return;
    }
    const UIDL::ScreenType targetType = ScreenInstance::getScreenType(targetScreenId);
    if (!ScreenInstance::isScreenTypeOverlayScreen(targetType)) {
        mainMenuModel->setTargetScreenType(targetType);
        mainMenuModel->setMainMenuOverlayed(false);
        mainMenuModel->updateWidget();
        return;
    }
    // For an overlay target, the menu is dimmed and takes the type of the nearest non-overlay
    // screen under it in the history.
    mainMenuModel->setMainMenuOverlayed(true);
    mainMenuModel->updateWidget();
    // The loop runs from size-1 down to 1; for a size of 3 it checks entries 2 and then 1, and
    // never index 0. If none is found, the selected item's target type is used.
    for (size_t i = navHistory.size(); i-- > 1;) {
        if (!ScreenInstance::isScreenTypeOverlayScreen(navHistory.at(i).getType())) {
            mainMenuModel->setTargetScreenType(navHistory.at(i).getType());
            return;
        }
    }
    const MainMenuItemModel* selected = mainMenuModel->getSelectedItemModel();
    if (selected != nullptr) {
        mainMenuModel->setTargetScreenType(selected->getTargetScreenType());
    }
}

void NavigationService::saveWelcomeScreenStatus(uint32_t oldId, uint32_t newId, bool forceRedraw)
{
    // Acts only while the live screen is the welcome screen; it is called before deleteScreen, so
    // the status is still readable.
    if (welcomeScreenId == 0 || currentScreen.getScreenId() != welcomeScreenId) {
        return;
    }
    // The state is saved on leaving welcome for another screen, and on a forced rebuild of welcome
    // itself.
    const bool left = oldId == welcomeScreenId && newId != welcomeScreenId;
    const bool redrawn = forceRedraw && oldId == welcomeScreenId && newId == welcomeScreenId;
    if (left || redrawn) {
        welcomeScreenState = currentScreen.getScreenStatus();
    }
}

void NavigationService::restoreWelcomeScreenStatus(uint32_t oldId, uint32_t newId, bool forceRedraw)
{
    // Called after creation, so the live screen here is the new target.
    if (welcomeScreenId == 0 || currentScreen.getScreenId() != welcomeScreenId) {
        return;
    }
    // The saved state is put back on entering welcome from another screen and after a forced
    // rebuild of welcome, which mirrors the save.
    const bool entered = oldId != welcomeScreenId && newId == welcomeScreenId;
    const bool redrawn = forceRedraw && oldId == welcomeScreenId && newId == welcomeScreenId;
    if (entered || redrawn) {
        currentScreen.setScreenStatus(welcomeScreenState);
    }
}

void NavigationService::screenChangeTransactionHandling(uint32_t oldScreenId, UIDL::ScreenType oldType,
                                                        Focus_enum oldFocus, uint32_t newScreenId,
                                                        UIDL::ScreenType newType, Focus_enum newFocus,
                                                        NavigationTrigger_enum trigger, NavigationFunction lastCommand)
{
    // Moves that keep focus in the main menu never touch the parameter transaction.
    if (oldFocus == MAIN_MENU_FOCUS && newFocus == MAIN_MENU_FOCUS) {
        return;
    }
    // Only screen types with a transaction (editors) matter. A move between two screens without
    // one leaves the transaction alone.
    const bool oldHas = ScreenInstance::hasScreenTypeTransaction(oldType);
    const bool newHas = ScreenInstance::hasScreenTypeTransaction(newType);
    ParameterService& service = ParameterService::getInstance();
    if (!oldHas && !newHas) {
        return;
    }
    if (!oldHas) {
        service.startTransaction(newScreenId);
        HMI_LOG(LOG_LEVEL_TRACE, "TH: Start new transaction (Navigate from non-editor to an editor)");
    } else if (newHas) {
        // Editor to editor: OK to home commits; OK elsewhere starts afresh; Back rejects the old
        // screen's parameters and restarts; leaving home starts one; home-and-cancel cancels and
        // restarts. Any other editor-to-editor combination is only logged, and the parameter list
        // is not dumped.
        if (trigger == NavigationTriggerOk && newType == UIDL::SCREEN_TYPE_HOME) {
            service.commitTransaction();
            HMI_LOG(LOG_LEVEL_TRACE, "TH: Commit transaction (Navigate from editor to home screen via OK-trigger)");
        } else if (trigger == NavigationTriggerOk) {
            service.startTransaction(newScreenId);
            HMI_LOG(LOG_LEVEL_TRACE, "TH: Start new transaction (Navigate from editor to editor)");
        } else if (lastCommand == Navigation::NavigateBack) {
            service.rejectTransactionParameter(oldScreenId);
            service.startTransaction(newScreenId);
            HMI_LOG(LOG_LEVEL_TRACE,
                    "TH: Reject old and restart new transaction (Navigate back from editor to editor)");
        } else if (oldType == UIDL::SCREEN_TYPE_HOME) {
            service.startTransaction(newScreenId);
            HMI_LOG(LOG_LEVEL_TRACE, "TH: Start new transaction (Home screen gets focused)");
        } else if (lastCommand == Navigation::NavigateHomeAndCancel) {
            // Otherwise the abandoned writes stay held and go out with the next commit.
            service.cancelTransaction();
            service.startTransaction(newScreenId);
            HMI_LOG(LOG_LEVEL_TRACE, "TH: Cancel and restart transaction (Navigate home and cancel)");
        } else {
            HMI_LOG(LOG_LEVEL_WARNING, "Undefined transaction handling (%d,%d,%d,%d)", oldHas ? 1 : 0, newHas ? 1 : 0,
                    static_cast<int>(trigger), static_cast<int>(lastCommand));
            return;
        }
    } else if (trigger == NavigationTriggerOk) {
        service.commitTransaction();
        HMI_LOG(LOG_LEVEL_TRACE, "TH: Commit transaction (Navigate from editor to non-editor via OK-trigger)");
    } else {
        service.cancelTransaction();
        HMI_LOG(LOG_LEVEL_TRACE, "TH: Cancel transaction (Navigate from editor to non-editor)");
    }
    // Reached after every move that changed the transaction.
    service.dumpTransactionParameterList();
}

} // namespace App
} // namespace Hmi

/*
 * Runs the single context menu dialog. open records the caller and the screen, saves whether each
 * was enabled and focused, and disables both. It then fills the list model from the screen's
 * context model and places the list in the bottom-right corner of the desktop. close hands the
 * saved states back and empties the model, so open and close must pair up, since close restores
 * only from the fields open filled. Key releases drive the dialog: Enter runs the selected entry's
 * action, Back or ContextMenu closes, LongBack navigates home, and the wheel scrolls. The instance
 * pointer lives in this file and is rebuilt whenever its window no longer points back to it.
 */
#include "ContextMenuDialog.h"

#include "AbstractScreen.h"
#include "ContextMenuList.h"
#include "FH_FailureHandler.h"
#include "FontManager.h"
#include "INavigationSeam.h"
#include "LO_Locale.h"
#include "MS_AbstractScreenModel.h"
#include "NavigationService.h"
#include "RH_StyleManager.h"
#include "RH_UidlAction.h"
#include "WM.h"

namespace Hmi {
namespace App {
namespace View {
namespace Dialog {

using Core::Application::Event;
using Core::Entities::Rect;
using Core::Entities::Size;
using Model::Screen::AbstractScreenModel;
using Service::ResourceHandling::StyleManager;
using Service::ResourceHandling::UidlAction;

const Rect ContextMenuDialog::dialogRect(0, 0, 480, 272);
// At y 249 with height 23 the label's bottom edge lands on 272, the bottom of dialogRect.
const Rect ContextMenuDialog::screenIdLabelRect(10, 249, 200, 23);

namespace {

// Only getInstance and existingInstance read or replace this pointer; dialogs it no longer names
// stay in getInstance's orphans list and are never deleted.
ContextMenuDialog* instance = nullptr;

} // namespace

ContextMenuDialog& ContextMenuDialog::getInstance()
{
    // Both a null pointer and a dialog whose window no longer refers back to it lead to a new
    // dialog; otherwise every call returns the same object.
    if (instance == nullptr || !instance->ownsItsWindow()) {
        // The kit can start again (the tests restart it) and take the dialog's window
        // with it: the old dialog is kept untouched and a new one built.
        static std::vector<ContextMenuDialog*> orphans;
        if (instance != nullptr) {
            // The old dialog stays reachable through this list and is not deleted here.
            orphans.push_back(instance);
        }
        instance = new ContextMenuDialog;
    }
    return *instance;
}

ContextMenuDialog* ContextMenuDialog::existingInstance()
{
    // Uses the same window check as getInstance, but an absent or stale dialog yields null instead
    // of a new one, so a caller can test for the dialog without creating it.
    return instance != nullptr && instance->ownsItsWindow() ? instance : nullptr;
}

bool ContextMenuDialog::ownsItsWindow() const
{
    AbstractWidget* widget = nullptr;
    // The window's user data must be exactly one pointer long and equal this; a read of another
    // size, or data naming another widget, means the handle is no longer this dialog's.
    return WM_GetUserData(handle, &widget, sizeof widget) == sizeof widget && widget == this;
}

ContextMenuDialog::ContextMenuDialog()
    : AbstractWidget(dialogRect, nullptr), caller(nullptr), screen(nullptr), focusFromCaller(false),
      callerWasEnabled(false), focusFromScreen(false), screenWasEnabled(false), contextModel(nullptr), screenIdString(),
      screenIdLabel(nullptr), contextMenu(nullptr), contextMenuModel(), fullScreenUpdate(true)
{
    setStaysOnTop(true);
    setHasTransparency(true);
    screenIdLabel.setParent(this);
    screenIdLabel.setFont(1, Core::Font::FontManager::FS_Bold);
    screenIdLabel.setRect(screenIdLabelRect);
    screenIdLabel.setTransparentBackground(true);
    screenIdLabel.setTextColor(StyleManager::getInstance().getColor(screenIdTextColor));
    // The model reports its changes to this dialog, which is how a LayoutEvent reaches modelEvent.
    contextMenuModel.setWidget(this);
    // The dialog owns the list and deletes it in the destructor; the list reads its rows from
    // contextMenuModel.
    contextMenu = new Widget::ContextMenuList;
    contextMenu->setParent(this);
    contextMenu->setListModel(&contextMenuModel);
}

ContextMenuDialog::~ContextMenuDialog()
{
    delete contextMenu;
}

void ContextMenuDialog::open(AbstractWidget* newCaller, Screen::AbstractScreen* newScreen)
{
    caller = newCaller;
    screen = newScreen;
    AbstractScreenModel* screenModel = screen != nullptr ? screen->getAbstractScreenModel() : nullptr;
    contextModel = screenModel != nullptr ? screenModel->getScreenContextModel() : nullptr;
    // The open status is reported even when there is no screen or context model, so a close must
    // always follow.
    NavigationService::getInstance()->updateContextMenuStatus(true);
    if (caller != nullptr) {
        callerWasEnabled = caller->isEnabled();
        focusFromCaller = caller->isFocused();
        caller->setFocus(false, DIALOG);
        caller->setEnabled(false);
        caller->update();
    }
    // When the screen is also the caller, it was already saved and disabled above; saving it again
    // would record the disabled state and lose the real one.
    if (screen != nullptr && screen != caller) {
        screenWasEnabled = screen->isEnabled();
        focusFromScreen = screen->isFocused();
        screen->setFocus(false, DIALOG);
        screen->setEnabled(false);
        screen->update();
    }
    if (screenModel != nullptr) {
        setScreenIdText(screenModel->getScreenId());
    }
    // The list is re-placed and the bottom item selected only when setContextModel returns true.
    if (contextModel != nullptr && contextMenuModel.setContextModel(contextModel)) {
        setContextMenuListPosition();
        contextMenu->selectBottomItem();
    }
    fullScreenUpdate = true;
    setFocus(true, DIALOG);
    setVisible(true);
    updateAll();
}

// Only switches states back on: a widget that was disabled or unfocused before open is left as it
// is, and is never actively disabled.
void ContextMenuDialog::restoreWidget(AbstractWidget* widget, bool wasEnabled, bool hadFocus)
{
    if (wasEnabled) {
        widget->setEnabled(true);
    }
    if (hadFocus) {
        widget->setFocus(true, DIALOG);
    }
}

// The dialog drops its focus first; then the caller and the screen get back what open saved, and
// the pointers are cleared, so a second close restores nothing.
void ContextMenuDialog::close()
{
    setFocus(false, DIALOG);
    setVisible(false);
    NavigationService::getInstance()->updateContextMenuStatus(false);
    if (caller != nullptr) {
        restoreWidget(caller, callerWasEnabled, focusFromCaller);
    }
    if (screen != nullptr && screen != caller) {
        restoreWidget(screen, screenWasEnabled, focusFromScreen);
    }
    caller = nullptr;
    screen = nullptr;
    contextModel = nullptr;
    contextMenuModel.setContextModel(nullptr);
}

// The screen being deleted is forgotten, whether it opened the menu or not; a main-menu
// column that opened it gets its state back.
void ContextMenuDialog::destroy()
{
    // When the screen itself opened the menu, both pointers name the widget being deleted and both
    // are cleared; a separate caller is kept and close restores it.
    if (caller == screen) {
        caller = nullptr;
    }
    screen = nullptr;
    close();
}

bool ContextMenuDialog::isOpen() const
{
    // Visibility is the only open state: open shows the dialog and close hides it.
    return isVisible();
}

bool ContextMenuDialog::isPending()
{
    // A dialog with no context model attached, as after close, is never pending.
    return contextModel != nullptr && contextMenuModel.hasPendingElements();
}

void ContextMenuDialog::setContextMenuListPosition()
{
    // Example: 3 entries, a preferred size of 240 by 90 and a 480 by 272 desktop put the list at x
    // 240, y 182, flush with the bottom-right corner. With zero entries the list keeps its old
    // rect.
    const uint16_t entries = contextMenuModel.getNumberOfItems();
    if (entries == 0) {
        return;
    }
    contextMenu->setRows(entries);
    const Size size = contextMenu->getPreferedSize();
    const Rect desktop = getDesktopRect();
    contextMenu->setRect(Rect(static_cast<int16_t>(desktop.width() - size.width()),
                              static_cast<int16_t>(desktop.height() - size.height()), size.width(), size.height()));
}

void ContextMenuDialog::setScreenIdText(uint32_t screenId)
{
    // Kept in a member, so the pointer handed to the label stays valid until the next call.
    screenIdString = Core::Localization::Locale::getInstance().getScreenIdString(screenId);
    screenIdLabel.setText(screenIdString.c_str());
}

void ContextMenuDialog::executeCurrentItemAction()
{
    const Model::Widget::ListEntry* entry = contextMenuModel.getEntry(contextMenu->getSelectedItemIndex());
    // A missing or disabled entry does nothing, and the menu stays open.
    if (entry == nullptr || !entry->isActivationStateEnabled()) {
        return;
    }
    // A copy: a navigation closes the menu, which empties the list while the action runs.
    const UidlAction action = entry->uidlAction;
    if (!action.isValid()) {
        // An invalid action is reported and the menu stays open.
        Service::FailureHandling::FailureHandler::reportFailure(HMI_UIDL_ACTION_INVALID_PARAM, LevelError);
        return;
    }
    if (action.hasNavigationAction()) {
        // The trigger is set before the actions run, so the navigation they start sees it.
        NavigationService::getInstance()->setNavigationTrigger(NavigationService::NavigationTriggerContextOk);
    }
    action.executeAll();
    // The action may already have closed the menu through navigation; this check keeps close from
    // running twice.
    if (isOpen()) {
        close();
    }
}

void ContextMenuDialog::scroll(bool up)
{
    if (up) {
        contextMenu->scrollUp();
    } else {
        contextMenu->scrollDown();
    }
    // Marks this update as partial; the next paintEvent sets the flag back to true.
    fullScreenUpdate = false;
    update();
}

void ContextMenuDialog::userEvent(Event& event)
{
    // Only key releases that no one has accepted are handled; presses and already accepted events
    // pass through.
    if (event.getType() != Event::KeyReleaseEvent || event.isAccepted()) {
        return;
    }
    switch (event.keyEventData.keyType) {
    case Event::KeyEventData::Enter:
        event.accept();
        executeCurrentItemAction();
        break;
    case Event::KeyEventData::Back:
    case Event::KeyEventData::ContextMenu:
        event.accept();
        close();
        break;
    case Event::KeyEventData::LongBack:
        event.accept();
        // Unlike Back, this case does not call close.
        INavigationSeam::get().navigateHomeAndCancel(false);
        break;
    case Event::KeyEventData::WheelLeft:
        scroll(true);
        event.accept();
        break;
    case Event::KeyEventData::WheelRight:
        scroll(false);
        event.accept();
        break;
    // Other keys stay unaccepted.
    default:
        break;
    }
}

void ContextMenuDialog::paintEvent(LCD_RECT*)
{
    fullScreenUpdate = true;
    // The list is drawn only when it has entries and none of them is still pending.
    if (contextMenuModel.getNumberOfItems() != 0 && !contextMenuModel.hasPendingElements()) {
        contextMenu->paint();
    }
}

void ContextMenuDialog::modelEvent(Core::Gui::ModelEventType_enum type)
{
    // Only layout events are handled here; every other type goes to the base class.
    if (type != Core::Gui::LayoutEvent) {
        AbstractWidget::modelEvent(type);
        return;
    }
    // A layout change re-sizes the list for the new entry count and re-places it, then resets the
    // selection to the bottom item, as open does.
    setContextMenuListPosition();
    contextMenu->selectBottomItem();
    update();
}

} // namespace Dialog
} // namespace View
} // namespace App
} // namespace Hmi

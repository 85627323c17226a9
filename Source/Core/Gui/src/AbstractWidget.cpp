/*
 * Wraps one window of the GUI library's window manager per widget: the window's user data holds
 * the widget pointer, and wmCallback turns window messages into the widget's virtual hooks.
 * Parent, children, position and size are read back from the window manager on each call rather
 * than stored, while the visible, enabled, selected and autofill flags live in one bit set, and
 * effective visibility and enabled state also need every ancestor. Size, show, hide, delete and
 * size-policy changes go to the parent's ToParentEvent hooks, which layouts override. After each
 * paint a process-wide flush hook, when set, receives the window's on-screen rectangle.
 */
#include "AbstractWidget.h"

#include "AbstractModel.h"
#include "APP_Application.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace Hmi {
namespace Core {
namespace Gui {

namespace {

// Atomic, so storing and loading the hook need no lock; while it is null, post-paint flushes are
// skipped.
std::atomic<AbstractWidget::FlushHook> flushHook{nullptr};

} // namespace

void AbstractWidget::setFlushHook(FlushHook hook)
{
    flushHook.store(hook);
}

AbstractWidget::FlushHook AbstractWidget::getFlushHook()
{
    return flushHook.load();
}

AbstractWidget::AbstractWidget(const Entities::Rect& rect, AbstractWidget* parent)
    : failureId(HMI_FAILURE_NONE), abstractModel(nullptr), handle(0), boolProperties(propEnabled),
      sizePolicy(PreferredSize), flagWidgetIsLayoutManager(false)
{
    // Without a parent the window hangs under the desktop window.
    const GUI_HWIN parentWindow = parent != nullptr ? parent->handle : WM_GetDesktopWindow();
    // Reserves room in the window for exactly one widget pointer as user data.
    handle = WM_CreateWindowAsChild(rect.x(), rect.y(), rect.width(), rect.height(), parentWindow, WM_CF_LATE_CLIP,
                                    nullptr, sizeof(AbstractWidget*));
    AbstractWidget* self = this;
    // Copies the pointer's bytes into that room; widgetOf reads them back.
    WM_SetUserData(handle, &self, sizeof self);
    // Installed only after the user data holds the pointer, which wmCallback asserts it finds.
    WM_SetCallback(handle, wmCallback);
    if (parent != nullptr) {
        // A new child starts with its parent's colour settings.
        copyWidgetProperties(parent);
    }
}

AbstractWidget::~AbstractWidget()
{
    // With an ancestor's window already gone, the handle is dead: no parent, no deletion.
    if (AbstractWidget* parent = getParent()) {
        // Told before the window goes, so a layout can drop the child while its handle is still
        // live.
        parent->deleteToParentEvent(this);
    }
    WM_DeleteWindow(handle);
}

// ---- Tree and geometry ----

AbstractWidget* AbstractWidget::widgetOf(GUI_HWIN window)
{
    AbstractWidget* widget = nullptr;
    // Handle 0 stands for no window and gives null without a lookup.
    if (window != 0) {
        WM_GetUserData(window, &widget, sizeof widget);
    }
    return widget;
}

GUI_HWIN AbstractWidget::getHandle() const
{
    return handle;
}

void AbstractWidget::setParent(AbstractWidget* parent)
{
    assert(parent != nullptr);
    WM_AttachWindow(handle, parent->handle);
    // Reattaching overwrites any colours set before with the new parent's.
    copyWidgetProperties(parent);
}

AbstractWidget* AbstractWidget::getParent() const
{
    return widgetOf(WM_GetParent(handle));
}

bool AbstractWidget::hasChilds() const
{
    return WM_GetFirstChild(handle) != 0;
}

AbstractWidget* AbstractWidget::getFirstChild()
{
    return widgetOf(WM_GetFirstChild(handle));
}

AbstractWidget* AbstractWidget::getNextChild(AbstractWidget* child)
{
    return child != nullptr ? widgetOf(WM_GetNextSibling(child->handle)) : nullptr;
}

App::Model::Widget::AbstractModel* AbstractWidget::getAbstractModel() const
{
    return abstractModel;
}

void AbstractWidget::setAbstractModel(App::Model::Widget::AbstractModel* model)
{
    // The same model again changes nothing and triggers no repaint.
    if (model == abstractModel) {
        return;
    }
    if (model != nullptr) {
        model->setWidget(this);
    }
    abstractModel = model;
    update();
}

void AbstractWidget::move(const uint16_t& x, const uint16_t& y)
{
    // The position is relative to the parent window.
    WM_MoveChildTo(handle, x, y);
}

void AbstractWidget::move(const Entities::Point& position)
{
    WM_MoveChildTo(handle, position.x(), position.y());
}

void AbstractWidget::resize(const int& width, const int& height)
{
    WM_SetSize(handle, width, height);
}

void AbstractWidget::resize(const Entities::Size& size)
{
    WM_SetSize(handle, size.width(), size.height());
}

int16_t AbstractWidget::getWidth() const
{
    return static_cast<int16_t>(WM_GetWindowSizeX(handle));
}

int16_t AbstractWidget::getHeight() const
{
    return static_cast<int16_t>(WM_GetWindowSizeY(handle));
}

int16_t AbstractWidget::getDesktopX() const
{
    return static_cast<int16_t>(WM_GetWindowOrgX(handle));
}

int16_t AbstractWidget::getDesktopY() const
{
    return static_cast<int16_t>(WM_GetWindowOrgY(handle));
}

int16_t AbstractWidget::getX() const
{
    const AbstractWidget* parent = getParent();
    // Derived from desktop origins: a widget at 130 under a parent at 100 gives 30; without a
    // parent the desktop coordinate is returned.
    return parent != nullptr ? static_cast<int16_t>(getDesktopX() - parent->getDesktopX()) : getDesktopX();
}

int16_t AbstractWidget::getY() const
{
    const AbstractWidget* parent = getParent();
    return parent != nullptr ? static_cast<int16_t>(getDesktopY() - parent->getDesktopY()) : getDesktopY();
}

Entities::Rect AbstractWidget::getRect() const
{
    return Entities::Rect(getX(), getY(), getWidth(), getHeight());
}

Entities::Rect AbstractWidget::getDesktopRect() const
{
    return Entities::Rect(getDesktopX(), getDesktopY(), getWidth(), getHeight());
}

Entities::Size AbstractWidget::getSize() const
{
    return Entities::Size(getWidth(), getHeight());
}

void AbstractWidget::raise()
{
    WM_BringToTop(handle);
}

void AbstractWidget::setStaysOnTop(bool onTop)
{
    WM_SetStayOnTop(handle, onTop ? 1 : 0);
}

void AbstractWidget::setHasTransparency(const bool& transparent)
{
    // Turning transparency off clears both flags.
    WM_SetTransState(handle, transparent ? (WM_CF_HASTRANS | WM_CF_CONST_OUTLINE) : 0u);
}

// ---- Focus ----

void AbstractWidget::setFocus(bool focus, FocusReason_enum)
{
    // Losing focus is not requested here; false and the reason are ignored.
    if (focus) {
        WM_SetFocus(handle);
    }
}

bool AbstractWidget::isFocused() const
{
    return WM_HasFocus(handle) == 1;
}

bool AbstractWidget::isChildFocused()
{
    for (AbstractWidget* child = getFirstChild(); child != nullptr; child = getNextChild(child)) {
        // Depth-first over all descendants, stopping at the first focused one.
        if (child->isFocused() || child->isChildFocused()) {
            return true;
        }
    }
    return false;
}

// ---- Repainting ----

void AbstractWidget::update()
{
    // Only marks the window invalid; it is painted on the window manager's next pass.
    WM_InvalidateWindow(handle);
}

void AbstractWidget::updateAll()
{
    // The widget's own screen rectangle: its client rectangle would name the screen's
    // origin for widgets that do not start there.
    const int x0 = WM_GetWindowOrgX(handle);
    const int y0 = WM_GetWindowOrgY(handle);
    // Inclusive corners: origin (10, 20) and size 50 by 30 give x1 59 and y1 49. Invalidating a
    // screen area also repaints other windows overlapping the widget there.
    const GUI_RECT r{static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                     static_cast<int16_t>(x0 + WM_GetWindowSizeX(handle) - 1),
                     static_cast<int16_t>(y0 + WM_GetWindowSizeY(handle) - 1)};
    WM_InvalidateArea(&r);
}

void AbstractWidget::updateNow()
{
    WM_InvalidateWindow(handle);
    // Makes the loop pass through the window manager even when nothing else is queued.
    Application::Application::getInstance().postEvent(Application::Event(Application::Event::RepaintEvent));
}

void AbstractWidget::repaint()
{
    // Paints the window and its descendants at once instead of waiting for the loop.
    WM_PaintWindowAndDescs(handle);
}

// ---- Flags ----

bool AbstractWidget::property(BoolProperty_enum p) const
{
    return (boolProperties & p) != 0;
}

void AbstractWidget::setProperty(BoolProperty_enum p, bool on)
{
    // The flag bits fit in a byte.
    boolProperties = static_cast<uint8_t>(on ? (boolProperties | p) : (boolProperties & ~p));
}

void AbstractWidget::setVisible(bool visible)
{
    // The window is shown or hidden only when the flag changes, but the parent hears of every
    // call.
    if (property(propVisible) != visible) {
        setProperty(propVisible, visible);
        if (visible) {
            WM_ShowWindow(handle);
        } else {
            WM_HideWindow(handle);
        }
    }
    if (AbstractWidget* parent = getParent()) {
        if (visible) {
            parent->showToParentEvent(this);
        } else {
            parent->hideToParentEvent(this);
        }
    }
}

bool AbstractWidget::isVisible() const
{
    const AbstractWidget* parent = getParent();
    // Visible only when this widget and every ancestor have their flag set.
    return property(propVisible) && (parent == nullptr || parent->isVisible());
}

bool AbstractWidget::isEnabled() const
{
    const AbstractWidget* parent = getParent();
    return property(propEnabled) && (parent == nullptr || parent->isEnabled());
}

void AbstractWidget::setEnabled(bool enabled)
{
    // Compares the effective state: with an ancestor disabled, setEnabled(false) changes nothing,
    // so the own bit stays set and the widget is enabled again together with the ancestor.
    if (isEnabled() != enabled) {
        setProperty(propEnabled, enabled);
        if (isVisible()) {
            update();
        }
    }
}

bool AbstractWidget::isSelected() const
{
    return property(propSelected);
}

void AbstractWidget::setSelected(bool selected)
{
    if (property(propSelected) != selected) {
        setProperty(propSelected, selected);
        if (isVisible()) {
            update();
        }
    }
}

void AbstractWidget::enableAutofillBackground()
{
    setProperty(propAutoBkg, true);
}

void AbstractWidget::disableAutofillBackground()
{
    setProperty(propAutoBkg, false);
}

// ---- Colours ----

void AbstractWidget::setBackgroundColor(const unsigned& color)
{
    bkgColorProperty = WidgetColorProperty{true, color};
    // Also becomes the library's current colour at once; each paint reapplies the stored colour
    // through setWidgetPaintProperties.
    GUI_SetBkColor(color);
}

void AbstractWidget::setForegroundColor(const unsigned& color)
{
    fgColorProperty = WidgetColorProperty{true, color};
    GUI_SetColor(color);
}

bool AbstractWidget::isBackgroundColorSet() const
{
    return bkgColorProperty.enabled;
}

GUI_COLOR AbstractWidget::getBackgroundColor() const
{
    return bkgColorProperty.color;
}

bool AbstractWidget::isForegroundColorSet() const
{
    return fgColorProperty.enabled;
}

GUI_COLOR AbstractWidget::getForegroundColor() const
{
    return fgColorProperty.color;
}

void AbstractWidget::copyWidgetProperties(const AbstractWidget* other)
{
    bkgColorProperty = other->bkgColorProperty;
    fgColorProperty = other->fgColorProperty;
}

void AbstractWidget::setWidgetPaintProperties()
{
    if (fgColorProperty.enabled) {
        GUI_SetColor(fgColorProperty.color);
    }
    if (bkgColorProperty.enabled) {
        GUI_SetBkColor(bkgColorProperty.color);
    }
}

void AbstractWidget::paintAutoBackground(LCD_RECT*)
{
    // Clears the whole client area in the stored background; the rectangle is not used.
    GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
    GUI_SetBkColor(bkgColorProperty.color);
    GUI_Clear();
}

// ---- Layout support and failures ----

void AbstractWidget::setSizePolicy(const SizePolicy_enum& policy)
{
    const SizePolicy old = sizePolicy;
    sizePolicy = policy;
    // The parent hears only of a real change.
    if (old != policy) {
        if (AbstractWidget* parent = getParent()) {
            parent->sizePolicyToParentEvent(this);
        }
    }
}

SizePolicy AbstractWidget::getSizePolicy() const
{
    return sizePolicy;
}

int16_t AbstractWidget::getPreferredHeightForWidth(int16_t)
{
    // The base widget reports -1 for any width.
    return -1;
}

int16_t AbstractWidget::getPreferredWidthForHeight(int16_t)
{
    return -1;
}

bool AbstractWidget::isLayoutManager() const
{
    return flagWidgetIsLayoutManager;
}

void AbstractWidget::setIsLayoutManager(bool isManager)
{
    flagWidgetIsLayoutManager = isManager;
}

void AbstractWidget::setError(FailureIdConstants id)
{
    failureId = id;
}

FailureIdConstants AbstractWidget::getError() const
{
    return failureId;
}

void AbstractWidget::clearError()
{
    failureId = HMI_FAILURE_NONE;
}

bool AbstractWidget::hasError() const
{
    return failureId != HMI_FAILURE_NONE;
}

// ---- Event hooks ----

void AbstractWidget::resizeEvent() {}
void AbstractWidget::focusEvent(bool) {}
void AbstractWidget::modelEvent(ModelEventType_enum) {}
void AbstractWidget::userEvent(Application::Event&) {}
void AbstractWidget::resizeToParentEvent(AbstractWidget*) {}
void AbstractWidget::showToParentEvent(AbstractWidget*) {}
void AbstractWidget::hideToParentEvent(AbstractWidget*) {}
void AbstractWidget::deleteToParentEvent(AbstractWidget*) {}
void AbstractWidget::sizePolicyToParentEvent(AbstractWidget*) {}

// ---- Window callback ----

void AbstractWidget::wmCallback(WM_MESSAGE* msg)
{
    AbstractWidget* widgetInstance = widgetOf(msg->hWin);
    // Every window created by the constructor carries its widget in the user data.
    assert(widgetInstance != NULL);
    switch (msg->MsgId) {
    case WM_SIZE:
        // The widget's own resize hook runs first, then the parent's layout hook, then the
        // library's default handling.
        widgetInstance->resizeEvent();
        if (AbstractWidget* parent = widgetInstance->getParent()) {
            parent->resizeToParentEvent(widgetInstance);
        }
        WM_DefaultProc(msg);
        break;
    case WM_PAINT: {
        auto* rect = static_cast<LCD_RECT*>(msg->Data.p);
        // The background is filled only when autofill is on and a background colour was set.
        if (widgetInstance->property(propAutoBkg) && widgetInstance->bkgColorProperty.enabled) {
            widgetInstance->paintAutoBackground(rect);
        }
        widgetInstance->setWidgetPaintProperties();
        widgetInstance->paintEvent(rect);
        break;
    }
    case WM_SET_FOCUS: {
        // Data.v 1 means the focus arrives; setting it to 0 tells the window manager the window
        // accepts it.
        const bool gained = msg->Data.v == 1;
        if (gained) {
            msg->Data.v = 0;
        }
        widgetInstance->focusEvent(gained);
        break;
    }
    case WM_POST_PAINT: {
        // Example: a window rectangle from (-5, 10) to (44, 29) flushes from x 0, 45 wide and 20
        // high; a window wholly past the left or top edge is not flushed.
        GUI_RECT r{};
        WM_GetWindowRect(&r);
        // Inclusive corners: the last column and row belong to the window. A window
        // reaching past the left or top edge is flushed from the edge.
        const int x0 = std::max<int>(r.x0, 0);
        const int y0 = std::max<int>(r.y0, 0);
        const FlushHook flush = flushHook.load();
        if (flush != nullptr && r.x1 >= x0 && r.y1 >= y0) {
            flush(static_cast<unsigned>(x0), static_cast<unsigned>(y0), static_cast<unsigned>(r.x1 - x0 + 1),
                  static_cast<unsigned>(r.y1 - y0 + 1));
        }
        WM_DefaultProc(msg);
        break;
    }
    case ApplicationEventMessage: {
        auto* ev = static_cast<Application::Event*>(msg->Data.p);
        assert(ev);
        // The sender's event is never marked accepted: acceptance only decides the
        // default processing.
        Application::Event copy(*ev);
        widgetInstance->userEvent(copy);
        if (!copy.isAccepted()) {
            WM_DefaultProc(msg);
        }
        break;
    }
    default:
        WM_DefaultProc(msg);
        break;
    }
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

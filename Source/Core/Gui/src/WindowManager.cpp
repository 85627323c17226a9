/*
 * Thin wrapper over the graphics library's window manager: activate switches it on with multiple
 * buffering, update runs one pass of its pending work, and event delivers an application event as
 * a message.
 */
#include "WindowManager.h"

#include "AbstractWidget.h"
#include "WM.h"

namespace Hmi {
namespace Core {
namespace Gui {

WindowManager::WindowManager() = default;

WindowManager::~WindowManager() = default;

void WindowManager::activate()
{
    WM_Activate();
    WM_MULTIBUF_Enable(1);
}

void WindowManager::update()
{
    GUI_Exec();
}

void WindowManager::forceCompleteRepaint()
{
    WM_InvalidateWindow(WM_GetDesktopWindow());
}

void WindowManager::event(Application::Event& event)
{
    GUI_HWIN target = WM_GetFocussedWindow();
    // A handle of 0 means no window has focus, and then the desktop window receives the event.
    if (target == 0) {
        target = WM_GetDesktopWindow();
    }
    WM_MESSAGE msg{};
    msg.MsgId = ApplicationEventMessage;
    msg.Data.p = &event;
    WM_SendMessage(target, &msg);
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

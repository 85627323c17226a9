#ifndef WINDOW_MANAGER_H
#define WINDOW_MANAGER_H

#include "APP_IWindowManager.h"

namespace Hmi {
namespace Core {
namespace Gui {

// The loop's window manager: repaints through the GUI kit and hands application events
// to the focused window.
class WindowManager : public Application::IWindowManager
{
public:
    WindowManager();
    ~WindowManager() override;

    void activate() override;
    void update() override;
    void forceCompleteRepaint() override;
    // To the focused window, or to the desktop, which ignores it, when none has the focus.
    void event(Application::Event& event) override;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

#ifndef APP_IWINDOW_MANAGER_H
#define APP_IWINDOW_MANAGER_H

#include "CO_Event.h"

namespace Hmi {
namespace Core {
namespace Application {

// The GUI's side of the loop: gets what no receiver accepted and repaints after
// every event.
class IWindowManager
{
public:
    virtual ~IWindowManager() = default;
    virtual void activate() = 0;
    virtual void update() = 0;
    virtual void forceCompleteRepaint() = 0;
    virtual void event(Event& event) = 0;
};

} // namespace Application
} // namespace Core
} // namespace Hmi

#endif

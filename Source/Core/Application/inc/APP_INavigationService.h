#ifndef APP_INAVIGATION_SERVICE_H
#define APP_INAVIGATION_SERVICE_H

#include "CO_Event.h"

namespace Hmi {
namespace Core {
namespace Application {

// Receives every unaddressed navigation event.
class INavigationService
{
public:
    virtual ~INavigationService() = default;
    virtual void navigationEvent(Event& event) = 0;
};

} // namespace Application
} // namespace Core
} // namespace Hmi

#endif

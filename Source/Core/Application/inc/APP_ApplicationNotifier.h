#ifndef APP_APPLICATION_NOTIFIER_H
#define APP_APPLICATION_NOTIFIER_H

#include "CO_Event.h"

namespace Hmi {
namespace Core {
namespace Application {

// Base of every event receiver. Destroying one withdraws its registrations and
// drops the events still queued for it.
class ApplicationNotifier
{
public:
    ApplicationNotifier() = default;
    ApplicationNotifier(const ApplicationNotifier&) = delete;
    ApplicationNotifier& operator=(const ApplicationNotifier&) = delete;
    virtual ~ApplicationNotifier();

    virtual void event(Event& event) = 0;

    static void postEvent(const Event& event);
    static void postEvent(ApplicationNotifier* receiver, const Event& event);
};

} // namespace Application
} // namespace Core
} // namespace Hmi

#endif

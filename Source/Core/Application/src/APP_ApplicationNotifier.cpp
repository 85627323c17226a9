/*
 * The base for event receivers: its destructor withdraws the object from the application's
 * registry and marks its queued events for discarding, and its posts go to the singleton.
 */
#include "APP_ApplicationNotifier.h"

#include "APP_Application.h"

namespace Hmi {
namespace Core {
namespace Application {

ApplicationNotifier::~ApplicationNotifier()
{
    Application::getInstance().eventReceiverDeleted(this);
}

void ApplicationNotifier::postEvent(const Event& event)
{
    Application::getInstance().postEvent(event);
}

void ApplicationNotifier::postEvent(ApplicationNotifier* receiver, const Event& event)
{
    Application::getInstance().postEvent(receiver, event);
}

} // namespace Application
} // namespace Core
} // namespace Hmi

#ifndef NH_NOTIFICATION_HANDLER_H
#define NH_NOTIFICATION_HANDLER_H

#include "CO_DataContainer.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"

#include <cstdint>
#include <map>

namespace Hmi {
namespace Service {
namespace NotificationHandling {

// Shows a notification screen while its trigger parameter holds the value the screen
// names, one after the other when several are active. The screens are chosen once,
// for the control function active at creation. Application task.
class NotificationHandler : public ParameterService::ParameterObserver
{
public:
    struct Notification_struct
    {
        uint32_t id;
        Core::Container::DataContainer value;
        bool enabled;
    };

    // Built on the heap on first use and never destroyed.
    static NotificationHandler& getInstance();

    NotificationHandler();
    ~NotificationHandler() override = default;
    NotificationHandler(const NotificationHandler&) = delete;
    NotificationHandler& operator=(const NotificationHandler&) = delete;

    uint32_t getActiveNotificationCount() const { return activeNotificationCount; }
    bool isNotificationActive() const { return activeNotificationCount != 0; }
    void gotoNextActiveNotification();

    void dataReceived(const ParameterService::Parameter& parameter) override;

private:
    bool setUpScreen(uint32_t screenId, int32_t controlFunctionId);

    std::multimap<uint32_t, Notification_struct> notificationMap;
    uint32_t activeNotificationCount;
};

} // namespace NotificationHandling
} // namespace Service
} // namespace Hmi

#endif

#ifndef NH_STATUS_HANDLER_H
#define NH_STATUS_HANDLER_H

#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"
#include "RH_UidlActivation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Hmi {
namespace Service {
namespace NotificationHandling {

// Puts a status screen into the main menu while its visibility condition holds and
// knows whether a short-term or long-term process runs. The screens are chosen once,
// for the control function active at creation. Application task.
class StatusHandler : public ParameterService::ParameterObserver
{
public:
    struct Notification_struct
    {
        bool active = false;
        bool longTermProcess = false;
        uint32_t id = 0;
        ResourceHandling::UidlActivationType visible;
    };

    // Built on the heap on first use and never destroyed.
    static StatusHandler& getInstance();

    StatusHandler();
    ~StatusHandler() override = default;
    StatusHandler(const StatusHandler&) = delete;
    StatusHandler& operator=(const StatusHandler&) = delete;

    bool isStatusActive() const;
    bool isShortTermProcessActive() const;

    void dataReceived(const ParameterService::Parameter& parameter) override;

private:
    bool setUpScreen(uint32_t screenId, int32_t controlFunctionId);

    // The handler owns the records; every condition parameter maps to its screen's.
    std::vector<std::unique_ptr<Notification_struct>> records;
    std::multimap<uint32_t, Notification_struct*> statusMap;
    uint32_t activeStatusCounter;
};

} // namespace NotificationHandling
} // namespace Service
} // namespace Hmi

#endif

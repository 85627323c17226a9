#ifndef KL_KEY_LOCK_HANDLER_H
#define KL_KEY_LOCK_HANDLER_H

#include "APP_ApplicationNotifier.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"

namespace Hmi {
namespace Service {
namespace KeyLockHandling {

// Decides whether the display is locked: by the user (a pump parameter the display
// toggles), by the pump's access management, or as the second pump of a paired
// double-pump installation; and tells the navigation when that changes.
class KeyLockHandler : public Core::Application::ApplicationNotifier, public ParameterService::ParameterObserver
{
public:
    // Built on the heap on first use and never destroyed.
    static KeyLockHandler& getInstance();

    // Tests build their own; the program uses getInstance().
    KeyLockHandler();

    void event(Core::Application::Event& event) override;
    void dataReceived(const ParameterService::Parameter& parameter) override;

    void toggleUserKeyLockState();
    void refreshLockState();

private:
    void setUpPumpLock();
    void setUpUserLock();
    void setUpDoublePump();
    static bool takeIfChanged(ParameterService::Parameter& stored, const ParameterService::Parameter& answer);
    bool isPumpLocked() const;

    bool globalLockState = false;
    ParameterService::Parameter pumpKeyLockParameter;
    ParameterService::Parameter userKeyLockParameter;
    ParameterService::Parameter doublePumpPairingRoleParameter;
    ParameterService::Parameter doublePumpPairingStateParameter;
};

} // namespace KeyLockHandling
} // namespace Service
} // namespace Hmi

#endif

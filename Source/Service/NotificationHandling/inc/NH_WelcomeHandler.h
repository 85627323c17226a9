#ifndef NH_WELCOME_HANDLER_H
#define NH_WELCOME_HANDLER_H

#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"

namespace Hmi {
namespace Service {
namespace NotificationHandling {

// Holds initial_configuration_done: while it is false the welcome screen is due, and
// every change is announced with InitialConfigurationChangeEvent. Application task.
class WelcomeHandler : public ParameterService::ParameterObserver
{
public:
    // Built on the heap on first use and never destroyed.
    static WelcomeHandler& getInstance();

    WelcomeHandler();
    ~WelcomeHandler() override = default;
    WelcomeHandler(const WelcomeHandler&) = delete;
    WelcomeHandler& operator=(const WelcomeHandler&) = delete;

    bool showWelcomeScreen() const;
    // The write's result; true when nothing had to change.
    bool setInitialConfigurationDone(bool done);
    void setupInitialConfigurationDoneThroughDirectCfp(bool done);

    void dataReceived(const ParameterService::Parameter& parameter) override;
    // The boot's guess is confirmed: the pump has answered for the parameter, or there
    // is no parameter and so no welcome phase.
    bool isDecided() const { return !initialConfigurationDoneParam.isValid() || answered; }

private:
    bool isDone() const;
    void hold(bool done);

    ParameterService::Parameter initialConfigurationDoneParam;
    bool answered = false;
};

} // namespace NotificationHandling
} // namespace Service
} // namespace Hmi

#endif

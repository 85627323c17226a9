#ifndef PM_POWER_MANAGEMENT_H
#define PM_POWER_MANAGEMENT_H

#include "APP_ApplicationNotifier.h"
#include "APP_ApplicationTimer.h"
#include "PS_Parameter.h"
#include "FailureId.h"
#include "PS_ParameterObserver.h"
#include "PS_ParameterRegistry.h"
#include "UidlKeys.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace Service {
namespace PowerManagement {

// The display timeouts: power saving after a while without keys, back home (or to
// the welcome screen) later, and after a long while with failures or a running
// process the initial configuration confirmed and home. Mirrors the pump's mode,
// remote-connection and brightness parameters into the output handler, and the
// pump's demo mode into the failure handler.
class PowerManagement : public Core::Application::ApplicationNotifier, public ParameterService::ParameterObserver
{
public:
    enum TimeoutState_enum
    {
        None = 0,
        Short = 1,
        Medium = 2,
        Long = 3
    };

    static constexpr unsigned int shortTimeoutMS = 120000;
    static constexpr unsigned int mediumTimeoutMS = 420000;
    static constexpr unsigned int inCaseOfErrorsTimeoutMS = 1200000;

    // Built on the heap on first use and never destroyed.
    static PowerManagement& getInstance();

    // Tests build their own; the program uses getInstance().
    PowerManagement();

    void setEnabled(bool enabled);
    void setMaxPowerConsumtion(bool on);
    bool isLongTimeout(bool reset);

    void event(Core::Application::Event& event) override;
    void dataReceived(const ParameterService::Parameter& parameter) override;

private:
    friend class PowerManagementTestPeer;

    struct ParameterSetup
    {
        UIDL::UIDLKey_enum key;
        uint32_t PowerManagement::*field;
        ParameterService::ParameterRegistry::RegisterType_enum type;
        ParameterService::ParameterRegistry::ReceiveMode_enum mode;
        FailureIdConstants failure;
        Level_enum level;
    };
    static const ParameterSetup parameterTable[];
    static const size_t parameterCount;

    bool lookUpParameterIds();
    bool createParameters();
    void retriggerAllTimer();
    void stopAllTimer();
    void shortTimeout();
    void mediumTimeout();
    void inCaseOfErrorsTimeout();
    void wakeUp();
    void setTimeout(Core::Application::ApplicationTimer& timer, uint32_t seconds, unsigned int defaultMs);
    void setExternalInfluence(uint32_t value);
    void setRemoteConnectionEstablishing(uint32_t value);
    void setDemoModeState(uint32_t value);
    void setDemoModeInactivityTimerState(uint32_t value);
    static bool hasFailuresOrProcess();

    bool isActivated = false;
    bool isDemoModeEnable = false;
    bool isShortTimerEnable = true;
    Core::Application::ApplicationTimer shortTimer;
    Core::Application::ApplicationTimer mediumTimer;
    Core::Application::ApplicationTimer inCaseOfErrorsTimer;
    uint32_t paramIdModeMinPowerConsumption = 0;
    uint32_t paramIdShortDisplayTimeout = 0;
    uint32_t paramIdMediumDisplayTimeout = 0;
    uint32_t paramIdTimeoutInCaseOfErrors = 0;
    uint32_t paramIdBrightness = 0;
    uint32_t paramIdModeExternalInflucence = 0;
    uint32_t paramIdModeRemoteEstablishing = 0;
    uint32_t paramIdModePINStatus = 0;
    uint32_t paramIdDemoModeState = 0;
    uint32_t paramIdDemoModeInactivityTimerState = 0;
    TimeoutState_enum lastTimeoutState = None;
};

} // namespace PowerManagement
} // namespace Service
} // namespace Hmi

#endif

#ifndef MS_DEBUG_INFORMATION_SCREEN_MODEL_H
#define MS_DEBUG_INFORMATION_SCREEN_MODEL_H

#include "MS_AbstractScreenModel.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"
#include "UidlKeys.h"

#include <cstdint>
#include <string>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// Heartbeats and hydraulic values of the pump, polled every second while the screen is
// shown; the page is repainted once per round, when the fused volume flow arrives.
class DebugInformationScreenModel : public AbstractScreenModel, public Service::ParameterService::ParameterObserver
{
public:
    using Parameter = Service::ParameterService::Parameter;

    explicit DebugInformationScreenModel(uint32_t screenId);
    ~DebugInformationScreenModel() override;

    void dataReceived(const Parameter& parameter) override;
    // The page in text markup, rebuilt on every call.
    const char* getText();
    // The polling ends with the observer.
    void deregisterAllParameterForPolling() {}

private:
    struct ParameterRow
    {
        UIDL::UIDLKey_enum key;
        Parameter DebugInformationScreenModel::*field;
    };
    static const ParameterRow parameterRows[];

    void registerAllParameter();
    void registerAllParameterForPolling();

    Parameter heartbeatSystemController;
    Parameter heartbeatMotorController;
    Parameter heartbeatTorvaneSensor;
    Parameter heartbeatIfModule;
    Parameter heartbeatHmi;
    Parameter modeActualOperationHydraulic;
    Parameter processStateModeActualOperationHydraulic;
    Parameter deliveryHeadHydraulicObserver;
    Parameter volumeFlowTorvaneSensor;
    Parameter volumeflowHydraulicObserver;
    Parameter volumeFlowFusioned;
    // Grows with its content: long number texts cannot overrun it.
    std::string buffer;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

/*
 * Declares the control function handler. init walks setupTable and creates, polls, reads or
 * publishes each parameter by its creation mode. Arriving values go through dataReceived to
 * storeReceived, then to updateDerived, which republishes the local parameters. A change of either
 * active id there also asks navigation for an async screen update. readParameter answers source-id
 * requests through sourceIdRequests: it stores the awaited pump parameter id, and answerSourceIds
 * replies once that value arrives.
 */
#ifndef CF_CONTROL_FUNCTION_HANDLER_H
#define CF_CONTROL_FUNCTION_HANDLER_H

#include "PS_ControlFunctionParameterHandler.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"
#include "PS_ParameterService.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ControlFunctionHandling {

// Keeps the pump's control-function parameters, derives the local ones from them,
// rebuilds the shown screen when the active control function changes and answers
// the kind CfunctParameter. Application task only.
class ControlFunctionHandler : public ParameterService::ParameterObserver,
                               public ParameterService::ControlFunctionParameterHandler::ControlFunctions
{
public:
    // These values are compared with the switching mode value: CF_1 selects the single control
    // function, CF_2 selects heating and cooling.
    enum SwitchingMode_enum : uint8_t
    {
        CF_1 = 0,
        CF_2 = 1
    };

    // Built on the heap on first use and never destroyed: it stays registered with the
    // parameter service, which outlives every function-local static.
    static ControlFunctionHandler& getInstance();

    ControlFunctionHandler();
    ~ControlFunctionHandler() override = default;
    ControlFunctionHandler(const ControlFunctionHandler&) = delete;
    ControlFunctionHandler& operator=(const ControlFunctionHandler&) = delete;

    // Creates every row of setupTable. The result is false if any one row failed.
    bool init();

    // Reads the active control mode; a value outside 1 to 4 gives -1.
    int32_t getControlFunctionIdActive() const;
    // Reads the normal control mode; a value outside 1 to 3 gives -1, because that mode has no
    // second set.
    int32_t getControlFunctionIdActiveNormal() const;
    // True selects the active mode, false the normal one.
    int32_t getActiveControlFunctionId(bool active) const;
    // True only when both double pump parameters are valid, the pairing state is 1 and the role is
    // 2.
    bool isDoublePumpSlaveActive() const;

    bool isOperational() override { return true; }
    // Taken by value because it is retyped to CFP before the match. Only the six source-id
    // parameters get an answer.
    bool readParameter(ParameterService::Parameter cfpParameter) override;
    bool writeParameter(ParameterService::Parameter parameter) override;
    void writeTransactionDone() override {}

    // Runs the value through storeReceived and then updateDerived.
    void dataReceived(const ParameterService::Parameter& parameter) override;

private:
    using Member = ParameterService::Parameter ControlFunctionHandler::*;
    using SourceIdGetter = bool (ResourceHandling::UidlReader::*)(uint8_t, uint32_t&);

    // The creation mode decides what create does once the parameter is valid.
    enum Creation_enum
    {
        // The parameter is made but not registered or requested.
        CreateOnly,
        // Registered as a consumer and polled every two seconds.
        CreateAndPoll,
        // Like CreateAndPoll, plus one blocking read whose result create returns.
        CreateAndPollAndRead,
        // Set to zero of its own type and published.
        CreateLocal
    };

    // One row of setupTable: the UIDL key that names the default parameter id, the member to fill,
    // and the creation mode.
    struct Setup
    {
        UIDL::UIDLKey_enum key;
        Member member;
        Creation_enum creation;
    };

    // One of the six parameters whose pump parameter depends on the control function.
    struct SourceIdRequest
    {
        // The parameter whose request is answered.
        Member member;
        // The pump parameter id awaited for this request; 0 while nothing is awaited.
        uint32_t ControlFunctionHandler::*awaitedId;
        // The parameter whose value picks the entry in the lookup table.
        Member controlFunction;
        // A reader method that maps a one-byte control function id to a pump parameter id.
        SourceIdGetter table;
        // Used only in log messages.
        const char* name;
    };

    static const Setup setupTable[];
    static const SourceIdRequest sourceIdRequests[];

    bool create(const Setup& setup);
    void storeReceived(const ParameterService::Parameter& parameter);
    void selectSystem(Member systemType, Member cfid, uint32_t controlFunctionId);
    bool answerSourceIds(const ParameterService::Parameter& parameter);
    void updateDerived();
    void updateApplicationType();
    bool updateLocal(Member member, int32_t value);
    void writeDerived(ParameterService::Parameter& parameter, const Core::Container::DataContainer& value);
    bool lookUpSourceId(const SourceIdRequest& request);
    static uint8_t getSystemType(uint32_t controlFunctionId);
    static uint32_t valueOf(const ParameterService::Parameter& parameter);
    // Turns a mode value counted from 1 into that mode's control function id. The second argument
    // is the highest accepted mode value.
    int32_t cfpIdOfMode(const ParameterService::Parameter& mode, uint32_t modes) const;

    // Bound to the service instance in the constructor.
    ParameterService::ParameterService& parameterService;

    ParameterService::Parameter paramControlFunctionHeatingCfp;
    ParameterService::Parameter paramControlFunctionCoolingCfp;
    ParameterService::Parameter paramControlFunctionSingleCfp;
    ParameterService::Parameter paramControlFunctionSecondSetCfp;
    ParameterService::Parameter paramControlFunctionActiveControlMode;
    ParameterService::Parameter paramControlFunctionActiveControlModeNormal;
    ParameterService::Parameter paramControlFunctionSwitchingMode;
    ParameterService::Parameter paramActiveControlFunction;
    ParameterService::Parameter paramNormalActiveControlFunction;
    ParameterService::Parameter paramControlFunctionK35z;
    ParameterService::Parameter paramApplicationType;
    ParameterService::Parameter paramSystemTypeSelectedSingle;
    ParameterService::Parameter paramSystemTypeSelectedHeating;
    ParameterService::Parameter paramSystemTypeSelectedCooling;
    ParameterService::Parameter paramCFIDSelectedSingle;
    ParameterService::Parameter paramCFIDSelectedHeating;
    ParameterService::Parameter paramCFIDSelectedCooling;
    ParameterService::Parameter paramGetSetPointLimitsControlFunctionId;
    ParameterService::Parameter paramDoublePumpPairingState;
    ParameterService::Parameter paramDoublePumpPairingRole;
    ParameterService::Parameter paramSetpointSourceId_K35z;
    ParameterService::Parameter paramSetpointSourceId_2CFC;
    ParameterService::Parameter paramSourceIdSensor1_K35z;
    ParameterService::Parameter paramSourceIdSensor1_2CFC;
    ParameterService::Parameter paramSourceIdSensor2_K35z;
    ParameterService::Parameter paramSourceIdSensor2_2CFC;

    // Filled by lookUpSourceId and cleared by answerSourceIds.
    uint32_t paramIdForSetpointSourceId_K35z;
    uint32_t paramIdForSetpointSourceId_2CFC;
    uint32_t paramIdForSourceIdSensor1_K35z;
    uint32_t paramIdForSourceIdSensor1_2CFC;
    uint32_t paramIdForSourceIdSensor2_K35z;
    uint32_t paramIdForSourceIdSensor2_2CFC;

    // Set on the first value of the switching mode. updateApplicationType waits for this flag and
    // the next one.
    bool flagInitialSwitchingMode;
    // Set on the first value of the single control function.
    bool flagInitialControlFunctionSingle;
    bool flagCFunctionResponseErrorAlreadyReported;
};

} // namespace ControlFunctionHandling
} // namespace Service
} // namespace Hmi

#endif

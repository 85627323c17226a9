/*
 * Keeps the pump parameters that hold the control function ids, the control modes, the switching
 * mode and double pump pairing, and derives local parameters from them. init creates each row of
 * setupTable in order. dataReceived stores each arriving value under the reader's cursor keeper,
 * then recomputes K35z and both active ids. A change of an active id triggers the application type
 * and an async screen update. Source-id requests are answered in two steps: lookUpSourceId picks
 * the pump parameter and reads it, and answerSourceIds replies when its value comes back.
 */
#include "CF_ControlFunctionHandler.h"

#include "DA_CursorKeeper.h"
#include "FH_FailureHandler.h"
#include "INavigationSeam.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"

namespace Hmi {
namespace Service {
namespace ControlFunctionHandling {

using Core::Container::DataContainer;
using Core::Data::CursorKeeper;
using ParameterService::Parameter;
using ParameterService::ParameterFactory;
using ParameterService::ParameterPoller;
using ParameterService::ParameterRegistry;
using ResourceHandling::UidlReader;

namespace {

// Published as the application type whenever the switching mode is not 0.
constexpr uint32_t applicationTypeOfTwoControlFunctions = 3;

} // namespace

// In the order init() creates them.
const ControlFunctionHandler::Setup ControlFunctionHandler::setupTable[] = {
    {UIDL::KeyCfuncIdSwitchingMode, &ControlFunctionHandler::paramControlFunctionSwitchingMode, CreateAndPoll},
    {UIDL::KeyCfuncIdHeating, &ControlFunctionHandler::paramControlFunctionHeatingCfp, CreateAndPollAndRead},
    {UIDL::KeyCfuncIdCooling, &ControlFunctionHandler::paramControlFunctionCoolingCfp, CreateAndPollAndRead},
    {UIDL::KeyCfuncIdSingle, &ControlFunctionHandler::paramControlFunctionSingleCfp, CreateAndPollAndRead},
    {UIDL::KeyCfuncIdSecondSet, &ControlFunctionHandler::paramControlFunctionSecondSetCfp, CreateAndPollAndRead},
    {UIDL::KeyCfuncModeActive, &ControlFunctionHandler::paramControlFunctionActiveControlMode, CreateAndPoll},
    {UIDL::KeyCfuncModeActiveNormal, &ControlFunctionHandler::paramControlFunctionActiveControlModeNormal,
     CreateAndPollAndRead},
    {UIDL::KeyCfuncGetSetPointLimitsControlFunctionId, &ControlFunctionHandler::paramGetSetPointLimitsControlFunctionId,
     CreateOnly},
    {UIDL::KeyDoublepumpPairingState, &ControlFunctionHandler::paramDoublePumpPairingState, CreateAndPoll},
    {UIDL::KeyDoublepumpRole, &ControlFunctionHandler::paramDoublePumpPairingRole, CreateAndPoll},
    {UIDL::KeyCfuncSetpointSourceIdK35z, &ControlFunctionHandler::paramSetpointSourceId_K35z, CreateOnly},
    {UIDL::KeyCfuncSetpointSourceId2CFC, &ControlFunctionHandler::paramSetpointSourceId_2CFC, CreateOnly},
    {UIDL::KeyCfuncSourceIdSensor1K35z, &ControlFunctionHandler::paramSourceIdSensor1_K35z, CreateOnly},
    {UIDL::KeyCfuncSourceIdSensor12CFC, &ControlFunctionHandler::paramSourceIdSensor1_2CFC, CreateOnly},
    {UIDL::KeyCfuncSourceIdSensor2K35z, &ControlFunctionHandler::paramSourceIdSensor2_K35z, CreateOnly},
    {UIDL::KeyCfuncSourceIdSensor22CFC, &ControlFunctionHandler::paramSourceIdSensor2_2CFC, CreateOnly},
    {UIDL::KeyCfuncControlFunctionK35z, &ControlFunctionHandler::paramControlFunctionK35z, CreateLocal},
    {UIDL::KeyCfuncActive, &ControlFunctionHandler::paramActiveControlFunction, CreateLocal},
    {UIDL::KeyCfuncActiveNormal, &ControlFunctionHandler::paramNormalActiveControlFunction, CreateLocal},
    {UIDL::KeyCfuncAppType, &ControlFunctionHandler::paramApplicationType, CreateLocal},
    {UIDL::KeyCfuncSysTypeSelected1CF, &ControlFunctionHandler::paramSystemTypeSelectedSingle, CreateLocal},
    {UIDL::KeyCfuncSysTypeSelected2CFH, &ControlFunctionHandler::paramSystemTypeSelectedHeating, CreateLocal},
    {UIDL::KeyCfuncSysTypeSelected2CFC, &ControlFunctionHandler::paramSystemTypeSelectedCooling, CreateLocal},
    {UIDL::KeyCfuncCFIDSelected1CF, &ControlFunctionHandler::paramCFIDSelectedSingle, CreateLocal},
    {UIDL::KeyCfuncCFIDSelected2CFH, &ControlFunctionHandler::paramCFIDSelectedHeating, CreateLocal},
    {UIDL::KeyCfuncCFIDSelected2CFC, &ControlFunctionHandler::paramCFIDSelectedCooling, CreateLocal},
};

// In the order an arriving value is matched against the awaited ids.
const ControlFunctionHandler::SourceIdRequest ControlFunctionHandler::sourceIdRequests[] = {
    {&ControlFunctionHandler::paramSetpointSourceId_K35z, &ControlFunctionHandler::paramIdForSetpointSourceId_K35z,
     &ControlFunctionHandler::paramControlFunctionK35z, &UidlReader::getParameterIdForSetpointSourceId,
     "SetpointSourceID"},
    {&ControlFunctionHandler::paramSetpointSourceId_2CFC, &ControlFunctionHandler::paramIdForSetpointSourceId_2CFC,
     &ControlFunctionHandler::paramControlFunctionCoolingCfp, &UidlReader::getParameterIdForSetpointSourceId,
     "SetpointSourceID"},
    {&ControlFunctionHandler::paramSourceIdSensor1_K35z, &ControlFunctionHandler::paramIdForSourceIdSensor1_K35z,
     &ControlFunctionHandler::paramControlFunctionK35z, &UidlReader::getParameterIdForSourceIdSensor1,
     "SourceIDSensor1"},
    {&ControlFunctionHandler::paramSourceIdSensor1_2CFC, &ControlFunctionHandler::paramIdForSourceIdSensor1_2CFC,
     &ControlFunctionHandler::paramControlFunctionCoolingCfp, &UidlReader::getParameterIdForSourceIdSensor1,
     "SourceIDSensor1"},
    {&ControlFunctionHandler::paramSourceIdSensor2_K35z, &ControlFunctionHandler::paramIdForSourceIdSensor2_K35z,
     &ControlFunctionHandler::paramControlFunctionK35z, &UidlReader::getParameterIdForSourceIdSensor2,
     "SourceIDSensor2"},
    {&ControlFunctionHandler::paramSourceIdSensor2_2CFC, &ControlFunctionHandler::paramIdForSourceIdSensor2_2CFC,
     &ControlFunctionHandler::paramControlFunctionCoolingCfp, &UidlReader::getParameterIdForSourceIdSensor2,
     "SourceIDSensor2"},
};

ControlFunctionHandler& ControlFunctionHandler::getInstance()
{
    // The lambda runs once, at the first call; every later call returns the same heap object.
    static ControlFunctionHandler* instance = [] {
        ControlFunctionHandler* handler = new ControlFunctionHandler();
        handler->setWorkAsSingelton(true);
        return handler;
    }();
    return *instance;
}

// Awaited ids start at 0, meaning none awaited, and both initial flags start false until the first
// values arrive.
ControlFunctionHandler::ControlFunctionHandler()
    : parameterService(ParameterService::ParameterService::getInstance()), paramIdForSetpointSourceId_K35z(0),
      paramIdForSetpointSourceId_2CFC(0), paramIdForSourceIdSensor1_K35z(0), paramIdForSourceIdSensor1_2CFC(0),
      paramIdForSourceIdSensor2_K35z(0), paramIdForSourceIdSensor2_2CFC(0), flagInitialSwitchingMode(false),
      flagInitialControlFunctionSingle(false), flagCFunctionResponseErrorAlreadyReported(false)
{}

// Every step runs, also after one has failed.
bool ControlFunctionHandler::init()
{
    bool result = true;
    for (const Setup& setup : setupTable) {
        // create comes first in the expression, so a false result cannot short-circuit the later
        // rows.
        result = create(setup) && result;
    }
    return result;
}

bool ControlFunctionHandler::create(const Setup& setup)
{
    uint32_t id = 0;
    // A reference into this object chosen by the table's member pointer, so the assignment below
    // fills that member.
    Parameter& parameter = this->*setup.member;
    // Without a default id in UIDL the member keeps its previous state, and the log shows id 0.
    if (UidlReader::getInstance().getDefaultParameterId(setup.key, id)) {
        parameter = ParameterFactory::createParameter(id);
    }
    if (!parameter.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Parameter invalid: %lu", static_cast<unsigned long>(id));
        if (setup.creation == CreateAndPoll || setup.creation == CreateAndPollAndRead) {
            HMI_LOG(LOG_LEVEL_ERROR, "Could not create and poll parameter: %lu", static_cast<unsigned long>(id));
        } else if (setup.creation == CreateLocal) {
            HMI_LOG(LOG_LEVEL_ERROR, "Could not create local parameter: %lu", static_cast<unsigned long>(id));
        }
        // Nothing further for a parameter that cannot be made: a blocking read of it
        // would only report an invalid request.
        return false;
    }
    switch (setup.creation) {
    case CreateOnly:
        return true;
    case CreateAndPoll:
    case CreateAndPollAndRead:
        // The consumer registration comes before polling, so the polled values reach dataReceived.
        registerParameterConsumer(parameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        registerForParameterPolling(parameter, ParameterPoller::PollingTime2S);
        if (setup.creation == CreateAndPollAndRead) {
            return parameterService.requestParameterBlocking(parameter, true);
        }
        return true;
    case CreateLocal:
        // A local parameter starts at zero and is published at once.
        parameter.setValue(DataContainer(parameter.getDataType(), 0u));
        return parameterService.setParameter(parameter, true);
    }
    // Reached only for a creation value with no case.
    return false;
}

uint32_t ControlFunctionHandler::valueOf(const Parameter& parameter)
{
    // Read as unsigned, so a negative value does not compare equal to the small constants used
    // here.
    return parameter.getValue().asUInt();
}

// Control modes count from 1 in the order single, heating, cooling, second set; the normal
// mode knows no second set.
int32_t ControlFunctionHandler::cfpIdOfMode(const Parameter& mode, uint32_t modes) const
{
    // Indexed by mode minus 1. Active mode 3 gives the cooling id; normal mode 4 gives -1 because
    // modes is 3 there.
    const Parameter* const cfps[] = {&paramControlFunctionSingleCfp, &paramControlFunctionHeatingCfp,
                                     &paramControlFunctionCoolingCfp, &paramControlFunctionSecondSetCfp};
    const uint32_t value = valueOf(mode);
    if (value < 1 || value > modes) {
        return -1;
    }
    return static_cast<int32_t>(valueOf(*cfps[value - 1]));
}

int32_t ControlFunctionHandler::getControlFunctionIdActive() const
{
    return cfpIdOfMode(paramControlFunctionActiveControlMode, 4);
}

int32_t ControlFunctionHandler::getControlFunctionIdActiveNormal() const
{
    return cfpIdOfMode(paramControlFunctionActiveControlModeNormal, 3);
}

int32_t ControlFunctionHandler::getActiveControlFunctionId(bool active) const
{
    return active ? getControlFunctionIdActive() : getControlFunctionIdActiveNormal();
}

bool ControlFunctionHandler::isDoublePumpSlaveActive() const
{
    // Pairing state 1 with role 2 is true; any other pair, or an invalid parameter, is false.
    return paramDoublePumpPairingState.isValid() && paramDoublePumpPairingRole.isValid() &&
        valueOf(paramDoublePumpPairingState) == 1 && valueOf(paramDoublePumpPairingRole) == 2;
}

// --- requests of the kind CfunctParameter ---------------------------------------------

bool ControlFunctionHandler::readParameter(Parameter cfpParameter)
{
    // The copy is retyped so its id is compared in the CFP form used by the members.
    ParameterFactory::retypeParameterToCfp(cfpParameter);
    for (const SourceIdRequest& request : sourceIdRequests) {
        const Parameter& member = this->*request.member;
        // Invalid members are skipped, so an unset source-id parameter never matches.
        if (member.isValid() && member.getParameterId() == cfpParameter.getParameterId()) {
            return lookUpSourceId(request);
        }
    }
    // Nothing would ever answer any other id: refuse it, so the request is answered
    // at once as invalid instead of staying pending.
    return false;
}

bool ControlFunctionHandler::lookUpSourceId(const SourceIdRequest& request)
{
    uint32_t& awaited = this->*request.awaitedId;
    // Cleared first, so a failed lookup leaves nothing awaited for this request.
    awaited = 0;
    const Parameter& controlFunction = this->*request.controlFunction;
    // The K35z rows read the K35z id; the 2CFC rows read the cooling id.
    const int32_t cfid = controlFunction.getValue().asInt();
    // A control function id of 0 or below cannot be looked up.
    if (cfid < 1) {
        HMI_LOG(LOG_LEVEL_ERROR, "Could not get control function id for %s! ID: %lu", request.name,
                static_cast<unsigned long>(controlFunction.getParameterId()));
        return false;
    }
    uint32_t pumpId = 0;
    Parameter pumpParameter;
    {
        // Screen models ask while they read their own map.
        UidlReader& reader = UidlReader::getInstance();
        CursorKeeper keeper(reader);
        // The tables hold one byte per control function: a larger id names no entry
        // rather than another control function's.
        if (cfid <= 255 && (reader.*request.table)(static_cast<uint8_t>(cfid), pumpId) && pumpId != 0) {
            pumpParameter = ParameterFactory::createParameter(pumpId);
        }
    }
    if (!pumpParameter.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Could not get parameter id for %s[%ld]!", request.name, static_cast<long>(cfid));
        return false;
    }
    // Set first: a handler may answer inside the read.
    awaited = pumpId;
    // The value comes back through dataReceived, then storeReceived, and is answered in
    // answerSourceIds.
    registerParameterConsumerAndRead(pumpParameter, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    return true;
}

bool ControlFunctionHandler::writeParameter(Parameter parameter)
{
    ParameterFactory::retypeParameterToCfp(parameter);
    // Forwarded as a CFP write; the result is always true.
    parameterService.setParameter(parameter, false);
    return true;
}

// --- values from the registry ---------------------------------------------------------

void ControlFunctionHandler::dataReceived(const Parameter& parameter)
{
    if (!parameter.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Invalid parameter. Parameter Id: %lu",
                static_cast<unsigned long>(parameter.getParameterId()));
        return;
    }
    UidlReader& reader = UidlReader::getInstance();
    // Held across both steps, because the system type and application type lookups enter other
    // UIDL maps.
    CursorKeeper keeper(reader);
    storeReceived(parameter);
    updateDerived();
}

void ControlFunctionHandler::storeReceived(const Parameter& parameter)
{
    const uint32_t id = parameter.getParameterId();
    const uint32_t value = valueOf(parameter);
    auto is = [id](const Parameter& member) { return member.isValid() && member.getParameterId() == id; };
    // Captured before this value is stored, so a switching mode arriving now does not count for
    // itself.
    const bool switchingKnown = flagInitialSwitchingMode;
    const uint32_t switchingMode = valueOf(paramControlFunctionSwitchingMode);

    if (is(paramControlFunctionSingleCfp)) {
        paramControlFunctionSingleCfp.setValue(parameter.getValue());
        // With a known switching mode of 0, a new single id writes the single system type and CFID
        // selection.
        if (switchingKnown && switchingMode == CF_1) {
            selectSystem(&ControlFunctionHandler::paramSystemTypeSelectedSingle,
                         &ControlFunctionHandler::paramCFIDSelectedSingle, value);
        }
        // Set even while the switching mode is still unknown, so updateApplicationType can go
        // ahead later.
        flagInitialControlFunctionSingle = true;
    } else if (is(paramControlFunctionHeatingCfp)) {
        paramControlFunctionHeatingCfp.setValue(parameter.getValue());
        if (switchingKnown && switchingMode == CF_2) {
            selectSystem(&ControlFunctionHandler::paramSystemTypeSelectedHeating,
                         &ControlFunctionHandler::paramCFIDSelectedHeating, value);
        }
    } else if (is(paramControlFunctionCoolingCfp)) {
        paramControlFunctionCoolingCfp.setValue(parameter.getValue());
        if (switchingKnown && switchingMode == CF_2) {
            selectSystem(&ControlFunctionHandler::paramSystemTypeSelectedCooling,
                         &ControlFunctionHandler::paramCFIDSelectedCooling, value);
        }
    } else if (is(paramControlFunctionSwitchingMode)) {
        paramControlFunctionSwitchingMode.setValue(parameter.getValue());
        // Selections are not recomputed here; they change with the next control function value.
        flagInitialSwitchingMode = true;
    } else {
        // These five are only stored; the return keeps them away from the source-id answers.
        for (Member stored : {&ControlFunctionHandler::paramControlFunctionSecondSetCfp,
                              &ControlFunctionHandler::paramControlFunctionActiveControlMode,
                              &ControlFunctionHandler::paramControlFunctionActiveControlModeNormal,
                              &ControlFunctionHandler::paramDoublePumpPairingState,
                              &ControlFunctionHandler::paramDoublePumpPairingRole}) {
            if (is(this->*stored)) {
                (this->*stored).setValue(parameter.getValue());
                return;
            }
        }
        // Any other id is treated as a possible pump parameter that a source-id request is waiting
        // for.
        answerSourceIds(parameter);
    }
}

void ControlFunctionHandler::selectSystem(Member systemType, Member cfid, uint32_t controlFunctionId)
{
    // The system type is published as UInt8, the CFID below as UInt32.
    writeDerived(this->*systemType, DataContainer(DataContainer::UInt8, getSystemType(controlFunctionId)));
    writeDerived(this->*cfid, DataContainer(DataContainer::UInt32, controlFunctionId));
}

uint8_t ControlFunctionHandler::getSystemType(uint32_t controlFunctionId)
{
    UidlReader& reader = UidlReader::getInstance();
    unsigned int systemType = 0;
    // 0 when the map is missing or has no system type.
    if (!reader.enterControlFunctionMap(controlFunctionId) ||
        !reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeySysType), systemType)) {
        return 0;
    }
    return static_cast<uint8_t>(systemType);
}

// Every request awaiting this pump parameter is answered: two source ids may name the
// same one, and an unanswered request would stay pending.
bool ControlFunctionHandler::answerSourceIds(const Parameter& parameter)
{
    bool answered = false;
    for (const SourceIdRequest& request : sourceIdRequests) {
        uint32_t& awaited = this->*request.awaitedId;
        // 0 means nothing is awaited, so a parameter with id 0 never matches.
        if (awaited == 0 || awaited != parameter.getParameterId()) {
            continue;
        }
        Parameter& member = this->*request.member;
        member.setValue(parameter.getValue());
        // Each answer is queued and flushed on its own.
        parameterService.addParameterResponse(member, false, ParameterService::ParameterService::ResponseFromHandler);
        parameterService.flushResponseQueue();
        awaited = 0;
        answered = true;
    }
    if (answered) {
        // Deregistered once after the loop, because two requests can wait for the same pump
        // parameter.
        deregisterParameterConsumer(parameter);
    }
    return answered;
}

void ControlFunctionHandler::updateDerived()
{
    // Switching mode 1 takes the heating id as K35z; switching mode 0 takes the single id.
    const uint32_t k35z = valueOf(paramControlFunctionSwitchingMode) != 0 ? valueOf(paramControlFunctionHeatingCfp)
                                                                          : valueOf(paramControlFunctionSingleCfp);
    // A change of K35z alone does not trigger a screen update.
    updateLocal(&ControlFunctionHandler::paramControlFunctionK35z, static_cast<int32_t>(k35z));
    const bool activeChanged =
        updateLocal(&ControlFunctionHandler::paramActiveControlFunction, getControlFunctionIdActive());
    const bool normalChanged =
        updateLocal(&ControlFunctionHandler::paramNormalActiveControlFunction, getControlFunctionIdActiveNormal());
    // The first call always counts as a change, because the local parameters start with no type.
    if (activeChanged || normalChanged) {
        updateApplicationType();
        App::INavigationSeam::get().updateScreenAsync();
    }
}

bool ControlFunctionHandler::updateLocal(Member member, int32_t value)
{
    Parameter& parameter = this->*member;
    if (parameter.getDataType() != DataContainer::InvalidDataType && parameter.getValue().asInt() == value) {
        return false;
    }
    // Written as int; writeDerived gives a parameter with no type this value's type.
    writeDerived(parameter, DataContainer(static_cast<int>(value)));
    return true;
}

void ControlFunctionHandler::updateApplicationType()
{
    // The application type waits until both the switching mode and the single id have arrived
    // once.
    if (!flagInitialSwitchingMode || !flagInitialControlFunctionSingle) {
        return;
    }
    if (valueOf(paramControlFunctionSwitchingMode) != 0) {
        writeDerived(paramApplicationType, DataContainer(DataContainer::UInt32, applicationTypeOfTwoControlFunctions));
        return;
    }
    UidlReader& reader = UidlReader::getInstance();
    // If the map is missing, the call returns without writing or reporting.
    if (!reader.enterControlFunctionMap(valueOf(paramControlFunctionSingleCfp))) {
        return;
    }
    unsigned int applicationType = 0;
    if (reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeyAppType), applicationType)) {
        writeDerived(paramApplicationType, DataContainer(DataContainer::UInt32, applicationType));
    } else {
        FailureHandling::FailureHandler::reportFailure(HMI_CONTROL_FUNCTION_APPLICATION_TYPE_MISSING, LevelError);
        HMI_LOG(LOG_LEVEL_ERROR, "Invalid Control Function: application missing.");
    }
}

// A local parameter missing from the package was logged by init(); writing it would
// only report an invalid write on every change.
void ControlFunctionHandler::writeDerived(Parameter& parameter, const DataContainer& value)
{
    // A parameter with no type takes the type of its first value.
    if (parameter.getDataType() == DataContainer::InvalidDataType) {
        parameter.setDataType(value.getType());
    }
    parameter.setValue(value);
    // Only a valid parameter is published; the value is stored either way.
    if (parameter.isValid()) {
        parameterService.setParameter(parameter, true);
    }
}

} // namespace ControlFunctionHandling
} // namespace Service
} // namespace Hmi

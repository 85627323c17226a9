/*
 * Numeric models for pump analog-input settings whose limits depend on other pump parameters of
 * the same input channel; for input Y the unit, range and value scaling depend on them as well.
 * Each model first reads the channel parameter. When channelAnswered accepts that answer,
 * askForCompanions creates reads of the channel-1 or channel-2 ids, and every later answer passes
 * through dataReceived into the matching companion. Only when the companions a model needs have
 * arrived does it override the edited parameter's minimum, or for input Y its unit, range and
 * value. isPending combines the base pending state with outstanding reads, and a LayoutEvent is
 * sent whenever that combined state flips.
 */
#include "ME_NumericAnalogModels.h"

#include "CF_ControlFunctionHandler.h"
#include "CO_DataContainer.h"
#include "LO_Unit.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlReader.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Core::Container::DataContainer;
using Core::Localization::UnitClass_enum;
using Core::Localization::UnitIdent_enum;
using Service::ParameterService::ParameterFactory;
using Service::ParameterService::ParameterObserver;
using Service::ParameterService::ParameterRegistry;
using Service::ParameterService::ParameterService;

namespace L = Core::Localization;

namespace {

// Id of the parameter whose value gives input channel 1 or 2; every companion id below is chosen
// from it.
constexpr uint32_t channelParameterId = 2067;

// Pump parameter ids of one companion on input channel 1 and 2.
struct ChannelIds
{
    uint32_t channel1;
    uint32_t channel2;
};

// Each pair holds the channel-1 id first; companion picks the member by channel, so on channel 2
// signalTypeIds becomes a read of 2070.
constexpr ChannelIds signalTypeIds = {2045, 2070};
constexpr ChannelIds usageTypeIds = {2046, 2071};
constexpr ChannelIds inputX1Ids = {2048, 2073};
constexpr ChannelIds switchPumpOnOffIds = {2052, 2077};
constexpr ChannelIds switchPumpOnLimitIds = {2053, 2078};
constexpr ChannelIds offLimitIds = {2054, 2079};
constexpr ChannelIds cableBreakDetectionIds = {2055, 2080};
constexpr ChannelIds cableBreakLimitIds = {2056, 2081};

// Raw values compared with getAlignedRawData of companions: signalVoltage and signalCurrent are
// tested against the signal type, and switchedOn against both cable break detection and pump
// on/off.
constexpr unsigned int signalVoltage = 1;
constexpr unsigned int signalCurrent = 3;
constexpr unsigned int switchedOn = 1;
constexpr unsigned int usageFollowingLimits = 1;

// Asks for the input's channel without waiting; the answer comes to the model's
// dataReceived. Reads of one id under way together go to the pump once, so the models of
// a screen share one read instead of waiting for theirs one after the other.
void askForChannel(ParameterObserver& model, EditorElementModel::Parameter& channelParameter)
{
    // Overwrites what the caller held, so the stored channel parameter is the one whose pending
    // state channelAnswered checks later.
    channelParameter = ParameterFactory::createParameter(channelParameterId);
    // The model is registered as consumer, so the answer is not returned here but arrives through
    // its dataReceived.
    model.registerParameterConsumerAndRead(channelParameter, ParameterRegistry::ReadRequestsOnly,
                                           ParameterRegistry::AllReceiveModes);
}

// True for the answer to the channel read under way, which it stores.
bool channelAnswered(EditorElementModel::Parameter& channelParameter, const EditorElementModel::Parameter& received)
{
    // Rejects the answer when no channel read is outstanding, when the received copy is itself
    // still pending, or when it belongs to another parameter; such answers go on to the caller's
    // normal handling.
    if (!channelParameter.isValid() || !channelParameter.isPending() || received.isPending() ||
        !channelParameter.compare(received)) {
        return false;
    }
    channelParameter.setValue(received.getValue());
    return true;
}

// The channel a read gave; a definition without the channel gives 0, as an unanswered
// read did.
uint8_t channelOf(const EditorElementModel::Parameter& channelParameter)
{
    // A value other than 1 or 2 is logged but still returned; companion then yields invalid
    // parameters for it, so no companion reads follow.
    const unsigned int channel = channelParameter.getAlignedRawData();
    if (channel != 1 && channel != 2) {
        HMI_LOG(LOG_LEVEL_ERROR, "Invalid Channel %d", static_cast<int>(channel));
    }
    return static_cast<uint8_t>(channel);
}

// Invalid on a channel other than 1 or 2, so that it is never asked for nor waited on.
EditorElementModel::Parameter companion(uint8_t channel, const ChannelIds& ids)
{
    if (channel == 1) {
        return ParameterFactory::createParameter(ids.channel1);
    }
    if (channel == 2) {
        return ParameterFactory::createParameter(ids.channel2);
    }
    return EditorElementModel::Parameter();
}

// A companion counts as outstanding only while it exists and awaits its value, so invalid
// companions never hold a model pending.
bool waitingFor(const EditorElementModel::Parameter& p)
{
    return p.isValid() && p.isPending();
}

// dataReceived hands every answer to every store call; only the companion it belongs to takes the
// value, and the others stay untouched.
void store(EditorElementModel::Parameter& target, const EditorElementModel::Parameter& received)
{
    if (target.isValid() && target.compare(received)) {
        target.setValue(received.getValue());
    }
}

bool isVoltage(UnitClass_enum unitClass)
{
    return unitClass == L::Voltage;
}

bool isCurrent(UnitClass_enum unitClass)
{
    // Ampere and milliampere classes both count as current, so either selects the current margins
    // and minimums.
    return unitClass == L::ElectricalCurrentA || unitClass == L::ElectricalCurrentMA;
}

float valueOf(const EditorElementModel::Parameter& p)
{
    return p.getValue().asFloat();
}

} // namespace

// ---------------------------------------------------------------------------------------

NumericAnalogPumpLimitModel::NumericAnalogPumpLimitModel(const uint32_t& uidlPosition, AbstractModel* parent,
                                                         bool isOnLimit)
    : NumericModel(uidlPosition, TypeNumeric, parent), isOnLimit(isOnLimit), channel(0)
{
    // The channel read starts at once; companions can only be asked for after its answer reaches
    // takeChannel.
    askForChannel(*this, channelParameter);
    // With no valid channel parameter, channelAnswered can never match an answer, so the channel
    // is set here instead; this leaves every companion invalid.
    if (!channelParameter.isValid()) {
        channel = channelOf(channelParameter);
        askForCompanions();
    }
}

bool NumericAnalogPumpLimitModel::takeChannel(const Parameter& received)
{
    // Anything other than the outstanding channel answer returns false, so dataReceived treats it
    // as a companion or the edited parameter.
    if (!channelAnswered(channelParameter, received)) {
        return false;
    }
    channel = channelOf(channelParameter);
    // Companion ids depend on the channel, so they can only be created now; reads therefore run in
    // two rounds.
    askForCompanions();
    return true;
}

void NumericAnalogPumpLimitModel::askForCompanions()
{
    signalType = companion(channel, signalTypeIds);
    cableBreakDetection = companion(channel, cableBreakDetectionIds);
    cableBreakLimit = companion(channel, cableBreakLimitIds);
    offLimit = companion(channel, offLimitIds);
    // Each valid companion is registered and read; the answers come back one by one through
    // dataReceived.
    for (Parameter* p : {&signalType, &cableBreakDetection, &cableBreakLimit, &offLimit}) {
        if (p->isValid()) {
            registerParameterConsumerAndRead(*p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        }
    }
}

bool NumericAnalogPumpLimitModel::isPending()
{
    const UnitClass_enum unitClass = parameter.getUnitClass();
    // The cable break limit holds the model pending only for voltage or current units, the only
    // ones updateData uses it for. offLimit is not listed, so waiting on it delays the minimum but
    // not the layout state.
    return NumericModel::isPending() || waitingFor(channelParameter) || waitingFor(signalType) ||
        waitingFor(cableBreakDetection) ||
        ((isVoltage(unitClass) || isCurrent(unitClass)) && waitingFor(cableBreakLimit));
}

void NumericAnalogPumpLimitModel::dataReceived(const Parameter& received)
{
    if (!received.isValid() || received.isPending()) {
        return;
    }
    // Pending state is taken before the answer is stored, so that both a flip to ready and a flip
    // to waiting (a channel answer starting companion reads) are noticed below.
    const bool wasPending = isPending();
    if (!takeChannel(received)) {
        // updateData runs first, so a new minimum is already set when processData handles the
        // answer.
        updateData(received);
        processData(received);
    }
    if (wasPending != isPending()) {
        sendModelEvent(Core::Gui::LayoutEvent);
    }
}

void NumericAnalogPumpLimitModel::updateData(const Parameter& received)
{
    store(signalType, received);
    store(cableBreakDetection, received);
    store(cableBreakLimit, received);
    store(offLimit, received);
    // No minimum is computed until signal type and cable break detection are known; an invalid
    // signal type (no usable channel) stops here every time.
    if (!signalType.isValid() || waitingFor(signalType) || waitingFor(cableBreakDetection)) {
        return;
    }
    const UnitClass_enum unitClass = parameter.getUnitClass();
    const bool voltage = isVoltage(unitClass);
    // Units other than voltage and current keep the parameter's own minimum.
    if ((!voltage && !isCurrent(unitClass)) || waitingFor(cableBreakLimit) || waitingFor(offLimit)) {
        return;
    }
    // Gap kept above a lower limit: 0.25 on voltage inputs, 0.5 on current inputs.
    const float margin = voltage ? 0.25f : 0.5f;
    float minimum;
    // The on limit must lie above the off limit: an off limit of 3.0 gives a minimum of 3.25 on
    // voltage, 3.5 on current.
    if (isOnLimit) {
        minimum = valueOf(offLimit) + margin;
    } else if (signalType.getAlignedRawData() == (voltage ? signalVoltage : signalCurrent)) {
        minimum = voltage ? 2.25f : 4.5f;
    } else if (cableBreakDetection.getAlignedRawData() == switchedOn) {
        minimum = valueOf(cableBreakLimit) + margin;
    } else {
        minimum = margin;
    }
    // Recomputed on every answer once all companions are in, so a changed companion moves the
    // minimum again.
    parameter.overrideMinValue(DataContainer(minimum));
}

// ---------------------------------------------------------------------------------------

NumericAnalogInputX1Model::NumericAnalogInputX1Model(const uint32_t& uidlPosition, AbstractModel* parent)
    : NumericModel(uidlPosition, TypeNumeric, parent), channel(0)
{
    askForChannel(*this, channelParameter);
    if (!channelParameter.isValid()) {
        channel = channelOf(channelParameter);
        askForCompanions();
    }
}

bool NumericAnalogInputX1Model::takeChannel(const Parameter& received)
{
    if (!channelAnswered(channelParameter, received)) {
        return false;
    }
    channel = channelOf(channelParameter);
    askForCompanions();
    return true;
}

void NumericAnalogInputX1Model::askForCompanions()
{
    // Six companions here, all from the same channel; each answer is matched by store in
    // updateData.
    usageType = companion(channel, usageTypeIds);
    signalType = companion(channel, signalTypeIds);
    switchPumpOnOff = companion(channel, switchPumpOnOffIds);
    switchPumpOnLimit = companion(channel, switchPumpOnLimitIds);
    cableBreakDetection = companion(channel, cableBreakDetectionIds);
    cableBreakLimit = companion(channel, cableBreakLimitIds);
    for (Parameter* p :
         {&signalType, &usageType, &switchPumpOnOff, &cableBreakDetection, &cableBreakLimit, &switchPumpOnLimit}) {
        if (p->isValid()) {
            registerParameterConsumerAndRead(*p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        }
    }
}

bool NumericAnalogInputX1Model::isPending()
{
    // Unlike the pump limit model, every companion, the cable break limit included, holds the
    // model pending whatever the unit.
    return NumericModel::isPending() || waitingFor(channelParameter) || waitingFor(usageType) ||
        waitingFor(signalType) || waitingFor(switchPumpOnOff) || waitingFor(switchPumpOnLimit) ||
        waitingFor(cableBreakDetection) || waitingFor(cableBreakLimit);
}

void NumericAnalogInputX1Model::dataReceived(const Parameter& received)
{
    if (!received.isValid() || received.isPending()) {
        return;
    }
    const bool wasPending = isPending();
    if (!takeChannel(received)) {
        updateData(received);
        processData(received);
    }
    if (wasPending != isPending()) {
        sendModelEvent(Core::Gui::LayoutEvent);
    }
}

void NumericAnalogInputX1Model::updateData(const Parameter& received)
{
    store(usageType, received);
    store(signalType, received);
    store(switchPumpOnOff, received);
    store(switchPumpOnLimit, received);
    store(cableBreakDetection, received);
    store(cableBreakLimit, received);
    // The minimum waits for every companion that decides which case applies; the cable break limit
    // is checked after the unit.
    if (!signalType.isValid() || waitingFor(signalType) || waitingFor(cableBreakDetection) || waitingFor(usageType) ||
        waitingFor(switchPumpOnOff) || waitingFor(switchPumpOnLimit)) {
        return;
    }
    const UnitClass_enum unitClass = parameter.getUnitClass();
    const bool voltage = isVoltage(unitClass);
    if ((!voltage && !isCurrent(unitClass)) || waitingFor(cableBreakLimit)) {
        return;
    }
    // True for a voltage unit with signal type 1 or a current unit with signal type 3.
    const bool signalRaisesMinimum = signalType.getAlignedRawData() == (voltage ? signalVoltage : signalCurrent);
    const float signalMinimum = voltage ? 2.0f : 4.0f;
    float minimum = 0.0f;
    // When the input follows limits, the switch-on limit wins, then the signal minimum, then cable
    // break limit plus margin; otherwise only the signal can raise the minimum.
    if (usageType.getAlignedRawData() == usageFollowingLimits) {
        if (switchPumpOnOff.getAlignedRawData() == switchedOn) {
            minimum = valueOf(switchPumpOnLimit);
        } else if (signalRaisesMinimum) {
            minimum = signalMinimum;
        } else if (cableBreakDetection.getAlignedRawData() == switchedOn) {
            minimum = valueOf(cableBreakLimit) + (voltage ? 0.25f : 0.5f);
        }
    } else if (signalRaisesMinimum) {
        minimum = signalMinimum;
    }
    // Every path ends here, so when no case applies the minimum is reset to 0 rather than keeping
    // an older one.
    parameter.overrideMinValue(DataContainer(minimum));
}

// ---------------------------------------------------------------------------------------

NumericAnalogInputX2Model::NumericAnalogInputX2Model(const uint32_t& uidlPosition, AbstractModel* parent)
    : NumericModel(uidlPosition, TypeNumeric, parent), channel(0)
{
    askForChannel(*this, channelParameter);
    if (!channelParameter.isValid()) {
        channel = channelOf(channelParameter);
        askForCompanions();
    }
}

bool NumericAnalogInputX2Model::takeChannel(const Parameter& received)
{
    if (!channelAnswered(channelParameter, received)) {
        return false;
    }
    channel = channelOf(channelParameter);
    askForCompanions();
    return true;
}

void NumericAnalogInputX2Model::askForCompanions()
{
    // Only the X1 value of the same channel is needed.
    inputX1 = companion(channel, inputX1Ids);
    if (inputX1.isValid()) {
        registerParameterConsumerAndRead(inputX1, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    }
}

bool NumericAnalogInputX2Model::isPending()
{
    return NumericModel::isPending() || waitingFor(channelParameter) || waitingFor(inputX1);
}

void NumericAnalogInputX2Model::dataReceived(const Parameter& received)
{
    if (!received.isValid() || received.isPending()) {
        return;
    }
    const bool wasPending = isPending();
    if (!takeChannel(received)) {
        updateData(received);
        processData(received);
    }
    if (wasPending != isPending()) {
        sendModelEvent(Core::Gui::LayoutEvent);
    }
}

void NumericAnalogInputX2Model::updateData(const Parameter& received)
{
    store(inputX1, received);
    if (!inputX1.isValid() || waitingFor(inputX1)) {
        return;
    }
    const UnitClass_enum unitClass = parameter.getUnitClass();
    // X2 must lie 1 above X1 on a voltage input and 2 above it on a current input, e.g. X1 of 4.0
    // on current gives a minimum of 6.0; other units keep their minimum.
    if (isVoltage(unitClass)) {
        parameter.overrideMinValue(DataContainer(valueOf(inputX1) + 1.0f));
    } else if (isCurrent(unitClass)) {
        parameter.overrideMinValue(DataContainer(valueOf(inputX1) + 2.0f));
    }
}

// ---------------------------------------------------------------------------------------

namespace {

// Unit settings applied to input Y: unit class and ident, normal and large step, decimals shown,
// and whether stepping is adaptive.
struct UnitRow
{
    UnitClass_enum unitClass;
    UnitIdent_enum unit;
    float step;
    float largeStep;
    uint8_t postDecimals;
    bool adaptive;
};

constexpr UnitRow defaultUnit = {L::Neutral, L::NoUnit, 0.1f, 0.3f, 1, false};
constexpr UnitRow headUnit = {L::PressureHead, L::Meter, 0.1f, 0.3f, 1, false};
constexpr UnitRow temperatureUnit = {L::TemperatureAbsolute, L::DegreesCelsius, 0.1f, 0.3f, 1, false};
constexpr UnitRow neutralAdaptive = {L::Neutral, L::NoUnit, 0.1f, 0.3f, 1, true};

// By basic control mode 1..10, for usage type 1.
constexpr UnitRow controlModeUnits[] = {
    headUnit,
    headUnit,
    headUnit,
    {L::Percentage, L::Percent, 1.0f, 3.0f, 0, false},
    {L::VolumeFlow, L::CubicMeterPerHour, 0.1f, 0.3f, 1, false},
    {L::Percentage, L::Percent, 1.0f, 3.0f, 0, false},
    temperatureUnit,
    {L::TemperatureDifference, L::Kelvin, 0.1f, 0.3f, 1, false},
    {L::RotationSpeed, L::TurnsPerMinute, 10.0f, 30.0f, 0, false},
    neutralAdaptive,
};

// Mode whose row is percent already; updateParameterRepresentation then sets a 0..100 range and
// leaves the stored value unscaled.
constexpr unsigned int modePercentage = 4;

} // namespace

NumericAnalogInputYModel::NumericAnalogInputYModel(const uint32_t& uidlPosition, AbstractModel* parent)
    : NumericModel(uidlPosition, TypeNumeric, parent), channel(0)
{
    askForChannel(*this, channelParameter);
    if (!channelParameter.isValid()) {
        channel = channelOf(channelParameter);
        askForCompanions();
    }
}

bool NumericAnalogInputYModel::takeChannel(const Parameter& received)
{
    if (!channelAnswered(channelParameter, received)) {
        return false;
    }
    channel = channelOf(channelParameter);
    askForCompanions();
    return true;
}

void NumericAnalogInputYModel::askForCompanions()
{
    usageType = companion(channel, usageTypeIds);
    if (usageType.isValid()) {
        registerParameterConsumerAndRead(usageType, ParameterRegistry::ReadRequestsOnly,
                                         ParameterRegistry::AllReceiveModes);
    }
    uint32_t functionIdParameter = 0;
    uint32_t modeParameter = 0;
    auto& reader = Service::ResourceHandling::UidlReader::getInstance();
    // Both UIDL defaults must exist; otherwise basicControlMode stays as it was, and if invalid,
    // updateParameterUnit uses mode 0 and the default row.
    if (reader.getDefaultParameterId(UIDL::KeyUsageTypeAndOptionsCFID, functionIdParameter) &&
        reader.getDefaultParameterId(UIDL::KeyUsageTypeAndOptionsBCM, modeParameter)) {
        basicControlMode = ParameterFactory::createParameter(modeParameter);
        if (basicControlMode.isValid()) {
            // The mode is read for the control function active in normal operation, passed as a
            // fixed Int32 first read argument under the function id parameter.
            const int32_t functionId = Service::ControlFunctionHandling::ControlFunctionHandler::getInstance()
                                           .getControlFunctionIdActiveNormal();
            // One argument slot is prepared before setFixedRequestArgument fills slot 0.
            basicControlMode.setNumOfReadArgsAndInit(1);
            basicControlMode.setFixedRequestArgument(
                0, functionIdParameter, DataContainer(DataContainer::Int32, static_cast<unsigned int>(functionId)),
                false);
            registerParameterConsumerAndRead(basicControlMode, ParameterRegistry::ReadRequestsOnly,
                                             ParameterRegistry::AllReceiveModes);
        }
    }
}

bool NumericAnalogInputYModel::isPending()
{
    // No unit check here: usage type and mode hold the model pending while they exist, because
    // both unit and value scaling need them.
    return NumericModel::isPending() || waitingFor(channelParameter) || waitingFor(usageType) ||
        waitingFor(basicControlMode);
}

void NumericAnalogInputYModel::dataReceived(const Parameter& received)
{
    if (!received.isValid() || received.isPending()) {
        return;
    }
    const bool wasPending = isPending();
    if (!takeChannel(received)) {
        // No updateData or processData here; the edited parameter's own answer is stored raw
        // through setParameterValue.
        store(usageType, received);
        store(basicControlMode, received);
        if (received.compare(parameter)) {
            setParameterValue(received.getValue());
            // A fresh percentage: it is converted again below.
            parameterConverted = false;
        }
    }
    // Representation and clamp are redone on each answer once nothing is outstanding;
    // parameterConverted keeps a percentage from being scaled twice.
    if (!isPending()) {
        updateParameterRepresentation();
        clampValue();
    }
    if (wasPending != isPending()) {
        sendModelEvent(Core::Gui::LayoutEvent);
    }
}

void NumericAnalogInputYModel::refreshParameter()
{
    if (!isRefreshable()) {
        return;
    }
    // When refreshBlocking returns true the parameter holds a newly read raw percentage, so the
    // flag is reset and the conversion runs again.
    if (parameter.refreshBlocking()) {
        parameterConverted = false;
        if (!isPending()) {
            updateParameterRepresentation();
            clampValue();
        }
        updateWidget();
    }
}

void NumericAnalogInputYModel::saveParameter(bool)
{
    // Without a conversion the value is already in the stored form and is written as is.
    if (!parameterConverted) {
        NumericModel::saveParameter(false);
        return;
    }
    const DataContainer shown = parameter.getValue();
    const float minimum = parameter.getMinValue().asFloat();
    const float maximum = parameter.getMaxValue().asFloat();
    const float value = shown.asFloat();
    // Back to percent of the range: range 0..10 with 2.5 shown gives 0.25, written as 25. An empty
    // range uses the plain offset instead of dividing by zero.
    const float p = (maximum == minimum) ? value - minimum : (value - minimum) / (maximum - minimum);
    setParameterValue(DataContainer(p * 100.0f));
    NumericModel::saveParameter(false);
    // The write holds its own copy; the element keeps showing the unit value, so a second
    // save converts from the unit again instead of from the percentage.
    parameter.setValue(shown);
}

void NumericAnalogInputYModel::clampValue()
{
    DataContainer value = parameter.getValue();
    // Brings the value inside the range just set, e.g. after a change of usage narrows it.
    value.limitContainer(parameter.getMinValue(), parameter.getMaxValue());
    parameter.setValue(value);
}

void NumericAnalogInputYModel::updateParameterUnit()
{
    const unsigned int usage = usageType.getAlignedRawData();
    // Without a valid control mode parameter, mode 0 is used, which matches no row.
    const unsigned int mode = basicControlMode.isValid() ? basicControlMode.getAlignedRawData() : 0;
    UnitRow row = defaultUnit;
    if (usage == 1) {
        // Under usage 1, modes outside 1..10 keep the default row; mode 1 takes the first row.
        if (mode >= 1 && mode <= sizeof(controlModeUnits) / sizeof(controlModeUnits[0])) {
            row = controlModeUnits[mode - 1];
        }
    } else if (usage == 2) {
        row = headUnit;
    } else if (usage == 3) {
        row = temperatureUnit;
    } else if (usage == 4) {
        // Usage 4 differs from the default row only in adaptive stepping.
        row = neutralAdaptive;
    }
    // All settings are applied every time, the default row included, so a change of usage replaces
    // the previous unit.
    parameter.setUnitClass(row.unitClass);
    parameter.setUnitIdent(row.unit);
    parameter.setFlagAdaptiveStepping(row.adaptive);
    parameter.setStepSize(DataContainer(row.step));
    parameter.setLargeStepSize(DataContainer(row.largeStep));
    parameter.setPostDecimalPlaces(row.postDecimals);
}

void NumericAnalogInputYModel::updateParameterRepresentation()
{
    updateParameterUnit();
    const unsigned int usage = usageType.getAlignedRawData();
    const unsigned int mode = basicControlMode.isValid() ? basicControlMode.getAlignedRawData() : 0;
    switch (usage) {
    // Usage 1 keeps the parameter's own range except in percentage mode, and maps the raw
    // percentage into it once: range 0..10 and a stored 25 give 2.5.
    case 1:
        if (mode == modePercentage) {
            parameter.overrideMinValue(DataContainer(0.0f));
            parameter.overrideMaxValue(DataContainer(100.0f));
        } else if (!parameterConverted) {
            const float minimum = parameter.getMinValue().asFloat();
            const float maximum = parameter.getMaxValue().asFloat();
            const float value = parameter.getValue().asFloat() / 100.0f * (maximum - minimum) + minimum;
            setParameterValue(DataContainer(value));
            parameterConverted = true;
        }
        break;
    // Usages 2 to 4 get fixed ranges; their value is not converted, so saveParameter writes it
    // unchanged.
    case 2:
        parameter.overrideMinValue(DataContainer(0.0f));
        parameter.overrideMaxValue(DataContainer(300.0f));
        break;
    case 3:
        parameter.overrideMinValue(DataContainer(-100.0f));
        parameter.overrideMaxValue(DataContainer(500.0f));
        break;
    case 4:
        parameter.overrideMinValue(DataContainer(0.001f));
        parameter.overrideMaxValue(DataContainer(9999.0f));
        break;
    // Other usage values leave range and value untouched.
    default:
        break;
    }
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

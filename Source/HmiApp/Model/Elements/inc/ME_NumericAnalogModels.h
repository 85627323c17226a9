#ifndef ME_NUMERIC_ANALOG_MODELS_H
#define ME_NUMERIC_ANALOG_MODELS_H

#include "ME_NumericModel.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// Settings of the pump's analog inputs: their limits follow other pump parameters of the
// same input channel, which the models read and observe. The channel is read without
// waiting, so that the models of one screen wait for it together; each model asks for
// its companions when the channel's answer comes, in the same order as ever.

// The switch-off limit or, with isOnLimit, the switch-on limit of the pump.
class NumericAnalogPumpLimitModel : public NumericModel
{
public:
    NumericAnalogPumpLimitModel(const uint32_t& uidlPosition, AbstractModel* parent, bool isOnLimit);
    ~NumericAnalogPumpLimitModel() override = default;

    bool isPending() override;
    void dataReceived(const Parameter& received) override;

private:
    Parameter signalType;
    Parameter cableBreakDetection;
    Parameter cableBreakLimit;
    Parameter offLimit;
    bool isOnLimit;
    uint8_t channel;

    // The read of the input's channel; the companions are asked for when it answers.
    Parameter channelParameter;
    bool takeChannel(const Parameter& received);
    void askForCompanions();
    void updateData(const Parameter& received);
};

// The lower end (X1) of the input's range.
class NumericAnalogInputX1Model : public NumericModel
{
public:
    NumericAnalogInputX1Model(const uint32_t& uidlPosition, AbstractModel* parent);
    ~NumericAnalogInputX1Model() override = default;

    bool isPending() override;
    void dataReceived(const Parameter& received) override;

private:
    uint8_t channel;
    Parameter usageType;
    Parameter signalType;
    Parameter switchPumpOnOff;
    Parameter switchPumpOnLimit;
    Parameter cableBreakDetection;
    Parameter cableBreakLimit;

    // The read of the input's channel; the companions are asked for when it answers.
    Parameter channelParameter;
    bool takeChannel(const Parameter& received);
    void askForCompanions();
    void updateData(const Parameter& received);
};

// The upper end (X2) of the input's range, above X1.
class NumericAnalogInputX2Model : public NumericModel
{
public:
    NumericAnalogInputX2Model(const uint32_t& uidlPosition, AbstractModel* parent);
    ~NumericAnalogInputX2Model() override = default;

    bool isPending() override;
    void dataReceived(const Parameter& received) override;

private:
    Parameter inputX1;
    uint8_t channel;

    // The read of the input's channel; the companions are asked for when it answers.
    Parameter channelParameter;
    bool takeChannel(const Parameter& received);
    void askForCompanions();
    void updateData(const Parameter& received);
};

// The value at the input's upper end: the pump keeps it as a percentage of the range, the
// element shows it in the unit of the input's usage.
class NumericAnalogInputYModel : public NumericModel
{
public:
    NumericAnalogInputYModel(const uint32_t& uidlPosition, AbstractModel* parent);
    ~NumericAnalogInputYModel() override = default;

    bool isPending() override;
    void saveParameter(bool direct) override;
    void refreshParameter() override;
    void dataReceived(const Parameter& received) override;

private:
    Parameter usageType;
    Parameter basicControlMode;
    uint8_t channel;
    // The element's value is in the shown unit, not a percentage.
    bool parameterConverted = false;
    // The read of the input's channel; the companions are asked for when it answers.
    Parameter channelParameter;
    bool takeChannel(const Parameter& received);
    void askForCompanions();

    void updateParameterUnit();
    void updateParameterRepresentation();
    void clampValue();
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

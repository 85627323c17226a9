/*
 * Works out the value a numeric editor writes when its parameter is stepped up or down by one
 * wheel event that may stand for several turns. incrementValue and decrementValue both go through
 * nextValue. It reads the parameter's current value and takes a step pair, either from the
 * parameter's fixed step sizes or from an adaptive table chosen by sign and direction. It converts
 * both steps from the base unit into the parameter's unit, snaps the value to the small step,
 * moves it by count steps and clamps it to the parameter's limits. A value is written only when it
 * differs from the current one.
 */
#include "ME_NumericModel.h"

#include "CO_DataContainer.h"
#include "CO_FloatUtility.h"
#include "FH_FailureHandler.h"
#include "LO_Unit.h"
#include "PS_ExtendedParameter.h"

#include <cmath>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Core::Container::DataContainer;
using Core::Container::FloatUtility;
using Core::Localization::Unit;
using Service::FailureHandling::FailureHandler;
using Service::ParameterService::ExtendedParameter;

namespace {

enum class Direction
{
    Up,
    Down
};

// step is always the grid the value snaps to, and it is also the increment when the event is not
// fast; largeStep is the increment of a fast event.
struct StepPair
{
    float step;
    float largeStep;
};

// One decade of the adaptive step: the test is value + offset > limit going up and
// value - offset < limit going down.
struct AdaptiveRow
{
    float offset;
    float limit;
    StepPair steps;
};

// The rows are tested in array order and the first whose test holds supplies the steps; otherwise
// applies when none of the five holds.
struct AdaptiveTable
{
    AdaptiveRow rows[5];
    StepPair otherwise;
};

using M = NumericModel;

// Going up from zero or above: a value for which value + step10 is greater than limit1000 gets
// step100 and largeStep100; if not, the next row tries value + step1 against limit100, and so on
// down to otherwise.
constexpr AdaptiveTable incrementFromPositive = {{{M::step10, M::limit1000, {M::step100, M::largeStep100}},
                                                  {M::step1, M::limit100, {M::step10, M::largeStep10}},
                                                  {M::step0_1, M::limit10, {M::step1, M::largeStep1}},
                                                  {M::step0_01, M::limit1, {M::step0_1, M::largeStep0_1}},
                                                  {M::step0_001, M::limit0_1, {M::step0_01, M::largeStep0_01}}},
                                                 {M::step0_001, M::largeStep0_001}};

// Going up from below zero the rows run from limitNeg0_1 to limitNeg1000, the reverse order of
// incrementFromPositive, and the offsets and steps are paired differently per row.
constexpr AdaptiveTable incrementFromNegative = {{{M::step0_01, M::limitNeg0_1, {M::step0_001, M::largeStep0_001}},
                                                  {M::step0_1, M::limitNeg1, {M::step0_01, M::largeStep0_01}},
                                                  {M::step1, M::limitNeg10, {M::step0_1, M::largeStep0_1}},
                                                  {M::step10, M::limitNeg100, {M::step1, M::largeStep1}},
                                                  {M::step100, M::limitNeg1000, {M::step10, M::largeStep10}}},
                                                 {M::step100, M::largeStep100}};

// Going down from above zero; each row tests value - offset against limit with isLessThan.
constexpr AdaptiveTable decrementFromPositive = {{{M::step0_01, M::limit0_1, {M::step0_001, M::largeStep0_001}},
                                                  {M::step0_1, M::limit1, {M::step0_01, M::largeStep0_01}},
                                                  {M::step1, M::limit10, {M::step0_1, M::largeStep0_1}},
                                                  {M::step10, M::limit100, {M::step1, M::largeStep1}},
                                                  {M::step100, M::limit1000, {M::step10, M::largeStep10}}},
                                                 {M::step100, M::largeStep100}};

// Going down from zero or below; this mirrors incrementFromPositive with the negative limits.
constexpr AdaptiveTable decrementFromNonPositive = {{{M::step10, M::limitNeg1000, {M::step100, M::largeStep100}},
                                                     {M::step1, M::limitNeg100, {M::step10, M::largeStep10}},
                                                     {M::step0_1, M::limitNeg10, {M::step1, M::largeStep1}},
                                                     {M::step0_01, M::limitNeg1, {M::step0_1, M::largeStep0_1}},
                                                     {M::step0_001, M::limitNeg0_1, {M::step0_01, M::largeStep0_01}}},
                                                    {M::step0_001, M::largeStep0_001}};

// Zero goes to incrementFromPositive when stepping up (>=) and to decrementFromNonPositive when
// stepping down (> fails). All comparisons allow M::floatTolerance, so a sum that lands on a limit
// within that tolerance does not count as passing it.
StepPair adaptiveSteps(float value, Direction direction)
{
    if (direction == Direction::Up) {
        const AdaptiveTable& table = value >= 0.0f ? incrementFromPositive : incrementFromNegative;
        for (const AdaptiveRow& row : table.rows) {
            if (FloatUtility::isGreaterThan(value + row.offset, row.limit, M::floatTolerance)) {
                return row.steps;
            }
        }
        return table.otherwise;
    }
    const AdaptiveTable& table = value > 0.0f ? decrementFromPositive : decrementFromNonPositive;
    for (const AdaptiveRow& row : table.rows) {
        if (FloatUtility::isLessThan(value - row.offset, row.limit, M::floatTolerance)) {
            return row.steps;
        }
    }
    return table.otherwise;
}

// Steps are given in the base unit of the parameter's class.
bool convertToParameterUnit(const ExtendedParameter& parameter, DataContainer& step)
{
    DataContainer converted;
    // On failure step keeps its unconverted value and false is returned; the caller then reports
    // the failure and writes nothing.
    if (!Unit::convertValue(step, Unit::getBaseUnit(parameter.getUnitClass()), parameter.getUnitIdent(), converted)) {
        return false;
    }
    step = converted;
    return true;
}

bool isNotANumber(const DataContainer& value)
{
    // Only Float containers can be NaN here; any other type always passes.
    return value.getType() == DataContainer::Float && std::isnan(value.asFloat());
}

// The value one wheel event makes of the parameter's current one; false when there is
// nothing to write.
bool nextValue(const ExtendedParameter& parameter, Direction direction, bool fast, uint16_t count,
               DataContainer& result)
{
    const DataContainer current = parameter.getValue();
    // The adaptive tables and the limits need a number of the parameter's own type.
    if (!current.isNumeric() || current.getType() != parameter.getDataType() || isNotANumber(current)) {
        return false;
    }

    DataContainer step;
    DataContainer largeStep;
    if (parameter.hasAdaptiveStepping()) {
        // The adaptive steps are built as float containers from the current value read as a float,
        // whatever the parameter's own type.
        const StepPair steps = adaptiveSteps(current.asFloat(), direction);
        step = DataContainer(steps.step);
        largeStep = DataContainer(steps.largeStep);
    } else {
        step = parameter.getStepSize();
        largeStep = parameter.getStepSizeLarge();
    }
    // Both steps are converted even when only one becomes the increment, because step is also used
    // for snapping.
    if (!convertToParameterUnit(parameter, step) || !convertToParameterUnit(parameter, largeStep)) {
        FailureHandler::reportFailure(HMI_PARAM_INVALID_UNIT_CONVERSION, LevelError);
        return false;
    }

    DataContainer value = current;
    // Snapping always uses the small step; fast only changes how far the value moves.
    DataContainer increment = fast ? largeStep : step;
    if (direction == Direction::Up) {
        // The value is snapped with floorToStep before the increment is added, so one event moves
        // from the snapped value rather than from an off-grid one.
        value.floorToStep(step);
        // count events arriving together become one write of count increments; a count of 0 leaves
        // only the snapping.
        increment.multiplyWithValue(DataContainer(static_cast<unsigned short>(count)));
        value.addValue(increment);
        const DataContainer max = parameter.getMaxValue();
        // Below the current value: an unsigned sum that wrapped around.
        if (value > max || value < current) {
            // Both the overshoot and the wrapped case end at max, so repeated events at the top
            // stay there.
            value = max;
        }
    } else {
        // Going down the value is snapped with ceilToStep, which mirrors the floor used going up.
        value.ceilToStep(step);
        increment.multiplyWithValue(DataContainer(static_cast<unsigned short>(count)));
        value.substractValue(increment);
        const DataContainer min = parameter.getMinValue();
        // A result above the current value is a subtraction that wrapped around, and it ends at
        // min.
        if (value < min || value > current) {
            value = min;
        }
    }
    // A step that is no number would otherwise write one.
    if (isNotANumber(value)) {
        return false;
    }
    result = value;
    // result is set even when it equals current; false then tells the caller there is nothing to
    // write, for example when the value already sits at max and the step goes up.
    return value != current;
}

} // namespace

// Delegates with TypeNumeric; the second constructor lets derived models pass their own element
// type.
NumericModel::NumericModel(const uint32_t& uidlPosition, AbstractModel* parent)
    : NumericModel(uidlPosition, TypeNumeric, parent)
{}

NumericModel::NumericModel(const uint32_t& uidlPosition, ElementType_enum type, AbstractModel* parent)
    : EditorElementModel(uidlPosition, type, parent)
{}

void NumericModel::refreshParameter()
{
    // The blocking refresh happens only for a refreshable element; otherwise the call does
    // nothing.
    if (isRefreshable()) {
        getParameter().refreshBlocking();
    }
}

// Returns true only when a new value was handed to setParameterValue.
bool NumericModel::incrementValue(bool fast, uint16_t count)
{
    DataContainer value;
    if (!nextValue(getParameter(), Direction::Up, fast, count, value)) {
        return false;
    }
    setParameterValue(value);
    return true;
}

// Mirrors incrementValue: the value is written only when nextValue yields one that differs.
bool NumericModel::decrementValue(bool fast, uint16_t count)
{
    DataContainer value;
    if (!nextValue(getParameter(), Direction::Down, fast, count, value)) {
        return false;
    }
    setParameterValue(value);
    return true;
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

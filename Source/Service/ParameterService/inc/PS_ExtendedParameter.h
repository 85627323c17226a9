/*
 * Declares an editor-ready parameter: a Parameter that also carries a unit, limits and step sizes,
 * decimal places, and an optional owned provider of dynamic limits. Limits and steps are stored as
 * raw 32-bit words, and the private fromRaw turns such a word back into a data container.
 * ParameterFactory is a friend, so it can fill these private fields while it builds one from the
 * UIDL.
 */
#ifndef PS_EXTENDED_PARAMETER_H
#define PS_EXTENDED_PARAMETER_H

#include "LO_Unit.h"
#include "PS_Parameter.h"
#include "PS_ParameterDynamicMinMaxProvider.h"

#include <cstdint>
#include <memory>

namespace Hmi {
namespace Service {
namespace ParameterService {

class ParameterFactory;

// A parameter with what an editor needs to show and change it: unit, limits, steps and
// decimal places, and optionally limits read from other parameters. It owns its limit
// provider, so it is never copied whole; it travels as its Parameter part.
class ExtendedParameter : public Parameter
{
public:
    static constexpr uint8_t postDecimalPlacesDefault = 2;
    static const float decimalsLimit3;
    static const float decimalsLimit2;
    static const float decimalsLimit1;
    static const float decimalsLimitNeg2;
    static const float decimalsLimitNeg1;
    static const float decimalsLimitNeg0;

    ExtendedParameter();
    ExtendedParameter(const ExtendedParameter&) = delete;
    ExtendedParameter& operator=(const ExtendedParameter&) = delete;
    ~ExtendedParameter() override;

    bool isPending() const override;
    bool hasAdaptiveStepping() const override { return flagAdaptiveStepping; }

    Core::Localization::UnitIdent_enum getUnitIdent() const { return unitIdent; }
    void setUnitIdent(Core::Localization::UnitIdent_enum unit) { unitIdent = unit; }
    Core::Localization::UnitClass_enum getUnitClass() const { return unitClass; }
    void setUnitClass(Core::Localization::UnitClass_enum unit) { unitClass = unit; }

    // A text parameter has no limits or steps: they answer an empty text container.
    void setStepSize(const Core::Container::DataContainer& step);
    void setLargeStepSize(const Core::Container::DataContainer& step);
    Core::Container::DataContainer getStepSize() const;
    Core::Container::DataContainer getStepSizeLarge() const;
    void setFlagAdaptiveStepping(bool adaptive) { flagAdaptiveStepping = adaptive; }

    uint8_t getPreDecimalPlaces() const { return preDecimalPlaces; }
    void setPostDecimalPlaces(uint8_t places) { postDecimalPlaces = places; }
    uint8_t getPostDecimalPlaces() const;
    // Static, so the answer depends only on the value passed in, never on this parameter's own
    // postDecimalPlaces setting.
    static uint8_t getAdaptivePostDecimalPlaces(float value);

    Core::Container::DataContainer getMaxValue() const;
    Core::Container::DataContainer getMinValue() const;
    bool overrideMinValue(const Core::Container::DataContainer& value);
    bool overrideMaxValue(const Core::Container::DataContainer& value);

    bool hasDynamicMinMaxProvider() const { return dynamicMinMaxProvider != nullptr; }
    bool releaseProvider();
    // The provider stays owned by this parameter through the unique_ptr, so the returned pointer
    // must not be deleted and dangles once the parameter is destroyed.
    ParameterDynamicMinMaxProvider* getDynamicMinMaxProvider() const { return dynamicMinMaxProvider.get(); }

    void setPredecimalPlaces();
    bool updatePredecimalPlaces(const Core::Container::DataContainer& a, const Core::Container::DataContainer& b);
    static uint8_t countPredecimalPlaces(const Core::Container::DataContainer& value);

    bool refreshBlocking();

private:
    friend class ParameterFactory;

    // Const and taking a bare word, so the same conversion serves all four raw fields.
    Core::Container::DataContainer fromRaw(uint32_t raw) const;
    bool isText() const { return getDataType() == Core::Container::DataContainer::String; }
    // Takes the raw limit word to change by reference, so one body can serve both overrideMinValue
    // and overrideMaxValue.
    bool overrideLimit(const Core::Container::DataContainer& value, uint32_t& limit);

    Core::Localization::UnitIdent_enum unitIdent;
    Core::Localization::UnitClass_enum unitClass;
    // Limits and steps are held as raw words rather than containers; the getters rebuild a
    // container on each call.
    uint32_t rawMaxValue;
    uint32_t rawMinValue;
    uint32_t rawStepSize;
    uint32_t rawLargeStepSize;
    bool flagAdaptiveStepping;
    uint8_t preDecimalPlaces;
    uint8_t postDecimalPlaces;
    std::unique_ptr<ParameterDynamicMinMaxProvider> dynamicMinMaxProvider;
    bool limitMin;
    bool limitMax;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

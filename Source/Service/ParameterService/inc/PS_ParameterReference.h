/*
 * Holds what one UIDL element declares about the parameter it shows. That is the id, polling time,
 * immediate flag, raw static limits, unit, step sizes and decimal settings. It also holds two
 * optional references to the parameters that give the dynamic minimum and maximum, each with its
 * own read and write request arguments. The outer class only forwards the min/max argument counts
 * and accessors to those two nested references. Copying is deleted at both levels because the
 * nested references own their argument arrays.
 */
#ifndef PS_PARAMETER_REFERENCE_H
#define PS_PARAMETER_REFERENCE_H

#include "CO_DataContainer.h"
#include "LO_Unit.h"
#include "PS_Parameter.h"
#include "PS_ParameterPoller.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ParameterService {

// What one UIDL element says about the parameter it shows: the id and, for this use
// only, polling, overrides and dynamic limits. Lives for one build; never copied.
class ParameterReference
{
public:
    // One dynamic limit source. An id of -1 means the element names no such parameter, which is
    // exactly what hasDynamicMinParameter and hasDynamicMaxParameter test.
    class DynamicMinMaxReference
    {
    public:
        DynamicMinMaxReference() = default;
        // Deleted because each instance solely owns its argument arrays through unique_ptr.
        DynamicMinMaxReference(const DynamicMinMaxReference&) = delete;
        DynamicMinMaxReference& operator=(const DynamicMinMaxReference&) = delete;

        // Every negative id, including the -1 "none" marker, reads as 0, so callers must check the
        // has... accessor before using this id.
        uint32_t getId() const { return id < 0 ? 0u : static_cast<uint32_t>(id); }
        uint8_t getNumOfReadArgs() const { return numReadArgs; }
        uint8_t getNumOfWriteArgs() const { return numWriteArgs; }
        Parameter::RequestArg_struct* getReadArgument(uint8_t index) const;
        Parameter::RequestArg_struct* getWriteArgument(uint8_t index) const;
        void setNumOfReadArgsAndInit(uint8_t num);
        void setNumOfWriteArgsAndInit(uint8_t num);
        bool limitToOriginal() const { return flagLimitToOriginal; }
        void limitToOriginal(bool limit) { flagLimitToOriginal = limit; }

        // -1 until a dynamic limit parameter is read in.
        int32_t id = -1;
        uint8_t numReadArgs = 0;
        uint8_t numWriteArgs = 0;
        std::unique_ptr<Parameter::RequestArg_struct[]> readArgList;
        std::unique_ptr<Parameter::RequestArg_struct[]> writeArgList;
        bool flagLimitToOriginal = false;
    };

    ParameterReference();
    explicit ParameterReference(int32_t id);
    ParameterReference(const ParameterReference&) = delete;
    ParameterReference& operator=(const ParameterReference&) = delete;

    // Only exactly -1 counts as invalid. An id of -5 passes this check, yet getId returns 0 for
    // it.
    bool isValid() const { return id != -1; }
    uint32_t getId() const { return id < 0 ? 0u : static_cast<uint32_t>(id); }

    // Both tests look at the nested reference's raw id, not at getId, so an id of 0 still counts
    // as present.
    bool hasDynamicMinParameter() const { return dynamicMinRef.id != -1; }
    bool hasDynamicMaxParameter() const { return dynamicMaxRef.id != -1; }
    uint32_t getMinParameterId() const { return dynamicMinRef.getId(); }
    uint32_t getMaxParameterId() const { return dynamicMaxRef.getId(); }

    uint8_t getNumMinReadArgs() const { return dynamicMinRef.getNumOfReadArgs(); }
    uint8_t getNumMinWriteArgs() const { return dynamicMinRef.getNumOfWriteArgs(); }
    uint8_t getNumMaxReadArgs() const { return dynamicMaxRef.getNumOfReadArgs(); }
    uint8_t getNumMaxWriteArgs() const { return dynamicMaxRef.getNumOfWriteArgs(); }
    Parameter::RequestArg_struct* getMinReadArg(uint8_t index) const { return dynamicMinRef.getReadArgument(index); }
    Parameter::RequestArg_struct* getMinWriteArg(uint8_t index) const { return dynamicMinRef.getWriteArgument(index); }
    Parameter::RequestArg_struct* getMaxReadArg(uint8_t index) const { return dynamicMaxRef.getReadArgument(index); }
    Parameter::RequestArg_struct* getMaxWriteArg(uint8_t index) const { return dynamicMaxRef.getWriteArgument(index); }
    void setNumMinReadArgsAndInit(uint8_t num) { dynamicMinRef.setNumOfReadArgsAndInit(num); }
    void setNumMinWriteArgsAndInit(uint8_t num) { dynamicMinRef.setNumOfWriteArgsAndInit(num); }
    void setNumMaxReadArgsAndInit(uint8_t num) { dynamicMaxRef.setNumOfReadArgsAndInit(num); }
    void setNumMaxWriteArgsAndInit(uint8_t num) { dynamicMaxRef.setNumOfWriteArgsAndInit(num); }

    // Signed so that -1 can mark "no parameter"; getId hides that sign from callers.
    int32_t id;
    ParameterPoller::PollingTime_enum pollingTime;
    bool immediate;
    Core::Container::DataContainer rawMaxValue;
    Core::Container::DataContainer rawMinValue;
    Core::Localization::UnitIdent_enum unitIdent;
    Core::Localization::UnitClass_enum unitClass;
    Core::Container::DataContainer rawStepSize;
    Core::Container::DataContainer rawLargeStepSize;
    bool flagAdaptiveStepping;
    uint8_t postDecimalPlaces;
    // Paired with flagAdaptiveStepping and postDecimalPlaces above; each tells whether its partner
    // field was given.
    bool hasFlagAdaptiveStepping;
    bool hasPostDecimalPlaces;
    DynamicMinMaxReference dynamicMinRef;
    DynamicMinMaxReference dynamicMaxRef;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

#ifndef CF_CONTROL_FUNCTION_H
#define CF_CONTROL_FUNCTION_H

#include "CO_DataContainer.h"
#include "FS_Settings.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"

#include <cstdint>
#include <list>
#include <type_traits>

namespace Hmi {
namespace Service {
namespace ControlFunctionHandling {

// One parameter value as a settings record. Settings copy records byte for byte, so the
// record holds only plain bytes: the type, the 32-bit value and a text of its own.
struct ControlFunctionValueRecord
{
    uint32_t type;
    uint32_t raw;
    uint32_t textLength;
    char text[Core::Container::DataContainer::maxStringLength];

    static ControlFunctionValueRecord fromValue(const Core::Container::DataContainer& value);
    // False for a record that names no value type or a text longer than its field.
    bool toValue(Core::Container::DataContainer& value) const;
};
static_assert(std::is_trivially_copyable<ControlFunctionValueRecord>::value, "settings records are copied bytewise");

using ControlFunctionSettings = Core::Filesystem::Settings<ControlFunctionValueRecord>;

// The parameter set of one control function, as its UIDL map lists it.
class ControlFunction
{
public:
    static constexpr uint32_t noControlFunction = 99999;

    ControlFunction() = default;
    virtual ~ControlFunction() = default;

    // Loads the set of the control function; nothing when it is already loaded. False when
    // the map is missing or any part of it is not usable (reported).
    bool init(uint32_t controlFunctionId, bool loadLocalParameterValues, ControlFunctionSettings& settings);
    bool registerForAllParameter(ParameterService::ParameterObserver& observer);
    bool requestAllParameter();
    bool sendAllParameter();
    bool setParameterValue(uint32_t parameterId, const Core::Container::DataContainer& data, bool fromRequest);
    bool isRequestPending() const { return requestPending != 0; }
    void deinit();

    uint32_t getControlFunctionId() const { return controlFunctionId; }
    uint32_t getSystemType() const { return systemType; }
    uint32_t getApplicationType() const { return applicationType; }
    const std::list<ParameterService::Parameter>& getParameterList() const { return parameterList; }

private:
    void loadValue(ParameterService::Parameter& parameter, ControlFunctionSettings& settings);

    uint32_t controlFunctionId = noControlFunction;
    uint32_t systemType = 0;
    uint32_t applicationType = 0;
    // A list, so that the registry's references to its parameters stay put.
    std::list<ParameterService::Parameter> parameterList;
    uint8_t requestPending = 0;
};

} // namespace ControlFunctionHandling
} // namespace Service
} // namespace Hmi

#endif

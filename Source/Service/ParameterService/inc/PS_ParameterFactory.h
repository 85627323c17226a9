#ifndef PS_PARAMETER_FACTORY_H
#define PS_PARAMETER_FACTORY_H

#include "CO_DataContainer.h"
#include "LO_Locale.h"
#include "LO_Unit.h"
#include "PS_ExtendedParameter.h"
#include "PS_Parameter.h"
#include "UidlKeys.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ParameterService {

class ParameterReference;

// Builds parameters from their UIDL definitions. Every operation leaves the UIDL
// reader's cursor where it found it, so callers may use it in the middle of a screen.
// It reports no failure id: a definition it cannot use leaves the parameter invalid.
class ParameterFactory
{
public:
    static constexpr size_t stringBufferSize = 50;

    static Parameter createParameter(uint32_t id);
    static Parameter* createHeapParameter(uint32_t id);
    static void createExtendedParameter(const ParameterReference& ref, ExtendedParameter& e);
    static ExtendedParameter* createExtendedHeapParameter(const ParameterReference& ref);
    static void retypeParameterToCfp(Parameter& parameter);

    static Core::Container::DataContainer getDefaultValue2Parameter(const Parameter& p);
    static Core::Localization::FormatConfig_struct getFormatConfig2Parameter(const Parameter& p);
    static Core::Localization::UnitIdent_enum getUnitIdent2Parameter(const Parameter& p);
    static Core::Localization::UnitClass_enum getUnitClass2Parameter(const Parameter& p);
    // Reads the number under key in the reader's current map.
    static bool getDataContainer2Key(UIDL::UIDLKey_enum key, Core::Container::DataContainer::DataType_enum type,
                                     Core::Container::DataContainer& out);

    static Parameter::ParameterType_enum getParameterType2String(const char* name);
    static Core::Container::DataContainer::DataType_enum getType2String(const char* name);
    static Core::Localization::UnitIdent_enum getUnitIdent2String(const char* name);
    static Core::Localization::UnitClass_enum getUnitClass2String(const char* name);

private:
    static void parseParameter(uint32_t id, Parameter& p);
    static void parseExtendedParameter(uint32_t id, ExtendedParameter& e);
    static void applyReference(const ParameterReference& ref, ExtendedParameter& e);
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

#ifndef PS_PARAMETER_REFERENCE_FACTORY_H
#define PS_PARAMETER_REFERENCE_FACTORY_H

#include "PS_Parameter.h"
#include "PS_ParameterReference.h"

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {
class UidlReader;
}

namespace ParameterService {

// Reads the parameter reference map of a UIDL element ("param") into a
// ParameterReference or straight into a parameter's request arguments. Every
// operation leaves the reader's cursor where it found it.
class ParameterReferenceFactory
{
public:
    static constexpr size_t maxArgumentKindLength = 19;

    // From the reference map of the reader's current map.
    static bool getParameterReferenceData(ResourceHandling::UidlReader& reader, ParameterReference& ref);
    static bool getParameterReferenceDataFromUidlPosition(size_t position, ParameterReference& ref);
    static bool injectRequestArguments(ResourceHandling::UidlReader& reader, Parameter& parameter);
    static bool injectRequestArgumentsFromUidlPosition(size_t position, Parameter& parameter);
    static bool getParameterId(ResourceHandling::UidlReader& reader, uint32_t& id);
    static bool getParameterId2(ResourceHandling::UidlReader& reader, uint32_t& id);
    static bool getParameterImmediateFlag(ResourceHandling::UidlReader& reader, bool& flag);
    static bool getParameterPollingValue(ResourceHandling::UidlReader& reader, uint32_t& seconds);
    static bool getParameterDynMinParameter(ResourceHandling::UidlReader& reader, ParameterReference& ref);
    static bool getParameterDynMaxParameter(ResourceHandling::UidlReader& reader, ParameterReference& ref);

private:
    static bool readDynamicReference(ResourceHandling::UidlReader& reader, size_t position, ParameterReference& ref,
                                     bool isMin);
    static bool parseRequestArguments(ResourceHandling::UidlReader& reader, ParameterReference& ref, bool isMin);
    static bool parseRequestArgument(ResourceHandling::UidlReader& reader, size_t position,
                                     Parameter::RequestArg_struct& argument);
    static bool enterReferenceMap(ResourceHandling::UidlReader& reader);
    static bool readReferenceUInt(ResourceHandling::UidlReader& reader, uint32_t member, uint32_t& out);
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

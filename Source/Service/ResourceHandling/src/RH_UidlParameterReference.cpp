/*
 * Turns the parameter reference map at a UIDL position into a Parameter: the reference data read
 * there supplies the id for the factory, then the map's request arguments are injected into the
 * result. Only the reference read decides the return value; the injection step cannot make it
 * false.
 */
#include "RH_UidlParameterReference.h"

#include "PS_ParameterFactory.h"
#include "PS_ParameterReference.h"
#include "PS_ParameterReferenceFactory.h"

namespace Hmi {
namespace Service {
namespace ResourceHandling {

using ParameterService::ParameterFactory;
using ParameterService::ParameterReference;
using ParameterService::ParameterReferenceFactory;

bool createParameterFromReference(uint32_t position, ParameterService::Parameter& parameter)
{
    ParameterReference reference;
    if (!ParameterReferenceFactory::getParameterReferenceDataFromUidlPosition(position, reference)) {
        return false;
    }
    parameter = ParameterFactory::createParameter(reference.getId());
    ParameterReferenceFactory::injectRequestArgumentsFromUidlPosition(position, parameter);
    return true;
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

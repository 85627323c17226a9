#ifndef RH_UIDL_PARAMETER_REFERENCE_H
#define RH_UIDL_PARAMETER_REFERENCE_H

#include "PS_Parameter.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// The parameter that the reference map at a UIDL position names, with the map's request
// arguments: what actions and conditions build when the file gives a map instead of an
// id. False when the map is no usable reference; a failed argument only leaves its slot
// undefined. Keeps the reader's cursor.
bool createParameterFromReference(uint32_t position, ParameterService::Parameter& parameter);

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif

#include "UH_BootStates.h"

#include <cassert>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// Percent of the bar per state; each table sums to 100.
const uint16_t BootStates::BootStateQuanitifier[BootStateMaxIndex] = {0, 5, 2, 3, 0, 70, 20, 0};
const uint16_t BootStates::UpdateStateQuanitifier[BootStateMaxIndex] = {0, 0, 0, 0, 95, 4, 1, 0};

uint16_t BootStates::getBootStateQuantifier(BootState_enum state)
{
    assert(state < BootStateMaxIndex);
    return BootStateQuanitifier[state];
}

uint16_t BootStates::getUpdateStateQuantifier(BootState_enum state)
{
    assert(state < BootStateMaxIndex);
    return UpdateStateQuanitifier[state];
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

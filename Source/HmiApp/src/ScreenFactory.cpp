#include "ScreenFactory.h"

namespace Hmi {
namespace App {

// Every screen class comes with its own screen; until then every type is refused
// as types 0 and 19 are.
FailureIdConstants ScreenFactory::createScreen(UIDL::ScreenType, uint32_t, AbstractScreenModel** model,
                                               AbstractScreen** view, const char*, uint32_t, bool)
{
    *model = nullptr;
    *view = nullptr;
    return HMI_FAILURE_UNDEFINED;
}

} // namespace App
} // namespace Hmi

#ifndef UH_BOOT_STATES_H
#define UH_BOOT_STATES_H

#include <cstdint>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// The steps of the boot and their share of the start-up screen's bar, one weight
// table for a normal boot and one for a boot that downloads a package.
class BootStates
{
public:
    enum BootState_enum
    {
        Start = 0,
        ScuBoot = 1,
        LoadParameter = 2,
        ProcessUipl = 3,
        ProcessPackage = 4,
        CacheFiles = 5,
        InitHmi = 6,
        Show100Percent = 7,
        BootStateMaxIndex = 8
    };

    static const uint16_t BootStateQuanitifier[BootStateMaxIndex];
    static const uint16_t UpdateStateQuanitifier[BootStateMaxIndex];

    static uint16_t getBootStateQuantifier(BootState_enum state);
    static uint16_t getUpdateStateQuantifier(BootState_enum state);
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

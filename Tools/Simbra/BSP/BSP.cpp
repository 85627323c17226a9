// Board stubs of the PC: the pump controller's boot phase is over at once, the flash
// volume is the emulated file system, and there is no debug serial line.
#include "BSP.h"

#include <cstdio>

HAL_Led bspLedBackLight{0};
HAL_Led bspLedGreen{1};
HAL_Led bspLedBlue{2};
HAL_DigitalInput bspButtonLeft{0};
HAL_DigitalInput bspButtonRight{1};
HAL_DigitalInput bspButtonEncoder{2};
HAL_Encoder bspEncoder{0};
HAL_TempResistor bspModuleTemp{0};
BSP_Uart bspUart{0};
BSP_Can bspCan{0};
BSP_Timer htim2{2};
BSP_Timer htim3{3};

namespace {

BSP_BootPhaseCallback bootPhaseSystemStateCallbackFunction;
BSP_BootPhaseCallback bootPhaseBootProgressCallbackFunction;

} // namespace

void BSP_EnterPowerSave(void) {}

void BSP_LeavePowerSave(void) {}

bool BSP_InitFS(unsigned char /*volume*/)
{
    return true;
}

void registerBootPhaseSystemStateCallback(BSP_BootPhaseCallback callback)
{
    bootPhaseSystemStateCallbackFunction = callback;
    if (callback != nullptr) {
        callback(0);
    }
}

void registerBootPhaseBootProgressCallback(BSP_BootPhaseCallback callback)
{
    bootPhaseBootProgressCallbackFunction = callback;
    if (callback != nullptr) {
        callback(100);
    }
}

int BSP_DebugUart_TransmitData(const uint8_t* /*data*/, unsigned short /*length*/)
{
    std::fprintf(stderr, "%s, %d: \n", __FILE__, __LINE__);
    return 0;
}

void BSP_UART_setPtrFunctionTaskEvent(void (* /*taskEvent*/)(unsigned events))
{
    std::fprintf(stderr, "%s, %d: \n", __FILE__, __LINE__);
}

// HAL stubs of the PC: fixed answers, no hardware.
#include "HAL.h"
#include "BSP.h"

#include <cstdio>

// The frame buffer's dimming; this default keeps a program or test without a window
// linkable, and the frame buffer's own definition replaces it.
__attribute__((weak)) void SUI_dimScreen(unsigned /*permille*/) {}

void HAL_Led_SetBrightnessPermille(const HAL_Led* led, unsigned short permille)
{
    if (led == &bspLedBackLight) {
        SUI_dimScreen(permille);
    }
}

uint32_t HAL_GetTick(void)
{
    std::fprintf(stderr, "%s, %d: \n", __FILE__, __LINE__);
    return 0;
}

HAL_DigitalState_enum HAL_DebouncePolling_GetState(const HAL_DigitalInput* /*input*/)
{
    return DIGITAL_STATE_OFF;
}

float HAL_FloatTempResistor_GetValue(const HAL_TempResistor* /*sensor*/)
{
    return 0.0f;
}

HAL_TempResistorState_enum HAL_FloatTempResistor_GetState(const HAL_TempResistor* /*sensor*/)
{
    return TEMPRESISTOR_OK;
}

// There is no watchdog on the PC.
void HAL_SysMon_Register(HAL_SysMonComponent_enum /*component*/, unsigned /*timeoutMs*/) {}

void HAL_SysMon_Deregister(HAL_SysMonComponent_enum /*component*/) {}

void HAL_SysMon_WindUp(HAL_SysMonComponent_enum /*component*/) {}

// No reset happens: the program runs on.
void HAL_ResetReasons_SoftwareReset(void) {}

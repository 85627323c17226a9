// Board support package of the display unit, stubbed for the PC.
#ifndef BSP_H
#define BSP_H

#include "HAL.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BSP_Uart
{
    uint8_t channel;
} BSP_Uart;
typedef struct BSP_Can
{
    uint8_t channel;
} BSP_Can;
typedef struct BSP_Timer
{
    uint8_t channel;
} BSP_Timer;

extern HAL_Led bspLedBackLight;
extern HAL_Led bspLedGreen;
extern HAL_Led bspLedBlue;
extern HAL_DigitalInput bspButtonLeft;
extern HAL_DigitalInput bspButtonRight;
extern HAL_DigitalInput bspButtonEncoder;
extern HAL_Encoder bspEncoder;
extern HAL_TempResistor bspModuleTemp;
extern BSP_Uart bspUart;
extern BSP_Can bspCan;
extern BSP_Timer htim2;
extern BSP_Timer htim3;

// What the field-bus driver reports to its error callback; nothing on the PC raises it.
typedef enum BSP_CanErrors
{
    BSP_CAN_NO_ERROR = 0,
    BSP_CAN_BUS_OFF = 1,
    BSP_CAN_SYSCTRL_OFFLINE = 2
} BSP_CanErrors;

typedef void (*BSP_BootPhaseCallback)(unsigned value);

void BSP_EnterPowerSave(void);
void BSP_LeavePowerSave(void);
bool BSP_InitFS(unsigned char volume);
void registerBootPhaseSystemStateCallback(BSP_BootPhaseCallback callback);
void registerBootPhaseBootProgressCallback(BSP_BootPhaseCallback callback);
int BSP_DebugUart_TransmitData(const uint8_t* data, unsigned short length);
void BSP_UART_setPtrFunctionTaskEvent(void (*taskEvent)(unsigned events));

#ifdef __cplusplus
}
#endif

#endif

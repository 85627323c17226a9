// Hardware abstraction layer of the display unit. On the PC every call is a stub with a
// fixed answer; only the backlight has a visible effect, as the window's dimming.
#ifndef HAL_H
#define HAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Board objects the HMI hands to the HAL; the stubs look only at their identity.
typedef struct HAL_Led
{
    uint8_t channel;
} HAL_Led;
typedef struct HAL_DigitalInput
{
    uint8_t channel;
} HAL_DigitalInput;
typedef struct HAL_Encoder
{
    uint8_t channel;
} HAL_Encoder;
typedef struct HAL_TempResistor
{
    uint8_t channel;
} HAL_TempResistor;

typedef enum HAL_DigitalState_enum
{
    DIGITAL_STATE_OFF = 0,
    DIGITAL_STATE_ON = 1,
    DIGITAL_STATE_UNDEF = 2,
    DIGITAL_STATE_ERROR = 3
} HAL_DigitalState_enum;

typedef enum HAL_TempResistorState_enum
{
    TEMPRESISTOR_OK = 0,
    TEMPRESISTOR_SHORT_IN_CIRCUIT = 1,
    TEMPRESISTOR_BROKEN_CIRCUIT = 2
} HAL_TempResistorState_enum;

typedef enum HAL_SysMonComponent_enum
{
    SYSMON_UART = 0,
    SYSMON_CAN = 1,
    SYSMON_EVENTHANDLER = 2,
    SYSMON_APPLICATION = 3,
    SYSMON_INPUT_BUTTON = 4,
    SYSMON_INPUT_ENCODER = 5,
    SYSMON_MAXSWCOMPONENTS = 6
} HAL_SysMonComponent_enum;

void HAL_Led_SetBrightnessPermille(const HAL_Led* led, unsigned short permille);
uint32_t HAL_GetTick(void);
HAL_DigitalState_enum HAL_DebouncePolling_GetState(const HAL_DigitalInput* input);
float HAL_FloatTempResistor_GetValue(const HAL_TempResistor* sensor);
HAL_TempResistorState_enum HAL_FloatTempResistor_GetState(const HAL_TempResistor* sensor);
void HAL_SysMon_Register(HAL_SysMonComponent_enum component, unsigned timeoutMs);
void HAL_SysMon_Deregister(HAL_SysMonComponent_enum component);
void HAL_SysMon_WindUp(HAL_SysMonComponent_enum component);
void HAL_ResetReasons_SoftwareReset(void);

#ifdef __cplusplus
}
#endif

#endif

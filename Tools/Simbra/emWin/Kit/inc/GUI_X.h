/*
 * Declares the host calls the kit uses for start-up, the GUI lock, task identity, time and delays.
 */
#ifndef GUI_X_H
#define GUI_X_H

/* Operating-system binding the host supplies. */

#ifdef __cplusplus
extern "C" {
#endif

void GUI_X_InitOS(void);
void GUI_X_Init(void);
void GUI_X_Lock(void);
void GUI_X_Unlock(void);
unsigned GUI_X_GetTaskId(void);
int GUI_X_GetTime(void);
void GUI_X_Delay(int ms);

#ifdef __cplusplus
}
#endif

#endif

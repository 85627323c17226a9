#ifndef SIMBRA_STAND_INS_H
#define SIMBRA_STAND_INS_H

// Stand-ins for the neighbours that the start-up calls but that are not built yet:
// the HMI application and the scripting task. Each goes when the real one lands.

bool HMI_Main();
void SUI_CommandLua_init();

#endif

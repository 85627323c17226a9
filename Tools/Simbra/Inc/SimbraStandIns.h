#ifndef SIMBRA_STAND_INS_H
#define SIMBRA_STAND_INS_H

// Stand-in for the scripting task that the start-up calls but that is not built yet;
// it goes when the real one lands.

void SUI_CommandLua_init();

#endif

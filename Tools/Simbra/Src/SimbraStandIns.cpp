#include "SimbraStandIns.h"

#include "LogManager.h"

void SUI_CommandLua_init()
{
    HMI_LOG(LOG_LEVEL_TRACE, "Lua stand-in: no scripting task yet");
}

// Timing probe.
#include "RTOS.h"
#include "RTOS_Internal.h"

using namespace Simbra::Kernel;

// Stores monotonicNow's time in Start; OS_Timing_Getus needs End set afterwards by OS_Timing_End
// on the same record.
void OS_Timing_Start(OS_TIMING* pCycle)
{
    pCycle->Start = monotonicNow();
}

void OS_Timing_End(OS_TIMING* pCycle)
{
    pCycle->End = monotonicNow();
}

OS_UINT OS_Timing_Getus(const OS_TIMING* pCycle)
{
    const long long nanoseconds = static_cast<long long>(pCycle->End.tv_nsec) - pCycle->Start.tv_nsec;
    const long long seconds = static_cast<long long>(pCycle->End.tv_sec) - pCycle->Start.tv_sec;
    // Rounds to the nearest microsecond and adds whole seconds: 1 s and 1500 ns apart gives (1500
    // + 500) / 1000 + 1000000 = 1000002.
    return static_cast<OS_UINT>((nanoseconds + 500) / 1000 + seconds * 1000000);
}

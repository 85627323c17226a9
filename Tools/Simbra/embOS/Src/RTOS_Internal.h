// Helpers shared by the parts of the kernel emulation; not part of the kernel API.
#ifndef RTOS_INTERNAL_H
#define RTOS_INTERNAL_H

#include "RTOS.h"

namespace Simbra::Kernel {

// Guards the task table; event objects are created under it as well.
extern pthread_mutex_t taskTableLock;

// Prints "ERROR: creating <what>\n" on standard error.
void reportCreationFailure(const char* what);

// Conditions with timed waits measure against CLOCK_MONOTONIC, so a clock change
// on the host neither fires nor stalls a timer.
int initMonotonicCondition(pthread_cond_t* condition);

timespec monotonicNow();
timespec addMilliseconds(timespec t, long ms);
// Whole milliseconds from `from` to `to`, truncated; negative when `to` lies before.
long long millisecondsBetween(const timespec& from, const timespec& to);

} // namespace Simbra::Kernel

#endif

// Operating-system binding of the GUI kit.

#include "GUI_X.h"
#include "RTOS.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Statically initialised: the kit may be locked before GUI_Init (tests, screenshots).
pthread_mutex_t guiMutex = PTHREAD_MUTEX_INITIALIZER;

} // namespace

extern "C" {

void GUI_X_InitOS(void) {}

void GUI_X_Init(void)
{
    printf("GUI_X: the GUI kit's operating-system binding is ready\n");
    // The kit's start-up lines reach a pipe now, not at the program's end: whoever watches
    // the output learns that the kit, and the window before it, are up.
    fflush(stdout);
}

void GUI_X_Lock(void)
{
    pthread_mutex_lock(&guiMutex);
}

void GUI_X_Unlock(void)
{
    pthread_mutex_unlock(&guiMutex);
}

// Asked on every GUI lock: a system call each time cost more than the drawing it guards.
unsigned GUI_X_GetTaskId(void)
{
    thread_local const unsigned id = static_cast<unsigned>(gettid());
    return id;
}

// The kernel's global time never advances in the emulation.
int GUI_X_GetTime(void)
{
    return 0;
}

void GUI_X_Delay(int ms)
{
    OS_Delay(ms);
}

} // extern "C"

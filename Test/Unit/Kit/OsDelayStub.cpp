// Stands in for the kernel emulation's delay until it is part of the program.
#include <time.h>

extern "C" void OS_Delay(int ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

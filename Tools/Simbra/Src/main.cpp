#include <cstdio>
#include <unistd.h>

int main()
{
    std::puts("simbra: the HMI is not built yet");
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

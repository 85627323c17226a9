#include "AppLoopRunner.h"
#include "SimbraCommandProcessor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

// "AppTask" stays blocked on its queue after the last test, so the process ends
// with _exit instead of running static destructors under it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Simbra::installApplicationIdleHook();
    AppLoopRunner::start(nullptr);
    const int status = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

#include "FH_FailureHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

// The parameter-poller fixture's doubles are namespace-scope statics whose
// destructors would withdraw registrations while the kernel emulation's timer
// threads still run, so the process ends with _exit. Reports reach the real
// failure handler, as in the program.
int main(int argc, char** argv)
{
    using Hmi::Service::FailureHandling::FailureHandler;
    ::testing::InitGoogleTest(&argc, argv);
    FailureHandler::setSink(FailureHandler::getInstance().asSink());
    const int status = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

#include "LogManager.h"
#include "SimbraCommandProcessor.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Analysis::Logging::LogManager;

TEST(SimbraCommandProcessor, WritesEveryLogLineAsItIs)
{
    Simbra::installLogSink();
    ::testing::internal::CaptureStdout();
    Simbra::SimbraCommandProcessor::getInstance()->handleLogEntry(3, "plain %s line\n");
    HMI_LOG(LOG_LEVEL_SIMBRA, "through the log %d", 5);
    Simbra::SimbraCommandProcessor::getInstance()->applicationEventLoopIdle();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    LogManager::setSink(nullptr);
    EXPECT_EQ(printed, "plain %s line\n SIMB: through the log 5\n");
}

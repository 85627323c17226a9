#include "LogHandler.h"

#include <gtest/gtest.h>

using Hmi::Analysis::Logging::LogHandler;

// The task is created before any kernel start, so it stays parked: only the set-up
// and the queue are visible here.
TEST(LogHandler, QueuesTextOnlyOnceInitialised)
{
    EXPECT_FALSE(LogHandler::getSwitchDebug());
    EXPECT_FALSE(LogHandler::addLogMessageToUartQueue("early", 5));
    LogHandler::eventToLogTask(1);

    ASSERT_TRUE(LogHandler::init());
    EXPECT_TRUE(LogHandler::getSwitchDebug());
    EXPECT_TRUE(LogHandler::addLogMessageToUartQueue("line\n", 5));
    EXPECT_FALSE(LogHandler::addLogMessageToUartQueue(nullptr, 5));
    LogHandler::setSwitchLog(false);
    EXPECT_FALSE(LogHandler::getSwitchDebug());
    LogHandler::eventToLogTask(4);
}

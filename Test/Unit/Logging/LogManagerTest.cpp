/*
 * Checks how LogManager formats and filters log lines, reading each emitted line back through a
 * LogCapture. The log level is global state, so each test that changes it holds a LevelGuard that
 * puts the earlier level back when the test ends. The cases cover the five-column level tags, the
 * function-and-line suffix on error lines, dropping by level, over-long messages, and the level
 * that is in force at start.
 */
#include "LogCapture.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Analysis::Logging::LogManager;

namespace {

// Reads the level when it is constructed and restores it in its destructor, so the level is reset
// even when an assertion ends the test early.
struct LevelGuard
{
    LogManager::LogLevel saved = LogManager::getLogLevel();
    ~LevelGuard() { LogManager::setLogLevel(saved); }
};

struct FormatCase
{
    LogManager::LogLevel level;
    const char* expected;
};

TEST(LogManager, EachLevelHasItsTagRightAlignedInFiveColumns)
{
    const FormatCase cases[] = {
        {LogManager::LOG_LEVEL_RELEASE, "  REL: x\n"}, {LogManager::LOG_LEVEL_WARNING, " WARN: x\n"},
        {LogManager::LOG_LEVEL_INFO, " INFO: x\n"},    {LogManager::LOG_LEVEL_TRACE, " TRAC: x\n"},
        {LogManager::LOG_LEVEL_SIMBRA, " SIMB: x\n"},
    };
    LevelGuard guard;
    // TRACE lets every level in the table through, so each case prints exactly one line.
    LogManager::setLogLevel(LogManager::LOG_LEVEL_TRACE);
    for (const auto& c : cases) {
        LogCapture capture;
        LogManager::log("f()", 1, c.level, "%s", "x");
        ASSERT_EQ(capture.lines().size(), 1u) << c.expected;
        EXPECT_EQ(capture.lines()[0], c.expected);
    }
}

TEST(LogManager, ErrorLineNamesFunctionAndLine)
{
    LevelGuard guard;
    LogManager::setLogLevel(LogManager::LOG_LEVEL_WARNING);
    LogCapture capture;
    // ERROR passes at WARNING, so it ranks below WARNING. Its line gets four spaces and "[
    // function (l: line) ]" after the message.
    LogManager::log("void f(int)", 42, LogManager::LOG_LEVEL_ERROR, "bad %d", 7);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "  ERR: bad 7    [ void f(int) (l: 42) ]\n");
}

TEST(LogManager, LinesAboveTheLevelAreDroppedButSimbraLinesNever)
{
    LevelGuard guard;
    LogCapture capture;
    LogManager::setLogLevel(LogManager::LOG_LEVEL_WARNING);
    HMI_LOG(LOG_LEVEL_INFO, "dropped");
    // At RELEASE even ERROR is dropped, but the SIMBRA line is still printed.
    LogManager::setLogLevel(LogManager::LOG_LEVEL_RELEASE);
    HMI_LOG(LOG_LEVEL_SIMBRA, "kept");
    HMI_LOG(LOG_LEVEL_ERROR, "dropped too");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], " SIMB: kept\n");
}

TEST(LogManager, OverLongMessageBecomesFormatErrorAndLongLinesAreCut)
{
    LevelGuard guard;
    LogManager::setLogLevel(LogManager::LOG_LEVEL_INFO);
    LogCapture capture;
    // A 10240-byte message is replaced by the format-error text. A 5000-byte message fits but its
    // line is cut to 1023 characters, and a message that already ends in a line feed still gets
    // one more.
    const std::string huge(10240, 'a');
    HMI_LOG(LOG_LEVEL_INFO, "%s", huge.c_str());
    const std::string fits(5000, 'b');
    HMI_LOG(LOG_LEVEL_INFO, "%s", fits.c_str());
    HMI_LOG(LOG_LEVEL_INFO, "ends in a line feed\n");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " INFO: String Message Format Error!\n");
    EXPECT_EQ(lines[1].size(), 1023u);
    EXPECT_EQ(lines[1].substr(0, 8), " INFO: b");
    EXPECT_EQ(lines[2], " INFO: ends in a line feed\n\n");
}

TEST(LogManager, StartsAtTraceAndDropsLevelsBeyondTheTagsWithoutStopping)
{
    // TRACE is only still in force here because every earlier test restored the level through
    // LevelGuard. Level 6 has no tag, so its line is dropped and logging goes on.
    EXPECT_EQ(LogManager::getLogLevel(), LogManager::LOG_LEVEL_TRACE);
    LogCapture capture;
    HMI_LOG(LOG_LEVEL_TRACE, "before main sets the level");
    LogManager::log("f()", 1, static_cast<LogManager::LogLevel>(6), "never");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], " TRAC: before main sets the level\n");
}

} // namespace

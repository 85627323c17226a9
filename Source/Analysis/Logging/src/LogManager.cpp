/*
 * Formats one log line and hands it to the installed sink, or to standard output until one is set.
 * log drops lines above the current level, formats the caller's text into a 10240-byte buffer,
 * then builds the final line with a level tag; only errors get the calling signature and line. The
 * sink is read once per line.
 */
#include "LogManager.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>

namespace Hmi {
namespace Analysis {
namespace Logging {

namespace {

constexpr size_t MESSAGE_BUFFER_SIZE = 10240;
constexpr size_t LINE_BUFFER_SIZE = 1024;
const char* const TYPE_ARRAY[] = {"REL", "ERR", "WARN", "INFO", "TRAC", "SIMB"};

void writeToStdout(unsigned int, const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

std::atomic<LogManager::LogLevel> LogManager::loggingLevel{LogManager::LOG_LEVEL_TRACE};
std::atomic<LogManager::Sink> LogManager::sink{nullptr};

void LogManager::log(const char* signature, unsigned int line, LogLevel logLevel, const char* format, ...)
{
    // SIMBRA lines pass at any level: with WARNING (2) set, INFO (3) is dropped but SIMBRA (5) is
    // written.
    if (logLevel > loggingLevel.load() && logLevel != LOG_LEVEL_SIMBRA) {
        return;
    }
    // The level indexes TYPE_ARRAY, whose six tags match the six levels.
    assert(logLevel < sizeof(TYPE_ARRAY) / sizeof(TYPE_ARRAY[0]));

    char message[MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // vsnprintf returns the full length it wanted; 10240 or more means the text was cut, and it is
    // replaced as a whole by the fixed error text.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(message)) {
        std::snprintf(message, sizeof(message), "%s", "String Message Format Error!");
    }

    // An over-long line is cut to the line buffer and stays terminated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
    char text[LINE_BUFFER_SIZE];
    if (logLevel == LOG_LEVEL_ERROR) {
        std::snprintf(text, sizeof(text), "%5s: %s    [ %s (l: %lu) ]\n", TYPE_ARRAY[logLevel], message,
                      signature ? signature : "", static_cast<unsigned long>(line));
    } else {
        // %5s right-aligns the tag, so an error line starts with "  ERR: ".
        std::snprintf(text, sizeof(text), "%5s: %s\n", TYPE_ARRAY[logLevel], message);
    }
#pragma GCC diagnostic pop

    // The sink is loaded once, so a concurrent setSink cannot change it between the null test and
    // the call.
    Sink out = sink.load();
    (out ? out : writeToStdout)(logLevel, text);
}

void LogManager::setLogLevel(LogLevel level)
{
    loggingLevel.store(level);
}

LogManager::LogLevel LogManager::getLogLevel()
{
    return loggingLevel.load();
}

void LogManager::setSink(Sink newSink)
{
    sink.store(newSink);
}

} // namespace Logging
} // namespace Analysis
} // namespace Hmi

#ifndef LOG_MANAGER_H
#define LOG_MANAGER_H

#include <atomic>

namespace Hmi {
namespace Analysis {
namespace Logging {

class LogManager
{
public:
    enum LogLevel
    {
        LOG_LEVEL_RELEASE = 0,
        LOG_LEVEL_ERROR = 1,
        LOG_LEVEL_WARNING = 2,
        LOG_LEVEL_INFO = 3,
        LOG_LEVEL_TRACE = 4,
        LOG_LEVEL_SIMBRA = 5
    };

    // Where finished lines go. The host installs the command processor's entry;
    // until then lines go to standard output, so start-up lines look the same.
    using Sink = void (*)(unsigned int level, const char* line);

    static void log(const char* signature, unsigned int line, LogLevel level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void setLogLevel(LogLevel level);
    static LogLevel getLogLevel();
    static void setSink(Sink sink);

private:
    static std::atomic<LogLevel> loggingLevel;
    static std::atomic<Sink> sink;
};

} // namespace Logging
} // namespace Analysis
} // namespace Hmi

// The one way to log: passes the calling function's signature and line.
#define HMI_LOG(level, ...)                                                                                            \
    ::Hmi::Analysis::Logging::LogManager::log(__PRETTY_FUNCTION__, __LINE__,                                           \
                                              ::Hmi::Analysis::Logging::LogManager::level, __VA_ARGS__)

#endif

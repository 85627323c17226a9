#include "SimbraCommandProcessor.h"

#include "LogManager.h"

#include <cstdio>

namespace Simbra {

SimbraCommandProcessor* SimbraCommandProcessor::getInstance()
{
    static SimbraCommandProcessor instance;
    return &instance;
}

void SimbraCommandProcessor::handleLogEntry(unsigned int /*level*/, const char* line)
{
    std::printf("%s", line);
    std::fflush(stdout);
}

void SimbraCommandProcessor::applicationEventLoopIdle()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (busyCount == 0) {
        condition.notify_all();
    }
}

void installLogSink()
{
    Hmi::Analysis::Logging::LogManager::setSink(
        [](unsigned int level, const char* line) { SimbraCommandProcessor::getInstance()->handleLogEntry(level, line); });
}

} // namespace Simbra

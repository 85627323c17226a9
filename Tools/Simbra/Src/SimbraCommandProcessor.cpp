#include "SimbraCommandProcessor.h"

#include "APP_Application.h"
#include "LogManager.h"

#include <cstdio>

namespace Simbra {

SimbraCommandProcessor* SimbraCommandProcessor::getInstance()
{
    static SimbraCommandProcessor instance;
    return &instance;
}

// Built by the first log line, so nothing here may log.
SimbraCommandProcessor::SimbraCommandProcessor()
{
    using Hmi::Core::Application::Application;
    using Hmi::Core::Application::Event;
    Application::getInstance().registerEventReceiver(this, Event::FailureEvent);
}

void SimbraCommandProcessor::event(Hmi::Core::Application::Event&) {}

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
    Hmi::Analysis::Logging::LogManager::setSink([](unsigned int level, const char* line) {
        SimbraCommandProcessor::getInstance()->handleLogEntry(level, line);
    });
}

void installApplicationIdleHook()
{
    Hmi::Core::Application::Application::setIdleHook(
        [] { SimbraCommandProcessor::getInstance()->applicationEventLoopIdle(); });
}

} // namespace Simbra

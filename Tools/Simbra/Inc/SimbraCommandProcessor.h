#ifndef SIMBRA_COMMAND_PROCESSOR_H
#define SIMBRA_COMMAND_PROCESSOR_H

#include "APP_ApplicationNotifier.h"

#include <condition_variable>
#include <mutex>

namespace Simbra {

// Runs remote requests inside the application loop and writes every log line.
class SimbraCommandProcessor : public Hmi::Core::Application::ApplicationNotifier
{
public:
    static SimbraCommandProcessor* getInstance();

    // The sink of every log line: one write and one flush per line, so lines of
    // different threads never mix.
    void handleLogEntry(unsigned int level, const char* line);

    // Called on the application task whenever its event queue is empty.
    void applicationEventLoopIdle();

    // The first receiver of failure events; it accepts none yet.
    void event(Hmi::Core::Application::Event& event) override;

    SimbraCommandProcessor(const SimbraCommandProcessor&) = delete;
    SimbraCommandProcessor& operator=(const SimbraCommandProcessor&) = delete;

private:
    SimbraCommandProcessor();

    std::mutex mutex;
    std::condition_variable condition;
    unsigned int busyCount = 0;
};

// Routes the log through the command processor; main calls it first thing.
void installLogSink();

// Lets the application loop wake script requests whenever its queue is empty.
void installApplicationIdleHook();

} // namespace Simbra

#endif

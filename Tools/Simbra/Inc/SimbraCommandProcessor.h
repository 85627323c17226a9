#ifndef SIMBRA_COMMAND_PROCESSOR_H
#define SIMBRA_COMMAND_PROCESSOR_H

#include <condition_variable>
#include <mutex>

namespace Simbra {

// Runs remote requests inside the application loop and writes every log line.
class SimbraCommandProcessor
{
public:
    static SimbraCommandProcessor* getInstance();

    // The sink of every log line: one write and one flush per line, so lines of
    // different threads never mix.
    void handleLogEntry(unsigned int level, const char* line);

    // Called on the application task whenever its event queue is empty.
    void applicationEventLoopIdle();

    SimbraCommandProcessor(const SimbraCommandProcessor&) = delete;
    SimbraCommandProcessor& operator=(const SimbraCommandProcessor&) = delete;

private:
    SimbraCommandProcessor() = default;

    std::mutex mutex;
    std::condition_variable condition;
    unsigned int busyCount = 0;
};

// Routes the log through the command processor; main calls it first thing.
void installLogSink();

} // namespace Simbra

#endif

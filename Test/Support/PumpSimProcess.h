#ifndef PUMP_SIM_PROCESS_H
#define PUMP_SIM_PROCESS_H

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// The pump simulation as a child process on ephemeral ports, with one connection to its
// control port. Every wait has a deadline, so a simulation that never answers fails the
// test instead of hanging it.
class PumpSimProcess
{
public:
    PumpSimProcess() = default;
    ~PumpSimProcess() { stop(); }
    PumpSimProcess(const PumpSimProcess&) = delete;
    PumpSimProcess& operator=(const PumpSimProcess&) = delete;

    // Starts `pumpSim` (the path of pump_sim.py) with `table` and the `extra` options, waits
    // for its READY line and connects to the control port.
    bool start(const std::string& pumpSim, const std::string& table, const std::vector<std::string>& extra = {});
    void stop();

    // One control command and its one reply line ("" when none came in time).
    std::string command(const std::string& text, std::chrono::milliseconds wait = std::chrono::seconds(15));

    uint16_t wirePort = 0;

private:
    pid_t pid = -1;
    int output = -1;
    int control = -1;
    uint16_t controlPort = 0;
    std::string replies;
};

// Reads one line from `descriptor` into `line`, keeping what came after it in `pending`.
bool readLineFrom(int descriptor, std::string& pending, std::string& line, std::chrono::milliseconds wait);

#endif

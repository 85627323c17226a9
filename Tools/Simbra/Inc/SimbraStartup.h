#ifndef SIMBRA_STARTUP_H
#define SIMBRA_STARTUP_H

namespace Simbra {

class SimbraArguments;

struct StartUpHooks
{
    // Runs right after the log sink, idle and flush hooks are in, before the first
    // settings line, so that a test can put its own log sink in their place.
    void (*hooksInstalled)();
    // The built-in unit-test mode, which only the program links.
    void (*runUnittests)(const SimbraArguments& arguments);
    // Runs after the HMI started, just before the kernel releases the tasks: tasks made
    // here run, tasks made later stay parked.
    void (*beforeTasksStart)();
};

// The program's start-up up to the release of the tasks, without the window loop:
// the host hooks, the settings, the volume, the window and the kit, the HMI, the
// kernel. False when the HMI did not start; wrong settings end the program as main does.
bool startUp(int argc, char** argv, const StartUpHooks& hooks);

} // namespace Simbra

#endif

#ifndef TEST_SUPPORT_APP_LOOP_RUNNER_H
#define TEST_SUPPORT_APP_LOOP_RUNNER_H

#include "APP_IWindowManager.h"

#include <chrono>

// Runs the Application singleton's loop on a real "AppTask" for the rest of the
// test process. The kernel's start barrier opens only once per process, so a test
// executable starts it once (from its main) and must end with _exit: the task is
// still blocked in its queue when the tests are done.
class AppLoopRunner
{
public:
    // Initialises the kernel, installs the window manager (may be null), creates
    // "AppTask" and starts the kernel, which takes about one second.
    static void start(Hmi::Core::Application::IWindowManager* windowManager);

    // Waits until every event posted before the call has been dispatched; false
    // when the deadline passed first.
    static bool drain(std::chrono::milliseconds deadline = std::chrono::seconds(10));
};

#endif

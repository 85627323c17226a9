#ifndef TEST_SUPPORT_APP_LOOP_RUNNER_H
#define TEST_SUPPORT_APP_LOOP_RUNNER_H

#include "APP_IWindowManager.h"

#include <chrono>
#include <functional>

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

    // Runs the body on "AppTask" (posted as an addressed event to a runner) and waits
    // until it has returned; false when the deadline passed first. The body may still
    // run later then, so it must not capture what the caller's frame owns by reference
    // unless the test fails on a false result at once.
    static bool runOnAppTask(std::function<void()> body, std::chrono::milliseconds deadline = std::chrono::seconds(10));
};

#endif

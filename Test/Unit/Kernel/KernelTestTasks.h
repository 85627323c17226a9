// The tasks of the kernel tests. They are created before the kernel start, which the
// test environment performs once for the whole process.
#ifndef KERNEL_TEST_TASKS_H
#define KERNEL_TEST_TASKS_H

#include "RTOS.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KernelTestTasks {

constexpr std::chrono::seconds deadline{10};

// Messages the producer task sent and the consumer task received, in order.
std::vector<std::string> receivedMessages();
bool consumerSawItselfAsTask();

bool earlyTaskRan();
long long earlyTaskDelayMs(); // from its creation to the start of its routine
bool lateTaskRan();           // created after the start: must stay false

// Kernel objects used before OS_InitHW, as the unit-test mode does.
bool objectsBeforeInitWorked();

// Runs `job` on a kernel task and waits for it; false when it did not finish in time.
bool runOnTask(const std::function<void()>& job);
// Starts `job` on a kernel task without waiting; `waitForTask` waits for it.
void startOnTask(const std::function<void()>& job);
bool waitForTask();
OS_TASK* workerTask();

// Waits until `condition` holds, at most `deadline`.
bool waitUntil(const std::function<bool()>& condition);

// Runs a call that may block on a thread of its own, so that the test bounds its wait.
// A call that never returns is left behind on its detached thread; whatever it uses
// must then be owned by the call itself.
class Background
{
public:
    explicit Background(std::function<void()> call);
    bool finished(std::chrono::milliseconds wait = deadline);

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace KernelTestTasks

#endif

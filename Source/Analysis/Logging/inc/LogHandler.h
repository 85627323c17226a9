#ifndef LOG_HANDLER_H
#define LOG_HANDLER_H

#include "RTOS.h"

#include <atomic>

namespace Hmi {
namespace Analysis {
namespace Logging {

// The unit's log pump: a task that moves queued log text to the debug UART or into
// a log file when the UART driver signals it. On the PC nothing queues text and the
// driver keeps no callback, so the task only waits.
class LogHandler
{
public:
    static bool init();
    static void eventToLogTask(unsigned int events);
    static bool addLogMessageToUartQueue(const char* message, unsigned short length);
    static void setSwitchLog(bool on);
    static bool getSwitchDebug();

private:
    enum TaskEvent_enum : unsigned int
    {
        SendToUart = 1,
        UartReceiveReset = 2,
        WriteToFile = 4
    };

    static void excec();
    static void sendQueuedMessagesToUart();
    static void writeQueuedMessagesToFile();

    static std::atomic<bool> initialized;
    static std::atomic<bool> switchDebug;
    static OS_TASK uartHandlerTask;
    static char uartLogHandlerStack[4096];
    static OS_Q uartLogHandlerEventQueue;
    static char uartHandlerEventQueueBuffer[16000];
    static unsigned int counter;
};

} // namespace Logging
} // namespace Analysis
} // namespace Hmi

#endif

/*
 * Runs the log pump. init creates the message queue and a task that runs excec at priority 10,
 * hooks eventToLogTask into the UART driver and only then sets initialized, so signals and text
 * that come earlier are refused. Callers queue text with addLogMessageToUartQueue; the driver's
 * event bits wake excec, which drains the queue to the debug UART or appends it to the log file.
 * switchDebug is only a flag: init sets it and setSwitchLog changes it.
 */
#include "LogHandler.h"

#include "BSP.h"
#include "FS_File.h"
#include "HAL.h"

#include <cstdio>

namespace Hmi {
namespace Analysis {
namespace Logging {

namespace {
const char* const LOG_FILE_NAME = "logging.txt";
}

std::atomic<bool> LogHandler::initialized{false};
std::atomic<bool> LogHandler::switchDebug{false};
OS_TASK LogHandler::uartHandlerTask;
char LogHandler::uartLogHandlerStack[4096];
OS_Q LogHandler::uartLogHandlerEventQueue;
char LogHandler::uartHandlerEventQueueBuffer[16000];
unsigned int LogHandler::counter = 0;

bool LogHandler::init()
{
    OS_Q_Create(&uartLogHandlerEventQueue, uartHandlerEventQueueBuffer, sizeof(uartHandlerEventQueueBuffer));
    OS_CreateTask_DP(&uartHandlerTask, "UART Handler Task", 10, excec, uartLogHandlerStack, sizeof(uartLogHandlerStack),
                     2);
    BSP_UART_setPtrFunctionTaskEvent(eventToLogTask);
    // initialized is set after the driver hook is installed, so any event that arrives in between
    // is dropped by eventToLogTask instead of signalling the task.
    switchDebug = true;
    initialized = true;
    return true;
}

void LogHandler::eventToLogTask(unsigned int events)
{
    if (initialized) {
        OS_SignalEvent(events, &uartHandlerTask);
    }
}

bool LogHandler::addLogMessageToUartQueue(const char* message, unsigned short length)
{
    if (!initialized || message == nullptr) {
        return false;
    }
    // Only a 0 result counts as queued; a full queue buffer makes the call fail.
    return OS_Q_Put(&uartLogHandlerEventQueue, message, length) == 0;
}

void LogHandler::setSwitchLog(bool on)
{
    switchDebug = on;
}

bool LogHandler::getSwitchDebug()
{
    return switchDebug;
}

void LogHandler::excec()
{
    for (;;) {
        // OS_WaitEvent blocks until any of the three bits is set. Several bits can arrive
        // together, and they are handled in this order: with SendToUart and WriteToFile both set,
        // the UART pass has already emptied the queue, so the file gets nothing.
        const unsigned int events = OS_WaitEvent(SendToUart | UartReceiveReset | WriteToFile);
        // The system monitor watches only the handling, not the wait, because the task deregisters
        // at the end of each pass.
        HAL_SysMon_Register(SYSMON_UART, 50000);
        if (events & SendToUart) {
            sendQueuedMessagesToUart();
        }
        if (events & UartReceiveReset) {
            // The board stub has no receive buffer to rewind; the trace shows the call.
            std::fprintf(stderr, "%s, %d: \n", __FILE__, __LINE__);
        }
        if (events & WriteToFile) {
            // Counts write requests, including ones whose file cannot be opened.
            ++counter;
            writeQueuedMessagesToFile();
        }
        HAL_SysMon_Deregister(SYSMON_UART);
    }
}

void LogHandler::sendQueuedMessagesToUart()
{
    void* message = nullptr;
    // GetPtrCond returns the oldest message's size without waiting (0 when empty) and leaves the
    // message in place, so the pointer stays valid until Purge releases it.
    for (int length; (length = OS_Q_GetPtrCond(&uartLogHandlerEventQueue, &message)) > 0;) {
        BSP_DebugUart_TransmitData(static_cast<const uint8_t*>(message), static_cast<unsigned short>(length));
        OS_Q_Purge(&uartLogHandlerEventQueue);
    }
}

void LogHandler::writeQueuedMessagesToFile()
{
    using Hmi::Core::Filesystem::File;
    File file;
    const File::OpenMode_enum mode = File::exists(LOG_FILE_NAME) ? File::Append : File::WriteOnly;
    // When the file cannot be opened, the text stays queued for a later pass.
    if (!file.open(LOG_FILE_NAME, mode)) {
        return;
    }
    void* message = nullptr;
    for (int length; (length = OS_Q_GetPtrCond(&uartLogHandlerEventQueue, &message)) > 0;) {
        file.write(static_cast<const char*>(message), static_cast<unsigned int>(length));
        OS_Q_Purge(&uartLogHandlerEventQueue);
    }
    file.close();
}

} // namespace Logging
} // namespace Analysis
} // namespace Hmi

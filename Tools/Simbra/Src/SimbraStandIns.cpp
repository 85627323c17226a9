#include "SimbraStandIns.h"

#include "LogManager.h"
#include "RTOS.h"

#include <mutex>

namespace {

OS_TASK appTask;

void appTaskRoutine()
{
    HMI_LOG(LOG_LEVEL_INFO, "HMI stand-in task running");
}

} // namespace

// Creates "AppTask" as the application does; it runs once the kernel starts.
bool HMI_Main()
{
    OS_CreateTask_DP(&appTask, "AppTask", 150, appTaskRoutine, nullptr, 16384, 2);
    return true;
}

void SUI_CommandLua_init()
{
    HMI_LOG(LOG_LEVEL_TRACE, "Lua stand-in: no scripting task yet");
}

namespace Simbra {

SimbraCppUnittests::SimbraCppUnittests()
{
    HMI_LOG(LOG_LEVEL_TRACE, "SimbraCppUnittests created");
}

SimbraCppUnittests::~SimbraCppUnittests()
{
    HMI_LOG(LOG_LEVEL_TRACE, "SimbraCppUnittests destroyed");
}

bool SimbraCppUnittests::runAllTests()
{
    HMI_LOG(LOG_LEVEL_INFO, "Unit-test stand-in: no test suites yet");
    return true;
}

namespace StandIn {

namespace {
std::mutex reportsMutex;
std::vector<ExternalFailureInputData> reports;
} // namespace

void scuFailureReport(const ExternalFailureInputData& data)
{
    {
        std::lock_guard<std::mutex> lock(reportsMutex);
        reports.push_back(data);
    }
    HMI_LOG(LOG_LEVEL_TRACE, "External failure %u type %u status %u", static_cast<unsigned>(data.failureId),
            static_cast<unsigned>(data.type), static_cast<unsigned>(data.status));
}

std::vector<ExternalFailureInputData> scuFailureReports()
{
    std::lock_guard<std::mutex> lock(reportsMutex);
    return reports;
}

void clearScuFailureReports()
{
    std::lock_guard<std::mutex> lock(reportsMutex);
    reports.clear();
}

void postEvent(const Hmi::Core::Application::Event& event)
{
    HMI_LOG(LOG_LEVEL_TRACE, "Event %u posted", static_cast<unsigned>(event.getType()));
}

} // namespace StandIn
} // namespace Simbra

#include "SimbraStandIns.h"

#include "APP_Application.h"
#include "APP_IApplicationInitializer.h"
#include "LogManager.h"

#include <mutex>

namespace {

class StandInInitializer : public Hmi::Core::Application::IApplicationInitializer
{
public:
    bool initApplication() override
    {
        HMI_LOG(LOG_LEVEL_INFO, "HMI stand-in task running");
        return true;
    }
};

} // namespace

// Starts the real application loop on "AppTask" with a boot that does nothing yet;
// the task runs once the kernel starts.
bool HMI_Main()
{
    auto& application = Hmi::Core::Application::Application::getInstance();
    application.setApplicationInitializer(new StandInInitializer);
    application.exec();
    return true;
}

void SUI_CommandLua_init()
{
    HMI_LOG(LOG_LEVEL_TRACE, "Lua stand-in: no scripting task yet");
}

namespace Simbra {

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

} // namespace StandIn
} // namespace Simbra

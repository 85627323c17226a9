#include "SimbraStandIns.h"

#include "APP_Application.h"
#include "APP_IApplicationInitializer.h"
#include "LogManager.h"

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

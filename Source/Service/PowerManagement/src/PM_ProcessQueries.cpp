/*
 * Hands power management either the implementation a test installed or a default that forwards
 * each question to the status or welcome handler singleton. The installed pointer is atomic, so
 * get and install never see a half-written pointer.
 */
#include "PM_ProcessQueries.h"

#include "NH_StatusHandler.h"
#include "NH_WelcomeHandler.h"

#include <atomic>

namespace Hmi {
namespace Service {
namespace PowerManagement {

namespace {

using NotificationHandling::StatusHandler;
using NotificationHandling::WelcomeHandler;

// The handlers themselves; asking creates them if the boot has not.
class HandlerQueries : public IProcessQueries
{
public:
    bool isShortTermProcessActive() override { return StatusHandler::getInstance().isShortTermProcessActive(); }
    bool showWelcomeScreen() override { return WelcomeHandler::getInstance().showWelcomeScreen(); }
    bool setInitialConfigurationDone(bool done) override
    {
        return WelcomeHandler::getInstance().setInitialConfigurationDone(done);
    }
};

// Lives for the whole program and is what get returns whenever nothing is installed.
HandlerQueries handlerQueries;
std::atomic<IProcessQueries*> installed{nullptr};

} // namespace

IProcessQueries& IProcessQueries::get()
{
    IProcessQueries* queries = installed.load();
    // An installed nullptr therefore means the default handler queries.
    return queries != nullptr ? *queries : handlerQueries;
}

void IProcessQueries::install(IProcessQueries* queries)
{
    installed.store(queries);
}

} // namespace PowerManagement
} // namespace Service
} // namespace Hmi

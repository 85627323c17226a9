#include "UnitTestRunScope.h"

#include "FH_FailureHandler.h"
#include "PS_ParameterService.h"
#include "TEST_PS_ParameterPoller.h"

namespace Simbra {

using Hmi::Core::Application::Application;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::ParameterService::ParameterService;

UnitTestRunScope::UnitTestRunScope() : eventTask(Application::getInstance())
{
    ParameterService::getInstance().stopPollingTimer();
}

// Nothing is filed before the run, so the clear takes only the run's reports.
UnitTestRunScope::~UnitTestRunScope()
{
    ParameterService& parameterService = ParameterService::getInstance();
    TEST_PS_ParameterPoller::releaseDoubles();
    parameterService.clearQueues();
    FailureHandler::getInstance().clear();
    Application::getInstance().discardEvents();
    parameterService.startPollingTimer();
}

} // namespace Simbra

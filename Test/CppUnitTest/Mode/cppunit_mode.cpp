// Runs the built-in unit-test mode as the program's start-up does, in a working and
// reports directory of its own, with the real failure handler as the report sink.
// Then checks that the run left nothing behind for the HMI and runs it once more in
// the same process: the parameter-poller cases carry state from case to case, so
// the second run passes only after a complete clean-up. Exits 0 only when both runs
// passed, wrote their report and left nothing behind.
#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "PS_ParameterService.h"
#include "SimbraCommandProcessor.h"
#include "Simbra_cpp_unittests.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

using Hmi::Core::Application::Application;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;

// The fixture's doubles are namespace-scope statics whose destructors would withdraw
// registrations; they must never run.
[[noreturn]] void leave(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

bool runOnce()
{
    Simbra::SimbraCppUnittests unittests;
    unittests.setDirectoryOfResults("reports/unittests");
    unittests.setNameOfResultFile("Testsresults.xml");
    return unittests.runAllTests();
}

// Nothing else of this program polls, observes or handles parameters, so every map
// must be empty.
bool leftNothingBehind()
{
    struct Check
    {
        const char* what;
        bool holds;
    };
    ParameterService& service = ParameterService::getInstance();
    FailureHandler& failureHandler = FailureHandler::getInstance();
    Application& application = Application::getInstance();
    const Check checks[] = {
        {"internal polling map empty", service.getInternalPollingMap().empty()},
        {"handler polling map empty", service.getHandlerPollingMap().empty()},
        {"no observer registered", service.getObserverMap().empty() && service.getTempObserverMap().empty()},
        {"no handler of the local kind", service.getHandler2ParameterType(Parameter::LocalParameter) == nullptr},
        {"no handler of the CANopen kind", service.getHandler2ParameterType(Parameter::CanOpenParameter) == nullptr},
        {"no queued parameter request", service.queuedEntries() == 0},
        {"no error filed", failureHandler.getNumOfErrors() == 0},
        {"no warning filed", failureHandler.getNumOfWarnings() == 0},
        {"no queued event", !application.hasEvent()},
        {"main thread no longer the event task", !application.isEventTask()},
    };
    bool clean = true;
    for (const Check& check : checks) {
        if (!check.holds) {
            std::fprintf(stderr, "cppunit_mode: after the run, not so: %s\n", check.what);
            clean = false;
        }
    }
    return clean;
}

} // namespace

int main()
{
    Simbra::installLogSink();
    FailureHandler::setSink(FailureHandler::getInstance().asSink());

    std::string pattern = (std::filesystem::temp_directory_path() / "cppunit_mode.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("cppunit_mode: no working directory");
        leave(2);
    }

    const bool firstPassed = runOnce();
    const bool clean = leftNothingBehind();
    const bool secondPassed = runOnce();

    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(pattern, ignored);
    leave(firstPassed && clean && secondPassed ? 0 : 1);
}

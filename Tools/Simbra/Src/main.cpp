/*
 * Entry point: hands the command line to the start-up routine together with a hook that may run
 * the C++ unit tests. It enters UI event dispatching only when start-up succeeds. Afterwards it
 * always deinitialises the UI and leaves it with code 0.
 */
#include "LogManager.h"
#include "SimbraArguments.h"
#include "SimbraStartup.h"
#include "Simbra_cpp_unittests.h"
#include "Simbra_ui.h"

#include <memory>
#include <string>

namespace {

// The start-up's log lines name the entry point, also when a helper writes them.
const char* const MAIN_SIGNATURE = "int main(int, char**)";

using Hmi::Analysis::Logging::LogManager;

// The unit-test results go below the reports root, beside the Lua reports.
std::string unittestResultsDirectory(const Simbra::SimbraArguments& arguments)
{
    const std::string root = arguments.getReportDirectory();
    // A separator is added only when one is missing: root "reports" or "reports/" with unit-test
    // directory "ut" both give "reports/ut", and an empty root gives "ut".
    const bool needsSeparator = !root.empty() && root.back() != '/';
    return root + (needsSeparator ? "/" : "") + arguments.getUnittestDirectory();
}

// The result does not stop the start-up.
void runUnittests(const Simbra::SimbraArguments& arguments)
{
    // Skipped when unit tests are not requested, and also when Lua is disabled.
    if (!arguments.getDoUnittest() || arguments.isLuaDisabled()) {
        return;
    }
    LogManager::log(MAIN_SIGNATURE, __LINE__, LogManager::LOG_LEVEL_INFO, "start unittests ...");
    auto unittests = std::make_unique<Simbra::SimbraCppUnittests>();
    unittests->setDirectoryOfResults(unittestResultsDirectory(arguments).c_str());
    unittests->setNameOfResultFile(arguments.getUnittestFileName().c_str());
    if (unittests->runAllTests()) {
        LogManager::log(MAIN_SIGNATURE, __LINE__, LogManager::LOG_LEVEL_INFO,
                        "finished unittests, results placed at: %s\n", unittests->getDirectoryOfResults());
        LogManager::log(MAIN_SIGNATURE, __LINE__, LogManager::LOG_LEVEL_INFO, "name of test results: %s\n",
                        unittests->getNameOfResultFile());
    } else {
        LogManager::log(MAIN_SIGNATURE, __LINE__, LogManager::LOG_LEVEL_ERROR, "Error during execute cpp unittests\n");
    }
    LogManager::log(MAIN_SIGNATURE, __LINE__, LogManager::LOG_LEVEL_TRACE, "finished unittests ...");
}

} // namespace

int main(int argc, char** argv)
{
    // runUnittests fills the middle slot of the hooks, and the other two are null. A failed
    // start-up skips the event loop.
    if (Simbra::startUp(argc, argv, Simbra::StartUpHooks{nullptr, runUnittests, nullptr})) {
        SUI_runEventDispatching();
    }
    // Runs on both paths, also after a failed start-up.
    SUI_deinit();
    SUI_leave(0);
}

#include "AbstractWidget.h"
#include "FH_FailureHandler.h"
#include "FS.h"
#include "HMI_Main.h"
#include "SimbraStartup.h"
#include "LogManager.h"
#include "RTOS.h"
#include "SimbraArguments.h"
#include "SimbraCommandProcessor.h"
#include "SimbraLua.h"
#include "SUI_FrameBuffer.h"
#include "SimbraUnzip.h"
#include "Simbra_ui.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const char* const PASSWORD_OPTION = "--zip_file_password";
const char* const MASK = "********";
// The start-up's log lines name the entry point, also when a helper writes them.
const char* const MAIN_SIGNATURE = "int main(int, char**)";

using Hmi::Analysis::Logging::LogManager;

// The archive password never reaches the console, in either spelling of the option.
void echoArguments(int argc, char** argv)
{
    const size_t optionLength = std::strlen(PASSWORD_OPTION);
    bool previousWasPasswordOption = false;
    for (int i = 0; i < argc; ++i) {
        const char* word = argv[i] ? argv[i] : "";
        if (previousWasPasswordOption) {
            std::printf("argv[ %d ]: %s\n", i, MASK);
        } else if (std::strncmp(word, PASSWORD_OPTION, optionLength) == 0 && word[optionLength] == '=') {
            std::printf("argv[ %d ]: %s=%s\n", i, PASSWORD_OPTION, MASK);
        } else {
            std::printf("argv[ %d ]: %s\n", i, word);
        }
        previousWasPasswordOption = i > 0 && std::strcmp(word, PASSWORD_OPTION) == 0;
    }
    std::fflush(stdout);
}

void logSettings(const Simbra::SimbraArguments& arguments)
{
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getBinaryDirectory(): %s", arguments.getBinaryDirectory().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getBinaryName(): %s\n", arguments.getBinaryName().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getBaseDiretory(): %s", arguments.getBaseDiretory().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getPackageSourceDiretory(): %s\n",
            arguments.getPackageSourceDirectory().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getReportDirectory(): %s\n", arguments.getReportDirectory().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getLuaIsActive(): %d", arguments.getLuaIsActive() ? 1 : 0);
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getLuaLibraryDirectory(): %s", arguments.getLuaLibraryDirectory().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getLuaStringToExecute(): %s", arguments.getLuaStringToExecute().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getLuaTestscript(): %s", arguments.getLuaTestscript().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getLuaReportDirectory(): %s\n", arguments.getLuaReportDirectory().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getDoUnittest(): %d", arguments.getDoUnittest() ? 1 : 0);
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getUnittestDirectory(): %s", arguments.getUnittestDirectory().c_str());
    HMI_LOG(LOG_LEVEL_INFO, "arguments.getUnittestFileName(): %s\n", arguments.getUnittestFileName().c_str());
}

// A failed extraction is not fatal: the HMI then starts from what the volume holds.
void unpackArchive(const Simbra::SimbraArguments& arguments)
{
    const std::string zipFileName = arguments.getZipFileName();
    if (zipFileName.empty()) {
        return;
    }
    std::string target = arguments.getZipFileTargetDirectory();
    if (target.empty()) {
        // Without a volume there is no target; "/" would be the host's root.
        LogManager::log(MAIN_SIGNATURE, __LINE__, LogManager::LOG_LEVEL_ERROR, "No target directory to unzip %s",
                        zipFileName.c_str());
        return;
    }
    if (target.back() != '/') {
        target += "/";
    }
    Simbra::unzipFile(zipFileName.c_str(), target.c_str(), arguments.getZipFilePassword().c_str());
}

} // namespace

namespace Simbra {

bool startUp(int argc, char** argv, const StartUpHooks& hooks)
{
    // A write past a file-size limit then fails as on a full disk, and its caller keeps
    // the old picture or removes its partial copy, instead of the program ending at once.
    std::signal(SIGXFSZ, SIG_IGN);
    Simbra::installLogSink();
    Simbra::installApplicationIdleHook();
    Hmi::Core::Gui::AbstractWidget::setFlushHook(SUI_flush);
    if (hooks.hooksInstalled != nullptr) {
        hooks.hooksInstalled();
    }
    echoArguments(argc, argv);

    Simbra::SimbraArguments& arguments = *Simbra::SimbraArguments::getInstance();
    if (arguments.setArguments(argc, argv) == -1) {
        SUI_leave(arguments.getStopStatus());
    }
    arguments.reportDoubtfulSettings();
    FS_File_setTargetBaseDirectory(arguments.getBaseDiretory().c_str(), nullptr);
    FS_File_setPackageSourceDirectory(arguments.getPackageSourceDirectory().c_str());
    Hmi::Analysis::Logging::LogManager::setLogLevel(arguments.getLogLevel());
    logSettings(arguments);
    // The built-in unit-test suites report through the real handler too.
    Hmi::Service::FailureHandling::FailureHandler::setSink(
        Hmi::Service::FailureHandling::FailureHandler::getInstance().asSink());
    if (hooks.runUnittests != nullptr) {
        hooks.runUnittests(arguments);
    }

    OS_InitHW();
    SUI_init();
    unpackArchive(arguments);
    if (!arguments.isLuaDisabled()) {
        SUI_CommandLua_init();
    }
    if (!HMI_Main()) {
        return false;
    }
    if (hooks.beforeTasksStart != nullptr) {
        hooks.beforeTasksStart();
    }
    OS_Running = 1;
    OS_StartASM();
    return true;
}

} // namespace Simbra

#include "FS.h"
#include "LogManager.h"
#include "SimbraArguments.h"
#include "SimbraCommandProcessor.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char* const PASSWORD_OPTION = "--zip_file_password";
const char* const MASK = "********";

// Tasks and timer threads may still be blocked: static destructors must not run.
[[noreturn]] void leave(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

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

} // namespace

int main(int argc, char** argv)
{
    Simbra::installLogSink();
    echoArguments(argc, argv);

    Simbra::SimbraArguments& arguments = *Simbra::SimbraArguments::getInstance();
    if (arguments.setArguments(argc, argv) == -1) {
        leave(0);
    }
    FS_File_setTargetBaseDirectory(arguments.getBaseDiretory().c_str(), nullptr);
    FS_File_setPackageSourceDirectory(arguments.getPackageSourceDirectory().c_str());
    Hmi::Analysis::Logging::LogManager::setLogLevel(arguments.getLogLevel());
    logSettings(arguments);

    // The kernel, window, scripting and HMI start-up steps follow as those layers land.
    leave(0);
}

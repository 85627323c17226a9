#ifndef SIMBRA_ARGUMENTS_H
#define SIMBRA_ARGUMENTS_H

#include "LogManager.h"
#include "OptionParser.h"

#include <cstddef>
#include <string>

namespace Simbra {

enum OptionIndex
{
    UNKNOWN = 0,
    HELP = 1,
    BASEDIR = 2,
    PACKAGE_UPDATE_SOURCE = 3,
    REPORTDIR = 4,
    LUA_INTERACTIVE = 5,
    LUA_LIBRARY_DIR = 6,
    LUA_EXECUTE_STRING = 7,
    LUA_TEST_SCRIPT = 8,
    LUA_REPORT_DIR = 9,
    UNITTEST = 10,
    UNITTEST_DIR = 11,
    UNITTEST_FILENAME = 12,
    DISABLE_LUA = 13,
    LOG_LEVEL = 14,
    ZIP_FILE_NAME = 15,
    ZIP_FILE_TARGET_DIR = 16,
    ZIP_FILE_PASSWORD = 17
};

struct Arg : public option::Arg
{
    static void printError(const char* msg1, const option::Option& opt, const char* msg2);
    static option::ArgStatus Required(const option::Option& option, bool msg);
    static option::ArgStatus NonEmpty(const option::Option& option, bool msg);
    static option::ArgStatus Numeric(const option::Option& option, bool msg);
};

extern const option::Descriptor usage[20];

// The process-wide settings: filled once by main from the command line, read afterwards.
class SimbraArguments
{
public:
    static SimbraArguments* getInstance();

    // -1 when the program is to stop; otherwise the number of options and other words.
    int setArguments(int argc, char** argv);
    // After a stop: the exit status, 0 after the usage was asked for, STOP_STATUS_REFUSED
    // after an unknown option or a missing value.
    int getStopStatus() const { return stopStatus; }
    static constexpr int STOP_STATUS_REFUSED = 2;
    // Longer values are named in the log as too long (no path or setting comes near it).
    static constexpr size_t MAX_OPTION_VALUE_LENGTH = 4096;
    // One ERROR line for a --log_level that is no level and for a given -b directory that
    // does not exist; the settings stay as they are.
    void reportDoubtfulSettings() const;

    std::string getBinaryPath() const { return binaryPath; }
    std::string getBinaryDirectory() const { return binaryDirectory; }
    std::string getBinaryName() const { return binaryName; }
    std::string getBaseDiretory() const { return baseDiretory; }
    std::string getPackageSourceDirectory() const { return packageSrcDirectory; }
    std::string getReportDirectory() const { return reportDirectory; }
    bool getLuaIsActive() const { return luaIsActive; }
    std::string getLuaLibraryDirectory() const { return luaLibraryDirectory; }
    std::string getLuaStringToExecute() const { return luaStringToExecute; }
    std::string getLuaTestscript() const { return luaTestscript; }
    std::string getLuaReportDirectory() const { return luaReportDirectory; }
    bool getDoUnittest() const { return doUnittest; }
    std::string getUnittestDirectory() const { return unittestDirectory; }
    std::string getUnittestFileName() const { return unittestFileName; }
    bool isLuaDisabled() const { return luaIsDisabled; }
    Hmi::Analysis::Logging::LogManager::LogLevel getLogLevel() const { return logLevel; }
    std::string getZipFileName() const { return zipFileName; }
    std::string getZipFileTargetDirectory() const;
    std::string getZipFilePassword() const { return zipFilePassword; }
    std::string getCompletePathOfLuaLibraryDirectory() const;

    void setBinaryPath(const char* path);
    void setBinaryDirectory(const char* directory);
    void setBinaryName(const char* name);
    void setBaseDiretory(const char* directory);
    void setPackageSourceDiretory(const char* directory);
    void setReportDirectory(const char* directory);
    void setLuaIsActive(bool active);
    void setLuaLibraryDirectory(const char* directory);
    void setLuaStringToExecute(const char* code);
    void setLuaTestscript(const char* path);
    void setLuaReportDirectory(const char* directory);
    void setDoUnittest(bool run);
    void setUnittestDirectory(const char* directory);
    void setUnittestFileName(const char* name);
    void setLuaIsDisabled();
    void setLogLevel(const char* name);
    void setZipFileName(const char* name);
    void setZipFileTargetDirectory(const char* directory);
    void setZipFilePassword(const char* password);

    // Settings are built with their defaults; tests and the singleton use this.
    SimbraArguments() = default;

private:
    std::string extractBinaryDirectory() const;
    std::string extractBinaryName() const;
    void applyOption(const option::Option& option);
    void reportOverlongValue(const option::Option& option) const;

    std::string binaryPath;
    std::string binaryDirectory;
    std::string binaryName;
    std::string workingDirectory;
    std::string baseDiretory = "../UIDL";
    std::string packageSrcDirectory = "../simbra_update_source";
    std::string reportDirectory = "reports";
    bool luaIsActive = false;
    std::string luaLibraryDirectory = "scripts";
    std::string luaStringToExecute;
    std::string luaTestscript;
    std::string luaReportDirectory = "luatests";
    bool doUnittest = false;
    std::string unittestDirectory = "unittests";
    std::string unittestFileName = "Testsresults.xml";
    bool luaIsDisabled = false;
    Hmi::Analysis::Logging::LogManager::LogLevel logLevel = Hmi::Analysis::Logging::LogManager::LOG_LEVEL_INFO;
    std::string zipFileName;
    std::string zipFileTargetDir;
    std::string zipFilePassword;
    int stopStatus = 0;
    bool baseDirectoryGiven = false;
    std::string unknownLogLevel;
};

} // namespace Simbra

#endif

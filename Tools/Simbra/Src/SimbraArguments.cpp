/*
 * Parses the command line into the one shared SimbraArguments object and reports settings that
 * look doubtful. setArguments first derives the binary path, directory and name from argv[0]. It
 * then runs the option parser over the remaining words against the usage table. It stops with a
 * stop status on a parse error, on help or on an unknown option; otherwise it hands each parsed
 * occurrence, in command-line order, to applyOption, which stores it through the setters.
 * Path-like values are stored with backslashes turned into forward slashes, and other values are
 * kept as typed. applyOption also leaves unknownLogLevel and baseDirectoryGiven behind, and
 * reportDoubtfulSettings reads them later to log an unknown log level or a missing base directory.
 */
#include "SimbraArguments.h"

#include "FS.h"

#include <cerrno>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using Hmi::Analysis::Logging::LogManager;

namespace Simbra {

namespace {

// Maps a null text to an empty string and each backslash to a forward slash, so "C:\a\b" becomes
// "C:/a/b". It is used for the path-like settings that are later split or joined at '/'.
std::string withForwardSlashes(const char* text)
{
    std::string result(text ? text : "");
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

// Keeps the text exactly as typed, backslashes included, and maps null to an empty string so that
// no std::string is ever built from a null pointer.
std::string unchanged(const char* text)
{
    return text ? text : "";
}

struct LogLevelName
{
    const char* name;
    LogManager::LogLevel level;
};

// Names accepted by --log_level. A name must match one entry in full and with the same case, so
// "info" or "INF" match nothing.
const LogLevelName LOG_LEVEL_NAMES[] = {
    {"RELEASE", LogManager::LOG_LEVEL_RELEASE}, {"ERROR", LogManager::LOG_LEVEL_ERROR},
    {"WARNING", LogManager::LOG_LEVEL_WARNING}, {"INFO", LogManager::LOG_LEVEL_INFO},
    {"TRACE", LogManager::LOG_LEVEL_TRACE},
};

// Searches the table in order and returns null for a null name or for any name not listed. Callers
// read null as "not a level".
const LogLevelName* findLogLevel(const char* name)
{
    for (const auto& entry : LOG_LEVEL_NAMES) {
        if (name != nullptr && std::strcmp(name, entry.name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

// Descriptor table for the option parser, ended by the all-null row. It holds 19 rows plus the
// terminator, so adding an option means raising the array size. Parsed results are indexed by each
// row's OptionIndex. The first UNKNOWN row, with empty short and long names, is the row the parser
// uses for options it does not know, so these land in options[UNKNOWN]. The UNKNOWN rows also
// carry the header and footer text that printUsage prints.
const option::Descriptor usage[20] = {
    {UNKNOWN, 0, "", "", option::Arg::None, "USAGE: example [options]\n\nOptions: "},
    {HELP, 0, "h", "help", option::Arg::None, "-h, \t--help\n\tPrint usage and exit.\n"},
    {BASEDIR, 0, "b", "base_dir_uidl", Arg::Required,
     "-b <arg>, \t-b<arg>, --base_dir_uidl <arg>, --base_dir_uidl=<arg>\n\t Set target base directory\n\t If "
     "Simbra isn't call from the same directory please give relativ path path.\n\t By default: \"../UIDL\"\n\n"},
    {PACKAGE_UPDATE_SOURCE, 0, "", "package_source_dir", Arg::Required,
     "--package_source_dir <arg>,\t --package_source_dir=<arg>\n\tSet source path of pump package relative to "
     "${--base_dir_uidl}/target!\n\tBy default: \"../simbra_update_source\"\n\n"},
    {REPORTDIR, 0, "r", "reports_dir", Arg::Required,
     "-r <arg>, \t-r<arg>, --reports_dir <arg>, --reports_dir=<arg>\n\tPath of root directory of all Simbra "
     "reports.\n\tMust be relativ to working directory.\n\tBy default: \"reports\"\n\n\tStructure of root "
     "directory:\n\t<reports_dir> -- this option\n\t-><report_dir_lua>\n\t-><report_dir_unittest>\n\t-><screens> "
     "-- results of screen walk\n\t-> ...\n\n"},
    {LUA_INTERACTIVE, 0, "i", "interactive_lua", option::Arg::None,
     "-i, \t--interactive_lua\n\tEnable lua interface for interactive use of lua interpreter.\n\tBy default: "
     "\"disable\"\n\n"},
    {LUA_LIBRARY_DIR, 0, "l", "library_dir_lua", Arg::Required,
     "-l <arg>, \t-l<arg>, --library_dir_lua <arg>, --library_dir_lua=<arg>\n\tSet path to library lua "
     "scripts.\n\tIf Simbra isn't call from the same directory please give absolute path.\n\tExample 1: "
     "--library_dir_lua=\"C:\\ABSOLUTE\\PATH\\TO\\LUA\\LIBRARIES\"\n\tExample 2: "
     "--library_dir_lua=ALTERNATIVE_LUA_LIBS (call from binary path)\n\tBy default: \"scripts\"\n\n"},
    {LUA_EXECUTE_STRING, 0, "e", "execute_string_lua", Arg::Required,
     "-e <arg>, \t-e<arg>, --execute_string_lua <arg>, --execute_string_lua=<arg>\n\tExecute lua code in given "
     "string.\n\tThis happens before --testfile_lua will be execute.\n\tBy default: \"\" (empty string)\n\n"},
    {LUA_TEST_SCRIPT, 0, "t", "testfile_lua", Arg::Required,
     "-t <arg>, \t-t<arg>, --testfile_lua <arg>, --testfile_lua=<arg>\n\tPath to executable lua test "
     "script.\n\tBy default: \"\" (empty string)\n\n"},
    {LUA_REPORT_DIR, 0, "", "report_dir_lua", Arg::Required,
     "--report_dir_lua <arg>, \t--report_dir_lua=<arg>\n\tName of directory, where lua testresults are "
     "stored.\n\tThis directory will be create in <reports_dir>.\n\tBy default: \"luatests\"\n\n"},
    {UNITTEST, 0, "u", "unittest", option::Arg::None,
     "-u, \t--unittest\n\tActivate CPPUnit unittests after startup.\n\tBy default: \"inactive\"\n"},
    {UNITTEST_DIR, 0, "", "report_dir_unittest", Arg::Required,
     "--report_dir_unittest <arg>, --report_dir_unittest=<arg>\n\tName of directory where reports of CPPUnit "
     "unittests are stored.\n\tThis directory will be create in <reports_dir>.\n\tBy default: "
     "\"unittests\"\n\n"},
    {UNITTEST_FILENAME, 0, "f", "filename_unittest", Arg::Required,
     "-f <arg>, \t-f<arg>, --filename_unittest <arg>, --filename_unittest=<arg>\n\tSet name of outputfile of "
     "CPPUnit unittests.\n\tThis file will be stored in directory <report_dir_unittest>\n\tBy default: "
     "\"Testresults.xml\"\n\n"},
    {DISABLE_LUA, 0, "", "disable_lua", option::Arg::None,
     "--disable_lua\n\tDisables any lua functionality.\n\tBy using this option any lua dependent option will be "
     "ignored.\n\tBy default: disabled (lua is activated)\n\n"},
    {LOG_LEVEL, 0, "", "log_level", Arg::Required,
     "--log_level <arg>, --log_level=<arg>\n\tSets the global log level.\n\tAllowed values: RELEASE, ERROR, "
     "WARNING, INFO, TRACE\n\tBy default: INFO\n\n"},
    {ZIP_FILE_NAME, 0, "", "zip_file_name", Arg::Required,
     "--zip_file_name <arg>, --zip_file_name=<arg>\n\tIf provided the simbra will unzip the given file before "
     "main application startup.\n\tAlso use option \"zip_file_password\" when the zip file is AES "
     "encrypted.\n\tBy default: \"\" (empty string, nothing to unzip)\n\n"},
    {ZIP_FILE_TARGET_DIR, 0, "", "zip_file_target_dir", Arg::Required,
     "--zip_file_target_dir <arg>, --zip_file_target_dir=<arg>\n\tThe directory to unzip the zip file given in "
     "option \"zip_file_name\" to.\n\tAlso use option \"zip_file_password\" when the zip file is AES "
     "encrypted.\n\tBy default: Unzips to the directory containing the zip file itself\n\n"},
    {ZIP_FILE_PASSWORD, 0, "", "zip_file_password", Arg::Required,
     "--zip_file_password <arg>, --zip_file_password=<arg>\n\tOptional password used to unzip the zip file given "
     "as option\"zip_file_name\".\n\tBy default: \"\" (empty string, no password)\n\n"},
    {UNKNOWN, 0, "", "", option::Arg::None, "Examples:\nexample ...\n\n"},
    {0, 0, nullptr, nullptr, nullptr, nullptr},
};

// Prints msg1, then the option's name, then msg2. Only namelen bytes of the name are written,
// because the name points into the argument word and may be followed by "=value". The flush makes
// the message appear before any later output.
void Arg::printError(const char* msg1, const option::Option& opt, const char* msg2)
{
    std::fputs(msg1, stdout);
    if (opt.name != nullptr) {
        std::fwrite(opt.name, 1, static_cast<size_t>(opt.namelen), stdout);
    }
    std::fputs(msg2, stdout);
    std::fflush(stdout);
}

// Accepts any attached argument, even an empty one such as --reports_dir=. A missing argument
// returns ARG_ILLEGAL, which makes the parser report an error that setArguments turns into a
// refusal. The message is printed only when msg is set.
option::ArgStatus Arg::Required(const option::Option& option, bool msg)
{
    if (option.arg != nullptr) {
        return option::ARG_OK;
    }
    if (msg) {
        printError("Option '", option, "' requires an argument\n");
    }
    return option::ARG_ILLEGAL;
}

// Same as Required, but an empty string such as "--x=" is refused as well.
option::ArgStatus Arg::NonEmpty(const option::Option& option, bool msg)
{
    if (option.arg != nullptr && option.arg[0] != '\0') {
        return option::ARG_OK;
    }
    if (msg) {
        printError("Option '", option, "' requires a non-empty argument\n");
    }
    return option::ARG_ILLEGAL;
}

// Accepts only a base-10 integer that fills the whole argument and fits a long. "12" passes. "12a"
// leaves end at 'a' and fails. A value too large for a long sets errno to ERANGE and fails. errno
// is cleared first because strtol sets it only on error.
option::ArgStatus Arg::Numeric(const option::Option& option, bool msg)
{
    if (option.arg != nullptr && option.arg[0] != '\0') {
        char* end = nullptr;
        errno = 0;
        std::strtol(option.arg, &end, 10);
        if (errno == 0 && end != nullptr && *end == '\0') {
            return option::ARG_OK;
        }
    }
    if (msg) {
        printError("Option '", option, "' requires a numeric argument\n");
    }
    return option::ARG_ILLEGAL;
}

// A function-local static object: it is built on the first call and shared by every caller.
SimbraArguments* SimbraArguments::getInstance()
{
    static SimbraArguments instance;
    return &instance;
}

// Returns -1 when the program should stop, and stopStatus then holds the exit status: 0 after
// help, STOP_STATUS_REFUSED after a bad or unknown option. Otherwise it returns the number of
// parsed options plus the number of non-option words.
int SimbraArguments::setArguments(int argc, char** argv)
{
    // The directory and the name are both derived from binaryPath, so setBinaryPath must run
    // first. Their c_str pointers stay valid for the whole call that uses them.
    setBinaryPath(argc > 0 && argv != nullptr ? argv[0] : nullptr);
    setBinaryDirectory(extractBinaryDirectory().c_str());
    setBinaryName(extractBinaryName().c_str());

    // Skips argv[0]. When only the program name was given, argc becomes 0 and argv is left
    // unchanged, so the parser reads no words.
    if (argc > 0) {
        --argc;
        if (argc > 0) {
            ++argv;
        }
    }
    const char* const* words = argv;
    // The parse takes two passes. Stats counts the Option slots needed, then Parser fills them.
    // options, indexed by OptionIndex, tells whether an option occurred. buffer lists every
    // occurrence in command-line order.
    const option::Stats stats(usage, argc, words);
    std::vector<option::Option> options(stats.options_max);
    std::vector<option::Option> buffer(stats.buffer_max);
    const option::Parser parse(usage, argc, words, options.data(), buffer.data(), stats.options_max, stats.buffer_max);

    // A missing argument beats help, and help beats an unknown option. Only help is a
    // success: a script that passes a wrong option must see the failure.
    if (parse.error()) {
        stopStatus = STOP_STATUS_REFUSED;
        return -1;
    }
    if (options[HELP]) {
        option::printUsage(stdout, usage, 80, 50, 75);
        std::fflush(stdout);
        stopStatus = 0;
        return -1;
    }
    if (options[UNKNOWN]) {
        HMI_LOG(LOG_LEVEL_ERROR, "UNKNOWN option: %s", options[UNKNOWN].name);
        HMI_LOG(LOG_LEVEL_ERROR, "Please use option -h or --help to get more informations about option use!");
        stopStatus = STOP_STATUS_REFUSED;
        return -1;
    }
    // Walks buffer rather than options, so each occurrence is applied in order and a repeated
    // option keeps its last value. For example, "-r a -r b" leaves reportDirectory as "b".
    for (int i = 0; i < parse.optionsCount(); ++i) {
        applyOption(buffer[static_cast<size_t>(i)]);
    }
    return parse.optionsCount() + parse.nonOptionsCount();
}

// Stores one parsed occurrence. Flag options can only switch a setting on here, and value options
// are overwritten by each later occurrence.
void SimbraArguments::applyOption(const option::Option& option)
{
    // Only logs. An overlong value is still stored in full below.
    reportOverlongValue(option);
    switch (static_cast<OptionIndex>(option.index())) {
    case BASEDIR:
        setBaseDiretory(option.arg);
        // Recorded so that reportDoubtfulSettings checks the directory only when the user named
        // it, not when the default is in use.
        baseDirectoryGiven = true;
        break;
    case PACKAGE_UPDATE_SOURCE:
        setPackageSourceDiretory(option.arg);
        break;
    case REPORTDIR:
        setReportDirectory(option.arg);
        break;
    case LUA_INTERACTIVE:
        setLuaIsActive(true);
        break;
    case LUA_LIBRARY_DIR:
        setLuaLibraryDirectory(option.arg);
        break;
    case LUA_EXECUTE_STRING:
        setLuaStringToExecute(option.arg);
        break;
    case LUA_TEST_SCRIPT:
        setLuaTestscript(option.arg);
        break;
    case LUA_REPORT_DIR:
        setLuaReportDirectory(option.arg);
        break;
    case UNITTEST:
        setDoUnittest(true);
        break;
    case UNITTEST_DIR:
        setUnittestDirectory(option.arg);
        break;
    case UNITTEST_FILENAME:
        setUnittestFileName(option.arg);
        break;
    case DISABLE_LUA:
        setLuaIsDisabled();
        break;
    case LOG_LEVEL:
        // Recorded before setLogLevel, which ignores unknown names without a word. A later valid
        // level clears the record, so "--log_level=FOO --log_level=INFO" reports nothing.
        unknownLogLevel = findLogLevel(option.arg) == nullptr ? unchanged(option.arg) : std::string();
        setLogLevel(option.arg);
        break;
    case ZIP_FILE_NAME:
        setZipFileName(option.arg);
        break;
    case ZIP_FILE_TARGET_DIR:
        setZipFileTargetDirectory(option.arg);
        break;
    case ZIP_FILE_PASSWORD:
        setZipFilePassword(option.arg);
        break;
    // Both are handled in setArguments, which returns before any option is applied when either
    // occurred.
    case UNKNOWN:
    case HELP:
        break;
    }
}

// The log cannot show such a value whole; without this line it would only say that a
// message did not fit.
void SimbraArguments::reportOverlongValue(const option::Option& option) const
{
    const size_t length = option.arg != nullptr ? std::strlen(option.arg) : 0;
    // Counts bytes up to the NUL. %.*s prints exactly namelen bytes of the name, because the name
    // is not terminated where the option's name ends.
    if (length > MAX_OPTION_VALUE_LENGTH) {
        HMI_LOG(LOG_LEVEL_ERROR, "The value of option '%.*s' is too long: %zu characters (at most %zu)", option.namelen,
                option.name, length, MAX_OPTION_VALUE_LENGTH);
    }
}

// The volume is the folder "target" inside the base directory; a given base directory
// that does not exist is named here, and the missing volume is then handled where it is
// used. A log level that is no level leaves the level as it was.
void SimbraArguments::reportDoubtfulSettings() const
{
    // An overlong value was already reported by reportOverlongValue, so it is skipped here rather
    // than printed whole.
    if (!unknownLogLevel.empty() && unknownLogLevel.size() <= MAX_OPTION_VALUE_LENGTH) {
        HMI_LOG(LOG_LEVEL_ERROR, "--log_level %s is no log level; accepted are RELEASE, ERROR, WARNING, INFO, TRACE",
                unknownLogLevel.c_str());
    }
    // stat fails for a path that does not exist, and S_ISDIR rejects a path that exists but is not
    // a directory. In both cases the directory is only named in the log; the stored value stays.
    struct stat status;
    if (baseDirectoryGiven && baseDiretory.size() <= MAX_OPTION_VALUE_LENGTH &&
        (stat(baseDiretory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
        HMI_LOG(LOG_LEVEL_ERROR,
                "-b/--base_dir_uidl %s is no existing directory; give the folder that holds the volume folder "
                "\"target\"",
                baseDiretory.c_str());
    }
}

// Returns everything before the last separator. "bin/simbra" gives "bin", a bare "simbra" gives
// ".", and "/simbra" gives an empty string.
std::string SimbraArguments::extractBinaryDirectory() const
{
    const size_t last = binaryPath.find_last_of("/\\");
    return last == std::string::npos ? std::string(".") : withForwardSlashes(binaryPath.substr(0, last).c_str());
}

// Returns the part after the last separator. "bin/simbra" gives "simbra", a path without a
// separator is returned whole, and a path ending in a separator gives an empty name.
std::string SimbraArguments::extractBinaryName() const
{
    const size_t last = binaryPath.find_last_of("/\\");
    return last == std::string::npos ? binaryPath : binaryPath.substr(last + 1);
}

std::string SimbraArguments::getZipFileTargetDirectory() const
{
    // An explicitly given target directory wins. Otherwise the volume root from
    // getAbsolutePath("") is used, or an empty string when that returns null.
    if (!zipFileTargetDir.empty()) {
        return zipFileTargetDir;
    }
    const char* volumeRoot = getAbsolutePath("");
    return volumeRoot ? volumeRoot : "";
}

std::string SimbraArguments::getCompletePathOfLuaLibraryDirectory() const
{
    // Joins the two with '/': a binary directory "." and the default "scripts" give "./scripts".
    // Only an empty binary directory, as derived from a path like "/simbra", leaves the library
    // directory as given.
    return binaryDirectory.empty() ? luaLibraryDirectory : binaryDirectory + "/" + luaLibraryDirectory;
}

void SimbraArguments::setBinaryPath(const char* path)
{
    binaryPath = withForwardSlashes(path);
}
void SimbraArguments::setBinaryDirectory(const char* directory)
{
    binaryDirectory = withForwardSlashes(directory);
}
void SimbraArguments::setBinaryName(const char* name)
{
    binaryName = unchanged(name);
}
void SimbraArguments::setBaseDiretory(const char* directory)
{
    baseDiretory = withForwardSlashes(directory);
}
// Stored as typed, backslashes included, unlike the path setters around it.
void SimbraArguments::setPackageSourceDiretory(const char* directory)
{
    packageSrcDirectory = unchanged(directory);
}
void SimbraArguments::setReportDirectory(const char* directory)
{
    reportDirectory = withForwardSlashes(directory);
}
// Only -i calls this, always with true, so nothing in this code switches Lua back off once on.
void SimbraArguments::setLuaIsActive(bool active)
{
    luaIsActive = active;
}
void SimbraArguments::setLuaLibraryDirectory(const char* directory)
{
    luaLibraryDirectory = withForwardSlashes(directory);
}
void SimbraArguments::setLuaStringToExecute(const char* code)
{
    luaStringToExecute = unchanged(code);
}
void SimbraArguments::setLuaTestscript(const char* path)
{
    luaTestscript = withForwardSlashes(path);
}
void SimbraArguments::setLuaReportDirectory(const char* directory)
{
    luaReportDirectory = withForwardSlashes(directory);
}
void SimbraArguments::setDoUnittest(bool run)
{
    doUnittest = run;
}
void SimbraArguments::setUnittestDirectory(const char* directory)
{
    unittestDirectory = withForwardSlashes(directory);
}
void SimbraArguments::setUnittestFileName(const char* name)
{
    unittestFileName = unchanged(name);
}
// No setter clears this flag, so --disable_lua stays in force once given.
void SimbraArguments::setLuaIsDisabled()
{
    luaIsDisabled = true;
}
void SimbraArguments::setZipFileName(const char* name)
{
    zipFileName = unchanged(name);
}
void SimbraArguments::setZipFileTargetDirectory(const char* directory)
{
    zipFileTargetDir = unchanged(directory);
}
void SimbraArguments::setZipFilePassword(const char* password)
{
    zipFilePassword = unchanged(password);
}

// Any other name leaves the level as it was; the command line reports it.
void SimbraArguments::setLogLevel(const char* name)
{
    // A null or unlisted name finds no entry, and logLevel keeps its earlier value.
    if (const LogLevelName* entry = findLogLevel(name)) {
        logLevel = entry->level;
    }
}

} // namespace Simbra

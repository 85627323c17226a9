/*
 * Drives SimbraArguments::setArguments with table-driven command lines and checks four things for
 * each: the return value, the getters afterwards, what reaches standard output and what is logged.
 * Each SettingsCase row becomes a null-terminated argv and is parsed with stdout and the log
 * captured. The extra tests cover the stop status that tells a help request from a refused line,
 * and the error lines of reportDoubtfulSettings. They also cover an empty argv, the default zip
 * target taken from the FS target base, and the Simbra::Arg checkers called on their own.
 */
#include "FS.h"
#include "LogCapture.h"
#include "SimbraArguments.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>
#include <string>
#include <vector>

using Hmi::Analysis::Logging::LogManager;
using Simbra::SimbraArguments;

namespace {

// One row of the parameterised suite; every field is compared after a single setArguments call.
struct SettingsCase
{
    // Turned into the gtest test name by the generator passed to INSTANTIATE_TEST_SUITE_P, so it
    // must be unique and hold only letters, digits and underscores.
    const char* name;
    // The argv words without the trailing null; the first word is the program path.
    std::vector<const char*> words;
    // Expected return value: -1 when parsing stops. Otherwise, as the rows show, it is the number
    // of options taken plus the words left once the options end, with a lone "--" not counted. For
    // example "-i file.txt -u" gives 1 + 2 = 3, and "- -u" gives 0 + 2 = 2.
    int result;
    // Runs on the parsed object even when the result is -1, so a row can show that a stopped parse
    // left the settings untouched.
    std::function<void(const SimbraArguments&)> check;
    const char* printed; // expected on standard output ("" for nothing)
    // When set, exactly two ERR lines are expected, and the first names words[1].
    bool logsUnknownOption;
};

// The value of every setting when no option touches it. UnknownOption reuses it to show that a
// refused line changes nothing. The zip target directory is left out because it depends on the FS
// target base.
void expectDefaults(const SimbraArguments& a)
{
    EXPECT_EQ(a.getBaseDiretory(), "../UIDL");
    EXPECT_EQ(a.getPackageSourceDirectory(), "../simbra_update_source");
    EXPECT_EQ(a.getReportDirectory(), "reports");
    EXPECT_FALSE(a.getLuaIsActive());
    EXPECT_EQ(a.getLuaLibraryDirectory(), "scripts");
    EXPECT_EQ(a.getLuaStringToExecute(), "");
    EXPECT_EQ(a.getLuaTestscript(), "");
    EXPECT_EQ(a.getLuaReportDirectory(), "luatests");
    EXPECT_FALSE(a.getDoUnittest());
    EXPECT_EQ(a.getUnittestDirectory(), "unittests");
    EXPECT_EQ(a.getUnittestFileName(), "Testsresults.xml");
    EXPECT_FALSE(a.isLuaDisabled());
    EXPECT_EQ(a.getLogLevel(), LogManager::LOG_LEVEL_INFO);
    EXPECT_EQ(a.getZipFileName(), "");
    EXPECT_EQ(a.getZipFilePassword(), "");
}

// For rows whose outcome is told only by the result, the output and the log.
const auto nothing = [](const SimbraArguments&) {};

// Rows run in order of declaration; the backslash rows also show which options turn '\' into '/'
// and which keep it.
const SettingsCase CASES[] = {
    {"OnlyTheProgramPathGivesTheDefaults",
     {"./bin/simbra"},
     0,
     [](const SimbraArguments& a) {
         expectDefaults(a);
         EXPECT_EQ(a.getBinaryPath(), "./bin/simbra");
         EXPECT_EQ(a.getBinaryDirectory(), "./bin");
         EXPECT_EQ(a.getBinaryName(), "simbra");
         // The Lua library directory is joined to the binary directory: "./bin" + "/" + "scripts".
         EXPECT_EQ(a.getCompletePathOfLuaLibraryDirectory(), "./bin/scripts");
     },
     "",
     false},
    {"ProgramPathWithoutSeparator",
     {"simbra"},
     0,
     [](const SimbraArguments& a) {
         // A program path with no separator has "." as its directory and the whole word as its
         // name.
         EXPECT_EQ(a.getBinaryDirectory(), ".");
         EXPECT_EQ(a.getBinaryName(), "simbra");
     },
     "",
     false},
    {"ProgramPathWithBackslashes",
     {"C:\\tools\\simbra.exe"},
     0,
     [](const SimbraArguments& a) {
         // Backslashes in the program path become '/' before the path is split into directory and
         // name.
         EXPECT_EQ(a.getBinaryPath(), "C:/tools/simbra.exe");
         EXPECT_EQ(a.getBinaryDirectory(), "C:/tools");
         EXPECT_EQ(a.getBinaryName(), "simbra.exe");
     },
     "",
     false},
    {"EveryOptionSetsItsField",
     {"simbra",
      "-b",
      "..\\base",
      "--package_source_dir=..\\pkg",
      "-r",
      "rep\\x",
      "-i",
      "-llib\\lua",
      "-e",
      "print(1)",
      "--testfile_lua",
      "t\\a.lua",
      "--report_dir_lua=lr\\x",
      "-u",
      "--report_dir_unittest",
      "ut\\x",
      "-f",
      "r\\s.xml",
      "--disable_lua",
      "--log_level",
      "WARNING",
      "--zip_file_name=a\\b.zip",
      "--zip_file_target_dir",
      "c\\d",
      "--zip_file_password",
      "pw"},
     16,
     [](const SimbraArguments& a) {
         // Base, report, Lua library, Lua test and both report directories have '\' turned into
         // '/'. The package source directory, the unittest file name, the zip file name and the
         // zip target keep their backslashes.
         EXPECT_EQ(a.getBaseDiretory(), "../base");
         EXPECT_EQ(a.getPackageSourceDirectory(), "..\\pkg");
         EXPECT_EQ(a.getReportDirectory(), "rep/x");
         EXPECT_TRUE(a.getLuaIsActive());
         EXPECT_EQ(a.getLuaLibraryDirectory(), "lib/lua");
         EXPECT_EQ(a.getLuaStringToExecute(), "print(1)");
         EXPECT_EQ(a.getLuaTestscript(), "t/a.lua");
         EXPECT_EQ(a.getLuaReportDirectory(), "lr/x");
         EXPECT_TRUE(a.getDoUnittest());
         EXPECT_EQ(a.getUnittestDirectory(), "ut/x");
         EXPECT_EQ(a.getUnittestFileName(), "r\\s.xml");
         EXPECT_TRUE(a.isLuaDisabled());
         EXPECT_EQ(a.getLogLevel(), LogManager::LOG_LEVEL_WARNING);
         EXPECT_EQ(a.getZipFileName(), "a\\b.zip");
         EXPECT_EQ(a.getZipFileTargetDirectory(), "c\\d");
         EXPECT_EQ(a.getZipFilePassword(), "pw");
     },
     "",
     false},
    {"AWordThatIsNoOptionEndsTheOptions",
     {"simbra", "-i", "file.txt", "-u"},
     3,
     [](const SimbraArguments& a) {
         // "-i" comes before the first plain word and is taken; "-u" after "file.txt" is only a
         // leftover word.
         EXPECT_TRUE(a.getLuaIsActive());
         EXPECT_FALSE(a.getDoUnittest());
     },
     "",
     false},
    {"DoubleDashEndsTheOptionsAndIsSkipped",
     {"simbra", "--", "-u"},
     1,
     [](const SimbraArguments& a) { EXPECT_FALSE(a.getDoUnittest()); },
     "",
     false},
    {"ALoneDashIsNoOption",
     {"simbra", "-", "-u"},
     2,
     [](const SimbraArguments& a) { EXPECT_FALSE(a.getDoUnittest()); },
     "",
     false},
    {"ClusteredShortOptions",
     {"simbra", "-uib", "x"},
     3,
     [](const SimbraArguments& a) {
         // In "-uib x" the flags u and i need no argument, and b takes the next word; each letter
         // counts once, so the result is 3.
         EXPECT_TRUE(a.getDoUnittest());
         EXPECT_TRUE(a.getLuaIsActive());
         EXPECT_EQ(a.getBaseDiretory(), "x");
     },
     "",
     false},
    {"RepeatedOptionLastWins",
     {"simbra", "-b", "first", "--base_dir_uidl=second"},
     2,
     [](const SimbraArguments& a) { EXPECT_EQ(a.getBaseDiretory(), "second"); },
     "",
     false},
    {"LogLevelTrace",
     {"simbra", "--log_level=TRACE"},
     1,
     [](const SimbraArguments& a) { EXPECT_EQ(a.getLogLevel(), LogManager::LOG_LEVEL_TRACE); },
     "",
     false},
    {"LogLevelNamesAreCaseSensitive",
     {"simbra", "--log_level=trace"},
     1,
     [](const SimbraArguments& a) { EXPECT_EQ(a.getLogLevel(), LogManager::LOG_LEVEL_INFO); },
     "",
     false},
    {"LongNamesAreNotAbbreviated", {"simbra", "--base_dir=x"}, -1, nothing, "", true},
    {"ShortOptionWithoutArgument", {"simbra", "-b"}, -1, nothing, "Option 'b' requires an argument\n", false},
    {"LongOptionWithoutArgument",
     {"simbra", "--base_dir_uidl"},
     -1,
     nothing,
     "Option '--base_dir_uidl' requires an argument\n",
     false},
    {"MissingArgumentBeatsHelp",
     {"simbra", "-h", "--zip_file_name"},
     -1,
     nothing,
     "Option '--zip_file_name' requires an argument\n",
     false},
    {"UnknownOption", {"simbra", "--bogus"}, -1, expectDefaults, "", true},
    {"HelpBeatsUnknownOption", {"simbra", "--bogus", "-h"}, -1, nothing, "USAGE: example [options]", false},
    {"HelpStopsBeforeAnySetting",
     {"simbra", "-u", "--help"},
     -1,
     [](const SimbraArguments& a) { EXPECT_FALSE(a.getDoUnittest()); },
     "Print usage and exit.",
     false},
};

// Empty fixture; it exists only so TEST_P can take SettingsCase rows.
class Settings : public ::testing::TestWithParam<SettingsCase>
{
};

TEST_P(Settings, ParseTheCommandLine)
{
    const SettingsCase& c = GetParam();
    // argv is built like main's, with a trailing nullptr that argc does not count; const_cast only
    // matches the char** parameter.
    std::vector<char*> argv;
    for (const char* word : c.words) {
        argv.push_back(const_cast<char*>(word));
    }
    argv.push_back(nullptr);
    SimbraArguments arguments;
    // Collects the log lines written during the parse so they can be checked below.
    LogCapture log;
    ::testing::internal::CaptureStdout();
    // Stdout is captured around the parse alone, so only parse messages are compared.
    const int result = arguments.setArguments(static_cast<int>(c.words.size()), argv.data());
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, c.result);
    c.check(arguments);
    // An empty expected string means nothing at all may be printed; otherwise a substring is
    // enough, because the usage text is long.
    if (c.printed[0] == '\0') {
        EXPECT_EQ(printed, "");
    } else {
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    if (c.logsUnknownOption) {
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 2u);
        // rfind with position 0 is a starts-with test, so whatever follows "    [ " in the line is
        // not compared.
        EXPECT_EQ(lines[0].rfind(std::string("  ERR: UNKNOWN option: ") + c.words[1] + "    [ ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("  ERR: Please use option -h or --help to get more informations about option use!", 0),
                  0u);
    } else {
        EXPECT_TRUE(log.lines().empty());
    }
}

// The row's name becomes the test name, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Cases, Settings, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// In "-uxz" the u is accepted; the unknown option is reported from 'x' to the end of the word, as
// "xz".
TEST(SettingsExtras, UnknownShortOptionIsNamedFromItsCharacterOn)
{
    char program[] = "simbra";
    char word[] = "-uxz";
    char* argv[] = {program, word, nullptr};
    SimbraArguments arguments;
    LogCapture log;
    EXPECT_EQ(arguments.setArguments(2, argv), -1);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0].rfind("  ERR: UNKNOWN option: xz    [ ", 0), 0u) << log.lines()[0];
}

// Only asking for the usage ends the program as a success; every refused command line
// ends it with status 2, so that a script sees its wrong option.
TEST(SettingsExtras, StopStatusTellsHelpFromARefusal)
{
    // setArguments returns -1 for every row here; only getStopStatus tells a help request (0) from
    // a refusal.
    const struct
    {
        std::vector<const char*> words;
        int status;
    } cases[] = {{{"simbra", "-h"}, 0},
                 {{"simbra", "--help", "--bogus"}, 0},
                 {{"simbra", "--bogus"}, SimbraArguments::STOP_STATUS_REFUSED},
                 {{"simbra", "-x"}, SimbraArguments::STOP_STATUS_REFUSED},
                 {{"simbra", "-u", "-b"}, SimbraArguments::STOP_STATUS_REFUSED},
                 {{"simbra", "-h", "--zip_file_name"}, SimbraArguments::STOP_STATUS_REFUSED}};
    for (const auto& c : cases) {
        // Labels each failure with the last word of its command line.
        SCOPED_TRACE(c.words.back());
        std::vector<char*> argv;
        for (const char* word : c.words) {
            argv.push_back(const_cast<char*>(word));
        }
        argv.push_back(nullptr);
        SimbraArguments arguments;
        LogCapture log;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(arguments.setArguments(static_cast<int>(c.words.size()), argv.data()), -1);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(arguments.getStopStatus(), c.status);
    }
}

// Settings that are taken but cannot be what was meant get one ERROR line each, naming
// what was given and what is accepted; the settings stay as they are.
TEST(SettingsExtras, DoubtfulSettingsAreNamed)
{
    // mkdtemp makes a real directory, so "-b existing" passes the existence check, while "missing"
    // names a path under it that does not exist.
    char existing[] = "/tmp/simbra_settings_XXXXXX";
    ASSERT_NE(mkdtemp(existing), nullptr);
    const std::string missing = std::string(existing) + "/none";
    // 100000 characters, above the 4096 limit named in the expected message.
    const std::string huge(100000, 'v');
    const struct
    {
        std::vector<std::string> words;
        std::vector<std::string> logged;
    } cases[] = {
        {{"--log_level=LOUD"},
         {"  ERR: --log_level LOUD is no log level; accepted are RELEASE, ERROR, WARNING, INFO, TRACE    [ "}},
        {{"--log_level=LOUD", "--log_level=ERROR"}, {}},
        {{"-b", missing},
         {"  ERR: -b/--base_dir_uidl " + missing +
          " is no existing directory; give the folder that holds the volume folder \"target\"    [ "}},
        {{"-b", existing}, {}},
        {{"--base_dir_uidl=" + huge},
         {"  ERR: The value of option '--base_dir_uidl' is too long: 100000 characters (at most 4096)    [ "}},
        {{"-e", huge}, {"  ERR: The value of option 'e' is too long: 100000 characters (at most 4096)    [ "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front().substr(0, 40));
        // The program name comes first; argc is the vector size minus the trailing nullptr.
        std::vector<char*> argv{const_cast<char*>("simbra")};
        for (const std::string& word : c.words) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        SimbraArguments arguments;
        LogCapture log;
        // Doubtful values are still taken, so the parse does not stop. The second row shows that
        // only the final value is judged: LOUD followed by ERROR logs nothing.
        EXPECT_NE(arguments.setArguments(static_cast<int>(argv.size() - 1), argv.data()), -1);
        // The ERROR lines come from this separate call, not from setArguments.
        arguments.reportDoubtfulSettings();
        const auto lines = log.lines();
        // The count is asserted before indexing, so a short log cannot read past the end.
        ASSERT_EQ(lines.size(), c.logged.size()) << ::testing::PrintToString(lines).substr(0, 400);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind(c.logged[i], 0), 0u) << lines[i].substr(0, 400);
        }
    }
    // The directory is empty because "none" is never created, so rmdir can remove it.
    rmdir(existing);
}

TEST(SettingsExtras, NoProgramPathIsAnEmptyPath)
{
    // With argc 0, and with argc 1 but a null argv[0], the program path is empty and the directory
    // falls back to ".".
    char* argv[] = {nullptr};
    SimbraArguments arguments;
    EXPECT_EQ(arguments.setArguments(0, argv), 0);
    EXPECT_EQ(arguments.getBinaryPath(), "");
    EXPECT_EQ(arguments.getBinaryDirectory(), ".");
    EXPECT_EQ(arguments.getBinaryName(), "");
    SimbraArguments again;
    EXPECT_EQ(again.setArguments(1, argv), 0);
    EXPECT_EQ(again.getBinaryPath(), "");
}

TEST(SettingsExtras, ZipTargetDefaultsToTheVolumeRootAsAHostPath)
{
    SimbraArguments arguments;
    // With no explicit value, the getter reports the "target/" folder under the FS target base:
    // "../UIDL" + "/target/". An explicit value set afterwards wins.
    FS_File_setTargetBaseDirectory("../UIDL", nullptr);
    EXPECT_EQ(arguments.getZipFileTargetDirectory(), "../UIDL/target/");
    arguments.setZipFileTargetDirectory("out/");
    EXPECT_EQ(arguments.getZipFileTargetDirectory(), "out/");
}

// Calls each Simbra::Arg checker directly with a built Option, once with messages on and once with
// them off.
TEST(SettingsExtras, CheckersRefuseWhatTheyDoNotAccept)
{
    const struct
    {
        option::CheckArg check;
        const char* argument;
        option::ArgStatus status;
        const char* printed;
    } cases[] = {
        {Simbra::Arg::Required, "", option::ARG_OK, ""},
        {Simbra::Arg::Required, nullptr, option::ARG_ILLEGAL, "Option 'x' requires an argument\n"},
        {Simbra::Arg::NonEmpty, "a", option::ARG_OK, ""},
        {Simbra::Arg::NonEmpty, "", option::ARG_ILLEGAL, "Option 'x' requires a non-empty argument\n"},
        {Simbra::Arg::Numeric, "-42", option::ARG_OK, ""},
        {Simbra::Arg::Numeric, "42a", option::ARG_ILLEGAL, "Option 'x' requires a numeric argument\n"},
        {Simbra::Arg::Numeric, "", option::ARG_ILLEGAL, "Option 'x' requires a numeric argument\n"},
    };
    // The descriptor's short name "x" is what the printed messages name.
    const option::Descriptor descriptor{1, 0, "x", "", Simbra::Arg::Required, ""};
    for (const auto& c : cases) {
        const option::Option opt(&descriptor, "xyz", c.argument, 1);
        ::testing::internal::CaptureStdout();
        // Required refuses only a null argument; NonEmpty also refuses ""; Numeric takes "-42" but
        // refuses "42a" and "".
        EXPECT_EQ(c.check(opt, true), c.status);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        ::testing::internal::CaptureStdout();
        // With messages off, the same check prints nothing.
        c.check(opt, false);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
}

} // namespace

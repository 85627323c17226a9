/*
 * Runs the built program as a child process with chosen arguments and checks its exit status, the
 * messages it prints and how many " INFO: arguments." lines it logs. runSimbra forks and execs the
 * binary with standard output and error joined on one pipe, reads until end of file or a 30-second
 * deadline, optionally sends SIGTERM once a marker appears, then reaps the child. Each CASES row
 * drives one instance of the parameterised test, named after the row. A separate test checks how
 * an archive password on the command line is echoed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProgramRun
{
    // Stays -1 when the pipe cannot be made or the child did not exit normally, for example after
    // the SIGKILL on timeout.
    int status = -1;
    std::string output;
};

// Runs the program with standard output and error captured; kills it after a deadline.
// A run that starts the window goes on until it is ended: it gets SIGTERM, as from a
// user's shell, once its output holds stopAfter (the kit's start, when the window's
// signal handling stands).
ProgramRun runSimbra(const std::vector<std::string>& arguments, const char* stopAfter = nullptr)
{
    ProgramRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return run;
    }
    const pid_t child = fork();
    // Both streams go to the one write end, so output and error keep their order in a single
    // string.
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // argv[0] is the binary path itself, which is what the program echoes as "argv[ 0 ]";
        // execv needs non-const char pointers.
        std::vector<char*> argv{const_cast<char*>(SIMBRA_BINARY)};
        for (const auto& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(SIMBRA_BINARY, argv.data());
        // Reached only if execv fails; the parent then sees exit status 127.
        _exit(127);
    }
    // The parent must drop its write end, or read would never see end of file after the child
    // exits.
    close(pipeEnds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char chunk[4096];
    bool stopped = false;
    for (;;) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        // Recomputed each round, so the 30 seconds bound the whole run rather than each poll.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        const ssize_t got = read(pipeEnds[0], chunk, sizeof(chunk));
        // Zero means every write end is closed, so the child has finished writing.
        if (got <= 0) {
            break;
        }
        run.output.append(chunk, static_cast<size_t>(got));
        // The whole accumulated output is searched because the marker may be split across two
        // reads; `stopped` keeps SIGTERM to a single send.
        if (stopAfter != nullptr && !stopped && run.output.find(stopAfter) != std::string::npos) {
            kill(child, SIGTERM);
            stopped = true;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Counts overlapping matches too, since the search resumes one past each hit: "aaa" holds "aa"
// twice.
size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct CommandLineCase
{
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> printed;
    bool logsSettings;
    int status; // 0 for help and a run, 2 for a refused command line
    const char* stopAfter = nullptr;
};

const char* const KIT_STARTED = "GUI_X: the GUI kit's operating-system binding is ready";

const CommandLineCase CASES[] = {
    {"Help", {"-h"}, {"argv[ 1 ]: -h\n", "USAGE: example [options]\n", "Print usage and exit."}, false, 0},
    {"UnknownOption",
     {"--bogus"},
     {"  ERR: UNKNOWN option: --bogus    [ ",
      "  ERR: Please use option -h or --help to get more informations about option use!"},
     false,
     2},
    {"MissingArgument", {"-u", "-b"}, {"Option 'b' requires an argument\n"}, false, 2},
    {"Defaults",
     {},
     {"argv[ 0 ]: ", " INFO: arguments.getBaseDiretory(): ../UIDL\n",
      " INFO: arguments.getUnittestFileName(): Testsresults.xml\n\n"},
     true,
     0,
     KIT_STARTED},
    {"Settings", {"-b", "..\\demo", "--log_level=WARNING"}, {"argv[ 2 ]: ..\\demo\n"}, false, 0, KIT_STARTED},
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLine, EndsWithItsStatusAfterItsMessages)
{
    const ProgramRun run = runSimbra(GetParam().arguments, GetParam().stopAfter);
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    for (const auto& text : GetParam().printed) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n---\n" << run.output;
    }
    // A run that logs its settings must log exactly 13 such lines; every other run logs none.
    EXPECT_EQ(countOf(run.output, " INFO: arguments."), GetParam().logsSettings ? 13u : 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineEcho, ArchivePasswordIsNeverShown)
{
    // The password is given once as a separate argument and once as --name=value; -h makes the
    // program exit 0 right after echoing its arguments.
    const ProgramRun run = runSimbra({"--zip_file_password", "sesame", "--zip_file_password=open", "-h"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.find("sesame"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("=open"), std::string::npos) << run.output;
    // The option name itself is still echoed, and the inline form keeps its name with the value
    // masked from "=" on.
    EXPECT_NE(run.output.find("argv[ 1 ]: --zip_file_password\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("argv[ 3 ]: --zip_file_password=*"), std::string::npos) << run.output;
}

} // namespace

/*
 * Tests the command line layer against a CommandRecorder target. CommandLineTest runs each line
 * through SUI_Command_executeLine with stdout captured, compares the recorder's calls exactly and
 * looks for the expected texts in order. CommandLineSplitter is fed sequences of segments to check
 * line ends, the length limit and NUL handling; serveClient is driven over a socket pair, and a
 * seeded fuzz loop pushes mutated lines through parseLine and the splitter.
 */
#include "SUI_Command.h"
#include "SUI_CommandServer.h"

#include "CommandRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using Simbra::CommandLineSplitter;

namespace {

// The calls must match exactly, while the output only has to contain its texts somewhere among
// other printing.
struct LineCase
{
    const char* line;
    std::vector<std::string> calls;
    // Texts the output must hold, in this order.
    std::vector<std::string> output;
};

// A word of `length` bytes of 'w', to probe the 127-byte limit per word.
std::string word(size_t length)
{
    return std::string(length, 'w');
}

class CommandLineTest : public ::testing::Test
{
protected:
    // Each test gets a fresh recorder as target; TearDown sets the target back to null, so it
    // never points at the fixture's recorder once that is destroyed.
    void SetUp() override { Simbra::SUI_Command_setTarget(&recorder); }
    void TearDown() override { Simbra::SUI_Command_setTarget(nullptr); }

    std::string run(const std::string& line)
    {
        // The line runs at once in this thread, so the recorder's calls are complete when
        // executeLine returns.
        recorder.calls.clear();
        ::testing::internal::CaptureStdout();
        SUI_Command_executeLine(line.c_str(), nullptr);
        return ::testing::internal::GetCapturedStdout();
    }

    void check(const LineCase& c)
    {
        SCOPED_TRACE(c.line);
        const std::string out = run(c.line);
        EXPECT_EQ(c.calls, recorder.calls);
        // Each text is searched from the end of the one before, so the texts must appear in order;
        // a missing text fails and leaves the position where it was.
        size_t from = 0;
        for (const std::string& text : c.output) {
            const size_t at = out.find(text, from);
            EXPECT_NE(std::string::npos, at) << "'" << text << "' missing in:\n" << out;
            if (at != std::string::npos) {
                from = at + text.size();
            }
        }
    }

    CommandRecorder recorder;
};

// Matched as substrings, so these must equal the printed text exactly, trailing spaces included.
const char* const navigateUsage = "Missing arguments for command NAVIGATE, valid are HOME, ERROR, TO <screend id> ";
const char* const failureUsage = "Missing arguments for command FAILURE, valid are ADD <id> or REMOVE <id>";
const char* const parameterUsage =
    "Missing arguments for command PARAMETER. Expecting PARAMETER <parameterId> SET <value> ";
const char* const delayUsage = "Missing arguments for command DELAY. Expecting DELAY <secondsToWait>";

TEST_F(CommandLineTest, CommandsReachTheTarget)
{
    // The output shows the command taken and its arguments as ": NAME [count]'first'", and HELPME
    // is taken as HELP. NAVIGATE BOGUS still goes home (navigate 2 0) after its message, INPUT
    // with no source assumes PTK, 4294967295 is the largest id FAILURE takes, PARAMETER values
    // stop at 65535, and RANGE 2 writes indexes 0 to 2. DELAY 2147484 is refused; times 1000 it is
    // the first second count above 2147483647.
    const LineCase cases[] = {
        {"HELPME", {}, {"SUI_Command.cpp:", ": HELP [0]''", "available commands:", "\t'HELP'\n", "\t'DELAY'\n"}},
        {"FOO", {}, {"UNKNOWN COMMAND 'FOO'\n", "available commands:"}},
        {"NAVIGATE TO 0x10", {"navigate 4 16"}, {": NAVIGATE [2]'TO'"}},
        {"NAVIGATE TO 7", {"navigate 4 7"}, {}},
        {"NAVIGATE TO_MENU", {"navigate 6 0"}, {}},
        {"NAVIGATE TO_ERROR", {"navigate 7 0"}, {}},
        {"NAVIGATE TO_WARNING", {"navigate 8 0"}, {}},
        {"NAVIGATE HOME", {"navigate 2 0"}, {}},
        {"NAVIGATE BACK", {"navigate 5 0"}, {}},
        {"NAVIGATE BOGUS", {"navigate 2 0"}, {"NAVIGATE: invalid navigation target 'BOGUS'\n"}},
        {"NAVIGATE TO x1", {}, {navigateUsage}},
        {"NAVIGATE TO 4294967296", {}, {navigateUsage}},
        {"NAVIGATE", {}, {navigateUsage}},
        {"INPUT \"PTK\"", {"key 0"}, {": INPUT [1]'PTK'"}},
        {"INPUT",
         {"key 0"},
         {"Missing source for command INPUT, valid are PTK, BACK, CONT, WHEELL, WHEELR, LOCK "
          "(assume PTK)"}},
        {"INPUT XYZ", {}, {"INPUT: invalid source 'XYZ'"}},
        {"INPUT BACK", {"key 2"}, {}},
        {"INPUT CONT", {"key 4"}, {}},
        {"INPUT WHEELL", {"key 6"}, {}},
        {"INPUT WHEELR", {"key 7"}, {}},
        {"INPUT LOCK", {"key 8"}, {}},
        {"FAILURE ADD 0x10", {"failure add 16"}, {}},
        {"FAILURE REMOVE 2704", {"failure remove 2704"}, {}},
        {"FAILURE ADD 4294967295", {"failure add 4294967295"}, {}},
        {"FAILURE DROP 5", {}, {failureUsage}},
        {"FAILURE ADDED 5", {}, {failureUsage}},
        {"FAILURE ADD", {}, {failureUsage}},
        {"FAILURE ADD 4294967296", {}, {failureUsage}},
        {"FAILURE ADD -1", {}, {failureUsage}},
        {"PARAMETER 101 SET 60", {"parameter set 101 60"}, {}},
        {"PARAMETER 101 SET 65535", {"parameter set 101 65535"}, {}},
        {"PARAMETER 101 SET 70000", {}, {parameterUsage}},
        {"PARAMETER 101 SET 6x", {}, {parameterUsage}},
        {"PARAMETER 101 GET 1", {}, {parameterUsage}},
        {"PARAMETER 101 SET", {}, {parameterUsage}},
        {"PARAMETER 7 RANGE 2", {"local 7 0", "local 7 1", "local 7 2"}, {}},
        {"SAVE", {"save screen_shot.png"}, {}},
        {"SAVE shot.png", {"save shot.png"}, {}},
        {"SAVE \"a b.png\"", {"save a b.png"}, {}},
        {"SAVE \"a\\\"b.png\"", {"save a\"b.png"}, {}},
        {"SAVE \"../x.png\"", {}, {"SAVE: refused file name '../x.png'"}},
        {"SAVE a/b.png", {}, {"SAVE: refused file name 'a/b.png'"}},
        {"SAVE \"a\\\\b.png\"", {}, {"SAVE: refused file name"}},
        {"SAVE ..", {}, {"SAVE: refused file name '..'"}},
        {"SAVE .", {}, {"SAVE: refused file name '.'"}},
        {"WALK", {"items 0"}, {": WALK [0]''"}},
        {"DELAY", {}, {delayUsage}},
        {"DELAY 2147484", {}, {delayUsage}},
        {"DELAY one", {}, {delayUsage}},
        {"DELAY 0", {}, {": DELAY [1]'0'"}},
        // Refused lines: nothing of them runs.
        {"SAVE \"open.png", {}, {"SUI_Command.cpp:", ":unterminated string\n"}},
        {"SAVE open\\", {}, {"backslash"}},
        {"HELP 1 2 3 4 5 6 7 8 9", {}, {"more than 8 arguments"}},
        {"   ", {}, {"UNKNOWN COMMAND ''"}},
    };
    for (const LineCase& c : cases) {
        check(c);
    }
}

TEST_F(CommandLineTest, WordLengthAndArgumentLimits)
{
    // 127 bytes is the longest word accepted, whether argument, command word or quoted text; 128
    // refuses the whole line.
    check({("SAVE " + word(127)).c_str(), {"save " + word(127)}, {}});
    check({("SAVE " + word(128)).c_str(), {}, {"word longer than 127 bytes"}});
    check({(word(128) + " x").c_str(), {}, {"word longer than 127 bytes"}});
    check({("SAVE \"" + word(128) + "\"").c_str(), {}, {"word longer than 127 bytes"}});
    // Eight arguments are accepted and only the first three are used, giving parameter set 1 2.
    check({"PARAMETER 1 SET 2 4 5 6 7 8", {"parameter set 1 2"}, {}});
    // A line longer than a record's buffer is cut, never overrun.
    check({("SAVE " + std::string(3000, 'x')).c_str(), {}, {"word longer than 127 bytes"}});
}

TEST_F(CommandLineTest, RangeStopsAtAMissingParameter)
{
    // Two local writes succeed; the call for index 2 is still recorded, and the range stops there
    // with a message instead of going on to 5.
    recorder.localWritesLeft = 2;
    check({"PARAMETER 9 RANGE 5", {"local 9 0", "local 9 1", "local 9 2"}, {"no local parameter 9, stopped at 2"}});
}

TEST_F(CommandLineTest, WalkWaitsForEachItem)
{
    // With one item to visit, WALK takes at least a second, so it waits per item rather than
    // returning at once.
    recorder.items = 1;
    const auto start = std::chrono::steady_clock::now();
    check({"WALK", {"items 0"}, {}});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

// The segments go in order to one splitter; `lines` are those it must deliver, and discardMessage
// tells whether "discarded" must be printed.
struct SplitCase
{
    const char* what;
    std::vector<std::string> segments;
    std::vector<std::string> lines;
    bool discardMessage;
};

TEST(CommandLineSplitterTest, Lines)
{
    // 1023 bytes is the longest line kept and 1024 is discarded; a discarded line, too long or
    // holding a NUL, is skipped up to its line end even when that end comes in a later receive.
    // CR, LF and CR LF each end one line, a CR LF split across receives still counts once, and
    // empty lines are never delivered.
    const SplitCase cases[] = {
        {"split across receives", {"INP", "UT PTK\r\n"}, {"INPUT PTK"}, false},
        {"three line ends", {"A\r\nB\nC\r"}, {"A", "B", "C"}, false},
        {"empty lines", {"\r\n\r\n", "\n"}, {}, false},
        {"CR and LF in separate receives", {"A\r", "\nB\n"}, {"A", "B"}, false},
        {"too long then next", {std::string(2000, 'x') + "\nHELP\n"}, {"HELP"}, true},
        {"too long across receives", {std::string(1000, 'x'), std::string(1000, 'y'), "z\nOK\n"}, {"OK"}, true},
        {"longest line", {std::string(1023, 'l') + "\n"}, {std::string(1023, 'l')}, false},
        {"one byte over", {std::string(1024, 'l') + "\nB\n"}, {"B"}, true},
        {"no line end yet", {"HELP"}, {}, false},
        {"NUL in a line", {std::string("SAVE a") + '\0' + "b.png\nHELP\n"}, {"HELP"}, true},
        {"NUL, its line's end in the next receive",
         {std::string("SAVE a") + '\0', "b.png\r\nHELP\r\n"},
         {"HELP"},
         true},
        {"NUL alone", {std::string(1, '\0'), "\nB\n"}, {"B"}, true},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLineSplitter splitter;
        std::vector<std::string> lines;
        ::testing::internal::CaptureStdout();
        for (const std::string& segment : c.segments) {
            // The callback returns true to go on; feed itself returns true while no callback has
            // asked to stop.
            EXPECT_TRUE(splitter.feed(segment.data(), segment.size(), [&](const char* line) {
                lines.emplace_back(line);
                return true;
            }));
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.lines, lines);
        // Only whether the message appeared is compared, not how often.
        EXPECT_EQ(c.discardMessage ? 1u : 0u, static_cast<unsigned>(out.find("discarded") != std::string::npos));
    }
}

// What the server reads from a client: the line with the NUL saves nothing, not even to
// the name cut at the NUL.
TEST_F(CommandLineTest, TheServerRefusesALineHoldingANul)
{
    int sockets[2];
    // A socket pair lets serveClient run directly in this thread; the whole text is written first,
    // so it is already waiting in the socket when serving starts.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    const std::string sent = std::string("SAVE a") + '\0' + "b.png\r\nSAVE c.png\r\nCLOSE\r\n";
    ASSERT_EQ(write(sockets[0], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    // Should CLOSE be missed, the client's end still ends the serving.
    shutdown(sockets[0], SHUT_WR);
    recorder.calls.clear();
    ::testing::internal::CaptureStdout();
    Simbra::SUI_CommandServer_serveClient(sockets[1]);
    const std::string out = ::testing::internal::GetCapturedStdout();
    close(sockets[0]);
    close(sockets[1]);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"save c.png"}));
    EXPECT_NE(out.find("line holding a NUL byte discarded"), std::string::npos) << out;
}

TEST(CommandLineSplitterTest, StopsWhenAsked)
{
    CommandLineSplitter splitter;
    std::vector<std::string> lines;
    const std::string text = "A\nCLOSE\nB\n";
    // Returning false on the second line stops feed at once: it returns false and B is never
    // delivered.
    EXPECT_FALSE(splitter.feed(text.data(), text.size(), [&](const char* line) {
        lines.emplace_back(line);
        return lines.size() < 2;
    }));
    EXPECT_EQ((std::vector<std::string>{"A", "CLOSE"}), lines);
}

// Random and mutated lines through the parser and the splitter; the sanitizer builds
// watch every access.
TEST(CommandLineFuzzTest, RandomLines)
{
    // A fixed seed makes every run try the same lines.
    std::mt19937 random(1234);
    const std::vector<std::string> seeds = {"INPUT PTK",     "SAVE \"a b.png\"",     "NAVIGATE TO 0x10",
                                            "FAILURE ADD 5", "PARAMETER 101 SET 60", "HELP",
                                            "DELAY 1",       "SAVE \"a\\\"b\""};
    // Subtracting one from sizeof keeps the array's terminating NUL out of the picks.
    const char alphabet[] = " \"\\\r\nAZaz09x-";
    ::testing::internal::CaptureStdout();
    CommandLineSplitter splitter;
    for (int round = 0; round < 20000; ++round) {
        std::string line = seeds[random() % seeds.size()];
        // Up to five edits per line: one alphabet character, a run of up to 299 copies of one, a
        // deletion, or any byte from 1 to 255; 0 is never inserted, and the parser sees the line
        // through c_str, where a NUL would end it.
        const int edits = static_cast<int>(random() % 6);
        for (int i = 0; i < edits; ++i) {
            // The position runs from 0 to the length, so an insert may also go at the end.
            const size_t at = line.empty() ? 0 : random() % (line.size() + 1);
            switch (random() % 4) {
            case 0:
                line.insert(at, 1, alphabet[random() % (sizeof(alphabet) - 1)]);
                break;
            case 1:
                line.insert(at, std::string(random() % 300, alphabet[random() % (sizeof(alphabet) - 1)]));
                break;
            case 2:
                if (!line.empty()) {
                    // An erase chosen at the end position removes the last character instead.
                    line.erase(at == line.size() ? at - 1 : at, 1);
                }
                break;
            default:
                line.insert(at, 1, static_cast<char>(1 + random() % 255));
                break;
            }
        }
        CommandEvent event;
        // Every line the parser accepts must give a record within its bounds: argument count, type
        // range, and each argument shorter than COMMAND_WORD_SIZE.
        if (parseLine(line.c_str(), &event)) {
            EXPECT_LE(event.argumentCount, COMMAND_MAX_ARGUMENTS);
            EXPECT_TRUE(event.type >= COMMAND_INPUT && event.type <= COMMAND_DELAY);
            for (uint32_t i = 0; i < event.argumentCount; ++i) {
                EXPECT_LT(std::strlen(event.arguments[i]), COMMAND_WORD_SIZE);
            }
        }
        // One splitter serves all rounds, so unfinished lines carry over into the next round;
        // every delivered line must be at most 1023 bytes.
        splitter.feed(line.data(), line.size(), [](const char* l) { return std::strlen(l) <= 1023; });
    }
    ::testing::internal::GetCapturedStdout();
}

} // namespace

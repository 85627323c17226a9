// The command task and the server task as the program would run them: created by
// SUI_Command_init before the kernel starts, with a recorder in place of the processor.
#include "SUI_Command.h"
#include "SUI_CommandServer.h"

#include "APP_Application.h"
#include "AppLoopRunner.h"
#include "CommandRecorder.h"
#include "SimbraCommandProcessor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// One recorder serves the whole process: main makes it the command target before the tasks start,
// the tests read and clear its calls, and ThroughTheProcessor makes it the target again once it is
// done.
CommandRecorder& recorder()
{
    static CommandRecorder instance;
    return instance;
}

using Clock = std::chrono::steady_clock;

// A client connection; every read has a deadline.
class Client
{
public:
    // Connects at once to the loopback port the server reports; `connected` is true only when
    // connect returned 0, which also covers a failed socket call, since connect on -1 fails.
    Client()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(SUI_CommandServer_getPort());
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Client() { ::close(fd); }

    void send(const std::string& text)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process; the whole text has to go out in one call, or the
        // assertion fails and returns from send.
        ASSERT_EQ(static_cast<ssize_t>(text.size()), ::send(fd, text.data(), text.size(), MSG_NOSIGNAL));
    }

    // Reads until `text` has arrived, the peer closed or the deadline passed.
    std::string readUntil(const std::string& text, std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        // The deadline is fixed once, so it bounds all reads together; the whole accumulated text
        // is returned, not only the part up to `text`, and the tests compare it entire.
        const auto end = Clock::now() + deadline;
        while (received.find(text) == std::string::npos && !closed && Clock::now() < end) {
            readSome(end);
        }
        return received;
    }

    // True when the server closed the connection before the deadline.
    bool waitClosed(std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        const auto end = Clock::now() + deadline;
        while (!closed && Clock::now() < end) {
            readSome(end);
        }
        return closed;
    }

    bool connected = false;
    std::string received;

private:
    void readSome(Clock::time_point end)
    {
        // The wait is the time left to the deadline, clamped at 0 once it has passed; a timeout or
        // a poll error returns with nothing read and leaves the caller's loop to check the clock.
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (::poll(&p, 1, static_cast<int>(left > 0 ? left : 0)) <= 0) {
            return;
        }
        char buffer[512];
        // recv returning 0 is the peer's orderly close and a negative value an error; both end all
        // further reading by setting closed. At most 512 bytes are taken per call.
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            closed = true;
        } else {
            received.append(buffer, static_cast<size_t>(n));
        }
    }

    int fd = -1;
    bool closed = false;
};

// Polls every 10 ms until the recorder holds at least `count` calls; more calls than asked also
// count as success, so the callers check the exact list themselves.
bool waitForCalls(size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    const auto end = Clock::now() + deadline;
    while (recorder().taken().size() < count && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return recorder().taken().size() >= count;
}

void clearCalls()
{
    // Holds the recorder's lock because the command task appends calls from its own thread.
    std::lock_guard<std::mutex> guard(recorder().lock);
    recorder().calls.clear();
}

// The kernel's table of TCP sockets names the listener's local address.
bool listensOnLoopbackOnly(uint16_t port)
{
    // Each line of /proc/net/tcp gives a slot, the local and remote address as hex ADDR:PORT, and
    // the state, where 0A is LISTEN; the heading line's state field is "st" and is skipped.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char wanted[32];
    // For port 8080 wanted is ":1F90 "; the colon keeps the match to the port part, and the space
    // appended to `local` below ties it to the end of the field.
    std::snprintf(wanted, sizeof(wanted), ":%04X ", port);
    bool loopback = false;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && (local + " ").find(wanted) != std::string::npos) {
            if (local.rfind("0100007F:", 0) != 0) {
                return false;
            }
            loopback = true;
        }
    }
    return loopback;
}

TEST(CommandServerTest, ListensOnLoopback)
{
    // A zero port means the server never bound, since main waited for it to turn nonzero.
    ASSERT_NE(0, SUI_CommandServer_getPort());
    EXPECT_TRUE(listensOnLoopbackOnly(SUI_CommandServer_getPort()));
}

TEST(CommandServerTest, LinesRepliesAndClose)
{
    clearCalls();
    {
        Client client;
        ASSERT_TRUE(client.connected);
        client.send("INPUT PTK\r\n");
        EXPECT_EQ("DONE \n", client.readUntil("DONE \n"));
        // One command split across two segments, and two commands in one.
        client.send("INPUT WH");
        // The pause lets the first half arrive in its own read, so the server has to keep "INPUT
        // WH" until the rest comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        client.send("EELR\nFAILURE ADD 0x10\r\n");
        client.readUntil("DONE \nDONE \nDONE \n");
        EXPECT_EQ("DONE \nDONE \nDONE \n", client.received);
        // saveFails makes the recorder's save report failure; the call is still recorded, as the
        // list checked after this block shows.
        recorder().saveFails = true;
        client.send("SAVE shot.png\r\n");
        client.readUntil("DONE \nDONE \nDONE \nCODE 3 \nDONE \n");
        recorder().saveFails = false;
        EXPECT_EQ("DONE \nDONE \nDONE \nCODE 3 \nDONE \n", client.received);
        // The server stops at CLOSE: INPUT BACK in the same segment never runs, so no "key 2" is
        // recorded.
        client.send("CLOSE\r\nINPUT BACK\r\n");
        EXPECT_TRUE(client.waitClosed());
    }
    // INPUT PTK gives key 0 and WHEELR key 7, and 0x10 is read as hex, giving failure add 16.
    EXPECT_EQ((std::vector<std::string>{"key 0", "key 7", "failure add 16", "save shot.png"}), recorder().taken());

    // The next client is served, also after one that left without CLOSE.
    {
        Client leaving;
        ASSERT_TRUE(leaving.connected);
        // This unfinished line, with no line end, is dropped when the client goes: no call for it
        // appears in the list below.
        leaving.send("INPUT BA");
    }
    Client second;
    ASSERT_TRUE(second.connected);
    // The 1500-byte line is over the splitter's limit and discarded, while the lines before and
    // after it still run; HOME is recorded as navigate 2 0 and LOCK as key 8.
    second.send("NAVIGATE HOME\n" + std::string(1500, 'x') + "\nINPUT LOCK\n");
    EXPECT_EQ("DONE \n", second.readUntil("DONE \n"));
    EXPECT_EQ((std::vector<std::string>{"key 0", "key 7", "failure add 16", "save shot.png", "navigate 2 0", "key 8"}),
              recorder().taken());
}

TEST(CommandTaskTest, QueuedRecordsRunInOrder)
{
    clearCalls();
    CommandEvent delay;
    ASSERT_TRUE(parseLine("DELAY 1", &delay));
    CommandEvent input;
    ASSERT_TRUE(parseLine("INPUT PTK", &input));
    // A split record carries raw text in `line` and is parsed only when the task takes it, giving
    // failure remove 5.
    CommandEvent split{};
    split.type = COMMAND_SPLIT;
    std::snprintf(split.line, sizeof(split.line), "FAILURE REMOVE 5");
    CommandEvent broken{};
    // 77 is outside the command types; the queue still accepts the record, and it leaves no call.
    broken.type = static_cast<CommandType>(77);

    const auto start = Clock::now();
    ASSERT_TRUE(SUI_Command_addCommandEvent(&delay));
    ASSERT_TRUE(SUI_Command_addCommandEvent(&broken));
    ASSERT_TRUE(SUI_Command_addCommandEvent(&input));
    ASSERT_TRUE(SUI_Command_addCommandEvent(&split));
    // Two calls after at least a second show that the DELAY record held the task before the INPUT
    // behind it ran.
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ((std::vector<std::string>{"key 0", "failure remove 5"}), recorder().taken());
}

TEST(CommandTaskTest, QueueHoldsTenRecords)
{
    clearCalls();
    CommandEvent delay;
    ASSERT_TRUE(parseLine("DELAY 1", &delay));
    CommandEvent input;
    ASSERT_TRUE(parseLine("INPUT CONT", &input));
    ASSERT_TRUE(SUI_Command_addCommandEvent(&delay));
    // Give the task the delay record, so that the queue is empty while it sleeps.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The task sleeps a second on the delay, so these ten adds meet a queue it does not drain; the
    // eleventh is refused with false.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(SUI_Command_addCommandEvent(&input)) << i;
    }
    EXPECT_FALSE(SUI_Command_addCommandEvent(&input));
    EXPECT_TRUE(waitForCalls(10));
    EXPECT_EQ(std::vector<std::string>(10, "key 4"), recorder().taken());
}

// Hears the keys and navigation events that the real target posts.
class EventListener : public Hmi::Core::Application::ApplicationNotifier,
                      public Hmi::Core::Application::INavigationService
{
public:
    // Registers for key releases and installs itself as the navigation service; the destructor
    // undoes both in reverse order, so the application keeps no pointer to a destroyed listener.
    EventListener()
    {
        auto& app = Hmi::Core::Application::Application::getInstance();
        app.registerEventReceiver(this, Hmi::Core::Application::Event::KeyReleaseEvent);
        app.setNavigationService(this);
    }
    ~EventListener() override
    {
        auto& app = Hmi::Core::Application::Application::getInstance();
        app.setNavigationService(nullptr);
        app.deregisterEventReceiver(this);
    }

    void navigationEvent(Hmi::Core::Application::Event& navigation) override { event(navigation); }

    // Navigation events arrive here through navigationEvent and are told apart from keys by type;
    // both are written as text in the recorder's form, so the expected lists look alike.
    void event(Hmi::Core::Application::Event& event) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (event.getType() == Hmi::Core::Application::Event::KeyReleaseEvent) {
            heard.push_back("key " + std::to_string(event.keyEventData.keyType));
        } else {
            heard.push_back("navigate " + std::to_string(event.navigationEventData.navigationFunction) + " " +
                            std::to_string(event.navigationEventData.navigationId));
        }
    }

    std::vector<std::string> taken()
    {
        std::lock_guard<std::mutex> guard(lock);
        return heard;
    }

private:
    // Guards heard, which is filled as events are delivered and copied out by taken.
    std::mutex lock;
    std::vector<std::string> heard;
};

// The program's own target: the command processor and the application queue.
TEST(CommandServerTest, ThroughTheProcessor)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    // One folder per process id; the directory named blocked.png makes the save to that name fail.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("simbra_commands_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work / "blocked.png");
    // SAVE's relative names resolve against the working directory, so shot.png lands in work.
    std::filesystem::current_path(work);
    EventListener listener;
    // A null target sends the commands through the program's own processor and application queue
    // instead of the recorder.
    Simbra::SUI_Command_setTarget(nullptr);
    {
        Client client;
        ASSERT_TRUE(client.connected);
        client.send("INPUT WHEELR\r\n");
        EXPECT_EQ("DONE \n", client.readUntil("DONE \n"));
        client.send("SAVE shot.png\r\n");
        client.readUntil("DONE \nDONE \n");
        client.send("SAVE blocked.png\r\nSAVE ../escape.png\r\n");
        client.readUntil("DONE \nDONE \nCODE 3 \nDONE \n");
        // No UIDL is loaded here: WALK gets the error and does not wait.
        client.send("WALK\r\nNAVIGATE TO 0x10\r\nCLOSE\r\n");
        EXPECT_TRUE(client.waitClosed());
        EXPECT_EQ("DONE \nDONE \nCODE 3 \nDONE \nCODE 3 \nDONE \n", client.received);
    }
    // Lets the application loop handle the posted events before the listener's list is read.
    ASSERT_TRUE(AppLoopRunner::drain());
    Simbra::SUI_Command_setTarget(&recorder());
    EXPECT_EQ((std::vector<std::string>{"key 7", "navigate 4 16"}), listener.taken());
    std::ifstream shot(work / "shot.png", std::ios::binary);
    char signature[8] = {};
    shot.read(signature, sizeof(signature));
    // The first eight bytes of every PNG file are this fixed signature.
    EXPECT_EQ(0, std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8));
    // ../escape.png is refused by name, so nothing appears beside the work folder.
    EXPECT_FALSE(std::filesystem::exists(work.parent_path() / "escape.png"));
    std::filesystem::current_path(previous);
    // The error_code overload keeps a failed cleanup from throwing out of the test.
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
}

} // namespace

// The tasks must exist before the kernel starts; "AppTask" and they stay blocked after
// the last test, so the process ends with _exit.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Simbra::installApplicationIdleHook();
    Simbra::SUI_Command_setTarget(&recorder());
    // Port 0 lets the system pick a free port; getPort stays 0 until the server has bound, which
    // the loop below waits for, at most 10 s.
    SUI_CommandServer_setPort(0);
    SUI_Command_init();
    AppLoopRunner::start(nullptr);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (SUI_CommandServer_getPort() == 0 && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int status = RUN_ALL_TESTS();
    // _exit skips the flushing of stdio buffers, so both streams are flushed by hand first.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

// The text-command server and the command task on the booted program (minimal demo, still
// pump table, test screen factory): the tasks are made by SUI_Command_init in the boot's
// last step before the kernel releases the tasks. One scenario per process.

#include "APP_Application.h"
#include "APP_ApplicationNotifier.h"
#include "BootHarness.h"
#include "CommandSupport.h"
#include "SUI_Command.h"
#include "SUI_CommandServer.h"
#include "SimbraCommandProcessor.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Simbra;
using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Key = Event::KeyEventData;
using Clock = std::chrono::steady_clock;

namespace {

// The log line the program writes when it builds screen 2. Counting it shows that a posted
// navigation took effect.
const char* const SCREEN_2 = "-- Create screen with screen/control id:  2/-1";

// Port 0 is set before the tasks start, and serverPort() later reads the port the server actually
// bound.
BootHarness::Options withCommandTasks()
{
    BootHarness::Options options;
    options.package = "minimal";
    options.table = "pump_parameters_still.json";
    options.beforeTasksStart = [] {
        SUI_CommandServer_setPort(0);
        SUI_Command_init();
    };
    return options;
}

SimbraCommandProcessor& processor()
{
    return *SimbraCommandProcessor::getInstance();
}

// Returns -1000 when the first answer is missing or not an integer, so a failed query fails the
// caller's comparison instead of reading empty data.
int32_t askInt(bool (SimbraCommandProcessor::*query)(ResponseHandler*))
{
    ResponseRecorder responses;
    EXPECT_TRUE((processor().*query)(responses.handler()));
    const auto answers = responses.answers();
    return !answers.empty() && answers[0].code == RESPONSE_TYPE_INT ? answers[0].as<int32_t>() : -1000;
}

std::vector<int32_t> activeFailures()
{
    ResponseRecorder responses;
    EXPECT_TRUE(processor().executeFailureListActive(responses.handler()));
    std::vector<int32_t> ids;
    for (const auto& answer : responses.answers()) {
        if (answer.code == RESPONSE_LIST_INT) {
            ids.push_back(answer.as<int32_t>());
        }
    }
    return ids;
}

bool failureActive(int32_t id)
{
    const auto ids = activeFailures();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Polls every 20 ms and gives up only when a check has come back false after the deadline has
// passed.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    const auto end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The server's port, once its task has bound it.
uint16_t serverPort()
{
    // If the port never turns non-zero, the expectation fails and 0 is returned.
    EXPECT_TRUE(waitFor([] { return SUI_CommandServer_getPort() != 0; }));
    return SUI_CommandServer_getPort();
}

// A client connection; every read has a deadline.
class Client
{
public:
    explicit Client(uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        // A refused connect leaves connected false, and the tests check it before sending.
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Client() { ::close(fd); }

    bool send(const std::string& text)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE. A
        // partial send counts as failure.
        return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

    // What arrived until `count` more replies ended with "DONE \n", the peer closed or
    // the deadline passed.
    std::string replies(size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(20))
    {
        const auto end = Clock::now() + deadline;
        while (doneCount() < count && !closed && Clock::now() < end) {
            readSome(end);
        }
        // Cuts just after the count-th "DONE \n". With "CODE 3 \nDONE \nDONE \n" and a count of 1,
        // it returns "CODE 3 \nDONE \n" and keeps the last six bytes for the next call. When fewer
        // replies arrived, everything received is returned.
        std::string taken = received.substr(0, endOfDone(count));
        received.erase(0, taken.size());
        return taken;
    }

    bool waitClosed(std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        const auto end = Clock::now() + deadline;
        while (!closed && Clock::now() < end) {
            readSome(end);
        }
        return closed;
    }

    bool connected = false;

private:
    size_t doneCount() const
    {
        size_t count = 0;
        // Searching again from at + 1 counts each occurrence once.
        for (size_t at = received.find("DONE \n"); at != std::string::npos; at = received.find("DONE \n", at + 1)) {
            ++count;
        }
        return count;
    }

    size_t endOfDone(size_t count) const
    {
        size_t at = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t found = received.find("DONE \n", at);
            if (found == std::string::npos) {
                return received.size();
            }
            // 6 is the length of "DONE \n".
            at = found + 6;
        }
        return at;
    }

    void readSome(Clock::time_point end)
    {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Waits no longer than the time left. A timeout or a poll error returns without reading,
        // and the caller's loop then sees the deadline.
        if (::poll(&p, 1, static_cast<int>(left > 0 ? left : 0)) <= 0) {
            return;
        }
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        // recv returning 0 (the peer closed) or an error ends reading for good.
        if (n <= 0) {
            closed = true;
        } else {
            received.append(buffer, static_cast<size_t>(n));
        }
    }

    int fd = -1;
    bool closed = false;
    std::string received;
};

// The kernel's table of TCP sockets names the listener's local address.
bool listensOnLoopbackOnly(uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char wanted[32];
    // The table writes ports as four uppercase hex digits after a colon, so port 8080 gives
    // ":1F90". This is compared with the last five characters of the local address.
    std::snprintf(wanted, sizeof(wanted), ":%04X", port);
    bool loopback = false;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted) {
            // Any matching listener on another address fails at once. true needs at least one
            // match, and every match must be on the loopback address.
            if (local.rfind("0100007F:", 0) != 0) {
                return false;
            }
            loopback = true;
        }
    }
    return loopback;
}

// Runs the scenario in a scratch working directory, where SAVE writes.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        char name[] = "/tmp/simbra_text_commands_XXXXXX";
        path = mkdtemp(name) != nullptr ? name : "";
        // previous is declared before path, so the old working directory is read before this call
        // changes it.
        std::filesystem::current_path(path);
    }
    ~ScratchDirectory()
    {
        // Leaves the directory before deleting it.
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path path;
};

// One request for the whole 480 by 272 screen. Only line-data answers are kept, one per row.
std::vector<std::vector<uint8_t>> displayRows()
{
    ResponseRecorder responses;
    EXPECT_TRUE(processor().executeGetScreenData(0, 0, 480, 272, responses.handler()));
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& answer : responses.answers()) {
        if (answer.code == RESPONSE_IMAGE_LINEDATA) {
            rows.push_back(answer.data);
        }
    }
    return rows;
}

// The PNG's RGB rows equal the display's, row by row.
void expectPictureOfDisplay(const std::string& path)
{
    // The display is read after the save, so the caller must keep it unchanged between the save
    // and this call.
    const auto rows = displayRows();
    ASSERT_EQ(rows.size(), 272u);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 480u);
    EXPECT_EQ(image.height, 272u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    for (size_t row = 0; row < rows.size(); ++row) {
        // Each PNG row is 480 RGB pixels, that is 1440 bytes.
        ASSERT_TRUE(std::equal(rows[row].begin(), rows[row].end(), pixels.begin() + row * 1440)) << row;
    }
}

// Hears every released key without taking it.
class KeyListener : public Hmi::Core::Application::ApplicationNotifier
{
public:
    void event(Event& event) override
    {
        // Events arrive on the application task while the test thread reads keys(), hence the
        // lock.
        std::lock_guard<std::mutex> guard(lock);
        heard.push_back(event.keyEventData.keyType);
    }

    std::vector<int> keys()
    {
        std::lock_guard<std::mutex> guard(lock);
        return heard;
    }

private:
    std::mutex lock;
    std::vector<int> heard;
};

CommandEvent parsed(const char* line)
{
    CommandEvent record{};
    // The record starts zeroed. A line that parseLine refuses fails the test and yields that
    // zeroed record.
    EXPECT_TRUE(parseLine(line, &record)) << line;
    return record;
}

} // namespace

TEST(TextCommandBoot, ServerDrivesTheProgram)
{
    // Made before booting, so the working directory where SAVE writes is the scratch one.
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path.empty());
    ASSERT_TRUE(BootHarness::boot(withCommandTasks()));
    ASSERT_EQ(askInt(&SimbraCommandProcessor::executeGetCurrentScreenId), 1);
    const uint16_t port = serverPort();
    ASSERT_NE(port, 0);
    EXPECT_TRUE(listensOnLoopbackOnly(port));

    Client client(port);
    ASSERT_TRUE(client.connected);
    // One command in one segment, the next split across two: the same effect.
    ASSERT_TRUE(client.send("INPUT WHEELR\r\n"));
    EXPECT_EQ(client.replies(1), "DONE \n");
    EXPECT_EQ(askInt(&SimbraCommandProcessor::executeMainMenuItemGetCurrentIndex), 1);
    ASSERT_TRUE(client.send("INPUT WHE"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(client.send("ELL\r\n"));
    EXPECT_EQ(client.replies(1), "DONE \n");
    EXPECT_EQ(askInt(&SimbraCommandProcessor::executeMainMenuItemGetCurrentIndex), 0);

    // NAVIGATE sends no reply, so its effect is seen through the screen-2 line count rising past
    // this value.
    const size_t screen2Before = BootHarness::countLines(SCREEN_2);
    // Posted navigation gets no reply.
    ASSERT_TRUE(client.send("NAVIGATE TO 2\r\n"));
    EXPECT_TRUE(waitFor([&] { return BootHarness::countLines(SCREEN_2) > screen2Before; }));
    // Waiting for idle lets the new screen settle before the id is asked for and the display is
    // saved.
    EXPECT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(askInt(&SimbraCommandProcessor::executeGetCurrentScreenId), 2);

    ASSERT_TRUE(client.send("SAVE shot.png\r\n"));
    EXPECT_EQ(client.replies(1), "DONE \n");
    expectPictureOfDisplay((scratch.path / "shot.png").string());
    // Records whether shot.png already exists next to the scratch directory, so the refused
    // "../shot.png" can be shown not to change it.
    const bool outsideBefore = std::filesystem::exists(scratch.path.parent_path() / "shot.png");
    std::filesystem::remove(scratch.path / "shot.png");
    // A directory under the same name stops the second SAVE from writing there. The expected text
    // is that command's reply.
    std::filesystem::create_directory(scratch.path / "shot.png");
    // A refused name gets no reply; the next command's reply follows it.
    ASSERT_TRUE(client.send("SAVE ../shot.png\r\nSAVE shot.png\r\n"));
    EXPECT_EQ(client.replies(1), "CODE 3 \nDONE \n");
    EXPECT_EQ(std::filesystem::exists(scratch.path.parent_path() / "shot.png"), outsideBefore);
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path / "shot.png"));

    ASSERT_TRUE(client.send("FAILURE ADD 2704\r\n"));
    EXPECT_EQ(client.replies(1), "DONE \n");
    // The DONE may come before the failure shows as active, so the check polls.
    EXPECT_TRUE(waitFor([] { return failureActive(2704); }));
    ASSERT_TRUE(client.send("FAILURE REMOVE 2704\r\n"));
    EXPECT_EQ(client.replies(1), "DONE \n");
    EXPECT_TRUE(waitFor([] { return !failureActive(2704); }));

    ASSERT_EQ(BootHarness::pumpCommand("mark"), "OK");
    ASSERT_TRUE(client.send("PARAMETER 101 SET 60\r\n"));
    EXPECT_EQ(client.replies(1), "DONE \n");
    // The reply to the pump query must carry value 60.
    EXPECT_NE(BootHarness::pumpCommand("wait-request 4 101").find("\"value\":60"), std::string::npos);

    // The item count comes back at once; then a second per main-menu entry (four) before
    // the next line runs.
    const auto walkStart = Clock::now();
    ASSERT_TRUE(client.send("WALK\r\nINPUT WHEELL\r\n"));
    EXPECT_EQ(client.replies(2, std::chrono::seconds(30)), "CODE 5 \nDONE \nDONE \n");
    // The elapsed time shows that the INPUT line waited for the whole walk.
    EXPECT_GE(Clock::now() - walkStart, std::chrono::seconds(4));

    ASSERT_TRUE(client.send("CLOSE\r\nINPUT BACK\r\n"));
    // CLOSE ends this connection. The second client shows that the server accepts again and takes
    // lines ending in a bare newline.
    EXPECT_TRUE(client.waitClosed());
    Client second(port);
    ASSERT_TRUE(second.connected);
    ASSERT_TRUE(second.send("INPUT WHEELR\nINPUT WHEELR\n"));
    EXPECT_EQ(second.replies(2), "DONE \nDONE \n");
}

TEST(TextCommandBoot, QueuedRecordsRunInOrder)
{
    ASSERT_TRUE(BootHarness::boot(withCommandTasks()));
    ASSERT_EQ(askInt(&SimbraCommandProcessor::executeGetCurrentScreenId), 1);
    auto* listener = new KeyListener; // the program outlives the test body
    // Registration runs on the application task, where event receivers are served.
    ASSERT_TRUE(BootHarness::onAppTask(
        [listener] { Application::getInstance().registerEventReceiver(listener, Event::KeyReleaseEvent); }));

    CommandEvent enter = parsed("INPUT PTK");
    ASSERT_TRUE(SUI_Command_addCommandEvent(&enter));
    ASSERT_TRUE(waitFor([listener] { return !listener->keys().empty(); }));
    // Waiting for idle lets any further keys arrive before the list is compared.
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(listener->keys(), std::vector<int>{Key::Enter});

    CommandEvent delay = parsed("DELAY 1");
    CommandEvent back = parsed("INPUT BACK");
    CommandEvent right = parsed("INPUT WHEELR");
    CommandEvent left = parsed("INPUT WHEELL");
    const auto queued = Clock::now();
    // DELAY 1 is queued first, so the four keys behind it can arrive no sooner than one second
    // after queuing, and they are checked in queue order.
    ASSERT_TRUE(SUI_Command_addCommandEvent(&delay));
    for (CommandEvent* record : {&back, &right, &right, &left}) {
        ASSERT_TRUE(SUI_Command_addCommandEvent(record));
    }
    ASSERT_TRUE(waitFor([listener] { return listener->keys().size() >= 5; }));
    EXPECT_GE(Clock::now() - queued, std::chrono::seconds(1));
    ASSERT_TRUE(BootHarness::waitIdle());
    EXPECT_EQ(listener->keys(),
              (std::vector<int>{Key::Enter, Key::Back, Key::WheelRight, Key::WheelRight, Key::WheelLeft}));
}

int main(int argc, char** argv)
{
    return BootHarness::runAllTests(argc, argv);
}

/*
 * Runs a loopback TCP server on its own RTOS task that reads text commands one line at a time and
 * hands each line to SUI_Command_executeLine. The server takes one client at a time. A
 * CommandLineSplitter cuts the byte stream into lines. replyToClient is installed as the
 * ResponseHandler and turns each response code into a text reply on the same socket. The requested
 * port is read when the task binds, and the port it actually got is kept for
 * SUI_CommandServer_getPort. A Client's failed flag stops further sends after the first failed
 * write, and it also ends the session.
 */
#include "SUI_CommandServer.h"

#include "SUI_Command.h"
#include "SimbraCommandProcessor.h"

#include "RTOS.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr uint16_t defaultPort = 4343;
constexpr int listenBacklog = 5;
constexpr size_t receiveBufferSize = 1024;
constexpr size_t replySize = 256;

// Atomic because the setter and the server task may run on different threads; the value is read
// only when openListeningSocket binds.
std::atomic<uint16_t> requestedPort{defaultPort};
// Stays 0 until a bind succeeds; with a requested port of 0 it receives the port the system
// picked, as reported by getsockname.
std::atomic<uint16_t> boundPort{0};

// The task control block and its stack are static because OS_CreateTask_DP keeps using them for
// the task's whole life.
OS_TASK serverTask;
char serverTaskStack[32768];

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

#define SOURCE_FILE baseName(__FILE__)

// Flushes after every message so the log shows up at once even when stdout is a pipe or a file.
__attribute__((format(printf, 1, 2))) void say(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

// A client's connection and whether it is still usable.
struct Client
{
    int socket;
    bool failed;
};

// Loops until the whole text is out, because send may write only part of it. EINTR is retried. A
// result of 0 or an error marks the client failed, and no later call sends anything. MSG_NOSIGNAL
// stops a closed peer from raising SIGPIPE. An empty text sends nothing and returns the current
// state.
bool sendText(Client& client, const char* text)
{
    const size_t length = std::strlen(text);
    size_t sent = 0;
    while (!client.failed && sent < length) {
        const ssize_t n = ::send(client.socket, text + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            client.failed = true;
        } else {
            sent += static_cast<size_t>(n);
        }
    }
    return !client.failed;
}

// A RESPONSE_COMPLETE becomes "DONE". A failure description with a large enough payload becomes
// its id and name, so id 7 with name "X" gives " [7] = 'X' \n". Any other code becomes "CODE n".
// snprintf truncates the reply to 255 characters.
void replyToClient(void* context, Simbra::ResponseCode code, void* data, uint32_t size)
{
    Client& client = *static_cast<Client*>(context);
    char reply[replySize];
    if (code == Simbra::RESPONSE_COMPLETE) {
        std::snprintf(reply, sizeof(reply), "DONE \n");
    } else if (code == Simbra::RESPONSE_FAILURE_DESCRIPTION && data != nullptr &&
               size >= sizeof(Simbra::FailureDescription)) {
        const auto* failure = static_cast<const Simbra::FailureDescription*>(data);
        std::snprintf(reply, sizeof(reply), " [%u] = '%s' \n", static_cast<unsigned>(failure->id),
                      failure->name != nullptr ? failure->name : "");
    } else {
        std::snprintf(reply, sizeof(reply), "CODE %d \n", static_cast<int>(code));
    }
    sendText(client, reply);
}

int openListeningSocket()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        say("ERROR opening socket (%d)\n", errno);
        return -1;
    }
    // SO_REUSEADDR lets a restarted program bind the port again while old connections are still
    // closing.
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // Whoever reaches the server presses keys and writes files: loopback only.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(requestedPort);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, listenBacklog) != 0) {
        say("%s:%d: ERROR on binding (%d)\n", SOURCE_FILE, __LINE__, errno);
        ::close(listener);
        return -1;
    }
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Records the port that was really bound, which matters when 0 was requested.
    boundPort = ntohs(address.sin_port);
    return listener;
}

} // namespace

// The pending bytes, their length and the discarding flag live in the splitter, so a line split
// across two recv chunks is joined. Given "KEY A\r\nSAV" followed by "E\n", the splitter delivers
// "KEY A" at the CR and skips the LF as an empty line, then delivers "SAVE" during the second
// call. When onLine returns false, feeding stops and the rest of the chunk is dropped.
bool Simbra::CommandLineSplitter::feed(const char* data, size_t size,
                                       const std::function<bool(const char* line)>& onLine)
{
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            const bool wasDiscarding = discarding;
            discarding = false;
            const size_t length = pendingLength;
            pendingLength = 0;
            if (wasDiscarding || length == 0) {
                continue;
            }
            // length is at most maxLineLength, so pending must hold maxLineLength + 1 characters
            // for this terminator.
            pending[length] = '\0';
            if (!onLine(pending)) {
                return false;
            }
        } else if (discarding) {
            continue;
        } else if (c == '\0') {
            // The line would end at the NUL for everything that reads it: "SAVE a\0b.png"
            // would save to "a".
            say("%s:%d: line holding a NUL byte discarded\n", SOURCE_FILE, __LINE__);
            // Everything up to the next CR or LF is dropped, and that line end is swallowed rather
            // than delivered.
            discarding = true;
            pendingLength = 0;
        } else if (pendingLength == maxLineLength) {
            say("%s:%d: line longer than %u bytes discarded\n", SOURCE_FILE, __LINE__,
                static_cast<unsigned>(maxLineLength));
            discarding = true;
            pendingLength = 0;
        } else {
            pending[pendingLength++] = c;
        }
    }
    return true;
}

// Ends when recv fails, when the peer closes, on a CLOSE line, or when a reply could not be sent.
// The handler points at this stack Client, so replies are only valid while this call is running.
void Simbra::SUI_CommandServer_serveClient(int clientSocket)
{
    Client client{clientSocket, false};
    ResponseHandler handler{replyToClient, &client};
    CommandLineSplitter splitter;
    char buffer[receiveBufferSize];
    for (;;) {
        // Reads one byte less than the buffer so that the terminator below always fits.
        const ssize_t received = ::recv(clientSocket, buffer, sizeof(buffer) - 1, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received < 0) {
            say("ERROR reading from socket\n");
            return;
        }
        if (received == 0) {
            return;
        }
        buffer[received] = '\0';
        const bool goOn = splitter.feed(buffer, static_cast<size_t>(received), [&](const char* line) {
            say("EXECUTING: '%s' \n", line);
            if (std::strcmp(line, "CLOSE") == 0) {
                return false;
            }
            SUI_Command_executeLine(line, &handler);
            return !client.failed;
        });
        if (!goOn) {
            return;
        }
    }
}

void SUI_CommandServer_setPort(uint16_t port)
{
    requestedPort = port;
}

uint16_t SUI_CommandServer_getPort()
{
    return boundPort;
}

// Serves clients one after another; while one is being served, others wait in the listen backlog
// of 5.
void SUI_CommandServer_exec()
{
    const int listener = openListeningSocket();
    if (listener < 0) {
        return;
    }
    say("%s:%d:LISTENING ON PORT %d\n", SOURCE_FILE, __LINE__, static_cast<int>(boundPort));
    for (;;) {
        say("%s:%d:LISTENING ON PORT %d\n", SOURCE_FILE, __LINE__, static_cast<int>(boundPort));
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) {
            say("ERROR on accept (%d)\n", errno);
            // Pauses with OS_Delay on errors other than an interruption or an aborted connection,
            // so a lasting error does not make the loop spin.
            if (errno != EINTR && errno != ECONNABORTED) {
                OS_Delay(100);
            }
            continue;
        }
        Simbra::SUI_CommandServer_serveClient(client);
        ::close(client);
    }
}

// The port must be set before the task binds for SUI_CommandServer_setPort to have any effect.
void SUI_CommandServer_init()
{
    OS_CreateTask_DP(&serverTask, "Command Server Task", 200, SUI_CommandServer_exec, serverTaskStack,
                     sizeof(serverTaskStack), 2);
}

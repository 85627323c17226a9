#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

constexpr LoopbackServer::Duration LoopbackServer::defaultDeadline;

LoopbackServer::LoopbackServer(bool listenNow)
{
    // The zeroed address has port 0, so bind lets the kernel pick a free port and getsockname
    // reads it back. If socket, bind or getsockname fails, boundPort stays 0.
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        boundPort = ntohs(address.sin_port);
    }
    if (listenNow) {
        listen();
    }
}

LoopbackServer::~LoopbackServer()
{
    closeConnection();
    if (listener >= 0) {
        close(listener);
    }
}

void LoopbackServer::listen()
{
    ::listen(listener, 8);
}

bool LoopbackServer::waitReadable(int descriptor, Clock::time_point until)
{
    for (;;) {
        // The time left is recomputed on each pass, so a poll cut short by a signal (EINTR)
        // retries with only the remaining time. Once 0 ms or less is left, it returns false.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd entry{descriptor, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        // A poll timeout (0) loops back and then fails on the deadline check. Any other poll error
        // fails at once.
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool LoopbackServer::accept(Duration deadline)
{
    // Dropping the held connection first keeps the one-at-a-time rule and discards that
    // connection's pending bytes.
    closeConnection();
    if (!waitReadable(listener, Clock::now() + deadline)) {
        return false;
    }
    connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    return connection >= 0;
}

bool LoopbackServer::hasPendingConnection(Duration deadline)
{
    return waitReadable(listener, Clock::now() + deadline);
}

bool LoopbackServer::send(const std::string& bytes)
{
    size_t done = 0;
    // Loops because send may write only part of the data. MSG_NOSIGNAL makes a closed peer produce
    // an error return instead of SIGPIPE. An empty string with a connection gives true; with no
    // connection the result is false.
    while (connection >= 0 && done < bytes.size()) {
        const ssize_t sent = ::send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        done += static_cast<size_t>(sent);
    }
    return connection >= 0;
}

bool LoopbackServer::readBytes(std::string& bytes, size_t count, Duration deadline)
{
    const auto until = Clock::now() + deadline;
    // Serves from pending first, so count 0 returns an empty string at once. The deadline covers
    // the whole read, not each recv. A recv of 0 (peer closed) fails, but whatever already arrived
    // stays in pending.
    while (pending.size() < count) {
        if (connection < 0 || !waitReadable(connection, until)) {
            return false;
        }
        char buffer[65536];
        const ssize_t received = recv(connection, buffer, sizeof(buffer), 0);
        if (received <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<size_t>(received));
    }
    bytes = pending.substr(0, count);
    pending.erase(0, count);
    return true;
}

bool LoopbackServer::readLine(std::string& line, Duration deadline)
{
    const auto until = Clock::now() + deadline;
    for (;;) {
        // Example: pending "ok\nnext" yields line "ok" and leaves "next". A CR before the LF is
        // kept in the line.
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        if (connection < 0 || !waitReadable(connection, until)) {
            return false;
        }
        char buffer[4096];
        const ssize_t received = recv(connection, buffer, sizeof(buffer), 0);
        if (received <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<size_t>(received));
    }
}

void LoopbackServer::closeConnection(bool reset)
{
    if (connection < 0) {
        return;
    }
    // Linger on with a zero timeout makes close send a reset and drop any unsent data.
    if (reset) {
        const linger immediate{1, 0};
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &immediate, sizeof(immediate));
    }
    close(connection);
    connection = -1;
    pending.clear();
}

bool LoopbackServer::waitForClose(Duration deadline)
{
    const auto until = Clock::now() + deadline;
    // Bytes arriving before the close are kept in pending. Returns true on end of stream or a recv
    // error. Returns false when the deadline passes or no connection is held. The descriptor stays
    // open either way.
    while (connection >= 0 && waitReadable(connection, until)) {
        char buffer[4096];
        const ssize_t received = recv(connection, buffer, sizeof(buffer), 0);
        if (received <= 0) {
            return true;
        }
        pending.append(buffer, static_cast<size_t>(received));
    }
    return false;
}

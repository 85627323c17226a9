#ifndef TEST_SUPPORT_LOOPBACK_SERVER_H
#define TEST_SUPPORT_LOOPBACK_SERVER_H

#include <chrono>
#include <cstdint>
#include <string>

// A TCP server on an ephemeral loopback port that plays the pump simulation's end of
// the link in tests. One connection at a time; every wait has a deadline.
class LoopbackServer
{
public:
    using Duration = std::chrono::milliseconds;
    static constexpr Duration defaultDeadline{5000};

    // Binds the port; connections are refused until listen() unless listenNow.
    explicit LoopbackServer(bool listenNow = true);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const { return boundPort; }
    void listen();

    // Takes the next connection, closing the one held before.
    bool accept(Duration deadline = defaultDeadline);
    // True when a connection attempt is waiting within the deadline.
    bool hasPendingConnection(Duration deadline);
    bool send(const std::string& bytes);
    // The next line without its LF.
    bool readLine(std::string& line, Duration deadline = defaultDeadline);
    bool readBytes(std::string& bytes, size_t count, Duration deadline = defaultDeadline);
    // Closes the held connection; with reset the peer sees a reset, not an end.
    void closeConnection(bool reset = false);
    // True once the client has closed the held connection.
    bool waitForClose(Duration deadline = defaultDeadline);

private:
    bool waitReadable(int descriptor, std::chrono::steady_clock::time_point until);

    int listener = -1;
    int connection = -1;
    uint16_t boundPort = 0;
    std::string pending;
};

#endif

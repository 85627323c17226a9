/*
 * Runs a TCP client for a loopback IPv4 server on one background thread and hands each received
 * chunk to a registered callback. connectToServer checks the address and starts threadLoop. Each
 * turn of that loop connects when there is no socket and receives when there is one, so the client
 * keeps reconnecting after drops until it is stopped. sendData writes from the caller's thread
 * under socketMutex; when a send fails, it shuts the socket down so that the receive thread sees
 * the drop. disconnectFromServer clears running, wakes any pause, shuts the socket down to end a
 * blocked recv, and joins the thread. Callbacks are copied under callbackMutex and called without
 * it.
 */
#include "TcpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <system_error>
#include <unistd.h>

namespace {

// A peer that stops reading must not block the application task for ever: the
// send gives up after this long and the link is dropped.
constexpr time_t sendTimeoutSeconds = 5;

void printToStdout(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
}

bool isLoopbackAddress(const char* host, uint32_t& address)
{
    in_addr parsed{};
    if (host == nullptr || inet_pton(AF_INET, host, &parsed) != 1) {
        return false;
    }
    address = parsed.s_addr;
    return (ntohl(parsed.s_addr) >> 24) == 127;
}

} // namespace

constexpr std::chrono::milliseconds TcpClient::defaultRetryPause;
constexpr std::chrono::milliseconds TcpClient::defaultTurnPause;

TcpClient& TcpClient::getInstance()
{
    static TcpClient instance;
    return instance;
}

TcpClient::TcpClient() : TcpClient(defaultRetryPause, printToStdout) {}

// An empty Output falls back to stdout, so print never calls an empty function.
TcpClient::TcpClient(std::chrono::milliseconds retryPause, Output output, std::chrono::milliseconds turnPause)
    : retryPause(retryPause), turnPause(turnPause), output(output ? std::move(output) : Output(printToStdout))
{}

TcpClient::~TcpClient()
{
    // The thread runs member functions on this object, so it must be joined before the members are
    // destroyed.
    disconnectFromServer();
}

void TcpClient::connectToServer(const char* host, int port)
{
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
    uint32_t address = 0;
    if (!isLoopbackAddress(host, address) || port <= 0 || port > 65535) {
        print("Refusing server \"%s\" port %d: only a numeric loopback address and a port of 1 to 65535 are allowed\n",
              host != nullptr ? host : "", port);
        flushOutput();
        return;
    }
    // A second connect while the thread runs, or before it has been joined, is ignored. After
    // disconnectFromServer has joined the thread, a new connect can start again.
    if (running || connectedToServer || thread.joinable()) {
        return;
    }
    hostName = host;
    hostPort = static_cast<uint16_t>(port);
    hostAddress = address;
    // Set before the thread starts, so threadLoop's first check sees true.
    running = true;
    try {
        thread = std::thread(&TcpClient::threadLoop, this);
    } catch (const std::system_error&) {
        // Reset so that a later connect can try again.
        running = false;
        print("Failed to create thread");
        flushOutput();
    }
}

void TcpClient::disconnectFromServer()
{
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
    if (running) {
        print("Disconnecting ...");
        // Held from here, so that the thread cannot close the socket between the
        // stop and the shutdown.
        std::lock_guard<std::mutex> lock(socketMutex);
        {
            std::lock_guard<std::mutex> pauseLock(pauseMutex);
            running = false;
        }
        pauseCondition.notify_all();
        // The shutdown wakes the receive thread out of recv, which then returns 0. That thread
        // closes the descriptor itself and reports the drop.
        if (connectedToServer && clientSocket >= 0) {
            if (shutdown(clientSocket, SHUT_RDWR) == 0) {
                connectedToServer = false;
                print("... disconnected");
            } else {
                print("Failed to shutdown client socket, error code: %d\n", errno);
            }
        }
    }
    // The join runs after socketMutex is released; the thread's closeSocket needs that mutex, so
    // joining while holding it would deadlock.
    if (thread.joinable()) {
        try {
            thread.join();
        } catch (const std::system_error& error) {
            print("Failed to join server thread, error code: %d\n", error.code().value());
        }
    }
    flushOutput();
}

bool TcpClient::isConnectedWithServer() const
{
    return connectedToServer;
}

void TcpClient::sendData(const char* data, int length)
{
    // These unlocked checks are only a quick exit; clientSocket is checked again under the lock,
    // because the thread may have closed it in the meantime.
    if (!running || !connectedToServer || data == nullptr || length <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(socketMutex);
    if (clientSocket < 0) {
        return;
    }
    if (!sendAll(data, length)) {
        print("Failed to send data: %d\n", -1);
        // The receive thread then sees the drop, reports it and reconnects.
        shutdown(clientSocket, SHUT_RDWR);
    }
}

// Loops over partial writes: for 1000 bytes, a send of 600 leaves 400 for the next call. EINTR is
// retried. A zero or an error, including the send timeout, gives false. MSG_NOSIGNAL keeps a
// closed peer from raising SIGPIPE.
bool TcpClient::sendAll(const char* data, int length)
{
    size_t left = static_cast<size_t>(length);
    while (left > 0) {
        const ssize_t sent = send(clientSocket, data, left, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        data += sent;
        left -= static_cast<size_t>(sent);
    }
    return true;
}

void TcpClient::registerReceiveCallback(ReceiveCallback callback)
{
    std::lock_guard<std::mutex> lock(callbackMutex);
    receiveCallback = std::move(callback);
}

void TcpClient::registerConnectionCallback(ConnectionCallback callback)
{
    std::lock_guard<std::mutex> lock(callbackMutex);
    connectionCallback = std::move(callback);
}

void TcpClient::threadLoop()
{
    while (running) {
        if (clientSocket < 0) {
            connectOnce();
        } else {
            receiveOnce();
        }
        // Only a turn that leaves the link down pauses, so that a server that takes and
        // drops every connection cannot make the thread spin. A pause after received
        // bytes would hold the answers that arrive meanwhile, once for every read that
        // waits for an earlier answer before it is sent.
        if (clientSocket < 0) {
            pause(turnPause);
        }
        flushOutput();
    }
    // After a stop, a link that is still open is closed and reported as down.
    if (clientSocket >= 0) {
        dropConnection();
    }
    flushOutput();
}

void TcpClient::connectOnce()
{
    const int newSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (newSocket < 0) {
        print("Failed to create socket, error code: %d\n", errno);
        return;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(hostPort);
    server.sin_addr.s_addr = hostAddress;
    print("Connecting to server %s:%d ...\n", hostName.c_str(), static_cast<int>(hostPort));
    flushOutput();
    int result = 0;
    do {
        result = connect(newSocket, reinterpret_cast<const sockaddr*>(&server), sizeof(server));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        print("... connecting failed, error code: %d\n retry in 5 seconds ...\n", errno);
        close(newSocket);
        // pause returns early once disconnect clears running. The loop then also applies
        // turnPause, because the socket stays unset.
        pause(retryPause);
        return;
    }
    // Every request is two small writes; without this the second can wait for the
    // peer's delayed acknowledgement.
    const int noDelay = 1;
    setsockopt(newSocket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    const timeval sendTimeout{sendTimeoutSeconds, 0};
    setsockopt(newSocket, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    {
        // The socket is published under the lock before connectedToServer is set, so sendData
        // never passes its early check while the socket is still -1.
        std::lock_guard<std::mutex> lock(socketMutex);
        clientSocket = newSocket;
    }
    connectedToServer = true;
    print("... connected");
    flushOutput();
    // The callback is copied under the lock and called without it, so the callback may register
    // new callbacks without deadlocking.
    ConnectionCallback callback;
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        callback = connectionCallback;
    }
    if (callback) {
        callback(true);
    }
}

void TcpClient::receiveOnce()
{
    // The buffer lives on the stack, so the callback's pointer is valid only during the call; each
    // chunk holds at most receiveChunkSize bytes.
    char buffer[receiveChunkSize];
    ssize_t received = 0;
    do {
        received = recv(clientSocket, buffer, sizeof(buffer), 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        print("Failed to receive data, error code: %d\n", errno);
        dropConnection();
        return;
    }
    // An orderly close by the peer, like a receive error, drops the link; the next turn
    // reconnects.
    if (received == 0) {
        print("Disconnected from server!");
        dropConnection();
        return;
    }
    ReceiveCallback callback;
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        callback = receiveCallback;
    }
    if (callback) {
        callback(buffer, static_cast<int>(received));
    } else {
        print("Unable to forward received data, no receive callback!");
    }
}

void TcpClient::dropConnection()
{
    closeSocket();
    flushOutput();
    ConnectionCallback callback;
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        callback = connectionCallback;
    }
    if (callback) {
        callback(false);
    }
}

void TcpClient::closeSocket()
{
    // Holding socketMutex keeps a concurrent sendData from using the descriptor while it is
    // closed. connectedToServer is cleared even when no socket was open.
    std::lock_guard<std::mutex> lock(socketMutex);
    if (clientSocket >= 0) {
        close(clientSocket);
        clientSocket = -1;
    }
    connectedToServer = false;
}

bool TcpClient::pause(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> lock(pauseMutex);
    // running is changed under pauseMutex, so the notify cannot fall between the predicate check
    // and the wait.
    pauseCondition.wait_for(lock, duration, [this] { return !running; });
    return running;
}

void TcpClient::print(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Text longer than 511 characters is cut off by vsnprintf, and a formatting error drops the
    // message. A missing trailing newline is added below.
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    std::string line(text);
    if (line.empty() || line.back() != '\n') {
        line += '\n';
    }
    output(line);
}

void TcpClient::flushOutput()
{
    // Only stdout is flushed, whatever Output was given.
    std::fflush(stdout);
}

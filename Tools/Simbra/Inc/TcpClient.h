#ifndef TCP_CLIENT_H
#define TCP_CLIENT_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The stream-socket client of the pump-simulation link: one socket and one thread
// that connects, keeps reconnecting while the link is down and hands received bytes
// to the registered callback. Sending happens on the caller's thread.
class TcpClient
{
public:
    using ReceiveCallback = std::function<void*(char* data, int length)>;
    // Called on the client's thread right after a connect (true) and right after every
    // drop (false), before the next attempt.
    using ConnectionCallback = std::function<void(bool connected)>;
    // Receives every printed text, line end included.
    using Output = std::function<void(const std::string& text)>;

    static constexpr std::chrono::milliseconds defaultRetryPause{5000};
    // Between the turns of the thread while the link is down.
    static constexpr std::chrono::milliseconds defaultTurnPause{10};
    static constexpr int receiveChunkSize = 1024;

    static TcpClient& getInstance();

    TcpClient();
    // For tests: a shorter pause between connection attempts, their own output and
    // their own pause between turns.
    TcpClient(std::chrono::milliseconds retryPause, Output output,
              std::chrono::milliseconds turnPause = defaultTurnPause);
    ~TcpClient();

    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Only a numeric IPv4 loopback address is accepted: the link carries no
    // authentication, so it never leaves the machine.
    void connectToServer(const char* host, int port);
    void disconnectFromServer();
    bool isConnectedWithServer() const;
    void sendData(const char* data, int length);
    void registerReceiveCallback(ReceiveCallback callback);
    void registerConnectionCallback(ConnectionCallback callback);

private:
    void threadLoop();
    void connectOnce();
    void receiveOnce();
    void closeSocket();
    void dropConnection();
    bool sendAll(const char* data, int length);
    bool pause(std::chrono::milliseconds duration);
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void flushOutput();

    const std::chrono::milliseconds retryPause;
    const std::chrono::milliseconds turnPause;
    const Output output;

    std::string hostName;
    uint16_t hostPort = 0;
    uint32_t hostAddress = 0;

    // The descriptor is used and closed only under socketMutex; the receive thread
    // blocks in recv without it, and it alone closes the socket.
    mutable std::mutex socketMutex;
    int clientSocket = -1;

    std::atomic<bool> connectedToServer{false};
    std::atomic<bool> running{false};
    std::thread thread;
    // Guards the start and stop of the thread.
    std::mutex lifecycleMutex;

    std::mutex pauseMutex;
    std::condition_variable pauseCondition;

    std::mutex callbackMutex;
    ReceiveCallback receiveCallback;
    ConnectionCallback connectionCallback;
};

#endif

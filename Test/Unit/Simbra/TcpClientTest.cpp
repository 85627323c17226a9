#include "TcpClient.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Upper bound for every wait in these tests, so a broken client fails a test instead of hanging
// it.
constexpr auto deadline = 5s;

// Everything the client prints and every event it reports, with bounded waits.
class ClientRecord
{
public:
    TcpClient::Output output()
    {
        // The lambda captures this, so the record must outlive any client it is given to.
        return [this](const std::string& text) { add("out", text); };
    }
    TcpClient::ConnectionCallback connection()
    {
        return [this](bool up) { add("link", up ? "up" : "down"); };
    }
    TcpClient::ReceiveCallback receive()
    {
        // Copies exactly length bytes, so embedded zero bytes survive; the returned pointer is not
        // used by these tests.
        return [this](char* data, int length) -> void* {
            add("data", std::string(data, static_cast<size_t>(length)));
            return nullptr;
        };
    }

    void add(const std::string& kind, const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back({kind, text});
        // Wakes every waitFor so each one re-checks its predicate against the new entry.
        changed.notify_all();
    }

    size_t count(const std::string& kind, const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t found = 0;
        for (const auto& entry : entries) {
            // Matches by substring, so a short text such as "Connecting to server" counts every
            // line that contains it.
            found += entry.first == kind && entry.second.find(text) != std::string::npos ? 1 : 0;
        }
        return found;
    }

    bool waitFor(const std::string& kind, const std::string& text, size_t times = 1)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate runs on each wake-up and once before waiting; the result is false only
        // when the deadline passes with fewer than times matches.
        return changed.wait_for(lock, deadline, [&] {
            size_t found = 0;
            for (const auto& entry : entries) {
                found += entry.first == kind && entry.second.find(text) != std::string::npos ? 1 : 0;
            }
            return found >= times;
        });
    }

    std::vector<std::string> of(const std::string& kind) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> result;
        for (const auto& entry : entries) {
            if (entry.first == kind) {
                result.push_back(entry.second);
            }
        }
        return result;
    }

    std::string received() const
    {
        std::string all;
        // Joins the pieces in arrival order, so comparing the result with the sent bytes also
        // checks their order.
        for (const auto& piece : of("data")) {
            all += piece;
        }
        return all;
    }

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, std::string>> entries;
};

class TcpClientTest : public ::testing::Test
{
protected:
    void start(std::chrono::milliseconds pause = 100ms,
               std::chrono::milliseconds turnPause = TcpClient::defaultTurnPause)
    {
        client = std::make_unique<TcpClient>(pause, record.output(), turnPause);
        client->registerConnectionCallback(record.connection());
        client->registerReceiveCallback(record.receive());
        client->connectToServer("127.0.0.1", server.port());
    }

    bool waitConnected(bool connected)
    {
        const auto until = Clock::now() + deadline;
        // Polls every 5 ms because the connected state has no callback of its own to wait on.
        while (client->isConnectedWithServer() != connected) {
            if (Clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    // Declared first so it is destroyed last: the client, destroyed first, holds lambdas that
    // point into the record.
    ClientRecord record;
    LoopbackServer server{false};
    std::unique_ptr<TcpClient> client;
};

TEST_F(TcpClientTest, RetriesUntilTheServerListensThenConnects)
{
    start();
    const std::string attempt = "Connecting to server 127.0.0.1:" + std::to_string(server.port()) + " ...\n";
    // Waiting for two attempt lines proves that at least one retry followed the refused first try.
    ASSERT_TRUE(record.waitFor("out", attempt, 2));
    EXPECT_GE(record.count("out", "... connecting failed, error code: 111\n retry in 5 seconds ...\n"), 1u);
    EXPECT_FALSE(client->isConnectedWithServer());
    // No link event may appear while the client has never connected.
    EXPECT_TRUE(record.of("link").empty());

    server.listen();
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(record.waitFor("out", "... connected\n"));
    EXPECT_TRUE(waitConnected(true));
    ASSERT_TRUE(record.waitFor("link", "up"));
    // Exactly one "up" event once the server accepts.
    EXPECT_EQ(record.of("link"), std::vector<std::string>{"up"});
}

TEST_F(TcpClientTest, ServerCloseIsReportedOnceAndTheNextTurnReconnects)
{
    server.listen();
    start();
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(record.waitFor("link", "up"));
    server.closeConnection();
    ASSERT_TRUE(record.waitFor("out", "Disconnected from server!\n"));
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(record.waitFor("link", "up", 2));
    EXPECT_TRUE(waitConnected(true));
    // The exact sequence shows the server close is reported once as "down" and the next turn
    // reconnects.
    EXPECT_EQ(record.of("link"), (std::vector<std::string>{"up", "down", "up"}));

    client->disconnectFromServer();
    EXPECT_FALSE(client->isConnectedWithServer());
    EXPECT_EQ(record.count("out", "Disconnecting ...\n"), 1u);
    // Printing all output lines on failure shows which duplicate or missing line broke the count.
    EXPECT_EQ(record.count("out", "... disconnected\n"), 1u) << ::testing::PrintToString(record.of("out"));
    EXPECT_EQ(record.of("link").back(), "down");
    EXPECT_TRUE(server.waitForClose());
}

TEST_F(TcpClientTest, SendWhileNotConnectedSendsAndPrintsNothing)
{
    // A client that never connects also shares the record, so its send is checked by the same loop
    // below.
    TcpClient idle(100ms, record.output());
    idle.sendData("abc", 3);
    // A 5 s retry pause keeps the client in its failed state while the send runs.
    start(5s);
    ASSERT_TRUE(record.waitFor("out", "... connecting failed"));
    client->sendData("abc", 3);
    const auto printed = record.of("out");
    for (const auto& line : printed) {
        EXPECT_EQ(line.find("Failed to send"), std::string::npos) << line;
    }
}

TEST_F(TcpClientTest, BurstReachesTheCallbackInOrderInPiecesOfAtMost1024Bytes)
{
    server.listen();
    start();
    ASSERT_TRUE(server.accept());
    std::string burst;
    for (int i = 0; i < 3000; ++i) {
        // A repeating letter pattern, so a lost, doubled or reordered piece changes the joined
        // string.
        burst += static_cast<char>('a' + i % 26);
    }
    ASSERT_TRUE(server.send(burst));
    const auto until = Clock::now() + deadline;
    while (record.received().size() < burst.size() && Clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(record.received(), burst);
    for (const auto& piece : record.of("data")) {
        // At least three callbacks are needed for 3000 bytes if no piece exceeds 1024.
        EXPECT_LE(piece.size(), 1024u);
    }
}

// Each answer here is sent only after the one before has reached the callback, as a
// pump answers reads that follow earlier answers. With a turn pause far beyond the
// deadline, any pause while connected would hold the next answer past it.
TEST_F(TcpClientTest, BytesThatFollowAReceiveAreTakenWithoutATurnPause)
{
    server.listen();
    start(100ms, std::chrono::minutes(10));
    ASSERT_TRUE(server.accept());
    std::string expected;
    for (const char* answer : {"first\n", "second\n", "third\n"}) {
        ASSERT_TRUE(server.send(answer));
        expected += answer;
        const auto until = Clock::now() + deadline;
        while (record.received() != expected && Clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(record.received(), expected);
    }
}

TEST_F(TcpClientTest, SecondConnectStartsNoSecondThread)
{
    server.listen();
    start();
    client->connectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(record.waitFor("link", "up"));
    // A second thread would show up as another pending connection on the server within 300 ms.
    EXPECT_FALSE(server.hasPendingConnection(300ms));
    EXPECT_EQ(record.count("out", "Connecting to server"), 1u);
}

TEST_F(TcpClientTest, LargeSendToASlowReaderArrivesWholeAndInOrder)
{
    server.listen();
    start();
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(waitConnected(true));
    // 4 << 20 is 4194304 bytes, far more than one socket write usually takes, so the send must
    // wait for the reader.
    std::string payload(4u << 20, '\0');
    for (size_t i = 0; i < payload.size(); ++i) {
        // The byte depends on the position, so a reordered or dropped block changes the
        // comparison.
        payload[i] = static_cast<char>((i * 7919u) >> 8);
    }
    auto sending = std::async(std::launch::async, [&] { client->sendData(payload.data(), int(payload.size())); });
    std::string received;
    std::string piece;
    // Reads at most 64 KiB per call with a 1 ms pause, making the reader slower than the sender.
    while (received.size() < payload.size() && server.readBytes(piece, 65536)) {
        received += piece;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(sending.wait_for(deadline), std::future_status::ready);
    // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing two 4 MiB strings.
    EXPECT_TRUE(received == payload);
    EXPECT_EQ(record.count("out", "Failed to send data"), 0u);
}

TEST_F(TcpClientTest, SendsAfterThePeerResetKeepTheProcessAliveAndTheLinkReconnects)
{
    server.listen();
    client = std::make_unique<TcpClient>(100ms, record.output());
    client->registerConnectionCallback(record.connection());
    // The receive thread is held in its callback so that the sends, not the
    // receive, meet the dead connection first.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> inCallback{false};
    client->registerReceiveCallback([&](char*, int) -> void* {
        inCallback = true;
        released.wait();
        return nullptr;
    });
    client->connectToServer("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.send("x"));
    const auto until = Clock::now() + deadline;
    while (!inCallback && Clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(inCallback);
    server.closeConnection(true);
    // Gives the close time to reach the client before the sends start.
    std::this_thread::sleep_for(50ms);
    for (int i = 0; i < 100; ++i) {
        client->sendData("{}\n", 3);
    }
    release.set_value();
    // At least one of the 100 sends must fail and report -1 while the receive thread is still
    // blocked.
    EXPECT_GE(record.count("out", "Failed to send data: -1\n"), 1u);
    ASSERT_TRUE(record.waitFor("link", "down"));
    ASSERT_TRUE(server.accept());
    // A second "up" shows the link came back after the failed sends.
    EXPECT_TRUE(record.waitFor("link", "up", 2));
}

TEST_F(TcpClientTest, OnlyANumericLoopbackAddressStartsAThread)
{
    for (const char* host : {"10.0.0.1", "localhost", "", "127.0.0.1 ", "::1"}) {
        SCOPED_TRACE(host);
        ClientRecord refused;
        TcpClient rejecting(100ms, refused.output());
        rejecting.connectToServer(host, server.port());
        rejecting.disconnectFromServer();
        const auto printed = refused.of("out");
        // One refusal line and nothing else: connectToServer starts no thread for these hosts, so
        // the following disconnect prints nothing.
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].rfind("Refusing server \"", 0), 0u) << printed[0];
    }
    ClientRecord nullHost;
    TcpClient rejecting(100ms, nullHost.output());
    rejecting.connectToServer(nullptr, server.port());
    rejecting.connectToServer("127.0.0.1", 0);
    rejecting.disconnectFromServer();
    // A null host and port 0 are each refused once, with no other output.
    EXPECT_EQ(nullHost.count("out", "Refusing server"), 2u);
    EXPECT_EQ(nullHost.of("out").size(), 2u);
}

TEST_F(TcpClientTest, DisconnectDuringTheRetryPauseReturnsAtOnce)
{
    start(5s);
    ASSERT_TRUE(record.waitFor("out", "... connecting failed"));
    const auto before = Clock::now();
    client->disconnectFromServer();
    // The 5 s retry pause must be cut short by the disconnect.
    EXPECT_LT(Clock::now() - before, 2s);
    EXPECT_EQ(record.count("out", "Disconnecting ...\n"), 1u);
    // "... disconnected" never appears here because the link was never up.
    EXPECT_EQ(record.count("out", "... disconnected"), 0u);
}

} // namespace

#include "FifoRelease.h"

#include <csignal>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

// Runs the call on a thread of its own; true when it returns within the deadline. Past
// it, `release` runs every 10 ms until the call returns or the deadline passes again.
bool returnsInTime(const std::function<void()>& call, std::chrono::milliseconds deadline,
                   const std::function<void()>& release)
{
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread caller([&] {
        call();
        done.set_value();
    });
    if (returned.wait_for(deadline) == std::future_status::ready) {
        caller.join();
        return true;
    }
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < giveUp &&
           returned.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        release();
    }
    caller.join();
    return false;
}

} // namespace

bool returnsWithoutAReader(const std::string& fifo, const std::function<void()>& call,
                           std::chrono::milliseconds deadline)
{
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    int reader = -1;
    const bool returned = returnsInTime(call, deadline, [&] {
        if (reader < 0) {
            reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        char chunk[4096];
        while (reader >= 0 && read(reader, chunk, sizeof chunk) > 0) {
        }
    });
    if (reader >= 0) {
        close(reader);
    }
    sigaction(SIGPIPE, &previous, nullptr);
    return returned;
}

bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call,
                           std::chrono::milliseconds deadline)
{
    // Without a waiting reader the open fails at once (ENXIO), so it is tried again.
    return returnsInTime(call, deadline, [&fifo] {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            close(writer);
        }
    });
}

#include "FifoRelease.h"

#include <csignal>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

bool returnsWithoutAReader(const std::string& fifo, const std::function<void()>& call,
                           std::chrono::milliseconds deadline)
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
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    char chunk[4096];
    while (reader >= 0 && std::chrono::steady_clock::now() < giveUp &&
           returned.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        while (read(reader, chunk, sizeof chunk) > 0) {
        }
    }
    if (reader >= 0) {
        close(reader);
    }
    caller.join();
    sigaction(SIGPIPE, &previous, nullptr);
    return false;
}

bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call,
                           std::chrono::milliseconds deadline)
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
    // Without a waiting reader the open fails at once (ENXIO), so it is tried again.
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < giveUp &&
           returned.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            close(writer);
        }
    }
    caller.join();
    return false;
}

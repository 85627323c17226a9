/*
 * Runs the pump simulation as a python3 child process and talks to it. start launches it with both
 * ports set to 0 and reads its first stdout line for the wire and control ports it reports. It
 * then connects a TCP socket to the control port on loopback. command sends one line there and
 * reads one reply line, and stop closes the socket and ends the child. readLineFrom reads lines
 * from both the stdout pipe and the control socket, keeping unread bytes in a buffer the caller
 * owns.
 */
#include "PumpSimProcess.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

// Lines already in pending are returned before any read, and whatever follows the first newline
// stays for the next call. With pending "READY\nrest", it yields "READY" and leaves "rest".
// Returns false on timeout, end of stream or a read error; a poll that times out or fails loops
// back to the deadline check.
bool readLineFrom(int descriptor, std::string& pending, std::string& line, std::chrono::milliseconds wait)
{
    const auto until = Clock::now() + wait;
    for (;;) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd entry{descriptor, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(descriptor, buffer, sizeof(buffer));
        if (got <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<size_t>(got));
    }
}

bool PumpSimProcess::start(const std::string& pumpSim, const std::string& table, const std::vector<std::string>& extra)
{
    // Port 0 lets the simulation choose free ports, which it announces on its READY line.
    std::vector<std::string> words = {"python3", pumpSim,          "--table", table,       "--port",
                                      "0",       "--control-port", "0",       "--no-stdin"};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> arguments;
    for (std::string& word : words) {
        // These pointers point into words, which stays alive in the child until execv.
        arguments.push_back(&word[0]);
    }
    arguments.push_back(nullptr);
    int out[2];
    // Close-on-exec keeps the pipe ends out of the simulation; dup2 onto stdout gives the write
    // end a descriptor without the flag.
    if (pipe2(out, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // The simulation ends with the test, however the test ends (a CTest time-out kills
        // it), and keeps none of its descriptors: an inherited lock of whoever runs the
        // tests would otherwise stay held by an orphan.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test died before prctl took effect, the parent has already changed, and the child
        // quits.
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close_range(3, ~0U, 0);
        execv("/usr/bin/python3", arguments.data());
        _exit(127);
    }
    // With its own write end closed, the parent's read end sees end of stream once the child
    // exits.
    close(out[1]);
    output = out[0];
    std::string pending;
    std::string line;
    if (pid < 0 || !readLineFrom(output, pending, line, std::chrono::seconds(20)) ||
        std::sscanf(line.c_str(), "READY wire=%hu control=%hu", &wirePort, &controlPort) != 2) {
        return false;
    }
    control = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(controlPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(control, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
}

void PumpSimProcess::stop()
{
    // Each part resets its field, so stop can run more than once.
    if (control >= 0) {
        close(control);
        control = -1;
    }
    if (pid > 0) {
        // SIGTERM first; SIGKILL only if the child is still running after 5 s.
        kill(pid, SIGTERM);
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (waitpid(pid, nullptr, WNOHANG) == 0) {
            if (Clock::now() > until) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid = -1;
    }
    if (output >= 0) {
        close(output);
        output = -1;
    }
}

std::string PumpSimProcess::command(const std::string& text, std::chrono::milliseconds wait)
{
    const std::string line = text + "\n";
    // MSG_NOSIGNAL makes a closed connection return an error instead of raising SIGPIPE. A failed
    // or short send yields an empty reply.
    if (::send(control, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        return "";
    }
    std::string reply;
    // replies keeps any bytes past the reply line for the next command.
    return readLineFrom(control, replies, reply, wait) ? reply : "";
}

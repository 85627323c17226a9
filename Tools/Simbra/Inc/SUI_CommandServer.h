#ifndef SUI_COMMAND_SERVER_H
#define SUI_COMMAND_SERVER_H

#include <cstddef>
#include <cstdint>
#include <functional>

// A TCP server for text command lines, one client at a time, on the loopback address.
void SUI_CommandServer_init();
// The server task: listens, serves each client until "CLOSE" or its end, for ever.
void SUI_CommandServer_exec();
// For tests; 0 asks for a free port. Takes effect at the next start of the server task.
void SUI_CommandServer_setPort(uint16_t port);
// The port the server listens on; 0 while it is not bound.
uint16_t SUI_CommandServer_getPort();

namespace Simbra {

// Cuts received bytes into lines. CR, LF and CR LF end a line; empty lines are skipped;
// a line that is not complete waits for the next receive; a line longer than the
// buffer or holding a NUL byte is dropped up to its end with one message.
class CommandLineSplitter
{
public:
    static constexpr size_t maxLineLength = 1023;

    // Calls onLine for each complete line; stops early when it returns false.
    bool feed(const char* data, size_t size, const std::function<bool(const char* line)>& onLine);

private:
    char pending[maxLineLength + 1] = {};
    size_t pendingLength = 0;
    bool discarding = false;
};

// Serves one connected client until "CLOSE", the client's end, a receive or a send
// error; the socket stays open for the caller to close.
void SUI_CommandServer_serveClient(int clientSocket);

} // namespace Simbra

#endif

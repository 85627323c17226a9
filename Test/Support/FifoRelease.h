#ifndef TEST_SUPPORT_FIFO_RELEASE_H
#define TEST_SUPPORT_FIFO_RELEASE_H

#include <chrono>
#include <functional>
#include <string>

// Runs a call that must not wait on the FIFO at `fifo` (opening a FIFO for writing waits
// for a reader, writing waits while it is full) on a thread of its own. True when the
// call returned within the deadline by itself. Otherwise a reader opens the FIFO and
// drains it until the call returns, so that the test fails rather than hangs; should the
// call still not return, the reader closes and the call's writes fail (SIGPIPE is
// ignored meanwhile).
bool returnsWithoutAReader(const std::string& fifo, const std::function<void()>& call,
                           std::chrono::milliseconds deadline = std::chrono::seconds(5));

// The same for a call that must not wait to read the FIFO (opening it for reading waits
// for a writer): past the deadline, writers come and go on the FIFO until the call
// returns, each leaving it an end of file.
bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call,
                           std::chrono::milliseconds deadline = std::chrono::seconds(5));

#endif

#ifndef TEST_SUPPORT_LOG_CAPTURE_H
#define TEST_SUPPORT_LOG_CAPTURE_H

#include <string>
#include <vector>

// Installs itself as the log sink for its lifetime and keeps every line.
// One at a time: the sink is process-wide.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;
    void clear();
};

#endif

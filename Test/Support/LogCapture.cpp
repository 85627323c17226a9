/*
 * Collects log lines in one process-wide vector guarded by one mutex. The constructor empties it
 * and installs capture as the sink, and the destructor removes the sink. The queries copy or
 * search under the same lock, so lines arriving from other threads are never read half-written.
 */
#include "LogCapture.h"

#include "LogManager.h"

#include <mutex>

using Hmi::Analysis::Logging::LogManager;

namespace {
std::mutex mutex;
std::vector<std::string> captured;

void capture(unsigned int, const char* line)
{
    std::lock_guard<std::mutex> lock(mutex);
    captured.emplace_back(line);
}
} // namespace

LogCapture::LogCapture()
{
    // Clearing before installing drops lines kept by an earlier capture, because the vector
    // outlives each instance.
    clear();
    LogManager::setSink(capture);
}

LogCapture::~LogCapture()
{
    LogManager::setSink(nullptr);
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return captured;
}

bool LogCapture::contains(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Matches a substring anywhere in any line, so an empty text is found whenever at least one
    // line was kept.
    for (const auto& line : captured) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    captured.clear();
}

/*
 * Declares a failure sink for tests that registers itself for its lifetime and keeps a
 * mutex-guarded list of reports and removals.
 */
#ifndef TEST_SUPPORT_FAILURE_RECORDER_H
#define TEST_SUPPORT_FAILURE_RECORDER_H

#include "FH_FailureHandler.h"

#include <mutex>
#include <vector>

// Installs itself as the failure sink for its lifetime and keeps every report.
class FailureRecorder : public Hmi::Service::FailureHandling::FailureHandler::Sink
{
public:
    struct Report
    {
        FailureIdConstants id;
        Level_enum level;
        // Set on entries made by removeFailure, whose level is then LevelUndefined.
        bool removed;
    };

    FailureRecorder();
    ~FailureRecorder() override;

    void reportFailure(FailureIdConstants id, Level_enum level) override;
    void removeFailure(FailureIdConstants id) override;

    std::vector<Report> reports() const;
    bool wasReported(FailureIdConstants id) const;
    size_t count() const;
    void clear();

private:
    mutable std::mutex mutex;
    std::vector<Report> list;
};

#endif

/*
 * Records, under one mutex, each report and removal that the failure handler passes to its
 * installed sink, in arrival order. A removal is appended as its own entry with LevelUndefined and
 * the removed flag instead of erasing earlier reports, and the queries return a copy or a count of
 * that list.
 */
#include "FailureRecorder.h"

#include <algorithm>

using Hmi::Service::FailureHandling::FailureHandler;

FailureRecorder::FailureRecorder()
{
    FailureHandler::setSink(this);
}

FailureRecorder::~FailureRecorder()
{
    FailureHandler::setSink(nullptr);
}

void FailureRecorder::reportFailure(FailureIdConstants id, Level_enum level)
{
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back({id, level, false});
}

void FailureRecorder::removeFailure(FailureIdConstants id)
{
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back({id, LevelUndefined, true});
}

std::vector<FailureRecorder::Report> FailureRecorder::reports() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return list;
}

bool FailureRecorder::wasReported(FailureIdConstants id) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // True when any report entry for the id exists, even if a later removal entry follows it.
    return std::any_of(list.begin(), list.end(), [id](const Report& r) { return r.id == id && !r.removed; });
}

size_t FailureRecorder::count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return list.size();
}

void FailureRecorder::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    list.clear();
}

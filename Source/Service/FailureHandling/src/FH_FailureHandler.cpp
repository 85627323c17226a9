#include "FH_FailureHandler.h"

#include "LogManager.h"

#include <atomic>

namespace Hmi {
namespace Service {
namespace FailureHandling {

namespace {
std::atomic<FailureHandler::Sink*> installedSink{nullptr};
}

void FailureHandler::reportFailure(FailureIdConstants id, Level_enum level)
{
    HMI_LOG(LOG_LEVEL_INFO, "Failure reported: %s (%u), level %d", getFailureName(id), static_cast<unsigned>(id),
            static_cast<int>(level));
    if (Sink* sink = installedSink.load()) {
        sink->reportFailure(id, level);
    }
}

void FailureHandler::removeFailure(FailureIdConstants id)
{
    HMI_LOG(LOG_LEVEL_INFO, "Failure removed: %s (%u)", getFailureName(id), static_cast<unsigned>(id));
    if (Sink* sink = installedSink.load()) {
        sink->removeFailure(id);
    }
}

void FailureHandler::setSink(Sink* sink)
{
    installedSink.store(sink);
}

const char* FailureHandler::getFailureName(FailureIdConstants id)
{
    for (size_t i = 0; i < FAILURE_MAP_SIZE; ++i) {
        if (FAILURE_MAP[i].id == id) {
            return FAILURE_MAP[i].name;
        }
    }
    return "unknown failure id";
}

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

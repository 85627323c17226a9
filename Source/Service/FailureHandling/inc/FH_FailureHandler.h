#ifndef FH_FAILURE_HANDLER_H
#define FH_FAILURE_HANDLER_H

#include "FailureId.h"

namespace Hmi {
namespace Service {
namespace FailureHandling {

// Every layer reports problems here. What happens to a report is decided by the
// sink that is installed: the failure handler's lists in the running program, a
// recorder in tests. Without a sink a report is only logged.
class FailureHandler
{
public:
    struct Sink
    {
        virtual ~Sink() = default;
        virtual void reportFailure(FailureIdConstants id, Level_enum level) = 0;
        virtual void removeFailure(FailureIdConstants id) = 0;
    };

    // Any thread, any time; never fails.
    static void reportFailure(FailureIdConstants id, Level_enum level);
    static void removeFailure(FailureIdConstants id);

    // The sink must outlive its installation; nullptr removes it.
    static void setSink(Sink* sink);

    static const char* getFailureName(FailureIdConstants id);
};

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

#endif

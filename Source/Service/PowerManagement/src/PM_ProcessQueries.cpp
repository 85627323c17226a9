#include "PM_ProcessQueries.h"

#include <atomic>

namespace Hmi {
namespace Service {
namespace PowerManagement {

namespace {

class NoHandlers : public IProcessQueries
{
public:
    bool isShortTermProcessActive() override { return false; }
    bool showWelcomeScreen() override { return false; }
    bool setInitialConfigurationDone(bool) override { return true; }
};

NoHandlers noHandlers;
std::atomic<IProcessQueries*> installed{nullptr};

} // namespace

IProcessQueries& IProcessQueries::get()
{
    IProcessQueries* queries = installed.load();
    return queries != nullptr ? *queries : noHandlers;
}

void IProcessQueries::install(IProcessQueries* queries)
{
    installed.store(queries);
}

} // namespace PowerManagement
} // namespace Service
} // namespace Hmi

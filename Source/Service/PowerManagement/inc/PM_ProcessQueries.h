#ifndef PM_PROCESS_QUERIES_H
#define PM_PROCESS_QUERIES_H

namespace Hmi {
namespace Service {
namespace PowerManagement {

// What power management asks of the status and welcome handlers; by default the
// handlers' singletons answer, tests install their own.
class IProcessQueries
{
public:
    virtual ~IProcessQueries() = default;
    virtual bool isShortTermProcessActive() = 0;
    virtual bool showWelcomeScreen() = 0;
    // The write's result.
    virtual bool setInitialConfigurationDone(bool done) = 0;

    static IProcessQueries& get();
    // The queries must outlive their installation; nullptr restores the default.
    static void install(IProcessQueries* queries);
};

} // namespace PowerManagement
} // namespace Service
} // namespace Hmi

#endif

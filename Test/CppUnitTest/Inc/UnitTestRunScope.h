#ifndef UNIT_TEST_RUN_SCOPE_H
#define UNIT_TEST_RUN_SCOPE_H

#include "APP_Application.h"

namespace Simbra {

// Held for a whole run of the built-in unit tests, on the thread that runs them,
// before "AppTask" exists. Inside, that thread is the event task, so the real failure
// handler files a report at once, and the parameter service's own polling timer is
// stopped, so that every tick comes from a case. On leaving, whatever the cases
// gave, the run leaves nothing behind for the HMI: no polling or observer
// registration of the doubles, no handler of theirs, no queued parameter request,
// no filed report, no queued event; the timer runs again.
class UnitTestRunScope
{
public:
    UnitTestRunScope();
    ~UnitTestRunScope();
    UnitTestRunScope(const UnitTestRunScope&) = delete;
    UnitTestRunScope& operator=(const UnitTestRunScope&) = delete;

private:
    Hmi::Core::Application::Application::EventTaskScope eventTask;
};

} // namespace Simbra

#endif

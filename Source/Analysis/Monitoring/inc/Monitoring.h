#ifndef MONITORING_H
#define MONITORING_H

#include "APP_ApplicationNotifier.h"

namespace Hmi {
namespace Analysis {
namespace Monitoring {

// Stand-in until the monitoring of the current draw is built: the boot can start it,
// and it accepts no event.
class Monitoring : public Core::Application::ApplicationNotifier
{
public:
    // Built on the heap on first use and never destroyed.
    static Monitoring& getInstance();

    void event(Core::Application::Event& event) override;

private:
    Monitoring() = default;
};

} // namespace Monitoring
} // namespace Analysis
} // namespace Hmi

#endif

#include "Monitoring.h"

namespace Hmi {
namespace Analysis {
namespace Monitoring {

Monitoring& Monitoring::getInstance()
{
    static Monitoring* instance = new Monitoring;
    return *instance;
}

void Monitoring::event(Core::Application::Event&) {}

} // namespace Monitoring
} // namespace Analysis
} // namespace Hmi

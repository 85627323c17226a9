#ifndef MONITORING_H
#define MONITORING_H

#include "APP_ApplicationNotifier.h"
#include "APP_ApplicationTimer.h"
#include "OH_OutputHandler.h"

#include <atomic>
#include <cstdint>

namespace Hmi {
namespace Analysis {
namespace Monitoring {

// Samples the board's temperature and estimates the unit's current draw from the
// outputs' state. The figures go nowhere yet; the device has no consumer for them.
class Monitoring : public Core::Application::ApplicationNotifier
{
public:
    using OutputBehaviour = Service::OutputHandling::OutputHandler::OutputBehaviour_enum;

    // Built on the heap on first use and never destroyed: its timers' threads may
    // still post when the process ends.
    static Monitoring& getInstance();

    void event(Core::Application::Event& event) override;

    // The current draw in mA of the given outputs at a common brightness in percent.
    static uint32_t estimatePowerConsumption(OutputBehaviour green, OutputBehaviour blue, OutputBehaviour display,
                                             uint16_t brightness);

    // The average of the last ten samples (0 before the first average).
    uint32_t getLastAveragePowerConsumption() const { return lastAveragePowerConsumption; }

private:
    friend class MonitoringTestPeer;

    static constexpr uint32_t maxPowerConsumptionSamples = 10;
    static constexpr uint32_t powerConsumptionSampleTimeMS = 50;
    static constexpr uint32_t temperatureRefreshTimeMS = 1000;

    Monitoring();

    void sendTemperature();
    void samplePowerConsumption();
    void sendPowerConsumption();

    Core::Application::ApplicationTimer temperatureRefreshTimer;
    Core::Application::ApplicationTimer powerConsumptionSampleTimer;
    uint32_t powerConsumptionSampleCounter = 0;
    uint32_t powerConsumptionSamples[maxPowerConsumptionSamples] = {};
    // Read by tests off the application task.
    std::atomic<uint32_t> lastAveragePowerConsumption{0};
};

} // namespace Monitoring
} // namespace Analysis
} // namespace Hmi

#endif

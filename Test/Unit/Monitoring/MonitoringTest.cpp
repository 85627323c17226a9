/*
 * Tests Monitoring's current estimate and its timer handling. Linker-wrapped temperature sensor
 * reads count their calls and always return OK and 21.5. A peer class reaches Monitoring's two
 * timers, its sample counter and its sample slots, so a test can stop the real timers and step
 * timer events itself. Every access to Monitoring goes through AppLoopRunner on the application
 * task; timer events are posted through ApplicationNotifier and the queue is drained before each
 * check. main starts that runner before any test runs.
 */
#include "Monitoring.h"

#include "APP_Application.h"
#include "AppLoopRunner.h"
#include "HAL.h"
#include "OH_OutputHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using Hmi::Analysis::Monitoring::Monitoring;
using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Service::OutputHandling::OutputHandler;

namespace {

// Atomic because the sensor reads happen on the application task while the test thread polls them.
std::atomic<int> temperatureStateReads{0};
std::atomic<int> temperatureValueReads{0};

} // namespace

extern "C" {
// Through the linker's symbol wrapping, calls to HAL_FloatTempResistor_GetState arrive here; each
// call is counted and reports TEMPRESISTOR_OK.
HAL_TempResistorState_enum __wrap_HAL_FloatTempResistor_GetState(const HAL_TempResistor*)
{
    ++temperatureStateReads;
    return TEMPRESISTOR_OK;
}

// Counts each value read and returns a fixed 21.5.
float __wrap_HAL_FloatTempResistor_GetValue(const HAL_TempResistor*)
{
    ++temperatureValueReads;
    return 21.5f;
}
}

namespace Hmi {
namespace Analysis {
namespace Monitoring {

class MonitoringTestPeer
{
public:
    // Stopping both timers leaves the test as the only source of timer events.
    static void stopTimers(Monitoring& monitoring)
    {
        monitoring.temperatureRefreshTimer.stopTimer();
        monitoring.powerConsumptionSampleTimer.stopTimer();
    }
    static uint16_t temperatureTimerId(Monitoring& m) { return m.temperatureRefreshTimer.getTimerId(); }
    static uint16_t sampleTimerId(Monitoring& m) { return m.powerConsumptionSampleTimer.getTimerId(); }
    // Returned by reference so the test can reset the round to its start.
    static uint32_t& counter(Monitoring& m) { return m.powerConsumptionSampleCounter; }
    static uint32_t sample(Monitoring& m, size_t index) { return m.powerConsumptionSamples[index]; }
};

} // namespace Monitoring
} // namespace Analysis
} // namespace Hmi

using Peer = Hmi::Analysis::Monitoring::MonitoringTestPeer;

namespace {

using B = OutputHandler::OutputBehaviour_enum;

struct EstimateCase
{
    B green;
    B blue;
    B display;
    uint16_t brightness;
    uint32_t milliAmperes;
};

TEST(MonitoringTest, EstimateTable)
{
    // Columns are green, blue, display, brightness and expected milliamperes. Everything off gives
    // 87 at any brightness; from the rows, blue on adds 170 − 161 = 9 at full brightness and blue
    // at 2 Hz adds 91 − 87 = 4.
    const EstimateCase cases[] = {
        {OutputHandler::OutputOff, OutputHandler::OutputOff, OutputHandler::OutputOff, 0, 87},
        {OutputHandler::OutputOff, OutputHandler::OutputOff, OutputHandler::OutputOff, 50, 87},
        {OutputHandler::OutputOff, OutputHandler::OutputOff, OutputHandler::OutputOff, 100, 87},
        {OutputHandler::OutputOn, OutputHandler::OutputOff, OutputHandler::OutputOn, 100, 161},
        {OutputHandler::OutputOn, OutputHandler::OutputOn, OutputHandler::OutputOn, 100, 170},
        {OutputHandler::OutputOff, OutputHandler::OutputBlink2Hz, OutputHandler::OutputOff, 100, 91},
        {OutputHandler::OutputOff, OutputHandler::OutputBlinkRhythm3secLoop2Highflashs, OutputHandler::OutputOff, 100,
         88},
        {OutputHandler::OutputOff, OutputHandler::OutputBlinkRhythm3secLoop2Lowflashs, OutputHandler::OutputOff, 100,
         94},
        {OutputHandler::OutputOff, OutputHandler::OutputOff, OutputHandler::OutputRampUp, 50, 109},
        {OutputHandler::OutputOff, OutputHandler::OutputOff, OutputHandler::OutputRampDown, 100, 87},
        // Green blinking or ramping has no share.
        {OutputHandler::OutputBlink2Hz, OutputHandler::OutputOff, OutputHandler::OutputOff, 100, 87},
        {OutputHandler::OutputRampUp, OutputHandler::OutputRampUp, OutputHandler::OutputOff, 100, 87},
    };
    for (const EstimateCase& c : cases) {
        // Labels any failure with the row's behaviours and brightness.
        SCOPED_TRACE(::testing::Message() << c.green << "/" << c.blue << "/" << c.display << " at " << c.brightness);
        EXPECT_EQ(c.milliAmperes, Monitoring::estimatePowerConsumption(c.green, c.blue, c.display, c.brightness));
    }
}

// Runs body on the application task and passes on whether that succeeded.
bool onAppTask(std::function<void()> body)
{
    return AppLoopRunner::runOnAppTask(std::move(body));
}

// The event reaches Monitoring only when the application task processes its queue, so callers
// drain afterwards.
void postTimer(Monitoring& monitoring, uint16_t timerId)
{
    Event event(Event::TimerEvent);
    event.timerEventData.timerId = timerId;
    ApplicationNotifier::postEvent(&monitoring, event);
}

// The constructor starts both periodic timers: the 1000 ms one reads the sensor, the
// 50 ms one samples. Then the timers are stopped and the test steps the events itself.
TEST(MonitoringTest, TimersSampleAndAverage)
{
    Monitoring* monitoring = nullptr;
    ASSERT_TRUE(onAppTask([&] { monitoring = &Monitoring::getInstance(); }));
    // The constructor's periodic read comes asynchronously; the loop polls every 20 ms for up to
    // 10 seconds until both HAL reads have happened.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((temperatureStateReads == 0 || temperatureValueReads == 0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(temperatureStateReads.load(), 0);
    ASSERT_GT(temperatureValueReads.load(), 0);

    // Draining after the stop flushes any tick already queued, so no earlier tick lands after the
    // counter reset below.
    ASSERT_TRUE(onAppTask([&] { Peer::stopTimers(*monitoring); }));
    ASSERT_TRUE(AppLoopRunner::drain());
    OutputHandler& outputs = OutputHandler::getInstance();
    // With brightness 100 and maximum power mode, each new sample comes out at 170, the table's
    // all-on value at full brightness.
    ASSERT_TRUE(onAppTask([&] {
        Peer::counter(*monitoring) = 0;
        outputs.setCommonBrightness(100);
        outputs.setState(OutputHandler::StateMaximumPowerMode);
    }));
    const uint32_t averageBefore = monitoring->getLastAveragePowerConsumption();
    // The later check for 170 therefore proves that a new average was computed.
    ASSERT_NE(170u, averageBefore);

    // Nine samples fill nine slots but publish no average yet.
    for (int i = 0; i < 9; ++i) {
        postTimer(*monitoring, Peer::sampleTimerId(*monitoring));
    }
    ASSERT_TRUE(AppLoopRunner::drain());
    uint32_t counter = 0;
    ASSERT_TRUE(onAppTask([&] { counter = Peer::counter(*monitoring); }));
    EXPECT_EQ(9u, counter);
    EXPECT_EQ(averageBefore, monitoring->getLastAveragePowerConsumption());

    // The tenth completes the round: the counter wraps to 0 and the average of ten samples of 170
    // is 170.
    postTimer(*monitoring, Peer::sampleTimerId(*monitoring));
    ASSERT_TRUE(AppLoopRunner::drain());
    ASSERT_TRUE(onAppTask([&] { counter = Peer::counter(*monitoring); }));
    EXPECT_EQ(0u, counter);
    EXPECT_EQ(170u, monitoring->getLastAveragePowerConsumption());

    // The eleventh sample starts the next round in the first slot.
    uint32_t expected = 0;
    ASSERT_TRUE(onAppTask([&] {
        outputs.clearState(OutputHandler::StateMaximumPowerMode);
        expected = Monitoring::estimatePowerConsumption(outputs.getCurrentGreenLedBehaviour(),
                                                        outputs.getCurrentBlueLedBehaviour(),
                                                        outputs.getCurrentDisplayBehaviour(), 100);
    }));
    // A value other than 170 is needed so slot 0's overwrite is visible next to slot 1's old
    // sample.
    ASSERT_NE(170u, expected);
    postTimer(*monitoring, Peer::sampleTimerId(*monitoring));
    ASSERT_TRUE(AppLoopRunner::drain());
    uint32_t first = 0;
    uint32_t second = 0;
    ASSERT_TRUE(onAppTask([&] {
        counter = Peer::counter(*monitoring);
        first = Peer::sample(*monitoring, 0);
        second = Peer::sample(*monitoring, 1);
    }));
    EXPECT_EQ(1u, counter);
    EXPECT_EQ(expected, first);
    EXPECT_EQ(170u, second);

    // One temperature timer event must read the sensor state and value exactly once each.
    const int statesBefore = temperatureStateReads;
    const int valuesBefore = temperatureValueReads;
    postTimer(*monitoring, Peer::temperatureTimerId(*monitoring));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(statesBefore + 1, temperatureStateReads.load());
    EXPECT_EQ(valuesBefore + 1, temperatureValueReads.load());
}

// Only its own timers' events count; anything else is left to other receivers.
TEST(MonitoringTest, AcceptsOnlyItsTimers)
{
    Monitoring* monitoring = nullptr;
    bool keyAccepted = true;
    bool foreignTimerAccepted = true;
    bool ownTimerAccepted = false;
    // event() is called directly, so the whole sequence runs on the application task.
    ASSERT_TRUE(onAppTask([&] {
        monitoring = &Monitoring::getInstance();
        Event key(Event::KeyReleaseEvent);
        monitoring->event(key);
        keyAccepted = key.isAccepted();
        Event foreign(Event::TimerEvent);
        // Only an id matching one of Monitoring's own timers is accepted; 0 is expected to match
        // neither.
        foreign.timerEventData.timerId = 0;
        monitoring->event(foreign);
        foreignTimerAccepted = foreign.isAccepted();
        Event own(Event::TimerEvent);
        own.timerEventData.timerId = Peer::temperatureTimerId(*monitoring);
        monitoring->event(own);
        ownTimerAccepted = own.isAccepted();
    }));
    EXPECT_FALSE(keyAccepted);
    EXPECT_FALSE(foreignTimerAccepted);
    EXPECT_TRUE(ownTimerAccepted);
}

} // namespace

// "AppTask" stays blocked on its queue after the last test, so the process ends with
// _exit instead of running static destructors under it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Starts the application task that runOnAppTask and drain rely on; it has to run before
    // RUN_ALL_TESTS.
    AppLoopRunner::start(nullptr);
    const int status = RUN_ALL_TESTS();
    // _exit skips stdio's flushing, so buffered test output is written out first.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

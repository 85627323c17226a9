/*
 * Tests OutputHandler's LED and backlight behaviour by recording board calls. Linker-wrapped board
 * functions append each LED write as "name permille", power save entry and exit, and timer stops
 * to calls; a retrigger only adds the timer to armed. The tests run the ramp and blink routines
 * themselves through the peer class, so each tick is one deterministic step. RepaintRecorder,
 * installed as the application's window manager, records direct repaint requests and counts queued
 * repaint events. Each test boots the handler to a brightness, sets or clears system states, and
 * compares the recorded calls with the expected sequence.
 */
#include "OH_OutputHandler.h"

#include "APP_Application.h"
#include "BSP.h"
#include "HAL.h"
#include "RTOS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Hmi::Core::Application::IWindowManager;
using Hmi::Service::OutputHandling::OutputHandler;

namespace {

// Every board call in order: "backlight 790", "blue 0", "green 800", "enter", "leave",
// and "repaint" for a complete-repaint request of the window manager.
std::vector<std::string> calls;
// Timers retriggered and not yet stepped or stopped, each listed at most once.
std::vector<OS_TIMER*> armed;

void record(const std::string& call)
{
    calls.push_back(call);
}

bool isArmed(OS_TIMER* timer)
{
    for (OS_TIMER* t : armed) {
        if (t == timer) {
            return true;
        }
    }
    return false;
}

// Rebuilds the list without timer; an unarmed timer leaves it unchanged.
void disarm(OS_TIMER* timer)
{
    std::vector<OS_TIMER*> rest;
    for (OS_TIMER* t : armed) {
        if (t != timer) {
            rest.push_back(t);
        }
    }
    armed = rest;
}

} // namespace

extern "C" {

void __wrap_HAL_Led_SetBrightnessPermille(const HAL_Led* led, unsigned short permille)
{
    // Any LED other than the backlight and the blue one is recorded as green.
    const char* name = led == &bspLedBackLight ? "backlight" : led == &bspLedBlue ? "blue" : "green";
    record(std::string(name) + " " + std::to_string(permille));
}

void __wrap_BSP_EnterPowerSave(void)
{
    record("enter");
}

void __wrap_BSP_LeavePowerSave(void)
{
    record("leave");
}

// The routines are stepped by the tests; a retrigger only marks the timer as due.
void __wrap_OS_RetriggerTimer(OS_TIMER* timer)
{
    if (!isArmed(timer)) {
        armed.push_back(timer);
    }
}

// Recording "stop" lets tests see where in a sequence the handler halted a timer.
void __wrap_OS_StopTimer(OS_TIMER* timer)
{
    disarm(timer);
    record("stop");
}
}

namespace Hmi {
namespace Service {
namespace OutputHandling {

class OutputHandlerTestPeer
{
public:
    // Exposes the OS timer inside each handler timer so the tests can check and clear its armed
    // state.
    static OS_TIMER* rampTimer(OutputHandler& h) { return &h.timerRamping.Timer; }
    static OS_TIMER* blinkTimer(OutputHandler& h) { return &h.timerBlinkingTyps.Timer; }
    // Calls the static routines with the handler as their argument, as the timer would.
    static void rampTick(OutputHandler& h) { OutputHandler::cbTimerRamping(&h); }
    static void blinkTick(OutputHandler& h) { OutputHandler::cbTimerBlinkingTypes(&h); }
};

} // namespace OutputHandling
} // namespace Service
} // namespace Hmi

using Peer = Hmi::Service::OutputHandling::OutputHandlerTestPeer;

namespace {

class RepaintRecorder : public IWindowManager
{
public:
    void activate() override {}
    void update() override {}
    void forceCompleteRepaint() override { record("repaint"); }
    void event(Event& event) override
    {
        if (event.getType() == Event::RepaintEvent) {
            ++repaintEvents;
        }
    }
    int repaintEvents = 0;
};

// Inclusive list, counting down when step is negative: permilles("backlight", 790, 10, -10) gives
// 79 entries, 790 through 10.
std::vector<std::string> permilles(const char* output, int from, int to, int step)
{
    std::vector<std::string> list;
    for (int p = from; step > 0 ? p <= to : p >= to; p += step) {
        list.push_back(std::string(output) + " " + std::to_string(p));
    }
    return list;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class OutputHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        calls.clear();
        armed.clear();
        // The window manager is set and leftover events processed before the handler is created.
        Application::getInstance().setWindowManager(&windowManager);
        Application::getInstance().processEvents();
        handler = new OutputHandler();
    }

    void TearDown() override
    {
        delete handler;
        // Events queued by the handler are processed while the recorder is still installed.
        Application::getInstance().processEvents();
        Application::getInstance().setWindowManager(nullptr);
    }

    // The boot's two brightness calls: the LEDs follow from the second one on.
    void bootAt(uint16_t percent)
    {
        handler->setCommonBrightness(50);
        handler->setCommonBrightness(percent);
        calls.clear();
    }

    // Steps the ramp routine while it keeps its timer running; returns the ticks.
    int runRamp(int limit = 1000)
    {
        int ticks = 0;
        // The routine is stepped only while it keeps re-arming its timer; disarming first makes
        // each re-arm visible, and limit ends a ramp that never stops.
        while (isArmed(Peer::rampTimer(*handler)) && ticks < limit) {
            disarm(Peer::rampTimer(*handler));
            Peer::rampTick(*handler);
            ++ticks;
        }
        return ticks;
    }

    std::vector<std::string> blinkSteps(int n)
    {
        // Returns only the calls made by these n ticks.
        calls.clear();
        for (int i = 0; i < n; ++i) {
            Peer::blinkTick(*handler);
        }
        return calls;
    }

    RepaintRecorder windowManager;
    OutputHandler* handler = nullptr;
};

TEST_F(OutputHandlerTest, BootBrightnessLightsTheDisplayFirstAndTheLedsLater)
{
    // Rebuilt with calls cleared so the constructor's own writes can be inspected.
    delete handler;
    calls.clear();
    handler = new OutputHandler();
    EXPECT_EQ(calls.back(), "backlight 0");
    EXPECT_EQ(handler->getCurrentDisplayBehaviour(), OutputHandler::OutputOn);
    EXPECT_TRUE(handler->isStateSet(OutputHandler::StatePumpConnected));

    calls.clear();
    // The first brightness call reaches only the backlight; 50 percent is 500 permille.
    handler->setCommonBrightness(50);
    EXPECT_EQ(calls, (std::vector<std::string>{"backlight 500"}));

    calls.clear();
    handler->setCommonBrightness(80);
    // The second one also lights the LEDs: green at 800, blue off.
    EXPECT_EQ(calls, (std::vector<std::string>{"backlight 800", "blue 0", "green 800"}));

    // Values above 100 are clamped.
    handler->setCommonBrightness(150);
    EXPECT_EQ(handler->getCommonBrightness(), 100);
}

TEST_F(OutputHandlerTest, PowerSaveRampsDownThenUpWithOneRepaint)
{
    bootAt(80);
    handler->setState(OutputHandler::StatePowerSaveMode);
    calls.clear();
    // 79 ticks from 790 down to 10, then one that enters power save and turns the backlight to 0:
    // 80 in all.
    EXPECT_EQ(runRamp(), 80);
    EXPECT_EQ(calls, (permilles("backlight", 790, 10, -10) + std::vector<std::string>{"enter", "backlight 0"}));
    EXPECT_EQ(handler->getCurrentDisplayBehaviour(), OutputHandler::OutputOff);

    // Clearing on both sides of clearState keeps only what the ramp ticks write.
    calls.clear();
    handler->clearState(OutputHandler::StatePowerSaveMode);
    calls.clear();
    // 81 ticks: one that leaves power save, writes 10 and asks for a repaint, 79 from 20 to 800,
    // and a closing tick that writes 800 again.
    EXPECT_EQ(runRamp(), 81);
    // The repaint is requested once the handler's lock is released.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"leave", "backlight 10", "repaint"} + permilles("backlight", 20, 800, 10) +
               std::vector<std::string>{"backlight 800"}));
    EXPECT_EQ(handler->getCurrentDisplayBehaviour(), OutputHandler::OutputOn);
    Application::getInstance().processEvents();
    // Besides the direct repaint request, exactly one repaint event reaches the window manager.
    EXPECT_EQ(windowManager.repaintEvents, 1);
}

TEST_F(OutputHandlerTest, ClearingPowerSaveDuringTheRampDownTurnsBackWithoutLeaving)
{
    bootAt(80);
    handler->setState(OutputHandler::StatePowerSaveMode);
    calls.clear();
    // After 30 ticks the backlight is at 790 − 29 × 10 = 500.
    for (int i = 0; i < 30; ++i) {
        disarm(Peer::rampTimer(*handler));
        Peer::rampTick(*handler);
    }
    EXPECT_EQ(calls.back(), "backlight 500");

    calls.clear();
    handler->clearState(OutputHandler::StatePowerSaveMode);
    calls.clear();
    // The ramp turns at 500 and climbs from 510 without entering or leaving power save, and no
    // repaint event follows.
    runRamp();
    EXPECT_EQ(calls, (permilles("backlight", 510, 800, 10) + std::vector<std::string>{"backlight 800"}));
    Application::getInstance().processEvents();
    EXPECT_EQ(windowManager.repaintEvents, 0);
}

TEST_F(OutputHandlerTest, PowerSaveSetAgainWhileDarkDoesNotLightTheDisplay)
{
    bootAt(80);
    handler->setState(OutputHandler::StatePowerSaveMode);
    runRamp();
    calls.clear();
    handler->setState(OutputHandler::StatePowerSaveMode);
    // Setting the state again while dark starts no ramp, and any backlight write is 0.
    EXPECT_EQ(runRamp(), 0);
    for (const std::string& call : calls) {
        EXPECT_TRUE(call.rfind("backlight", 0) == std::string::npos || call == "backlight 0") << call;
    }
}

TEST_F(OutputHandlerTest, RemoteConnectionBlinksUntilClearedAndStopsForGood)
{
    bootAt(80);
    handler->setState(OutputHandler::StatePumpRemoteConnectionEstablishing);
    EXPECT_EQ(handler->getCurrentBlueLedBehaviour(), OutputHandler::OutputBlink2Hz);
    EXPECT_TRUE(isArmed(Peer::blinkTimer(*handler)));
    // The 2 Hz pattern alternates starting dark, with on at 800 from the 80 percent boot.
    EXPECT_EQ(blinkSteps(5), (std::vector<std::string>{"blue 0", "blue 800", "blue 0", "blue 800", "blue 0"}));

    calls.clear();
    handler->clearState(OutputHandler::StatePumpRemoteConnectionEstablishing);
    // Clearing restores the outputs in this order and stops the blink timer last.
    EXPECT_EQ(calls, (std::vector<std::string>{"green 800", "blue 800", "blue 0", "backlight 800", "stop"}));
    // A routine that was already waiting when the stop came writes nothing.
    EXPECT_TRUE(blinkSteps(3).empty());
    EXPECT_FALSE(isArmed(Peer::blinkTimer(*handler)));
}

TEST_F(OutputHandlerTest, BluePatternsFollowThePumpSystemFlags)
{
    using S = OutputHandler::SystemState_enum;
    struct Case
    {
        std::vector<S> flags;
        OutputHandler::OutputBehaviour_enum behaviour;
        std::vector<int> steps; // one loop of the pattern, 1 = on
    };
    // Blue on is 600 at the 60 percent boot. A rhythm loop is 15 ticks: the high-flash pattern is
    // dark with two flashes at the end, the low-flash pattern its inverse. An establishing remote
    // connection overrides the bounded rhythm with 2 Hz. Each case is checked over two loops.
    const Case cases[] = {
        {{OutputHandler::StateBoundedToPumpSystem},
         OutputHandler::OutputBlinkRhythm3secLoop2Highflashs,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
        {{OutputHandler::StateBoundedToPumpSystem, OutputHandler::StatePumpExternalInfluence},
         OutputHandler::OutputBlinkRhythm3secLoop2Lowflashs,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0}},
        {{OutputHandler::StateBoundedToPumpSystem, OutputHandler::StatePumpRemoteConnectionEstablishing},
         OutputHandler::OutputBlink2Hz,
         {0, 1}},
    };
    for (const Case& c : cases) {
        delete handler;
        // Each case starts from a fresh handler so no earlier state or pattern position carries
        // over.
        handler = new OutputHandler();
        bootAt(60);
        for (S flag : c.flags) {
            handler->setState(flag);
        }
        EXPECT_EQ(handler->getCurrentBlueLedBehaviour(), c.behaviour);
        std::vector<std::string> expected;
        for (int loop = 0; loop < 2; ++loop) {
            for (int on : c.steps) {
                expected.push_back(on ? "blue 600" : "blue 0");
            }
        }
        EXPECT_EQ(blinkSteps(static_cast<int>(expected.size())), expected) << c.behaviour;
    }

    delete handler;
    handler = new OutputHandler();
    bootAt(60);
    handler->setState(OutputHandler::StatePumpExternalInfluence);
    // External influence alone keeps blue steadily on, so the blink routine writes nothing.
    EXPECT_EQ(handler->getCurrentBlueLedBehaviour(), OutputHandler::OutputOn);
    EXPECT_TRUE(blinkSteps(2).empty());
}

TEST_F(OutputHandlerTest, SwitchingFromARhythmToTwoHertzStartsThePatternAnew)
{
    bootAt(80);
    handler->setState(OutputHandler::StateBoundedToPumpSystem);
    blinkSteps(10);
    handler->setState(OutputHandler::StatePumpRemoteConnectionEstablishing);
    // Ten ticks into the rhythm, the 2 Hz pattern still begins with its dark step.
    EXPECT_EQ(blinkSteps(3), (std::vector<std::string>{"blue 0", "blue 800", "blue 0"}));
}

TEST_F(OutputHandlerTest, MaximumPowerLightsEverythingAndGivesTheStoredModesBack)
{
    bootAt(80);
    handler->setState(OutputHandler::StateWarning);
    calls.clear();
    handler->setState(OutputHandler::StateMaximumPowerMode);
    // Maximum power drives all three outputs to 1000 and reports brightness 100.
    EXPECT_EQ(calls, (std::vector<std::string>{"green 1000", "blue 1000", "backlight 1000"}));
    EXPECT_EQ(handler->getCurrentGreenLedBehaviour(), OutputHandler::OutputOn);
    EXPECT_EQ(handler->getCurrentBlueLedBehaviour(), OutputHandler::OutputOn);
    EXPECT_EQ(handler->getCommonBrightness(), 100);

    calls.clear();
    handler->clearState(OutputHandler::StateMaximumPowerMode);
    // Clearing gives back green off for the warning set above, blue off and the backlight at 80
    // percent.
    EXPECT_EQ(calls, (std::vector<std::string>{"green 0", "blue 0", "backlight 800"}));
    EXPECT_EQ(handler->getCurrentGreenLedBehaviour(), OutputHandler::OutputOff);
    EXPECT_EQ(handler->getCommonBrightness(), 80);
}

TEST_F(OutputHandlerTest, MaximumPowerHoldsARampThatResumesWhenItEnds)
{
    bootAt(80);
    handler->setState(OutputHandler::StatePowerSaveMode);
    // Ten ramp ticks bring the backlight down to 700.
    for (int i = 0; i < 10; ++i) {
        disarm(Peer::rampTimer(*handler));
        Peer::rampTick(*handler);
    }
    handler->setState(OutputHandler::StateMaximumPowerMode);
    calls.clear();
    // Under maximum power the next tick runs once, writes nothing and does not re-arm.
    EXPECT_EQ(runRamp(), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(isArmed(Peer::rampTimer(*handler)));

    handler->clearState(OutputHandler::StateMaximumPowerMode);
    // Clearing maximum power re-arms the ramp, which continues from 700 to 690.
    EXPECT_TRUE(isArmed(Peer::rampTimer(*handler)));
    calls.clear();
    disarm(Peer::rampTimer(*handler));
    Peer::rampTick(*handler);
    EXPECT_EQ(calls, (std::vector<std::string>{"backlight 690"}));
}

TEST_F(OutputHandlerTest, FailureEventsDriveErrorAndWarningWithoutBeingAccepted)
{
    bootAt(80);
    struct Case
    {
        bool failures;
        bool warnings;
        const char* green;
    };
    const Case cases[] = {
        {true, false, "green 0"},
        {false, true, "green 0"},
        {true, true, "green 0"},
        {false, false, "green 800"},
    };
    for (const Case& c : cases) {
        Event failure(Event::FailureEvent);
        // The last two fields decide StateError and StateWarning; green goes dark if either is set
        // and returns to 800 when neither is.
        failure.failureEventData = {Event::FailureEventData::NewError, 1, 0, c.failures, c.warnings};
        calls.clear();
        handler->event(failure);
        // The event stays unaccepted so other receivers still get it.
        EXPECT_FALSE(failure.isAccepted());
        EXPECT_EQ(handler->isStateSet(OutputHandler::StateError), c.failures);
        EXPECT_EQ(handler->isStateSet(OutputHandler::StateWarning), c.warnings);
        std::string green;
        for (const std::string& call : calls) {
            // Keeps the last green write of the step.
            green = call.rfind("green", 0) == 0 ? call : green;
        }
        EXPECT_EQ(green, c.green);
    }

    // It is registered: the application delivers the event.
    Event failure(Event::FailureEvent);
    failure.failureEventData = {Event::FailureEventData::NewWarning, 1, 0, false, true};
    // Posted through the application instead of called directly, it still reaches the handler,
    // showing the handler is registered for failure events.
    Application::getInstance().postEvent(failure);
    Application::getInstance().processEvents();
    EXPECT_TRUE(handler->isStateSet(OutputHandler::StateWarning));
}

} // namespace

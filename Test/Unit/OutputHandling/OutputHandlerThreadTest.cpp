/*
 * Checks that an OutputHandler stays consistent when its state flags and common brightness change
 * from another thread while its timed behaviour runs. The wrapped HAL and BSP functions below
 * stand in for the real LED and power-save calls. Each call appends one text entry to a shared
 * list, and the tests count those entries by prefix or poll for them with a deadline. A window
 * manager whose repaint takes the GUI lock lets the second test hold that lock through a
 * power-save exit and several brightness changes. That test then expects the display back on with
 * exactly one repaint.
 */
#include "OH_OutputHandler.h"

#include "APP_Application.h"
#include "BSP.h"
#include "GUI.h"
#include "HAL.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Hmi::Core::Application::IWindowManager;
using Hmi::Service::OutputHandling::OutputHandler;

namespace {

// Written from whichever thread calls the wrapped functions and read by the test thread, so every
// access goes through callsLock.
std::mutex callsLock;
std::vector<std::string> calls;

void record(const std::string& call)
{
    std::lock_guard<std::mutex> guard(callsLock);
    calls.push_back(call);
}

size_t countOf(const std::string& prefix)
{
    std::lock_guard<std::mutex> guard(callsLock);
    size_t n = 0;
    for (const std::string& call : calls) {
        // rfind with position 0 matches only at the start, so "blue 40" counts for prefix "blue"
        // and "backlight 500" does not.
        n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

// Every wait has a deadline: a missing call fails the test instead of hanging it.
bool waitFor(const std::string& prefix, std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (countOf(prefix) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

extern "C" {

void __wrap_HAL_Led_SetBrightnessPermille(const HAL_Led* led, unsigned short permille)
{
    // Any LED other than the backlight and blue is recorded as green.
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
}

namespace {

// Repaints as the real window manager does: under the GUI lock.
class LockingWindowManager : public IWindowManager
{
public:
    void activate() override {}
    void update() override {}
    void forceCompleteRepaint() override
    {
        GUI_Lock();
        repaints.fetch_add(1);
        GUI_Unlock();
    }
    void event(Event&) override {}
    std::atomic<int> repaints{0};
};

class OutputHandlerThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // Cleared so that entries from an earlier test do not inflate the counts.
            std::lock_guard<std::mutex> guard(callsLock);
            calls.clear();
        }
        // The window manager is installed before the handler exists and is removed only after the
        // handler is deleted.
        Application::getInstance().setWindowManager(&windowManager);
        handler = new OutputHandler();
        handler->setCommonBrightness(50);
    }

    void TearDown() override
    {
        delete handler;
        Application::getInstance().setWindowManager(nullptr);
        // Events still queued after the handler is gone are handled here, with no window manager
        // set, rather than in the next test.
        Application::getInstance().processEvents();
    }

    LockingWindowManager windowManager;
    OutputHandler* handler = nullptr;
};

TEST_F(OutputHandlerThreadTest, FlagsAndBrightnessChangeWhileTheTimersRun)
{
    handler->setCommonBrightness(4);
    // The blue writes checked below come from this state, and clearing it at the end must stop
    // them.
    handler->setState(OutputHandler::StatePumpRemoteConnectionEstablishing);
    std::atomic<bool> done{false};
    std::thread toggler([&] {
        for (int i = 0; i < 8; ++i) {
            handler->setState(OutputHandler::StatePowerSaveMode);
            // Every other time long enough for the ramp down to end in power save.
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 2 == 0 ? 200 : 30));
            // Cycles the brightness through 2, 3, 4, 5 as i goes from 0 to 7.
            handler->setCommonBrightness(static_cast<uint16_t>(2 + i % 4));
            handler->clearState(OutputHandler::StatePowerSaveMode);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        done = true;
    });
    // Reads and event processing on this thread overlap the toggler's writes.
    while (!done) {
        (void)handler->getCurrentDisplayBehaviour();
        (void)handler->getCommonBrightness();
        Application::getInstance().processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    toggler.join();
    EXPECT_GT(countOf("blue"), 0u);

    handler->clearState(OutputHandler::StatePumpRemoteConnectionEstablishing);
    const size_t blueWrites = countOf("blue");
    // No blue write within 300 ms shows that clearing the state stopped them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(countOf("blue"), blueWrites);
}

TEST_F(OutputHandlerThreadTest, BrightnessUnderTheGuiLockWhileARampUpRepaints)
{
    handler->setCommonBrightness(3);
    handler->setState(OutputHandler::StatePowerSaveMode);
    ASSERT_TRUE(waitFor("enter"));

    GUI_Lock();
    handler->clearState(OutputHandler::StatePowerSaveMode);
    // Leaving power save must complete while this thread holds the GUI lock; the result is
    // asserted only after the unlock.
    const bool left = waitFor("leave");
    // The ramp's repaint now waits for the GUI lock held here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Sets the brightness to 3, 4 and 5 while the ramp's repaint is blocked on the lock.
    for (uint16_t percent = 3; percent < 6; ++percent) {
        handler->setCommonBrightness(percent);
    }
    GUI_Unlock();
    // Asserting after GUI_Unlock means an early return cannot leave the GUI lock held.
    ASSERT_TRUE(left);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (handler->getCurrentDisplayBehaviour() != OutputHandler::OutputOn && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(handler->getCurrentDisplayBehaviour(), OutputHandler::OutputOn);
    // The ramp up repaints exactly once despite the brightness changes made while it waited.
    EXPECT_EQ(windowManager.repaints.load(), 1);
}

} // namespace

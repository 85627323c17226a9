/*
 * Tests a scope object that, while it lives, makes the constructing thread the application's only
 * event task. Failure reports are filed immediately during its lifetime instead of only being
 * queued. When the scope ends, queued events and filed reports are dropped, and the parameter
 * service's polling timer runs again. SetUp stops that timer and drains the queue, so each test
 * starts with no events and no reports.
 */
#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "PS_ParameterService.h"
#include "UnitTestRunScope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::ParameterService::ParameterService;
using Clock = std::chrono::steady_clock;

// Asks from a new thread, so the answer reflects a thread other than the one holding a scope.
bool isEventTaskOnAnotherThread()
{
    bool answer = true;
    std::thread other([&answer] { answer = Application::getInstance().isEventTask(); });
    other.join();
    return answer;
}

// Each starts from an empty queue and no filed report, with the service's timer,
// which every scope restarts, stopped.
class UnitTestRunScopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParameterService::getInstance().stopPollingTimer();
        Application::getInstance().processEvents();
        ASSERT_FALSE(Application::getInstance().hasEvent());
        ASSERT_EQ(FailureHandler::getInstance().getNumOfWarnings(), 0u);
        ASSERT_EQ(FailureHandler::getInstance().getNumOfErrors(), 0u);
    }
};

TEST_F(UnitTestRunScopeTest, MakesTheHoldingThreadAloneTheEventTaskWhileItLasts)
{
    Application& application = Application::getInstance();
    EXPECT_FALSE(application.isEventTask());
    {
        Simbra::UnitTestRunScope scope;
        EXPECT_TRUE(application.isEventTask());
        EXPECT_FALSE(isEventTaskOnAnotherThread());
    }
    EXPECT_FALSE(application.isEventTask());
}

TEST_F(UnitTestRunScopeTest, FilesAReportAtOnceAndAQueuedOneOnceThenDropsThemAtTheEnd)
{
    FailureHandler& failureHandler = FailureHandler::getInstance();
    Application& application = Application::getInstance();
    // Reported before any scope exists, the error is only queued: an event is pending and no error
    // is filed yet.
    FailureHandler::reportFailure(HMI_CAN_CONNECTION_LOST, LevelError);
    ASSERT_TRUE(application.hasEvent());
    EXPECT_EQ(failureHandler.getNumOfErrors(), 0u);
    {
        Simbra::UnitTestRunScope scope;
        // Inside the scope a warning is filed at once.
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER, LevelWarning);
        EXPECT_TRUE(failureHandler.hasWarnings());

        // Processing the queue files the earlier error exactly once, under its own id.
        application.processEvents();
        EXPECT_FALSE(application.hasEvent());
        ASSERT_EQ(failureHandler.getNumOfErrors(), 1u);
        EXPECT_EQ(failureHandler.getErrorAt(0).getId(), static_cast<uint32_t>(HMI_CAN_CONNECTION_LOST));
        // Reported just before the scope ends and dropped along with everything else, leaving no
        // warnings or errors.
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER, LevelError);
    }
    EXPECT_EQ(failureHandler.getNumOfWarnings(), 0u);
    EXPECT_EQ(failureHandler.getNumOfErrors(), 0u);
    EXPECT_FALSE(application.hasEvent());
}

TEST_F(UnitTestRunScopeTest, DropsTheQueuedEventsAndFreesTheirKeyReleasePlaces)
{
    Application& application = Application::getInstance();
    {
        Simbra::UnitTestRunScope scope;
        // Fills every key-release place and adds a repaint. After the scope, the queue is empty
        // and a new key release is accepted again, which shows the places were freed.
        for (unsigned int i = 0; i < Application::MAX_KEYRELEASEEVENT_COUNT; ++i) {
            application.postEvent(Event(Event::KeyReleaseEvent));
        }
        application.postEvent(Event(Event::RepaintEvent));
    }
    EXPECT_FALSE(application.hasEvent());
    application.postEvent(Event(Event::KeyReleaseEvent));
    EXPECT_TRUE(application.hasEvent());
    // Drains the accepted event, so the next SetUp finds an empty queue.
    application.processEvents();
}

TEST_F(UnitTestRunScopeTest, StopsTheServicesPollingTimerForItsSpanOnly)
{
    Application& application = Application::getInstance();
    ParameterService& service = ParameterService::getInstance();
    {
        Simbra::UnitTestRunScope scope;
        // 1.2 s with the scope held produces no event, so the timer does not tick during the
        // scope.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        EXPECT_FALSE(application.hasEvent());
    }
    const uint32_t ticksBefore = service.getPollingCounter();
    // Waits up to 5 s for the first event after the scope. Processing it must raise the polling
    // counter, which shows the event was a timer tick.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!application.hasEvent() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(application.hasEvent()) << "no tick within 5 s after the scope";
    application.processEvents();
    EXPECT_GT(service.getPollingCounter(), ticksBefore);
}

} // namespace

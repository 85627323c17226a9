/*
 * Tests NavigationService through the INavigationSeam interface. The fixture installs a
 * NavigationEvents sink on the Application singleton. dispatched drains the application's event
 * queue and returns the navigation function and id of each event the sink received, so a request
 * only counts once it has been posted and processed. While a NavigationRecorder lives, it takes
 * the seam's calls in place of the service.
 */
#include "APP_Application.h"
#include "INavigationSeam.h"
#include "NavigationRecorder.h"
#include "NavigationService.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Hmi::App::INavigationSeam;
using Hmi::App::NavigationService;
using Hmi::Core::Application::Application;
using Hmi::Core::Application::Event;
using Hmi::Core::Application::INavigationService;
using Navigation = Event::NavigationEventData;

// The navigation function and id that one delivered event carried.
struct Posted
{
    Navigation::NavigationFuction_enum function;
    uint32_t id;
};

class NavigationEvents : public INavigationService
{
public:
    // Called by the application for each processed navigation event; it only records the event.
    void navigationEvent(Event& event) override
    {
        seen.push_back({event.navigationEventData.navigationFunction, event.navigationEventData.navigationId});
    }
    std::vector<Posted> seen;
};

class NavigationServiceTest : public ::testing::Test
{
protected:
    // Every test runs with this sink installed as the application's navigation service.
    void SetUp() override { Application::getInstance().setNavigationService(&events); }
    void TearDown() override
    {
        // Drains whatever the test left queued while the sink is still installed, so nothing
        // queued here reaches a later test.
        Application::getInstance().processEvents();
        Application::getInstance().setNavigationService(nullptr);
    }

    // Clears earlier records first, so the result holds only the events processed by this call.
    std::vector<Posted> dispatched()
    {
        events.seen.clear();
        Application::getInstance().processEvents();
        return events.seen;
    }

    NavigationEvents events;
};

// One row: a label for the trace, the seam call to make, and the single event that call must post.
struct Case
{
    const char* call;
    std::function<void(INavigationSeam&)> request;
    Navigation::NavigationFuction_enum function;
    uint32_t id;
};

// Through the default seam, so the table checks the forwarding and the service at once.
TEST_F(NavigationServiceTest, EveryRequestPostsItsUnaddressedNavigationEvent)
{
    // Each request must post exactly one event. Only the two screen-opening calls carry a nonzero
    // id, and the notification screen travels as a plain NavigateToScreen; turning the lock off
    // posts a home-and-cancel event rather than a lock event.
    const Case cases[] = {
        {"navigateToScreen", [](INavigationSeam& s) { s.navigateToScreen(17); }, Navigation::NavigateToScreen, 17},
        {"navigateToLastMenu", [](INavigationSeam& s) { s.navigateToLastMenu(true); }, Navigation::NavigateBack2Menu,
         0},
        {"navigateHome", [](INavigationSeam& s) { s.navigateHome(); }, Navigation::NavigateHome, 0},
        {"navigateHomeAndCancel", [](INavigationSeam& s) { s.navigateHomeAndCancel(false); },
         Navigation::NavigateHomeAndCancel, 0},
        {"navigateWelcome", [](INavigationSeam& s) { s.navigateWelcome(); }, Navigation::Navigate2Welcome, 0},
        {"updateScreenAsync", [](INavigationSeam& s) { s.updateScreenAsync(); }, Navigation::NavigateUpdateScreen, 0},
        {"activateNotificationScreen", [](INavigationSeam& s) { s.activateNotificationScreen(30); },
         Navigation::NavigateToScreen, 30},
        {"closeNotificationScreen", [](INavigationSeam& s) { s.closeNotificationScreen(); },
         Navigation::NavigateBackFromNotScn, 0},
        // Switching a status screen on updates only in the welcome phase, which needs a package.
        {"activateStatusScreen", [](INavigationSeam& s) { s.activateStatusScreen(21, false); },
         Navigation::NavigateUpdateScreen, 0},
        {"activateLock on", [](INavigationSeam& s) { s.activateLock(true, false); }, Navigation::Navigate2Lock, 0},
        {"activateLock off", [](INavigationSeam& s) { s.activateLock(false, true); }, Navigation::NavigateHomeAndCancel,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // With no recorder alive, get() hands out the seam that forwards to the service.
        c.request(INavigationSeam::get());
        const std::vector<Posted> seen = dispatched();
        // Stops the test at the first row that posts no event or several.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].function, c.function);
        EXPECT_EQ(seen[0].id, c.id);
    }
}

TEST_F(NavigationServiceTest, TheInstanceIsOneForTheWholeProcess)
{
    // getInstance returns a non-null pointer, and the same one on every call.
    EXPECT_NE(NavigationService::getInstance(), nullptr);
    EXPECT_EQ(NavigationService::getInstance(), NavigationService::getInstance());
}

TEST_F(NavigationServiceTest, AnInstalledRecorderTakesTheCallsUntilItIsGone)
{
    {
        // Until the end of this block, the seam's calls go to the recorder.
        NavigationRecorder recorder;
        INavigationSeam::get().navigateToLastMenu(true);
        INavigationSeam::get().activateLock(true, true);
        INavigationSeam::get().activateStatusScreen(21, false);
        // The recorder keeps each call's arguments, including the flags and the status-screen id.
        const std::vector<NavigationRecorder::Call> expected = {
            {NavigationRecorder::NavigateToLastMenu, 0, true},
            {NavigationRecorder::ActivateLock, 0, true, true},
            {NavigationRecorder::ActivateStatusScreen, 21, false},
        };
        EXPECT_EQ(recorder.calls(), expected);
        // Nothing reached the service's event queue.
        EXPECT_TRUE(dispatched().empty());
    }
    // Once the recorder is destroyed, the seam posts to the service again.
    INavigationSeam::get().navigateHome();
    const std::vector<Posted> seen = dispatched();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].function, Navigation::NavigateHome);
}

} // namespace

/*
 * Checks that SimbraCommandProcessor writes log text to standard output unchanged, both when
 * handed directly and when it arrives through HMI_LOG once installLogSink has run. It also checks
 * that a failure event posted through Application still reaches another registered receiver after
 * the processor's instance exists.
 */
#include "APP_Application.h"
#include "LogManager.h"
#include "SimbraCommandProcessor.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Analysis::Logging::LogManager;

TEST(SimbraCommandProcessor, WritesEveryLogLineAsItIs)
{
    Simbra::installLogSink();
    ::testing::internal::CaptureStdout();
    // The "%s" reaches stdout as written, so the text is not used as a format.
    Simbra::SimbraCommandProcessor::getInstance()->handleLogEntry(3, "plain %s line\n");
    HMI_LOG(LOG_LEVEL_SIMBRA, "through the log %d", 5);
    // Stdout is read only after the idle call; by then both lines are expected in it.
    Simbra::SimbraCommandProcessor::getInstance()->applicationEventLoopIdle();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The sink is reset so that later tests do not log through the processor.
    LogManager::setSink(nullptr);
    EXPECT_EQ(printed, "plain %s line\n SIMB: through the log 5\n");
}

namespace {

class FailureListener : public Hmi::Core::Application::ApplicationNotifier
{
public:
    void event(Hmi::Core::Application::Event& event) override
    {
        if (event.getType() == Hmi::Core::Application::Event::FailureEvent) {
            ++failureEvents;
        }
    }
    int failureEvents = 0;
};

} // namespace

TEST(SimbraCommandProcessor, ReceivesFailureEventsFirstAndPassesThemOn)
{
    using Hmi::Core::Application::Application;
    using Hmi::Core::Application::Event;
    // The processor's instance is created before the listener registers; the listener must still
    // count exactly one failure event.
    Simbra::SimbraCommandProcessor::getInstance();
    FailureListener listener;
    Application::getInstance().registerEventReceiver(&listener, Event::FailureEvent);
    Application::getInstance().postEvent(Event(Event::FailureEvent));
    Application::getInstance().processEvents();
    EXPECT_EQ(listener.failureEvents, 1);
}

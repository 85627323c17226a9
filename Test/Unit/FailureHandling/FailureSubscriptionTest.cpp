// The failure subscription: the handler writes the UIDL's subscription parameter
// through the parameter service when it becomes operational and when it stops; any
// step that fails is reported at the fatal level.

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "SifFontWriter.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Hmi::Core::Application::Application;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;

// Six parameter kinds. Registering the fake for all of them lets the subscription write find a
// handler whatever kind the UIDL assigns.
const Parameter::ParameterType_enum KINDS[] = {Parameter::LocalParameter,      Parameter::CanOpenParameter,
                                               Parameter::CfpParameter,        Parameter::CfunctParameter,
                                               Parameter::CanOpenHmiParameter, Parameter::TestHdlrParameter};

std::string demoUidl(const char* variant, const char* file)
{
    // SIMBRA_DEMO_DIR overrides the demo root, and "../demo" is used otherwise. The path built is
    // root/variant/simbra_update_source/Files/file.
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    return readHostFile(std::string(dir != nullptr ? dir : "../demo") + "/" + variant + "/simbra_update_source/Files/" +
                        file);
}

UidlFile fileOf(const std::string& bytes)
{
    UidlFile file;
    file.bytes.assign(bytes.begin(), bytes.end());
    return file;
}

// The two vectors run in parallel: entry i holds the parameter id and the value of the i-th write.
struct Writes
{
    std::vector<uint32_t> ids;
    std::vector<unsigned> values;
};

class FailureSubscriptionTest : public ::testing::Test
{
protected:
    // Resetting the service and draining pending events keeps registrations and posts from an
    // earlier test from reaching this one.
    void SetUp() override
    {
        resetParameterService();
        Application::getInstance().processEvents();
        recorder.clear();
    }

    void TearDown() override
    {
        resetParameterService();
        Application::getInstance().processEvents();
    }

    void load(const UidlFile& file) { ASSERT_TRUE(loadUidl(volume, file)); }

    void registerEveryKind()
    {
        for (Parameter::ParameterType_enum kind : KINDS) {
            ASSERT_TRUE(ParameterService::getInstance().registerHandler(kind, &handler));
        }
    }

    // isEventTask is always true, so calls run as if on the event task. Error screens are recorded
    // in shown rather than displayed, and delay does nothing so no test waits.
    std::unique_ptr<FailureHandler> makeHandler()
    {
        FailureHandler::Collaborators c = FailureHandler::realCollaborators();
        c.isEventTask = [] { return true; };
        c.showErrorScreen = [this](uint32_t id) { shown.push_back(id); };
        c.hideErrorScreen = [] {};
        c.delay = [](int) {};
        return std::make_unique<FailureHandler>(c);
    }

    Writes writes() const
    {
        Writes w;
        // Only write calls are collected, in the order the fake saw them.
        for (const HandlerCall& call : handler.callsOf(HandlerCall::Write)) {
            w.ids.push_back(call.id);
            w.values.push_back(call.value.asUInt());
        }
        return w;
    }

    TempVolume volume;
    FailureRecorder recorder;
    FakeParameterHandler handler;
    std::vector<uint32_t> shown;
};

TEST_F(FailureSubscriptionTest, OperationalWritesOneAtOnceAndStoppingWritesZero)
{
    load(fileOf(demoUidl("full", "DemoFull.uidl")));
    registerEveryKind();
    // A transaction is opened before the handler becomes operational. The write to parameter 913
    // must still land at once and not be held as pending, and the transaction is cancelled at the
    // end.
    ParameterService::getInstance().startTransaction(17);
    auto failures = makeHandler();
    // Stdout is captured here and discarded further down, which keeps the handler's output out of
    // the test log.
    testing::internal::CaptureStdout();
    failures->setOperational(true);
    EXPECT_EQ(writes().ids, (std::vector<uint32_t>{913})) << "at once, although a transaction runs";
    EXPECT_EQ(writes().values, (std::vector<unsigned>{1}));
    EXPECT_FALSE(recorder.wasReported(HMI_PARAMETER_SERVICE_WRITE_OF_INVALID_PARAMETER)) << "the value is not pending";

    // An error record filed just before stopping must be cleared by stopping without an error
    // screen appearing and without fatal handling starting. Stopping also writes the value 0.
    failures->handleScuRecord(Hmi::Service::FailureHandling::ExternalFailureInputData(1, 404, 2, 0, 5));
    failures->setOperational(false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(writes().values, (std::vector<unsigned>{1, 0}));
    EXPECT_FALSE(failures->hasErrors()) << "stopping clears the lists";
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(failures->isFatalErrorHandlingActive());
    ParameterService::getInstance().cancelTransaction();
}

TEST_F(FailureSubscriptionTest, EveryFailedStepIsLoggedAndFatal)
{
    struct Case
    {
        const char* name;
        UidlFile uidl;
        bool handlers;
        const char* line;
    };
    // Each case makes a different step fail: a UIDL with no subscription entry, a subscription
    // entry pointing at parameter 999 while only parameter 1 is defined, and the full UIDL with no
    // handler registered.
    const Case cases[] = {
        {"no subscription parameter in the UIDL", fileOf(demoUidl("minimal", "DemoMinimal.uidl")), true,
         "Unable to get subscription parameter from uidl; Failure Handling not operational"},
        {"the UIDL names an undefined parameter",
         uidlFile({screen(0, "mainmenu").build(), parameterDefinition(1, "local", "uint16").build(),
                   table("default_parameter").u(UIDL::KeyFailureServiceSubscription, 999).build()}),
         true, "Invalid uidl parameter for failure subscription; Failure Handling not operational"},
        {"no handler for the parameter's kind", fileOf(demoUidl("full", "DemoFull.uidl")), false,
         "Can not write subscription parameter; Failure Handling not operational"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the service and recorder are reset for each case, not
        // only in SetUp.
        resetParameterService();
        recorder.clear();
        load(c.uidl);
        if (c.handlers) {
            registerEveryKind();
        }
        auto failures = makeHandler();
        // The capture is created before setOperational(true) so that the failure line written
        // during that call is caught.
        LogCapture log;
        failures->setOperational(true);
        EXPECT_TRUE(log.contains(c.line));
        ASSERT_FALSE(recorder.reports().empty());
        // Whichever step fails, the last report must be the subscription error at the fatal level.
        EXPECT_EQ(recorder.reports().back().id, HMI_FAILURE_SUBSCRIPTION_ERROR);
        EXPECT_EQ(recorder.reports().back().level, LevelFatalError);
    }
}

} // namespace

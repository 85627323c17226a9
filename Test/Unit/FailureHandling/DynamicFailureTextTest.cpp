// The argument texts of the failure screens, with the full demo's UIDL and English
// texts and a fake pump behind the parameter service.

#include "APP_Application.h"
#include "FH_DynamicFailureTextHandler.h"
#include "FailureRecorder.h"
#include "LO_DateTime.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "SifFontWriter.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Hmi::Core::Application::Application;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Gui::TextureDynamicContentObserver;
using Hmi::Core::Localization::DateTime;
using Hmi::Core::Localization::Translator;
using Hmi::Service::FailureHandling::DynamicFailureDetailsTextHandler;
using Hmi::Service::FailureHandling::DynamicFailureTextHandler;
using Hmi::Service::FailureHandling::ExternalFailureInputData;
using Hmi::Service::FailureHandling::FailureEntry;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;

// Parameter ids the handler reads from the fake pump: its clock, which the since text is measured
// against, and its pairing state, which adds the pump-pair suffix to the type text.
constexpr uint32_t SCU_TIME = 952;
constexpr uint32_t PAIRING = 953;

std::string demoFile(const char* variant, const std::string& name)
{
    // The environment variable moves the demo directory; without it the path is relative to the
    // working directory.
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    return readHostFile(std::string(dir != nullptr ? dir : "../demo") + "/" + variant + "/simbra_update_source/Files/" +
                        name);
}

std::string since(unsigned seconds)
{
    // Expected text for a span of seconds, as DateTime formats a valid value.
    return DateTime(seconds, true).toString(Hmi::Core::Localization::Valid);
}

class CountingObserver : public TextureDynamicContentObserver
{
public:
    // Counts notifications so tests can see whether and when the handler announces changed
    // content.
    void textureDynamicContentChanged() override { ++changes; }
    int changes = 0;
};

class DynamicFailureTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The translation file is copied into the temporary volume so that the translator's search
        // path finds it there.
        volume.makeDirectory("\\resources");
        volume.writeFile("\\resources\\en.tr", demoFile("full", "en.tr"));
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));
        const std::string uidl = demoFile("full", "DemoFull.uidl");
        UidlFile file;
        file.bytes.assign(uidl.begin(), uidl.end());
        ASSERT_TRUE(loadUidl(volume, file));
        // A clean parameter service with the fake pump as the CANopen handler; by default the pump
        // answers the clock with 1000 and the pairing state with 0.
        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &pump));
        pumpValues(1000, 0);
        // Runs the events queued by registration and the value changes before each test begins.
        dispatch();
    }

    void TearDown() override
    {
        // Resets the service and drains the queue so nothing pending reaches the next test.
        resetParameterService();
        dispatch();
    }

    void pumpValues(unsigned now, unsigned paired)
    {
        pump.setValue(SCU_TIME, DataContainer(DataContainer::UInt32, now));
        pump.setValue(PAIRING, DataContainer(DataContainer::UInt8, paired));
    }

    static void dispatch() { Application::getInstance().processEvents(); }

    // Counts the read requests the pump received for one parameter id.
    size_t readsOf(uint32_t id) const
    {
        size_t n = 0;
        for (const HandlerCall& call : pump.callsOf(HandlerCall::Read)) {
            n += call.id == id ? 1 : 0;
        }
        return n;
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler pump;
};

// ExternalFailureInputData takes type, id, status, location, timestamp; status 2 makes a pending
// failure, type 1 an error and type 0 a warning.
FailureEntry pumpEntry(uint8_t type, uint8_t location, uint16_t id, uint32_t timestamp)
{
    return FailureEntry(ExternalFailureInputData(type, id, 2, location, timestamp));
}

TEST_F(DynamicFailureTextTest, FailureScreenArguments)
{
    struct Case
    {
        const char* name;
        FailureEntry entry;
        unsigned index, total;
        unsigned now, paired;
        unsigned short argument;
        std::string expected;
    };
    // A local pump error 2402 stamped at 400: with the pump clock at 1000 its since text is
    // since(1000 - 400 = 600).
    const FailureEntry local = pumpEntry(1, 0, 2402, 400);
    const FailureEntry ownWarning(HMI_MODEL_INVALID, LevelWarning, FailureEntry::FailureStatusPending);
    // Arguments: 0 position (index plus 1), 1 total, 2 code, 3 location, 4 type with pairing, 5
    // since; any other number gives the error text. With no failures the position and total are
    // one space; code 0 gives three spaces; a clock of 0 or behind the time stamp gives an empty
    // since text.
    const Case cases[] = {
        {"position", local, 0, 3, 1000, 0, 0, "1"},
        {"total", local, 0, 3, 1000, 0, 1, "3"},
        {"no position without failures", local, 0, 0, 1000, 0, 0, " "},
        {"no total without failures", local, 0, 0, 1000, 0, 1, " "},
        {"code", local, 0, 1, 1000, 0, 2, "2402"},
        {"no code", pumpEntry(1, 0, 0, 400), 0, 1, 1000, 0, 2, "   "},
        {"local", local, 0, 1, 1000, 0, 3, "local"},
        {"remote", pumpEntry(1, 1, 5, 0), 0, 1, 1000, 0, 3, "remote"},
        {"double pump", pumpEntry(1, 2, 5, 0), 0, 1, 1000, 0, 3, "double pump"},
        {"HMI", ownWarning, 0, 1, 1000, 0, 3, "HMI"},
        {"unknown location", pumpEntry(1, 9, 5, 0), 0, 1, 1000, 0, 3, "unknown"},
        {"warning of the HMI while paired", ownWarning, 0, 1, 1000, 1, 4, "Warning"},
        {"warning while paired", pumpEntry(0, 0, 5, 0), 0, 1, 1000, 1, 4, "Warning (pump pair)"},
        {"warning unpaired", pumpEntry(0, 0, 5, 0), 0, 1, 1000, 0, 4, "Warning"},
        {"error while paired", local, 0, 1, 1000, 1, 4, "Error (pump pair)"},
        {"error unpaired", local, 0, 1, 1000, 0, 4, "Error"},
        {"other type", FailureEntry(), 0, 1, 1000, 1, 4, "Error"},
        {"since", local, 0, 1, 1000, 0, 5, since(600)},
        {"no pump time", local, 0, 1, 0, 0, 5, ""},
        {"pump time behind the failure", local, 0, 1, 300, 0, 5, ""},
        // No time stamp is no time since the clock's zero: the package's unused time ("-").
        {"own failure without time stamp", ownWarning, 0, 1, 1000, 0, 5, "-"},
        {"pump failure without time stamp", pumpEntry(1, 0, 5, 0), 0, 1, 1000, 0, 5, "-"},
        {"no failure", FailureEntry(), 0, 0, 1000, 0, 5, "-"},
        {"no failure, no pump time", FailureEntry(), 0, 0, 0, 0, 5, "-"},
        {"no such argument", local, 0, 1, 1000, 0, 9, "UNKNOWN ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pump values are set before the handler exists, so the reads it issues are answered
        // with them on dispatch.
        pumpValues(c.now, c.paired);
        DynamicFailureTextHandler handler;
        dispatch();
        // Every read must be answered before any text is asked for.
        ASSERT_FALSE(handler.isDataPending());
        handler.setFailureEntry(c.entry);
        handler.setCurrentFailureIndex(c.index);
        handler.setTotalFailureIndex(c.total);
        EXPECT_EQ(handler.getArgumentText(c.argument), c.expected);
    }
    // The recorder saw no failure report in any case.
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(DynamicFailureTextTest, DetailsArguments)
{
    DynamicFailureDetailsTextHandler handler;
    dispatch();
    // Argument 0 of the details handler is the since text, again 600 seconds.
    handler.setFailureData(pumpEntry(1, 0, 2402, 400));
    EXPECT_EQ(handler.getArgumentText(0), since(600));
    EXPECT_EQ(handler.getArgumentText(1), R"(\b Listing of failure ids not supported by Simbra.\b0)");
    EXPECT_EQ(handler.getArgumentText(2), "2402");
    EXPECT_EQ(handler.getArgumentText(3), "UNKNOWN ERROR");
    handler.setFailureData(FailureEntry(HMI_MODEL_INVALID, LevelError, FailureEntry::FailureStatusPending));
    EXPECT_EQ(handler.getArgumentText(0), "-");
    // The id is printed as 0x with upper-case hex digits. With the flag set, byte 0xA0 comes
    // first: five times before the one-digit index 3, three times before the index 12.
    EXPECT_EQ(DynamicFailureDetailsTextHandler::buildFailureIDText(3, 0xBEEF, false), "3: 0xBEEF");
    EXPECT_EQ(DynamicFailureDetailsTextHandler::buildFailureIDText(3, 0xBEEF, true),
              "\xA0\xA0\xA0\xA0\xA0"
              "3: 0xBEEF");
    EXPECT_EQ(DynamicFailureDetailsTextHandler::buildFailureIDText(12, 0xFFFFFFFFu, true),
              "\xA0\xA0\xA0"
              "12: 0xFFFFFFFF");
}

TEST_F(DynamicFailureTextTest, AMissingTextGivesTheErrorText)
{
    // A minimal UIDL whose default strings hold only the remote location key, so the texts for
    // argument 3 of a local entry and for argument 4 are missing.
    ASSERT_TRUE(loadUidl(volume,
                         uidlFile({screen(0, "mainmenu").build(), parameterDefinition(1, "local", "uint16").build(),
                                   table("default_strings").u(UIDL::KeyTDefaultLocationRemote, 1).build()})));
    DynamicFailureTextHandler handler;
    handler.setFailureEntry(pumpEntry(1, 0, 5, 0));
    EXPECT_EQ(handler.getArgumentText(3), "UNKNOWN ERROR");
    EXPECT_EQ(handler.getArgumentText(4), "UNKNOWN ERROR");
}

TEST_F(DynamicFailureTextTest, TheObserverHearsOnlyWhenNothingIsPending)
{
    // Deferred: the pump holds read requests until answerAll, so the handler is still pending
    // after dispatch.
    pump.setMode(FakeParameterHandler::Deferred);
    DynamicFailureTextHandler handler;
    CountingObserver observer;
    handler.setObserver(&observer);
    dispatch();
    EXPECT_TRUE(handler.isDataPending());
    Parameter answer(SCU_TIME, 10952, DataContainer::UInt32, Parameter::CanOpenParameter);
    answer.setValue(DataContainer(DataContainer::UInt32, 1000));
    answer.setValid(true);
    // Only the clock is answered, by hand, while the pairing read stays open.
    handler.dataReceived(answer);
    EXPECT_EQ(observer.changes, 0) << "the pairing state is still pending";

    // Answers every held request; dispatch delivers them and the handler has nothing pending any
    // more.
    pump.answerAll();
    dispatch();
    EXPECT_FALSE(handler.isDataPending());
    EXPECT_GE(observer.changes, 1);

    const size_t before = observer.changes;
    // Once detached, the observer must not hear about the new clock value pushed below.
    handler.setObserver(nullptr);
    pump.push(SCU_TIME, DataContainer(DataContainer::UInt32, 2000));
    dispatch();
    EXPECT_EQ(observer.changes, before) << "a detached observer hears nothing";
}

TEST_F(DynamicFailureTextTest, TheSinceTextIsAskedAgainOnlyWhenSettled)
{
    pump.setMode(FakeParameterHandler::Deferred);
    DynamicFailureTextHandler handler;
    DynamicFailureDetailsTextHandler details;
    // Clock reads issued by the two constructors, still unanswered in deferred mode.
    const size_t first = readsOf(SCU_TIME);
    // A refresh while a read is outstanding must not ask the pump again.
    handler.refreshSinceText();
    details.refreshSinceText();
    EXPECT_EQ(readsOf(SCU_TIME), first) << "not while the first read is pending";

    pump.answerAll();
    dispatch();
    // Once the reads are answered, each refresh issues a new read.
    handler.refreshSinceText();
    details.refreshSinceText();
    EXPECT_GT(readsOf(SCU_TIME), first);
}

} // namespace

/*
 * Tests the parameter service's handlers: the registry binding handlers to parameter kinds, the
 * local handler that keeps records in a settings file on the test volume, the volatile local
 * handler, and the control-function handler driven through a test double. Each test works through
 * the ParameterServiceTest fixture's service(), volume, failures and dispatch(). Observers
 * registered on a parameter only hear answers once dispatch() runs, and received() keeps
 * collecting across dispatches. The local and volatile handlers are singletons, so SetUp and
 * TearDown close the local file and clear the volatile handler, keeping one test's state out of
 * the next. File contents are compared as hex strings of the bytes read back from the volume.
 */
#include "HostWriteFault.h"
#include "LogCapture.h"
#include "PS_ControlFunctionParameterHandler.h"
#include "PS_LocalParameterHandler.h"
#include "PS_ParameterFactory.h"
#include "PS_VolatileLocalParameterHandler.h"
#include "ParameterServiceFixture.h"

#include <iostream>
#include <memory>
#include <string>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::ControlFunctionParameterHandler;
using Hmi::Service::ParameterService::LocalParameterHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterRegistry;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ParameterService::VolatileLocalParameterHandler;

namespace {

// Path of the settings file on the test volume, in backslash form; SetUp creates its directory
// before any test opens it.
const char* const settingsPath = "\\settings\\lsettings.dat";

class ParameterHandlerTest : public ParameterServiceTest
{
protected:
    // The base SetUp runs first so the volume exists before the directory is made; the shared
    // local handler's file is then closed so no file opened by an earlier test stays in use.
    void SetUp() override
    {
        ParameterServiceTest::SetUp();
        volume.makeDirectory("\\settings");
        local().closeFile();
        VolatileLocalParameterHandler::getInstance().clearForTest();
    }

    // The handler's file is closed before the base fixture tears down, so the singleton holds no
    // open file into the next test.
    void TearDown() override
    {
        local().closeFile();
        ParameterServiceTest::TearDown();
    }

    // Every test gets the same process-wide instance, which is why SetUp and TearDown reset it.
    static LocalParameterHandler& local() { return LocalParameterHandler::getInstance(); }

    // The factory gives the parameter the type and kind defined for that id; only the value is
    // then replaced, so the result can be passed straight to a write call.
    static Parameter written(uint32_t id, const DataContainer& value)
    {
        Parameter p = ParameterFactory::createParameter(id);
        p.setValue(value);
        return p;
    }

    // Registers an observer for the id and returns what it heard after dispatch.
    std::vector<RecordingObserver::Received> heard(RecordingObserver& observer)
    {
        // Dispatch comes first so answers queued by earlier calls reach the observer before its
        // list is read.
        dispatch();
        return observer.received();
    }
};

// Renders each byte as two upper-case hex digits, with single spaces between pairs; for example
// the byte 0xAC gives c >> 4 = 10 ('A') and c & 15 = 12 ('C'). Empty input gives an empty string.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // The space goes only before the second and later pairs, so the result has no leading or
        // trailing space.
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Control functions whose answers come from public flags that tests flip between calls;
// writeTransactionDone only counts its calls, so a test can check how many write transactions the
// handler closed.
class ControlFunctionsDouble : public ControlFunctionParameterHandler::ControlFunctions
{
public:
    bool isOperational() override { return operational; }
    bool readParameter(Parameter) override { return acceptRead; }
    bool writeParameter(Parameter) override { return acceptWrite; }
    void writeTransactionDone() override { ++transactionsDone; }

    // All flags start permissive: operational and accepting both reads and writes.
    bool operational = true;
    bool acceptRead = true;
    bool acceptWrite = true;
    int transactionsDone = 0;
};

} // namespace

// A kind binds to at most one handler: a second registration for a taken kind is refused and the
// first binding stays, while one handler may serve several kinds.
TEST_F(ParameterHandlerTest, RegistrationBindsOneHandlerPerKind)
{
    FakeParameterHandler first;
    FakeParameterHandler second;
    EXPECT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &first));
    EXPECT_FALSE(service().registerHandler(Parameter::CanOpenParameter, &second));
    EXPECT_EQ(service().getHandler2ParameterType(Parameter::CanOpenParameter), &first);
    EXPECT_TRUE(service().registerHandler(Parameter::CfpParameter, &first));
    EXPECT_EQ(service().getHandler2ParameterType(Parameter::LocalParameter), nullptr);

    // Deregistering by handler pointer here unbinds only CanOpenParameter; the CfpParameter
    // binding to the same handler survives.
    service().deregisterHandler(&first);
    EXPECT_EQ(service().getHandler2ParameterType(Parameter::CanOpenParameter), nullptr);
    EXPECT_EQ(service().getHandler2ParameterType(Parameter::CfpParameter), &first);
    // Deregistering by kind returns the handler that was bound, and nullptr once the kind has
    // none.
    EXPECT_EQ(service().deregisterHandler(Parameter::CfpParameter), &first);
    EXPECT_EQ(service().deregisterHandler(Parameter::CfpParameter), nullptr);

    // A disconnected handler's answers go nowhere.
    RecordingObserver observer;
    Parameter p = ParameterFactory::createParameter(100);
    observer.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    first.push(100, DataContainer(DataContainer::UInt16, 3));
    EXPECT_TRUE(heard(observer).empty());
}

TEST_F(ParameterHandlerTest, LocalHandlerKeepsRecordsInItsSettingsFile)
{
    // Without a file the handler reports itself offline; setFilename opens the file and brings it
    // online.
    EXPECT_FALSE(local().isOnline());
    ASSERT_TRUE(local().setFilename(settingsPath));
    EXPECT_TRUE(local().isOnline());
    // The same handler serves two kinds, so both test-handler and local parameters reach the same
    // settings file.
    ASSERT_TRUE(service().registerHandler(Parameter::TestHdlrParameter, &local()));
    ASSERT_TRUE(service().registerHandler(Parameter::LocalParameter, &local()));

    RecordingObserver observer;
    Parameter p15 = ParameterFactory::createParameter(15);
    observer.registerParameterConsumer(p15, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    Parameter value = written(15, DataContainer(21.5f));
    EXPECT_TRUE(local().writeParameter(value));
    // The expected file is 32 bytes: the 16 bytes that begin every settings file in these tests,
    // followed by one 16-byte record.
    EXPECT_EQ(hex(volume.readFile(settingsPath)),
              "00 00 00 00 01 00 00 00 0C 00 00 00 00 00 00 00 "
              "0F 00 00 00 02 00 00 00 00 00 00 00 00 00 AC 41");

    Parameter p1 = ParameterFactory::createParameter(1);
    RecordingObserver localObserver;
    localObserver.registerParameterConsumer(p1, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    // The non-blocking request returns at once; its answer, the default for id 1 because nothing
    // has been written for it yet, arrives only through the dispatch inside heard().
    EXPECT_TRUE(local().requestParameter(p1));
    ASSERT_EQ(heard(localObserver).size(), 1u);
    EXPECT_EQ(localObserver.received()[0].value(), DataContainer(DataContainer::UInt16, 17)) << "the UIDL default";
    // The write of 42 is dispatched and the collected answers dropped, so the blocking read below
    // is checked on its own.
    EXPECT_TRUE(local().writeParameter(written(1, DataContainer(42))));
    dispatch();
    localObserver.clear();
    Parameter again = ParameterFactory::createParameter(1);
    EXPECT_TRUE(local().requestParameterBlocking(again));
    // The value comes back in id 1's UInt16 type even though a plain integer container was
    // written.
    EXPECT_EQ(again.getValue(), DataContainer(DataContainer::UInt16, 42));
    // The id 15 observer has collected only one answer across all dispatches, from its own write;
    // nothing done on id 1 reaches it.
    EXPECT_TRUE(heard(observer).size() == 1u) << "the write answer";
}

TEST_F(ParameterHandlerTest, TheLocalRecordOfOneParameterHasItsFixedBytes)
{
    // The parameter is built directly with id 100, Float type and local kind rather than through
    // the factory; the blocking write reports success by its return value.
    ASSERT_TRUE(local().setFilename(settingsPath));
    // Parameter 100 holding 21.5 as a Float.
    Parameter p(100, 0, DataContainer::Float, Parameter::LocalParameter);
    p.setValue(DataContainer(21.5f));
    EXPECT_TRUE(local().writeParameterBlocking(p));
    EXPECT_EQ(hex(volume.readFile(settingsPath)),
              "00 00 00 00 01 00 00 00 0C 00 00 00 00 00 00 00 "
              "64 00 00 00 02 00 00 00 00 00 00 00 00 00 AC 41");
}

// Before any file is set, both calls are refused with no answers and each raises
// HMI_LOCALSETTINGS_NOT_READY: the request at LevelError, the write at LevelFatalFileError, in
// call order.
TEST_F(ParameterHandlerTest, LocalHandlerFailures)
{
    LogCapture log;
    RecordingObserver observer;
    Parameter p1 = ParameterFactory::createParameter(1);
    observer.registerParameterConsumer(p1, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    ASSERT_TRUE(service().registerHandler(Parameter::LocalParameter, &local()));

    EXPECT_FALSE(local().requestParameter(p1));
    EXPECT_FALSE(local().writeParameter(written(1, DataContainer(3))));
    EXPECT_TRUE(heard(observer).empty());
    const auto reports = failures.reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].id, HMI_LOCALSETTINGS_NOT_READY);
    EXPECT_EQ(reports[0].level, LevelError);
    EXPECT_EQ(reports[1].id, HMI_LOCALSETTINGS_NOT_READY);
    EXPECT_EQ(reports[1].level, LevelFatalFileError);

    // A file whose contents are not a settings file is refused by setFilename, and the log line
    // names the path it tried.
    volume.writeFile("\\settings\\other.dat", "not a settings file at all");
    EXPECT_FALSE(local().setFilename("\\settings\\other.dat"));
    EXPECT_TRUE(log.contains("Unable to open the local parameter handler setting file: '\\settings\\other.dat' ("));

    // A text value has no record form: the write is answered invalid, nothing is written.
    ASSERT_TRUE(local().setFilename(settingsPath));
    // Cleared so that the count checked below covers only the text write.
    failures.clear();
    Parameter text = ParameterFactory::createParameter(16);
    text.setParameterType(Parameter::LocalParameter);
    text.setValue(DataContainer(DataContainer::String, reinterpret_cast<const unsigned char*>("abc"), 3));
    RecordingObserver textObserver;
    textObserver.registerParameterConsumer(text, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    // The non-blocking write is accepted (returns true), yet its answer is invalid, no failure is
    // reported and the file stays at the 16 header bytes.
    EXPECT_TRUE(local().writeParameter(text));
    ASSERT_EQ(heard(textObserver).size(), 1u);
    EXPECT_FALSE(textObserver.received()[0].valid());
    EXPECT_EQ(failures.count(), 0u);
    EXPECT_EQ(volume.readFile(settingsPath).size(), 16u);

    // A record whose type is no value answers the default.
    std::string file = volume.readFile(settingsPath);
    // A hand-made 16-byte record is appended after the header; the handler must be closed before
    // the file is rewritten, then reopened so it reads the new contents.
    file += std::string("\x01\x00\x00\x00\x0A\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00", 16);
    local().closeFile();
    volume.writeFile(settingsPath, file);
    ASSERT_TRUE(local().setFilename(settingsPath));
    Parameter fromBadRecord = ParameterFactory::createParameter(1);
    // The blocking read still succeeds and yields 17, the same default id 1 gives when no record
    // exists.
    EXPECT_TRUE(local().requestParameterBlocking(fromBadRecord));
    EXPECT_EQ(fromBadRecord.getValue(), DataContainer(DataContainer::UInt16, 17));
}

// A host out of space refuses the record: the write is answered invalid and reported,
// the blocking form says so, and the file keeps what it had. Each fault that can be
// made here is tried: a small tmpfs that is full (needs the right to mount) and a
// limit on the size of files.
TEST_F(ParameterHandlerTest, LocalWriteOnAFullHostFails)
{
    // 255 records behind the header end the file on a page boundary: the next record
    // needs new space.
    std::string records = std::string("\x00\x00\x00\x00\x01\x00\x00\x00\x0C\x00\x00\x00\x00\x00\x00\x00", 16);
    // Keys 1000 to 1254 make 255 records, each with the key's low byte then high byte, two zero
    // bytes and 12 more zero bytes; 16 + 255 × 16 = 4096.
    for (uint32_t key = 1000; key < 1255; ++key) {
        const char bytes[4] = {char(key & 0xFF), char(key >> 8), 0, 0};
        records += std::string(bytes, 4) + std::string(12, '\0');
    }
    ASSERT_EQ(records.size(), 4096u);
    ASSERT_TRUE(service().registerHandler(Parameter::LocalParameter, &local()));
    volume.makeDirectory("\\settings\\small");

    for (const std::string fault : {"full tmpfs", "file size limit"}) {
        // Failures inside the loop are labelled with the fault being tried.
        SCOPED_TRACE(fault);
        std::string path = settingsPath;
        std::unique_ptr<FullTmpfs> tmpfs;
        std::unique_ptr<FileSizeLimit> limit;
        if (fault == "full tmpfs") {
            tmpfs = std::make_unique<FullTmpfs>(volume.hostPath("\\settings\\small"));
            // Without the right to mount, the tmpfs case is printed as skipped and the loop moves
            // on to the file size limit.
            if (!tmpfs->mounted()) {
                std::cout << "[ SKIPPED  ] the full tmpfs: " << tmpfs->reason() << std::endl;
                continue;
            }
            path = "\\settings\\small\\lsettings.dat";
        }
        // The file is written and opened before the fault is applied, so only the later write
        // meets it.
        volume.writeFile(path, records);
        ASSERT_TRUE(local().setFilename(path.c_str()));
        if (tmpfs) {
            ASSERT_TRUE(tmpfs->fill());
        } else {
            // The limit equals the current file size, 4096 bytes, so the existing bytes fit but
            // any appended record does not.
            limit = std::make_unique<FileSizeLimit>(records.size());
            ASSERT_TRUE(limit->active());
        }
        failures.clear();

        RecordingObserver observer;
        Parameter p1 = ParameterFactory::createParameter(1);
        observer.registerParameterConsumer(p1, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        // The non-blocking write is still accepted; the failure shows up as an invalid answer and
        // a report at LevelFatalFileError, while the blocking write reports at LevelError, giving
        // the two reports in call order.
        EXPECT_TRUE(local().writeParameter(written(1, DataContainer(42))));
        ASSERT_EQ(heard(observer).size(), 1u);
        EXPECT_FALSE(observer.received()[0].valid());
        EXPECT_FALSE(local().writeParameterBlocking(written(1, DataContainer(42))));
        const auto reports = failures.reports();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].id, HMI_LOCALSETTINGS_WRITE_ERROR);
        EXPECT_EQ(reports[0].level, LevelFatalFileError);
        EXPECT_EQ(reports[1].id, HMI_LOCALSETTINGS_WRITE_ERROR);
        EXPECT_EQ(reports[1].level, LevelError);

        // The file is closed and the limit dropped before reading back, so neither the handler nor
        // the fault affects the comparison; the file must still equal the original 4096 bytes.
        local().closeFile();
        limit.reset();
        EXPECT_EQ(volume.readFile(path), records);
        ASSERT_TRUE(local().setFilename(path.c_str()));
        Parameter again = ParameterFactory::createParameter(1);
        EXPECT_TRUE(local().requestParameterBlocking(again));
        // After reopening, id 1 still has its default, so neither failed write left a record
        // behind.
        EXPECT_EQ(again.getValue(), DataContainer(DataContainer::UInt16, 17)) << "still the UIDL default";
        local().closeFile();
    }
}

// The volatile handler needs no file: id 10 holds its default of 42 before any request, answers
// arrive in call order (the request's 42, then the write's 43) and a later blocking read sees 43.
TEST_F(ParameterHandlerTest, VolatileHandlerStartsFromTheDefaults)
{
    VolatileLocalParameterHandler& handler = VolatileLocalParameterHandler::getInstance();
    ASSERT_TRUE(service().registerHandler(Parameter::LocalParameter, &handler));
    RecordingObserver observer;
    Parameter p10 = ParameterFactory::createParameter(10);
    observer.registerParameterConsumer(p10, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    EXPECT_EQ(handler.getParameterById(10).getValue(), DataContainer(DataContainer::UInt16, 42));
    EXPECT_TRUE(handler.requestParameter(p10));
    EXPECT_TRUE(handler.writeParameter(written(10, DataContainer(DataContainer::UInt16, 43))));
    const auto received = heard(observer);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].value(), DataContainer(DataContainer::UInt16, 42));
    EXPECT_EQ(received[1].value(), DataContainer(DataContainer::UInt16, 43));
    Parameter copy = ParameterFactory::createParameter(10);
    EXPECT_TRUE(handler.requestParameterBlocking(copy));
    EXPECT_EQ(copy.getValue(), DataContainer(DataContainer::UInt16, 43));
}

// The handler's answers follow the double's flags: when not operational it is offline and refuses
// both calls with no answer at all.
TEST_F(ParameterHandlerTest, ControlFunctionHandlerFollowsTheControlFunctions)
{
    ControlFunctionsDouble functions;
    ControlFunctionParameterHandler handler(functions);
    ASSERT_TRUE(service().registerHandler(Parameter::CfunctParameter, &handler));
    RecordingObserver observer;
    Parameter p13 = ParameterFactory::createParameter(13);
    observer.registerParameterConsumer(p13, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);

    functions.operational = false;
    EXPECT_FALSE(handler.isOnline());
    EXPECT_FALSE(handler.requestParameter(p13));
    EXPECT_FALSE(handler.writeParameter(written(13, DataContainer(DataContainer::UInt32, 1))));
    EXPECT_TRUE(heard(observer).empty());

    functions.operational = true;
    functions.acceptRead = false;
    Parameter valued = written(13, DataContainer(DataContainer::UInt32, 4));
    // With reads refused the request returns false, yet the observer still hears a valid answer
    // carrying the parameter unchanged.
    EXPECT_FALSE(handler.requestParameter(valued));
    ASSERT_EQ(heard(observer).size(), 1u) << "the unchanged copy is handed back";
    EXPECT_TRUE(observer.received()[0].valid());

    functions.acceptWrite = false;
    // A refused write is still accepted by the handler (returns true); the refusal appears as an
    // invalid second answer, and received() now holds both answers.
    EXPECT_TRUE(handler.writeParameter(written(13, DataContainer(DataContainer::UInt32, 5))));
    ASSERT_EQ(heard(observer).size(), 2u);
    EXPECT_FALSE(observer.received()[1].valid());

    // Flushing the write queue closes exactly one transaction on the control functions.
    handler.flushWriteQueue();
    EXPECT_EQ(functions.transactionsDone, 1);
}

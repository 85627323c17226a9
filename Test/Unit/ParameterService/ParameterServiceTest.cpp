/*
 * Follows reads, writes and transactions through the parameter service to a FakeParameterHandler
 * and on to the observers. Each test registers the fake for one or more parameter kinds and builds
 * parameters from the fixture UIDL through ParameterFactory. Failure reports are counted by id and
 * level. Handler calls are checked right after the service call. Read answers that go through the
 * event queue reach observers only after dispatch, so tests call dispatch between those two kinds
 * of checks. The later tests cover the cache, transactions, request arguments, synchronous reads
 * and a handler answering from another thread.
 */
#include "LogCapture.h"
#include "PS_ParameterFactory.h"
#include "ParameterServiceFixture.h"

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterRegistry;
using Hmi::Service::ParameterService::ParameterService;

namespace {

class ParameterRoadTest : public ParameterServiceTest
{
protected:
    // Kind, type and extended id come from the fixture UIDL entry of the id.
    static Parameter make(uint32_t id) { return ParameterFactory::createParameter(id); }

    // Stores a UInt32 value on an otherwise unchanged factory parameter.
    static Parameter valued(uint32_t id, unsigned int value)
    {
        Parameter p = make(id);
        p.setValue(DataContainer(DataContainer::UInt32, value));
        return p;
    }

    // Registers with a new factory parameter of the id. By default the observer takes every
    // request type and receive mode.
    static void observe(RecordingObserver& observer, uint32_t id,
                        ParameterRegistry::RegisterType_enum type = ParameterRegistry::AllRequests,
                        ParameterRegistry::ReceiveMode_enum mode = ParameterRegistry::AllReceiveModes)
    {
        Parameter p = make(id);
        observer.registerParameterConsumer(p, type, mode);
    }

    // Counts the reports that match both id and level. The count covers everything since SetUp or
    // since the test last cleared failures.
    size_t reportsOf(FailureIdConstants id, Level_enum level) const
    {
        size_t n = 0;
        for (const auto& r : failures.reports()) {
            n += r.id == id && r.level == level ? 1 : 0;
        }
        return n;
    }

    FakeParameterHandler handler;
};

} // namespace

TEST_F(ParameterRoadTest, ASecondReadWhileTheFirstIsUnderWayIsNotHandedOver)
{
    // Deferred mode keeps each read open until answerAll, so the second request arrives while the
    // first is still under way.
    handler.setMode(FakeParameterHandler::Deferred);
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    ASSERT_TRUE(service().registerHandler(Parameter::CfunctParameter, &handler));
    struct Case
    {
        uint32_t id;
        size_t requests;
    };
    // Control-function parameters and the excluded extended ids are always handed over.
    const Case cases[] = {{100, 1}, {13, 2}, {14, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        handler.clearCalls();
        RecordingObserver first;
        RecordingObserver second;
        observe(first, c.id);
        observe(second, c.id);
        Parameter a = make(c.id);
        Parameter b = make(c.id);
        EXPECT_TRUE(service().requestParameter(a, false));
        EXPECT_TRUE(service().requestParameter(b, false));
        EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), c.requests);
        // answerAll answers the open reads, and dispatch delivers the answers to the observers.
        handler.answerAll();
        dispatch();
        // Each request is answered, with a new value each time.
        EXPECT_EQ(first.count(), c.requests);
        EXPECT_EQ(second.count(), c.requests);
        EXPECT_FALSE(service().isReadPending(c.id));
    }
    // Id 13 has no cache key in the fixture UIDL.
    EXPECT_FALSE(service().isCachable(13));
}

TEST_F(ParameterRoadTest, ReadsThatCannotBeQueued)
{
    LogCapture log;
    Parameter p = make(100);
    // No handler is registered yet. The read fails, raises one error report and logs the kind and
    // the id, and it leaves no read pending.
    EXPECT_FALSE(service().requestParameter(p, false));
    EXPECT_EQ(reportsOf(HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER, LevelError), 1u);
    EXPECT_TRUE(log.contains("PS: No handler to deal type: 2 (P-Id: 100)"));
    EXPECT_FALSE(service().isReadPending(100));
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    EXPECT_TRUE(service().requestParameter(p, false));
    EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), 1u);

    // Id 999 is not in the fixture UIDL.
    Parameter invalid = make(999);
    EXPECT_FALSE(service().requestParameter(invalid, false));
    EXPECT_EQ(reportsOf(HMI_PARAMETER_SERVICE_REQUEST_OF_INVALID_PARAMETER, LevelError), 1u);

    // 600 held writes make the service busy for reads, writes and synchronous reads.
    service().startTransaction(12);
    // Each held write carries a different fixed argument i, so none replaces an earlier one and
    // the queue fills to maxQueuedSize.
    for (unsigned int i = 0; i < ParameterService::maxQueuedSize; ++i) {
        Parameter w = make(100);
        w.setNumOfWriteArgsAndInit(1);
        w.setFixedRequestArgument(0, 101, DataContainer(DataContainer::UInt32, i), true);
        w.setValue(DataContainer(DataContainer::UInt16, 1));
        ASSERT_TRUE(service().setParameter(w, false)) << i;
    }
    EXPECT_TRUE(service().isBusy());
    // Only the three overrun reports below should be counted.
    failures.clear();
    Parameter read = make(101);
    Parameter write = valued(101, 1);
    Parameter blocking = make(101);
    EXPECT_FALSE(service().requestParameter(read, false));
    EXPECT_FALSE(service().setParameter(write, false));
    EXPECT_FALSE(service().requestParameterBlocking(blocking, false));
    EXPECT_EQ(reportsOf(HMI_PARAMETER_SERVICE_QUEUE_OVERRUN, LevelFatalError), 3u);
    // Cancelling drops the held writes, which ends the busy state.
    service().cancelTransaction();
    EXPECT_FALSE(service().isBusy());
}

TEST_F(ParameterRoadTest, OfflineAndRefusingHandlersAreAnsweredInvalid)
{
    LogCapture log;
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    RecordingObserver never;
    RecordingObserver valuedObserver;
    observe(never, 100);
    observe(valuedObserver, 101);
    // The offline handler is never called, and the service answers both reads invalid itself.
    handler.setOnline(false);
    Parameter fresh = make(100);
    Parameter withValue = valued(101, 4);
    EXPECT_TRUE(service().requestParameter(fresh, false));
    EXPECT_TRUE(service().requestParameter(withValue, false));
    dispatch();
    EXPECT_TRUE(log.contains("ParameterHandler is is offline; Parameter Type: 2"));
    EXPECT_TRUE(handler.calls().empty());
    EXPECT_EQ(never.count(), 0u) << "a never-valued parameter's invalid answer is still pending";
    ASSERT_EQ(valuedObserver.count(), 1u);
    EXPECT_FALSE(valuedObserver.received()[0].valid());
    EXPECT_FALSE(service().isReadPending(100));

    handler.setOnline(true);
    // In Refusing mode the handler returns false. The service logs this and answers invalid again.
    handler.setMode(FakeParameterHandler::Refusing);
    log.clear();
    EXPECT_TRUE(service().requestParameter(withValue, false));
    dispatch();
    EXPECT_TRUE(log.contains("Parameter Handler returned false on read/write request for param-Id: 101"));
    EXPECT_EQ(valuedObserver.count(), 2u) << "an invalid answer is news every time";

    // The handler's own invalid and pending answer frees the id as well.
    handler.setMode(FakeParameterHandler::Inline);
    handler.setOnline(false);
    service().deregisterHandler(&handler);
    FakeParameterHandler answeringOffline;
    answeringOffline.setOnline(false);
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &answeringOffline));
    // The handler is called directly, not through the service. After dispatch its answer must
    // leave no read of 100 pending.
    answeringOffline.requestParameter(fresh);
    dispatch();
    EXPECT_FALSE(service().isReadPending(100));
}

TEST_F(ParameterRoadTest, CachableReadsAreAnsweredFromTheCache)
{
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    // The handler has values for both ids, so reads of them succeed.
    handler.setValue(10, DataContainer(DataContainer::UInt16, 5));
    handler.setValue(11, DataContainer(DataContainer::UInt16, 6));
    RecordingObserver observer;
    observe(observer, 10);
    // Each id is read twice. Only the first read of each reaches the handler, for 2 calls in all.
    // The observer of 10 hears once, because the cached repeat carries the same 5.
    for (uint32_t id : {10u, 11u, 10u, 11u}) {
        Parameter p = make(id);
        EXPECT_TRUE(service().requestParameter(p, false));
        dispatch();
    }
    EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), 2u) << "the second reads come from the cache";
    EXPECT_EQ(observer.count(), 1u);

    // After clearing the screen cache, 10 ("s") is read from the handler again and 11 ("g") is
    // not.
    service().clearScreenCache();
    for (uint32_t id : {10u, 11u}) {
        Parameter p = make(id);
        service().requestParameter(p, false);
        dispatch();
    }
    const auto reads = handler.callsOf(HandlerCall::Read);
    ASSERT_EQ(reads.size(), 3u) << "\"s\" is asked again, \"g\" is kept";
    EXPECT_EQ(reads[2].id, 10u);

    // A write answer of a recorded id replaces the cached value.
    Parameter write = make(10);
    write.setValue(DataContainer(DataContainer::UInt16, 9));
    // The write of 9 goes to the handler. The next read of 10 adds no handler read (still 3), and
    // the observer's last value is 9.
    EXPECT_TRUE(service().setParameter(write, false));
    dispatch();
    Parameter again = make(10);
    service().requestParameter(again, false);
    dispatch();
    EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), 3u);
    ASSERT_GE(observer.count(), 2u);
    EXPECT_EQ(observer.received().back().value(), DataContainer(DataContainer::UInt16, 9));
}

TEST_F(ParameterRoadTest, WritesAreHandedOverAndFlushedPerBinding)
{
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    // The handler is bound to two kinds, so one write is followed by two flushes.
    ASSERT_TRUE(service().registerHandler(Parameter::CfpParameter, &handler));
    Parameter w = valued(100, 3);
    EXPECT_TRUE(service().setParameter(w, false));
    const auto calls = handler.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, HandlerCall::Write);
    EXPECT_EQ(calls[1].operation, HandlerCall::FlushWrite);
    EXPECT_EQ(calls[2].operation, HandlerCall::FlushWrite) << "bound to two kinds: flushed twice";

    // A parameter with no value set and one marked invalid are both refused, with one error report
    // each.
    Parameter pending = make(100);
    EXPECT_FALSE(service().setParameter(pending, false));
    Parameter invalid = valued(100, 1);
    invalid.setInvalid();
    EXPECT_FALSE(service().setParameter(invalid, false));
    EXPECT_EQ(reportsOf(HMI_PARAMETER_SERVICE_WRITE_OF_INVALID_PARAMETER, LevelError), 2u);
}

TEST_F(ParameterRoadTest, TransactionsHoldWritesUntilTheyAreCommitted)
{
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    RecordingObserver transactional;
    RecordingObserver normal;
    observe(transactional, 100, ParameterRegistry::AllRequests, ParameterRegistry::TransactionReceiveMode);
    observe(normal, 100, ParameterRegistry::AllRequests, ParameterRegistry::NormalReceiveMode);

    // Transaction 12 holds the writes. The handler sees nothing, the transactional observer hears
    // the 3 held writes of 100 at once, and the normal observer hears none.
    service().startTransaction(12);
    // Builds a write of 100 with a fixed argument from parameter 101. A held write with the same
    // argument replaces the earlier one; a different argument keeps both.
    auto withArgument = [](unsigned int value, unsigned int argument) {
        Parameter p = valued(100, value);
        p.setNumOfWriteArgsAndInit(1);
        p.setFixedRequestArgument(0, 101, DataContainer(DataContainer::UInt32, argument), true);
        return p;
    };
    Parameter first = withArgument(1, 8);
    Parameter second = withArgument(2, 8);
    Parameter otherArgs = withArgument(3, 9);
    Parameter other = valued(101, 4);
    for (Parameter* p : {&first, &second, &otherArgs, &other}) {
        EXPECT_TRUE(service().setParameter(*p, false));
    }
    EXPECT_TRUE(handler.calls().empty());
    EXPECT_EQ(transactional.count(), 3u) << "held writes are shown at once";
    EXPECT_EQ(normal.count(), 0u);
    // The lookup gives the latest held value of 100, which is 3 from otherArgs.
    EXPECT_EQ(service().getParameterInTransactionQueue(100).getValue().asUInt(), 3u);
    const Parameter none = service().getParameterInTransactionQueue(102);
    EXPECT_TRUE(none.isPending());
    EXPECT_FALSE(none.isValid());

    // A read that asks for held data is answered from them.
    Parameter read = make(100);
    EXPECT_TRUE(service().requestParameter(read, true));
    EXPECT_TRUE(handler.calls().empty());

    // With true the write reaches the handler at once while the transaction runs.
    Parameter bypass = valued(102, 5);
    EXPECT_TRUE(service().setParameter(bypass, true));
    ASSERT_EQ(handler.callsOf(HandlerCall::Write).size(), 1u);
    handler.clearCalls();

    // On commit the handler gets: read with 8, write 2, read with 9, write 3 with write argument
    // 9, write of 101, and a single flush.
    service().commitTransaction();
    EXPECT_FALSE(service().isTransactionRunning());
    const auto calls = handler.calls();
    // Each write of 100 is preceded by the read that carries its fixed argument to the handler.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].operation, HandlerCall::Read);
    EXPECT_EQ(calls[0].value.asUInt(), 8u);
    EXPECT_EQ(calls[1].value.asUInt(), 2u) << "the replaced first write is gone";
    EXPECT_EQ(calls[3].value.asUInt(), 3u);
    EXPECT_EQ(calls[3].writeArgs, std::vector<uint32_t>{9});
    EXPECT_EQ(calls[4].id, 101u);
    EXPECT_EQ(calls[5].operation, HandlerCall::FlushWrite);

    handler.clearCalls();
    service().startTransaction(12);
    // Transaction 13 starts while 12 runs. Rejecting 12 drops its held write of 100 and keeps 13
    // running, and a second reject of 12 finds nothing. Cancel then empties the queue without any
    // handler call.
    service().setParameter(first, false);
    service().startTransaction(13);
    service().setParameter(other, false);
    EXPECT_TRUE(service().rejectTransactionParameter(12));
    EXPECT_FALSE(service().rejectTransactionParameter(12));
    EXPECT_TRUE(service().isTransactionRunning());
    EXPECT_EQ(service().getParameterInTransactionQueue(100).isValid(), false);
    service().cancelTransaction();
    EXPECT_EQ(service().queuedEntries(), 0u);
    EXPECT_TRUE(handler.calls().empty());
}

TEST_F(ParameterRoadTest, HeldReadAnswersAndObserversWritingDuringATransaction)
{
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    RecordingObserver reader;
    observe(reader, 100);
    service().startTransaction(12);
    Parameter held = valued(100, 7);
    service().setParameter(held, false);
    dispatch();
    reader.clear();
    service().clearCompleteCache();
    // The reader heard the held 7 when it was held; clear only empties its record. The read after
    // the cache is cleared is answered from the held 7, which is no news and calls no handler.
    Parameter read = make(100);
    service().requestParameter(read, true);
    dispatch();
    EXPECT_TRUE(handler.calls().empty());
    EXPECT_EQ(reader.count(), 0u) << "the held value is no news to this observer";

    // An observer that writes while it is informed: the nested informing runs on the real path.
    RecordingObserver echo([](RecordingObserver&, const Parameter& p) {
        if (p.getValue().asUInt() < 5) {
            Parameter next = ParameterFactory::createParameter(101);
            next.setValue(DataContainer(DataContainer::UInt16, p.getValue().asUInt() + 1));
            ParameterService::getInstance().setParameter(next, false);
        }
    });
    observe(echo, 101);
    Parameter start = valued(101, 1);
    service().setParameter(start, false);
    EXPECT_EQ(echo.count(), 5u);
    EXPECT_FALSE(service().isObserverInformLoopRunning());
    service().cancelTransaction();
}

TEST_F(ParameterRoadTest, DynamicAndFixedArgumentsReachTheHandlerFirst)
{
    LogCapture log;
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    handler.setValue(17, DataContainer(DataContainer::UInt32, 7));
    // One dynamic argument: 17 is read first and gives 7. Then 101 is read carrying 7, and then
    // 100 is read with read argument 7. Afterwards the argument stored in p is a fixed UInt32
    // value.
    Parameter p = make(100);
    p.setNumOfReadArgsAndInit(1);
    Parameter::RequestArg_struct dynamic;
    dynamic.type = Parameter::DynamicValue;
    dynamic.dynamicParameterId = 17;
    dynamic.fixedParameterId = 101;
    p.setRequestArgument(0, dynamic, false);
    EXPECT_TRUE(service().requestParameter(p, false));
    const auto reads = handler.callsOf(HandlerCall::Read);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].id, 17u);
    EXPECT_EQ(reads[1].id, 101u);
    EXPECT_EQ(reads[1].value.asUInt(), 7u);
    EXPECT_EQ(reads[1].readArgs, std::vector<uint32_t>{7});
    EXPECT_EQ(reads[2].id, 100u);
    EXPECT_EQ(reads[2].readArgs, std::vector<uint32_t>{7});
    EXPECT_EQ(p.getReadArgList()[0].type, Parameter::FixedValue);
    EXPECT_EQ(p.getReadArgList()[0].data.getType(), DataContainer::UInt32);
    dispatch();

    // An unreadable source fails a synchronous read before the handler is asked.
    handler.clearCalls();
    // Reads of 18 give no value, so only the read of 18 reaches the handler and the synchronous
    // read fails.
    handler.setNoValue(18, true);
    Parameter blocked = make(100);
    blocked.setNumOfReadArgsAndInit(1);
    dynamic.dynamicParameterId = 18;
    blocked.setRequestArgument(0, dynamic, false);
    EXPECT_FALSE(service().requestParameterBlocking(blocked, false));
    EXPECT_TRUE(log.contains("Blocking request for dynamic argument parameter 18 was unsuccessful."));
    ASSERT_EQ(handler.callsOf(HandlerCall::Read).size(), 1u);
    EXPECT_EQ(handler.callsOf(HandlerCall::Read)[0].id, 18u);
    dispatch();

    // An argument without a value is refused when it is sent: an invalid answer.
    Parameter undefined = valued(101, 3);
    // The argument slot is initialised but never set.
    undefined.setNumOfReadArgsAndInit(1);
    RecordingObserver observer;
    observe(observer, 101);
    EXPECT_TRUE(service().requestParameter(undefined, false));
    dispatch();
    EXPECT_TRUE(log.contains("Unallowed request type used for argument of parameter 101; type = 2"));
    ASSERT_EQ(observer.count(), 1u);
    EXPECT_FALSE(observer.received()[0].valid());
}

TEST_F(ParameterRoadTest, SynchronousReads)
{
    LogCapture log;
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    handler.setValue(100, DataContainer(DataContainer::UInt16, 44));
    RecordingObserver observer;
    observe(observer, 100);
    Parameter p = make(100);
    // The blocking read fills p directly and clears pending; the observer hears it only after
    // dispatch.
    EXPECT_TRUE(service().requestParameterBlocking(p, false));
    EXPECT_EQ(p.getValue(), DataContainer(DataContainer::UInt16, 44));
    EXPECT_FALSE(p.isPending());
    EXPECT_EQ(observer.count(), 0u);
    dispatch();
    EXPECT_EQ(observer.count(), 1u) << "observers hear it after dispatch";

    service().startTransaction(12);
    Parameter held = valued(100, 3);
    service().setParameter(held, false);
    handler.clearCalls();
    Parameter fromHeld = make(100);
    // With true the blocking read inside the transaction takes the held 3 and calls no handler.
    EXPECT_TRUE(service().requestParameterBlocking(fromHeld, true));
    EXPECT_EQ(fromHeld.getValue().asUInt(), 3u);
    EXPECT_TRUE(handler.calls().empty());
    service().cancelTransaction();

    // A handler with no value for 100 and then a handler in Refusing mode both fail the blocking
    // read.
    handler.setNoValue(100, true);
    Parameter noValue = make(100);
    EXPECT_FALSE(service().requestParameterBlocking(noValue, false));
    handler.setMode(FakeParameterHandler::Refusing);
    EXPECT_FALSE(service().requestParameterBlocking(noValue, false));

    // When offline, the blocking read raises one error report and logs. Id 3 is a cfp parameter,
    // and no cfp handler is registered here.
    handler.setOnline(false);
    failures.clear();
    EXPECT_FALSE(service().requestParameterBlocking(noValue, false));
    EXPECT_EQ(reportsOf(HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER, LevelError), 1u);
    EXPECT_TRUE(log.contains("ParameterHandler is offline or unknown; Parameter Type: 2"));
    Parameter noHandler = make(3);
    EXPECT_FALSE(service().requestParameterBlocking(noHandler, false));
    EXPECT_TRUE(log.contains("PS: No handler to deal type: 3 (P-Id: 3)"));
    dispatch();
}

TEST_F(ParameterRoadTest, AnAnswerOfARefusedReadDoesNotEndTheNextWait)
{
    FakeParameterHandler refusing(FakeParameterHandler::AnswerThenRefuse);
    ThreadedParameterHandler threaded(std::chrono::milliseconds(30));
    // The threaded handler answers each read after 30 ms with id times 10, so id 101 gives 1010.
    threaded.setValueFunction([](uint32_t id, uint32_t) { return DataContainer(DataContainer::UInt32, id * 10); });
    ASSERT_TRUE(service().registerHandler(Parameter::LocalParameter, &refusing));
    ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &threaded));
    Parameter first = make(1);
    // The read of 1 fails. The second blocking read must still wait for the threaded answer 1010.
    EXPECT_FALSE(service().requestParameterBlocking(first, false));
    Parameter second = make(101);
    EXPECT_TRUE(service().requestParameterBlocking(second, false));
    EXPECT_EQ(second.getValue().asUInt(), 1010u);
    dispatch();
    // Deregisters the threaded handler before it goes out of scope.
    service().deregisterHandler(&threaded);
}

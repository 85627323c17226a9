/*
 * Checks which answers the observer registry of the parameter service lets through to a registered
 * observer. The helper answer builds a UInt16 CAN-open parameter with a chosen value and flags.
 * The helper inform feeds that answer straight into observerInformRegisteredObserver, so no
 * handler is involved. Each test registers RecordingObserver instances and compares their counts
 * with expected tables. Rows within one table share registry state, so each row depends on the
 * answers judged before it. Other tests change registrations during a delivery, nest deliveries,
 * destroy observers and dump the registry to the log.
 */
#include "LogCapture.h"
#include "ParameterServiceFixture.h"

#include <memory>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterRegistry;

namespace {

class ParameterRegistryTest : public ParameterServiceTest
{
protected:
    // Type UInt16 and kind CanOpenParameter are fixed whatever the id. The second constructor
    // argument stays 0. The defaults describe a valid answer that is not pending.
    static Parameter answer(uint32_t id, unsigned int value, bool valid = true, bool pending = false)
    {
        Parameter p(id, 0, DataContainer::UInt16, Parameter::CanOpenParameter);
        p.setValue(DataContainer(DataContainer::UInt16, value));
        p.setValid(valid);
        p.setPending(pending);
        return p;
    }

    // The service takes the transaction flag before the write flag, so this helper swaps their
    // order. The defaults give a read answer outside any transaction.
    static void inform(const Parameter& p, bool write = false, bool transaction = false)
    {
        service().observerInformRegisteredObserver(p, transaction, write);
    }

    // Counts the observer-map entries keyed by id. A result of 2 for one id shows the map keeps
    // one entry per observer.
    static size_t entriesOf(uint32_t id) { return service().getObserverMap().count(id); }
};

} // namespace

TEST_F(ParameterRegistryTest, DeliversNewsOnly)
{
    struct Step
    {
        unsigned int value;
        bool valid;
        bool pending;
        bool delivered;
    };
    // Rows build on each other. Rows 4 and 5 show that a repeated invalid 6 is delivered both
    // times. Rows 6 and 7 show that pending answers are not delivered. Row 8 shows that a valid 6
    // after the invalid ones is not delivered, while the valid 8 after it is.
    const Step steps[] = {
        {5, true, false, true},  {5, true, false, false}, {6, true, false, true},
        {6, false, false, true}, {6, false, false, true}, {7, true, true, false},
        {7, false, true, false}, {6, true, false, false}, {8, true, false, true},
    };
    RecordingObserver observer;
    Parameter p = answer(1, 0);
    observer.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    // The observer's count never resets, so the running total is compared after each row.
    size_t expected = 0;
    for (const Step& step : steps) {
        inform(answer(1, step.value, step.valid, step.pending));
        expected += step.delivered ? 1 : 0;
        EXPECT_EQ(observer.count(), expected) << step.value << " valid " << step.valid << " pending " << step.pending;
    }
}

TEST_F(ParameterRegistryTest, TypeAndModeBitsSelectTheAnswers)
{
    struct Case
    {
        ParameterRegistry::RegisterType_enum type;
        ParameterRegistry::ReceiveMode_enum mode;
        bool write;
        bool transaction;
        bool delivered;
    };
    using R = ParameterRegistry;
    // Read-only cases want write false and write-only cases want write true. NormalReceiveMode
    // drops transaction answers, and TransactionReceiveMode takes only transaction write answers.
    // ReadRequestsOnly with TransactionReceiveMode drops a transaction write answer.
    const Case cases[] = {
        {R::ReadRequestsOnly, R::AllReceiveModes, false, false, true},
        {R::ReadRequestsOnly, R::AllReceiveModes, true, false, false},
        {R::WriteRequestsOnly, R::AllReceiveModes, true, false, true},
        {R::WriteRequestsOnly, R::AllReceiveModes, false, false, false},
        {R::AllRequests, R::NormalReceiveMode, true, true, false},
        {R::AllRequests, R::NormalReceiveMode, false, false, true},
        {R::AllRequests, R::TransactionReceiveMode, true, true, true},
        {R::AllRequests, R::TransactionReceiveMode, true, false, false},
        {R::ReadRequestsOnly, R::TransactionReceiveMode, true, true, false},
        {R::AllRequests, R::AllReceiveModes, true, true, true},
    };
    // Each case gets a new id and a new observer, so no case sees a value judged in another.
    uint32_t id = 100;
    for (const Case& c : cases) {
        RecordingObserver observer;
        Parameter p = answer(id, 0);
        observer.registerParameterConsumer(p, c.type, c.mode);
        inform(answer(id, 9), c.write, c.transaction);
        EXPECT_EQ(observer.count(), c.delivered ? 1u : 0u)
            << "type " << int(c.type) << " mode " << int(c.mode) << " write " << c.write << " tx " << c.transaction;
        // News that does not match still counts as judged: the same value is no news later.
        inform(answer(id, 9), false, false);
        EXPECT_LE(observer.count(), 1u);
        ++id;
    }
}

// An observer of read answers heard 4; a write answer follows; is the pump's 4 again news?
// Only after a confirmed write of another value: the pump held that value meanwhile.
TEST_F(ParameterRegistryTest, AConfirmedWriteMakesTheNextReadNewsForReadObservers)
{
    struct Case
    {
        const char* name;
        unsigned int written;
        bool valid;
        bool transaction;
        bool readAgainIsNews;
    };
    // In the first row the reader has heard 4 and a confirmed write of 7 follows, so the next 4 is
    // news and the count becomes 2. A write of the same 4, a write answered invalid, or a write
    // inside a transaction leaves the count at 1.
    const Case cases[] = {
        {"confirmed write of another value", 7, true, false, true},
        {"confirmed write of the same value", 4, true, false, false},
        {"refused write", 7, false, false, false},
        {"write held in a transaction", 7, true, true, false},
    };
    uint32_t id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingObserver reader;
        Parameter p = answer(id, 0);
        reader.registerParameterConsumer(p, ParameterRegistry::ReadRequestsOnly, ParameterRegistry::AllReceiveModes);
        inform(answer(id, 4));
        ASSERT_EQ(reader.count(), 1u);
        // The write flag is set; valid false models the refused write.
        inform(answer(id, c.written, c.valid), true, c.transaction);
        EXPECT_EQ(reader.count(), 1u) << "a write answer never reaches a read observer";
        inform(answer(id, 4));
        EXPECT_EQ(reader.count(), c.readAgainIsNews ? 2u : 1u);
        // Once heard, the same value is no news again.
        inform(answer(id, 4));
        EXPECT_EQ(reader.count(), c.readAgainIsNews ? 2u : 1u);
        ++id;
    }
}

// Registrations changed during a delivery pass do not alter that pass. Afterwards the entries are
// follower and late, and the temporary map is empty.
TEST_F(ParameterRegistryTest, ObserversChangeRegistrationsInsideDataReceived)
{
    RecordingObserver late;
    RecordingObserver leaver;
    RecordingObserver follower;
    Parameter p = answer(7, 0);
    // The action runs inside the delivery, which is why the inform loop is reported running here.
    leaver.setAction([&](RecordingObserver& self, const Parameter&) {
        self.deregisterParameterConsumer(p);
        late.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        EXPECT_TRUE(service().isObserverInformLoopRunning());
    });
    leaver.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    follower.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);

    inform(answer(7, 1));
    EXPECT_EQ(leaver.count(), 1u);
    EXPECT_EQ(follower.count(), 1u) << "the following observer is still informed";
    EXPECT_EQ(late.count(), 0u) << "registered in the pass: not informed by it";
    EXPECT_FALSE(service().isObserverInformLoopRunning());
    EXPECT_EQ(entriesOf(7), 2u);
    EXPECT_TRUE(service().getTempObserverMap().empty());

    inform(answer(7, 2));
    EXPECT_EQ(leaver.count(), 1u);
    EXPECT_EQ(late.count(), 1u);

    // Re-registering keeps the last value: the same answer is no news.
    late.registerParameterConsumer(p, ParameterRegistry::ReadRequestsOnly, ParameterRegistry::AllReceiveModes);
    inform(answer(7, 2));
    EXPECT_EQ(late.count(), 1u);
    // Registering late again with another type adds no entry.
    EXPECT_EQ(entriesOf(7), 2u);
}

// A plain observer's destructor removes its entry. One marked workAsSingleton keeps its entry
// after destruction, so the test removes it by address.
TEST_F(ParameterRegistryTest, DestroyedObserversWithdrawUnlessTheyAreSingletons)
{
    Parameter p = answer(8, 0);
    {
        RecordingObserver plain;
        plain.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        EXPECT_EQ(entriesOf(8), 1u);
    }
    EXPECT_EQ(entriesOf(8), 0u);
    auto singleton = std::make_unique<RecordingObserver>();
    singleton->workAsSingleton(true);
    singleton->registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    // Only the pointer value is used after reset, as a key for deregistration.
    RecordingObserver* address = singleton.get();
    singleton.reset();
    EXPECT_EQ(entriesOf(8), 1u);
    service().deregisterParameterConsumer(address);
    EXPECT_EQ(entriesOf(8), 0u);
}

TEST_F(ParameterRegistryTest, NestedPassesKeepTheOuterPassSafe)
{
    RecordingObserver a;
    RecordingObserver b;
    RecordingObserver c;
    RecordingObserver other;
    Parameter id20 = answer(20, 0);
    Parameter id21 = answer(21, 0);
    // Stops a's own nested delivery of id 20 from running a's action again.
    bool nestedOnce = false;
    a.setAction([&](RecordingObserver&, const Parameter&) {
        if (nestedOnce) {
            return;
        }
        nestedOnce = true;
        inform(answer(21, 5));
        EXPECT_TRUE(service().isObserverInformLoopRunning()) << "the outer pass still runs";
        inform(answer(20, 6));
        EXPECT_TRUE(service().isObserverInformLoopRunning());
    });
    // Runs in the inner pass for id 21. It drops b from id 20 and adds c while the outer pass over
    // id 20 is still running.
    other.setAction([&](RecordingObserver&, const Parameter&) {
        service().deregisterParameterConsumer(&b, id20);
        c.registerParameterConsumer(id20, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    });
    a.registerParameterConsumer(id20, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    b.registerParameterConsumer(id20, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    other.registerParameterConsumer(id21, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);

    inform(answer(20, 1));
    EXPECT_FALSE(service().isObserverInformLoopRunning());
    EXPECT_EQ(other.count(), 1u);
    EXPECT_EQ(b.count(), 0u) << "dropped in the inner pass before its turn";
    EXPECT_EQ(c.count(), 0u);
    EXPECT_EQ(a.count(), 2u) << "the outer answer and the nested one of the same id";
    EXPECT_EQ(entriesOf(20), 2u);
    EXPECT_TRUE(service().getTempObserverMap().empty());

    // With both passes over the changes apply: c hears 7 and b does not.
    inform(answer(20, 7));
    EXPECT_EQ(b.count(), 0u);
    EXPECT_EQ(c.count(), 1u);
}

TEST_F(ParameterRegistryTest, LogsTheRegistrations)
{
    RecordingObserver observer;
    Parameter p = answer(9, 0);
    observer.registerParameterConsumer(p, ParameterRegistry::ReadRequestsOnly, ParameterRegistry::AllReceiveModes);
    LogCapture log;
    service().logObserverList();
    EXPECT_TRUE(log.contains("Internal parameter observer list; Size: 1"));
    // The expected line shows Reg-Type 1 for ReadRequestsOnly and the observer's address as a
    // decimal unsigned long.
    EXPECT_TRUE(log.contains(
        "  P-Id: 9  Observer: " + std::to_string(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&observer))) +
        "   Reg-Type: 1"));
    EXPECT_TRUE(log.contains("Internal temporary parameter observer list; Size: 0"));
}

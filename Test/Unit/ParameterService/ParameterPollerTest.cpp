/*
 * Tests the parameter poller: observers register parameters for periodic reads, and the service
 * decides which registration of an id is active, which ticks of pollingSchedulerTick read it, and
 * when polling ends. Entries are kept in two maps read back through the service. The internal map
 * holds entries the service reads itself on ticks; the handler map is used when a handler
 * subscribes instead. A FakeParameterHandler records each Read, Subscribe and Unsubscribe call, so
 * schedules are checked by what the handler was asked tick by tick. A second fixture runs the same
 * rules with one subscribing and one inline handler on Float parameters built without the UIDL.
 */
#include "LogCapture.h"
#include "PS_ParameterFactory.h"
#include "ParameterServiceFixture.h"

#include <map>
#include <string>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterPoller;

namespace {

class ParameterPollerTest : public ParameterServiceTest
{
protected:
    void SetUp() override
    {
        ParameterServiceTest::SetUp();
        // Every test in this fixture polls through a fake handler bound to CanOpenParameter.
        ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &handler));
    }

    static bool poll(RecordingObserver& observer, uint32_t id, ParameterPoller::PollingTime_enum time)
    {
        // The factory supplies the id's definition; registration goes through the observer rather
        // than through the service directly.
        Parameter p = ParameterFactory::createParameter(id);
        return observer.registerForParameterPolling(p, time);
    }

    // Ticks n times and returns, per tick from 1, the ids the handler read.
    std::map<unsigned int, std::vector<uint32_t>> tick(unsigned int n)
    {
        // Calls are cleared before each tick, so each entry holds only the reads caused by that
        // tick and its dispatch; ticks count from 1 on every call, and ticks without reads have no
        // entry.
        std::map<unsigned int, std::vector<uint32_t>> reads;
        for (unsigned int i = 1; i <= n; ++i) {
            handler.clearCalls();
            service().pollingSchedulerTick();
            dispatch();
            for (const HandlerCall& call : handler.callsOf(HandlerCall::Read)) {
                reads[i].push_back(call.id);
            }
        }
        return reads;
    }

    static std::vector<unsigned int> ticksReading(const std::map<unsigned int, std::vector<uint32_t>>& reads,
                                                  uint32_t id)
    {
        // Tick numbers come out ascending because the map is ordered; a tick appears once per read
        // of the id, so two reads in one tick list it twice.
        std::vector<unsigned int> ticks;
        for (const auto& tickReads : reads) {
            for (uint32_t read : tickReads.second) {
                if (read == id) {
                    ticks.push_back(tickReads.first);
                }
            }
        }
        return ticks;
    }

    static bool isActive(uint32_t id, ParameterPoller::PollingTime_enum time, const RecordingObserver& observer)
    {
        // The first entry matching period, id and observer decides; when none matches the test
        // fails and false is returned.
        for (const auto& entry : service().getInternalPollingMap()) {
            if (entry.first == time && entry.second.parameter.getParameterId() == id &&
                entry.second.observer == &observer) {
                return entry.second.active;
            }
        }
        ADD_FAILURE() << "no entry of " << id;
        return false;
    }

    FakeParameterHandler handler;
};

} // namespace

TEST_F(ParameterPollerTest, PeriodsAreReadOnOneScheduleFromTheFirstTick)
{
    // Periods are looked up by their number of seconds; a number that is not a defined period,
    // such as 3 or 0, maps to PollingTimeInvalid.
    EXPECT_EQ(ParameterPoller::getPollingTime2Number(16), ParameterPoller::PollingTime16S);
    EXPECT_EQ(ParameterPoller::getPollingTime2Number(512), ParameterPoller::PollingTime512S);
    EXPECT_EQ(ParameterPoller::getPollingTime2Number(3), ParameterPoller::PollingTimeInvalid);
    EXPECT_EQ(ParameterPoller::getPollingTime2Number(0), ParameterPoller::PollingTimeInvalid);

    RecordingObserver a;
    RecordingObserver b;
    ASSERT_TRUE(poll(a, 100, ParameterPoller::PollingTime1S));
    ASSERT_TRUE(poll(a, 101, ParameterPoller::PollingTime2S));
    ASSERT_TRUE(poll(a, 17, ParameterPoller::PollingTime4S));
    ASSERT_TRUE(poll(a, 18, ParameterPoller::PollingTime500MS));
    ASSERT_TRUE(poll(b, 18, ParameterPoller::PollingTime500MS));
    // a and b poll id 18 at the same period, so only a's earlier registration is active.
    EXPECT_FALSE(isActive(18, ParameterPoller::PollingTime500MS, b));
    // Each of the five registrations reads once at once, the inactive one included.
    EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), 5u) << "each registration reads at once";
    dispatch();

    const auto reads = tick(20);
    // One tick stands for 500 ms: a 1 s period reads every 2nd tick, 2 s every 4th, 4 s every 8th,
    // each first read falling at half its period (ticks 1, 2 and 4).
    EXPECT_EQ(ticksReading(reads, 100), (std::vector<unsigned int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
    EXPECT_EQ(ticksReading(reads, 101), (std::vector<unsigned int>{2, 6, 10, 14, 18}));
    EXPECT_EQ(ticksReading(reads, 17), (std::vector<unsigned int>{4, 12, 20}));
    // 40 reads over 20 ticks is 2 entries × 20 ticks: both 500 ms entries of id 18 are read every
    // tick, active or not.
    EXPECT_EQ(ticksReading(reads, 18).size(), 40u) << "500 ms entries, active or not, every tick";
}

TEST_F(ParameterPollerTest, TheFastestRegistrationOfAnIdIsActive)
{
    RecordingObserver a;
    RecordingObserver b;
    ASSERT_TRUE(poll(a, 100, ParameterPoller::PollingTime4S));
    ASSERT_TRUE(poll(b, 100, ParameterPoller::PollingTime1S));
    // The faster registration takes over the id, leaving the slower one inactive.
    EXPECT_FALSE(isActive(100, ParameterPoller::PollingTime4S, a));
    EXPECT_TRUE(isActive(100, ParameterPoller::PollingTime1S, b));
    EXPECT_EQ(ticksReading(tick(4), 100), (std::vector<unsigned int>{1, 3}));
    b.deregisterForParameterPolling(ParameterFactory::createParameter(100));
    EXPECT_TRUE(isActive(100, ParameterPoller::PollingTime4S, a));
    // The scheduler keeps counting across tick() calls: after the first 4 ticks this call covers
    // ticks 5 to 12, and the 4 s schedule reads at 12, which is local tick 8.
    EXPECT_EQ(ticksReading(tick(8), 100), (std::vector<unsigned int>{8}));

    // Same period: the earlier registration stays active; the same observer adds nothing.
    RecordingObserver c;
    ASSERT_TRUE(poll(c, 100, ParameterPoller::PollingTime4S));
    ASSERT_TRUE(poll(a, 100, ParameterPoller::PollingTime4S));
    EXPECT_FALSE(isActive(100, ParameterPoller::PollingTime4S, c));
    // The map holds only a's and c's entries; a registering again at the same period added none.
    EXPECT_EQ(service().getInternalPollingMap().size(), 2u);
}

TEST_F(ParameterPollerTest, DeregisteringOneIdStopsAtTheNextActiveEntry)
{
    RecordingObserver a;
    RecordingObserver b;
    ASSERT_TRUE(poll(a, 100, ParameterPoller::PollingTime1S));
    ASSERT_TRUE(poll(a, 100, ParameterPoller::PollingTime4S));
    ASSERT_TRUE(poll(b, 100, ParameterPoller::PollingTime2S));
    // Deregistering a for id 100 removes only its active 1 s entry; activity passes to the next
    // fastest entry, b's 2 s.
    a.deregisterForParameterPolling(ParameterFactory::createParameter(100));
    EXPECT_TRUE(isActive(100, ParameterPoller::PollingTime2S, b));
    EXPECT_FALSE(isActive(100, ParameterPoller::PollingTime4S, a)) << "left behind, inactive";
    EXPECT_EQ(service().getInternalPollingMap().size(), 2u);
    // Without an argument every remaining entry of a is removed, including the inactive 4 s one.
    a.deregisterForParameterPolling();
    EXPECT_EQ(service().getInternalPollingMap().size(), 1u);
    EXPECT_TRUE(isActive(100, ParameterPoller::PollingTime2S, b));
}

TEST_F(ParameterPollerTest, SubscribedParametersAreReadOnceAndUnsubscribedWithTheirLastObserver)
{
    // A subscribing handler is asked once per id and then pushes values, so nothing is read on
    // ticks.
    handler.setMode(FakeParameterHandler::Subscribing);
    RecordingObserver a;
    RecordingObserver b;
    Parameter p = ParameterFactory::createParameter(100);
    a.registerParameterConsumer(p, Hmi::Service::ParameterService::ParameterRegistry::AllRequests,
                                Hmi::Service::ParameterService::ParameterRegistry::AllReceiveModes);
    ASSERT_TRUE(poll(a, 100, ParameterPoller::PollingTime1S));
    dispatch();
    ASSERT_TRUE(poll(b, 100, ParameterPoller::PollingTime2S));
    dispatch();
    // Two observers at different periods lead to a single Subscribe; both sit in the handler map
    // and the internal map stays empty.
    EXPECT_EQ(handler.callsOf(HandlerCall::Subscribe).size(), 1u);
    EXPECT_EQ(service().getHandlerPollingMap().size(), 2u);
    EXPECT_TRUE(service().getInternalPollingMap().empty());
    EXPECT_TRUE(ticksReading(tick(8), 100).empty());

    handler.push(100, DataContainer(DataContainer::UInt16, 321));
    dispatch();
    const auto pushed = a.received();
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back().value(), DataContainer(DataContainer::UInt16, 321));

    // The subscription outlives a's deregistration and ends only when the last observer, b,
    // leaves.
    a.deregisterForParameterPolling(ParameterFactory::createParameter(100));
    EXPECT_TRUE(handler.callsOf(HandlerCall::Unsubscribe).empty());
    b.deregisterForParameterPolling();
    EXPECT_EQ(handler.callsOf(HandlerCall::Unsubscribe).size(), 1u);
    EXPECT_TRUE(service().getHandlerPollingMap().empty());
}

TEST_F(ParameterPollerTest, RefusedRegistrationsAndTheLog)
{
    RecordingObserver a;
    Parameter invalid = ParameterFactory::createParameter(999);
    // The parameter made for id 999 is refused before any handler is called.
    EXPECT_FALSE(a.registerForParameterPolling(invalid, ParameterPoller::PollingTime1S));
    EXPECT_TRUE(handler.calls().empty());

    failures.clear();
    // A kind without a handler is still accepted and polled internally, with a warning for the
    // missing handler and an error from the immediate read.
    ASSERT_TRUE(poll(a, 3, ParameterPoller::PollingTime1S)) << "a kind without handler is polled internally";
    const auto reports = failures.reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].id, HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER);
    EXPECT_EQ(reports[0].level, LevelWarning);
    EXPECT_EQ(reports[1].level, LevelError) << "the immediate read";
    EXPECT_EQ(service().getInternalPollingMap().size(), 1u);

    LogCapture log;
    service().logPollingMaps();
    // The log prints the observer's address as a decimal number.
    const std::string observer = std::to_string(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&a)));
    EXPECT_TRUE(log.contains("Internal polling map; Size: 1"));
    EXPECT_TRUE(log.contains("  P-Time: 1   Observer: " + observer + "  Parameter-Id:  3  P-Type: 3  Active: 1"));
    EXPECT_TRUE(log.contains("Handler polling map; Size: 0"));
}

TEST_F(ParameterPollerTest, DestroyedObserversEndTheirPolling)
{
    {
        RecordingObserver shortLived;
        ASSERT_TRUE(poll(shortLived, 100, ParameterPoller::PollingTime1S));
        EXPECT_EQ(service().getInternalPollingMap().size(), 1u);
    }
    EXPECT_TRUE(service().getInternalPollingMap().empty());
}

namespace {

// The built-in unit-test mode's poller cases: a subscribing handler for kind 1 and a
// refusing one for kind 2, Float parameters made without the UIDL.
class PollerModeCasesTest : public ParameterServiceTest
{
protected:
    void SetUp() override
    {
        ParameterServiceTest::SetUp();
        ASSERT_TRUE(service().registerHandler(Parameter::LocalParameter, &subscribing));
        ASSERT_TRUE(service().registerHandler(Parameter::CanOpenParameter, &refusing));
    }

    static Parameter param(uint32_t id, Parameter::ParameterType_enum kind)
    {
        // Builds a Float parameter directly from id and kind, bypassing the factory.
        return Parameter(id, 0, DataContainer::Float, kind);
    }

    static std::pair<ParameterPoller::PollingTime_enum, const void*> active(uint32_t id)
    {
        // Returns the period and observer of the first active entry for the id, or
        // PollingTimeInvalid with nullptr when none is active.
        for (const auto& entry : service().getInternalPollingMap()) {
            if (entry.second.parameter.getParameterId() == id && entry.second.active) {
                return {entry.first, entry.second.observer};
            }
        }
        return {ParameterPoller::PollingTimeInvalid, nullptr};
    }

    size_t subscribed() const
    {
        // Subscribes minus unsubscribes gives the number of subscriptions still open at the
        // handler.
        return subscribing.callsOf(HandlerCall::Subscribe).size() -
            subscribing.callsOf(HandlerCall::Unsubscribe).size();
    }

    FakeParameterHandler subscribing{FakeParameterHandler::Subscribing};
    FakeParameterHandler refusing{FakeParameterHandler::Inline};
    RecordingObserver obs1;
    RecordingObserver obs2;
    RecordingObserver obs3;
};

} // namespace

TEST_F(PollerModeCasesTest, HandlerPolling)
{
    // Counts handler-map entries.
    const auto map = [] { return service().getHandlerPollingMap().size(); };
    std::vector<Parameter> ps;
    for (uint32_t id = 1; id <= 4; ++id) {
        ps.push_back(param(id, Parameter::LocalParameter));
    }
    for (size_t i = 0; i < 4; ++i) {
        service().registerForPolling(&obs1, ps[i], ParameterPoller::PollingTime1S);
        EXPECT_EQ(map(), i + 1);
    }
    for (auto time : {ParameterPoller::PollingTime1S, ParameterPoller::PollingTime2S}) {
        for (Parameter& p : ps) {
            // In the handler map one observer keeps one entry per parameter whatever the period,
            // so re-registering at 1 s or 2 s adds nothing.
            service().registerForPolling(&obs1, p, time);
            EXPECT_EQ(map(), 4u);
        }
    }
    for (size_t i = 0; i < 4; ++i) {
        service().registerForPolling(&obs2, ps[i], ParameterPoller::PollingTime2S);
        EXPECT_EQ(map(), 5 + i);
    }
    // Eight entries from two observers still mean one subscription per id, four in all.
    EXPECT_EQ(subscribed(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        service().deregisterForPolling(&obs1, ps[i]);
        // Removing obs1 shrinks the map from 8 to 7, 6, 5 and 4, while obs2 keeps all four
        // subscriptions open.
        EXPECT_EQ(map(), 7 - i);
        EXPECT_EQ(subscribed(), 4u);
    }
    for (size_t i = 0; i < 2; ++i) {
        service().deregisterForPolling(&obs2, ps[i]);
        EXPECT_EQ(map(), 3 - i);
        // Once obs2, the last observer, leaves an id, that id is unsubscribed.
        EXPECT_EQ(subscribed(), 3 - i);
    }
    service().deregisterForPolling(&obs2);
    EXPECT_EQ(map(), 0u);
    EXPECT_EQ(subscribed(), 0u);
}

TEST_F(PollerModeCasesTest, ServicePolling)
{
    using P = ParameterPoller;
    // Counts internal-map entries.
    const auto map = [] { return service().getInternalPollingMap().size(); };
    std::vector<Parameter> ps;
    for (uint32_t id = 10; id <= 13; ++id) {
        ps.push_back(param(id, Parameter::CanOpenParameter));
    }
    for (size_t i = 0; i < 4; ++i) {
        service().registerForPolling(&obs1, ps[i], P::PollingTime2S);
        EXPECT_EQ(map(), i + 1);
        EXPECT_EQ(active(ps[i].getParameterId()), std::make_pair(P::PollingTime2S, (const void*)&obs1));
    }
    for (Parameter& p : ps) {
        // The same observer at the same period adds nothing.
        service().registerForPolling(&obs1, p, P::PollingTime2S);
        EXPECT_EQ(map(), 4u);
    }
    for (size_t i = 0; i < 4; ++i) {
        service().registerForPolling(&obs1, ps[i], P::PollingTime4S);
        EXPECT_EQ(map(), 5 + i);
        // The slower 4 s entries join the map, but the faster 2 s ones stay active.
        EXPECT_EQ(active(13), std::make_pair(P::PollingTime2S, (const void*)&obs1));
    }
    for (size_t i = 0; i < 4; ++i) {
        service().registerForPolling(&obs2, ps[i], P::PollingTime2S);
        EXPECT_EQ(map(), 9 + i);
        // A second observer at the same period does not take over; the earlier registration stays
        // active.
        EXPECT_EQ(active(ps[i].getParameterId()), std::make_pair(P::PollingTime2S, (const void*)&obs1));
    }
    for (size_t i = 0; i < 4; ++i) {
        service().registerForPolling(&obs2, ps[i], P::PollingTime1S);
        EXPECT_EQ(map(), 13 + i);
        // A faster period takes the id over.
        EXPECT_EQ(active(ps[i].getParameterId()), std::make_pair(P::PollingTime1S, (const void*)&obs2));
    }
    for (size_t i = 0; i < 4; ++i) {
        service().deregisterForPolling(&obs2, ps[i]);
        // Each call removes only obs2's active 1 s entry, 16 down to 12, and activity falls back
        // to obs1's 2 s entry.
        EXPECT_EQ(map(), 15 - i);
        EXPECT_EQ(active(ps[i].getParameterId()), std::make_pair(P::PollingTime2S, (const void*)&obs1));
    }
    service().deregisterForPolling(&obs1);
    // Removing all of obs1's entries leaves obs2's four 2 s entries, each now active.
    EXPECT_EQ(map(), 4u);
    for (Parameter& p : ps) {
        EXPECT_EQ(active(p.getParameterId()), std::make_pair(P::PollingTime2S, (const void*)&obs2));
    }
    service().deregisterForPolling(&obs2);
    EXPECT_EQ(map(), 0u);
}

TEST_F(PollerModeCasesTest, MultimapOrdering)
{
    using P = ParameterPoller;
    Parameter p = param(10, Parameter::CanOpenParameter);
    // Each faster registration takes the id over, and each deregistration hands it back to the
    // next fastest that remains.
    service().registerForPolling(&obs1, p, P::PollingTime4S);
    EXPECT_EQ(active(10), std::make_pair(P::PollingTime4S, (const void*)&obs1));
    service().registerForPolling(&obs2, p, P::PollingTime2S);
    EXPECT_EQ(active(10), std::make_pair(P::PollingTime2S, (const void*)&obs2));
    service().registerForPolling(&obs3, p, P::PollingTime1S);
    EXPECT_EQ(active(10), std::make_pair(P::PollingTime1S, (const void*)&obs3));
    service().deregisterForPolling(&obs3, p);
    EXPECT_EQ(active(10), std::make_pair(P::PollingTime2S, (const void*)&obs2));
    service().deregisterForPolling(&obs2, p);
    EXPECT_EQ(active(10), std::make_pair(P::PollingTime4S, (const void*)&obs1));
    service().deregisterForPolling(&obs1, p);
    EXPECT_TRUE(service().getInternalPollingMap().empty());
}

/*
 * Tests the polling side of the ParameterService singleton. It covers registering and
 * deregistering observers for polling at given times, which entry becomes active for a parameter,
 * the warning for a parameter type with no handler, and how often pollingSchedulerTick reads a
 * polled parameter. LocalParameter registrations grow the service's handler polling map;
 * CanOpenParameter ones grow the internal polling map. setUp registers a handler for each of these
 * two types and tearDown removes them. The observers are globals, so whatever a case leaves
 * registered carries into the next; releaseDoubles and the opening of checkPollingSchedulerTick
 * clear it away.
 */
#include "TEST_PS_ParameterPoller.h"

#include "APP_Application.h"
#include "FH_FailureHandler.h"
#include "PS_ParameterService.h"

#include <cppunit/TestAssert.h>

namespace Simbra {

using Hmi::Core::Application::Application;
using Hmi::Service::FailureHandling::FailureHandler;
using Hmi::Service::ParameterService::ParameterRegistry;
using Hmi::Service::ParameterService::ParameterService;

// Globals, so their addresses stay valid in the service between cases; handlerListSize reads
// pHandler's list directly.
PollParameterHandler pHandler;
DefaultParameterHandler dHandler;
// Observers shared by all cases. countOf reads their per-parameter counts, and
// checkPollingSchedulerTick resets them with clear().
PObserver obs1;
PObserver obs2;
PObserver obs3;

namespace {

constexpr int PARAMETERS_PER_CASE = 4;
// Upper bound for findPollPhase; it is larger than the four-tick period of PollingTime2S seen in
// checkPollingSchedulerTick.
constexpr int MAX_PHASE_PASSES = 10;

ParameterService& service()
{
    return ParameterService::getInstance();
}

int handlerMapSize()
{
    return static_cast<int>(service().getHandlerPollingMap().size());
}

int internalMapSize()
{
    return static_cast<int>(service().getInternalPollingMap().size());
}

// Size of pHandler's own list: one entry per distinct polled parameter in registerHandlerPolling,
// while handlerMapSize counts each observer–parameter pair.
int handlerListSize()
{
    return static_cast<int>(pHandler.getListSize());
}

// Every test parameter is a Float with id and kind from the caller; the lookups below match
// entries by id alone.
Parameter makeParameter(uint32_t id, Parameter::ParameterType_enum kind)
{
    return Parameter(id, 0, DataContainer::Float, kind);
}

int countOf(const PObserver& observer, const Parameter& parameter)
{
    return static_cast<int>(observer.getCountsToParameter(parameter));
}

void deliver()
{
    // Runs the application's event processing, so queued reads reach the observers' counts; each
    // tick here is followed by this before counts are compared.
    Application::getInstance().processEvents();
}

void tick()
{
    service().pollingSchedulerTick();
}

// Ticks and delivers until the observer's count of the parameter changes; fails when
// ten ticks bring no new value.
void findPollPhase(const PObserver& observer, const Parameter& parameter)
{
    // The loop allows 11 passes, but a change first seen on the last pass (i == 10) still leaves i
    // at 10 and fails, so the read must come within ten ticks. Breaking right after the tick that
    // changed the count leaves the caller at the start of a fresh period.
    int i = 0;
    for (; i <= MAX_PHASE_PASSES; ++i) {
        const int before = countOf(observer, parameter);
        tick();
        deliver();
        if (countOf(observer, parameter) != before) {
            break;
        }
    }
    if (i >= MAX_PHASE_PASSES) {
        // An equality that cannot hold, so CppUnit reports the message as a failure.
        CPPUNIT_ASSERT_EQUAL_MESSAGE("Waiting for observer update failed", MAX_PHASE_PASSES, MAX_PHASE_PASSES + 1);
    }
}

} // namespace

void TEST_PS_ParameterPoller::setUp()
{
    ParameterService& parameterService = ParameterService::getInstance();
    // CanOpenHmiParameter is left without a handler, which registerWithUnknownParameterHandler
    // relies on.
    parameterService.registerHandler(Parameter::LocalParameter, &pHandler);
    parameterService.registerHandler(Parameter::CanOpenParameter, &dHandler);
}

void TEST_PS_ParameterPoller::tearDown()
{
    ParameterService& parameterService = ParameterService::getInstance();
    parameterService.deregisterHandler(&pHandler);
    parameterService.deregisterHandler(&dHandler);
}

// The handlers are registered for the withdrawal, so that the subscription of a
// parameter left behind by a failed case is withdrawn from its handler too.
void TEST_PS_ParameterPoller::releaseDoubles()
{
    ParameterService& parameterService = ParameterService::getInstance();
    parameterService.registerHandler(Parameter::LocalParameter, &pHandler);
    parameterService.registerHandler(Parameter::CanOpenParameter, &dHandler);
    for (PObserver* observer : {&obs1, &obs2, &obs3}) {
        // Withdraws both the polling and the consumer registrations of each observer, covering
        // what checkPollingSchedulerTick leaves behind.
        parameterService.deregisterForPolling(observer);
        parameterService.deregisterParameterConsumer(observer);
    }
    parameterService.deregisterHandler(&pHandler);
    parameterService.deregisterHandler(&dHandler);
}

ParameterPoller::PollingTime_enum
TEST_PS_ParameterPoller::getActivePollingTimeForParameterFromInternalMap(Parameter& param)
{
    // Linear scan in the map's order. The key is the polling time, and the first active entry
    // whose parameter id matches wins. PollingTimeInvalid means no active entry has this id.
    for (const auto& entry : service().getInternalPollingMap()) {
        if (entry.second.parameter.getParameterId() == param.getParameterId() && entry.second.active) {
            return entry.first;
        }
    }
    return ParameterPoller::PollingTimeInvalid;
}

ParameterObserver* TEST_PS_ParameterPoller::getActiveObserverForParameterFromInternalMap(Parameter& param)
{
    // Same scan as the polling-time lookup, giving the observer of that active entry, or nullptr
    // when there is none.
    for (const auto& entry : service().getInternalPollingMap()) {
        if (entry.second.parameter.getParameterId() == param.getParameterId() && entry.second.active) {
            return entry.second.observer;
        }
    }
    return nullptr;
}

void TEST_PS_ParameterPoller::registerHandlerPolling()
{
    Parameter parameters[PARAMETERS_PER_CASE] = {
        makeParameter(1, Parameter::LocalParameter), makeParameter(2, Parameter::LocalParameter),
        makeParameter(3, Parameter::LocalParameter), makeParameter(4, Parameter::LocalParameter)};

    const char* const added[] = {"Add Parameter 1", "Add Parameter 2", "Add Parameter 3", "Add Parameter 4"};
    // obs1 registers four LocalParameter parameters at 1S, growing the handler map to 1, 2, 3, 4.
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        service().registerForPolling(&obs1, parameters[i], ParameterPoller::PollingTime1S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(added[i], handlerMapSize(), i + 1);
    }
    const char* const addedTwice[] = {"Add parameter 1 twice", "Add parameter 2 twice", "Add parameter 3 twice",
                                      "Add parameter 4 twice"};
    // Repeating the same observer, parameter and time adds nothing.
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        service().registerForPolling(&obs1, parameters[i], ParameterPoller::PollingTime1S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(addedTwice[i], handlerMapSize(), 4);
    }
    const char* const addedSlower[] = {"Add parameter 1 with observer 1",
                                       "Add parameter 2 with observer 1 (double entry)",
                                       "Add parameter 3 with observer 1", "Add parameter 4 with observer 1"};
    // The same observer with a different time also adds nothing to the handler map, which stays at
    // 4.
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        service().registerForPolling(&obs1, parameters[i], ParameterPoller::PollingTime2S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(addedSlower[i], handlerMapSize(), 4);
    }
    const char* const addedByObserver2[] = {"Add parameter 1 from observer 1", "Add parameter 2 from observer 1",
                                            "Add parameter 3 from observer 1", "Add parameter 4 from observer 1"};
    // obs2 adds its own pair for each parameter: 5, 6, 7, 8.
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        service().registerForPolling(&obs2, parameters[i], ParameterPoller::PollingTime2S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(addedByObserver2[i], handlerMapSize(), 5 + i);
    }
    // Four distinct parameters, so pHandler holds 4 although the map holds 8 pairs.
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Check handler list", handlerListSize(), 4);

    const char* const removedFromObserver1[][2] = {{"Remove parameter 1 from observer 1 and check handler list size",
                                                    "Remove parameter 1 from observer 1 and check service list size"},
                                                   {"Remove parameter 2 from observer 1 and check handler list size",
                                                    "Remove parameter 2 from observer 1 and check service list size"},
                                                   {"Remove parameter 3 from observer 1 and check handler list size",
                                                    "Remove parameter 3 from observer 1 and check service list size"},
                                                   {"Remove parameter 4 from observer 1 and check handler list size",
                                                    "Remove parameter 4 from observer 1 and check service list size"}};
    // Removing obs1's pairs shrinks the map from 7 down to 4; pHandler keeps all 4 because obs2
    // still polls each parameter.
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        service().deregisterForPolling(&obs1, parameters[i]);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(removedFromObserver1[i][0], handlerMapSize(), 7 - i);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(removedFromObserver1[i][1], handlerListSize(), 4);
    }
    const char* const removedFromObserver2[][2] = {{"Remove parameter 1 from observer 2 and check handler list size",
                                                    "Remove parameter 1 from observer 2 and check service list size"},
                                                   {"Remove parameter 2 from observer 2 and check handler list size",
                                                    "Remove parameter 2 from observer 2 and check service list size"}};
    // These are now the last pairs of parameters 1 and 2, so the map and pHandler's list drop
    // together: 3, then 2.
    for (int i = 0; i < 2; ++i) {
        service().deregisterForPolling(&obs2, parameters[i]);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(removedFromObserver2[i][0], handlerMapSize(), 3 - i);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(removedFromObserver2[i][1], handlerListSize(), 3 - i);
    }
    // Deregistering without a parameter removes every pair obs2 still holds, emptying both.
    service().deregisterForPolling(&obs2);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Remove all parameter from observer 2 and check handler list size", handlerMapSize(),
                                 0);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Remove all parameter from observer 2 and check service list size", handlerListSize(),
                                 0);
}

void TEST_PS_ParameterPoller::registerServicePolling()
{
    Parameter parameters[PARAMETERS_PER_CASE] = {
        makeParameter(10, Parameter::CanOpenParameter), makeParameter(11, Parameter::CanOpenParameter),
        makeParameter(12, Parameter::CanOpenParameter), makeParameter(13, Parameter::CanOpenParameter)};
    Parameter& parameter11 = parameters[1];
    Parameter& parameter13 = parameters[3];
    // Typed as ParameterObserver* so CPPUNIT_ASSERT_EQUAL, which needs both arguments of one type,
    // can compare them with the lookup's result.
    ParameterObserver* const observer1 = &obs1;
    ParameterObserver* const observer2 = &obs2;

    // Steps 1 to 4: the active entry looked at is parameter 10's after the first, then 11's.
    const char* const added[] = {"Add Parameter 1", "Add Parameter 2", "Add Parameter 3", "Add Parameter 4"};
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        service().registerForPolling(&obs1, parameters[i], ParameterPoller::PollingTime2S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(added[i], internalMapSize(), i + 1);
        Parameter& looked = i == 0 ? parameters[0] : parameter11;
        CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(looked)),
                             static_cast<int>(ParameterPoller::PollingTime2S));
        CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(looked), observer1);
    }
    const char* const addedTwice[] = {"Add parameter 1 twice", "Add parameter 2 twice", "Add parameter 3 twice",
                                      "Add parameter 4 twice"};
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        // Same observer, parameter and time adds nothing: still 4.
        service().registerForPolling(&obs1, parameters[i], ParameterPoller::PollingTime2S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(addedTwice[i], internalMapSize(), 4);
    }
    const char* const otherTime[] = {
        "Add parameter 1 twice with different polling time", "Add parameter 2 twice with different polling time",
        "Add parameter 3 twice with different polling time", "Add parameter 4 twice with different polling time"};
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        // Unlike the handler map, the internal map takes a second entry for the same observer at
        // another time (5 to 8). The 2S entry stays active over the slower 4S one.
        service().registerForPolling(&obs1, parameters[i], ParameterPoller::PollingTime4S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(otherTime[i], internalMapSize(), 5 + i);
        CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameter13)),
                             static_cast<int>(ParameterPoller::PollingTime2S));
        CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameter13), observer1);
    }
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        // obs2 at 2S adds entries 9 to 12; with equal times, obs1's earlier entry stays active.
        service().registerForPolling(&obs2, parameters[i], ParameterPoller::PollingTime2S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(otherTime[i], internalMapSize(), 9 + i);
        CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameters[i])),
                             static_cast<int>(ParameterPoller::PollingTime2S));
        CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameters[i]), observer1);
    }
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        // obs2 at 1S adds entries 13 to 16 and, being faster, becomes the active entry for each
        // parameter.
        service().registerForPolling(&obs2, parameters[i], ParameterPoller::PollingTime1S);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(otherTime[i], internalMapSize(), 13 + i);
        CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameters[i])),
                             static_cast<int>(ParameterPoller::PollingTime1S));
        CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameters[i]), observer2);
    }
    const char* const removedTwice[] = {
        "Remove parameter 1 twice with different polling time", "Remove parameter 2 twice with different polling time",
        "Remove parameter 3 twice with different polling time", "Remove parameter 4 twice with different polling time"};
    for (int i = 0; i < PARAMETERS_PER_CASE; ++i) {
        // Each call removes one entry, 16 down to 12 over four calls, and the active entry falls
        // back to obs1 at 2S. obs2's 2S entries remain, as the next check shows.
        service().deregisterForPolling(&obs2, parameters[i]);
        CPPUNIT_ASSERT_EQUAL_MESSAGE(removedTwice[i], internalMapSize(), 15 - i);
        CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameters[i])),
                             static_cast<int>(ParameterPoller::PollingTime2S));
        CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameters[i]), observer1);
    }
    // Removes obs1's eight entries; the four left are obs2's 2S entries, now active.
    service().deregisterForPolling(&obs1);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Removed all parameters from observer 1", internalMapSize(), 4);
    for (Parameter& parameter : parameters) {
        CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameter)),
                             static_cast<int>(ParameterPoller::PollingTime2S));
        CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameter), observer2);
    }
    service().deregisterForPolling(&obs2);
    CPPUNIT_ASSERT_EQUAL_MESSAGE("Removed all parameters from observer 2", internalMapSize(), 0);
}

void TEST_PS_ParameterPoller::registerWithUnknownParameterHandler()
{
    Parameter parameter = makeParameter(1, Parameter::CanOpenHmiParameter);
    FailureHandler& failureHandler = FailureHandler::getInstance();
    const char* const message = "Try to register polling parameter with no registered handler to type";
    CPPUNIT_ASSERT_EQUAL_MESSAGE(message, failureHandler.hasWarnings(), false);
    // The failure handler must hold no warnings beforehand; registering a CanOpenHmiParameter, for
    // which setUp registered no handler, raises one.
    service().registerForPolling(&obs1, parameter, ParameterPoller::PollingTime2S);
    CPPUNIT_ASSERT_EQUAL_MESSAGE(message, failureHandler.hasWarnings(), true);
    // Clears the warning so it does not carry into later cases through the singleton.
    failureHandler.clear();
}

void TEST_PS_ParameterPoller::registerWithMultimapOrderingCheck()
{
    struct Step
    {
        PObserver* observer;
        bool add;
        ParameterPoller::PollingTime_enum time;
        ParameterPoller::PollingTime_enum activeTime;
        PObserver* activeObserver;
    };
    // Each registration at a faster time takes over the active entry, and each removal hands it
    // back to the fastest entry left: 4S obs1, 2S obs2, 1S obs3, then back to 2S obs2 and 4S obs1.
    const Step steps[] = {
        {&obs1, true, ParameterPoller::PollingTime4S, ParameterPoller::PollingTime4S, &obs1},
        {&obs2, true, ParameterPoller::PollingTime2S, ParameterPoller::PollingTime2S, &obs2},
        {&obs3, true, ParameterPoller::PollingTime1S, ParameterPoller::PollingTime1S, &obs3},
        {&obs3, false, ParameterPoller::PollingTimeInvalid, ParameterPoller::PollingTime2S, &obs2},
        {&obs2, false, ParameterPoller::PollingTimeInvalid, ParameterPoller::PollingTime4S, &obs1},
    };
    Parameter parameter = makeParameter(10, Parameter::CanOpenParameter);
    for (const Step& step : steps) {
        if (step.add) {
            service().registerForPolling(step.observer, parameter, step.time);
        } else {
            service().deregisterForPolling(step.observer, parameter);
        }
        CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameter)),
                             static_cast<int>(step.activeTime));
        // Cast so both arguments share the ParameterObserver* type that CPPUNIT_ASSERT_EQUAL
        // needs.
        CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameter),
                             static_cast<ParameterObserver*>(step.activeObserver));
    }
    // Removes the last remaining entry, so this case leaves no polling for parameter 10 behind.
    service().deregisterForPolling(&obs1, parameter);
}

void TEST_PS_ParameterPoller::checkPollingSchedulerTick()
{
    ParameterObserver* const observer1 = &obs1;
    ParameterObserver* const observer2 = &obs2;
    // Clears what earlier cases may have left: polling entries, queued events and observer counts.
    // Both maps must then be empty.
    for (PObserver* observer : {&obs1, &obs2, &obs3}) {
        service().deregisterForPolling(observer);
    }
    service().clearQueues();
    for (PObserver* observer : {&obs1, &obs2, &obs3}) {
        observer->clear();
    }
    CPPUNIT_ASSERT_EQUAL(internalMapSize(), 0);
    CPPUNIT_ASSERT_EQUAL(handlerMapSize(), 0);

    Parameter parameter10 = makeParameter(10, Parameter::CanOpenParameter);
    Parameter parameter11 = makeParameter(11, Parameter::CanOpenParameter);
    // obs1 consumes parameter 10 and obs2 consumes parameter 11, for all requests and receive
    // modes; their counts are what the rounds below compare.
    service().registerParameterConsumer(&obs1, parameter10, ParameterRegistry::AllRequests,
                                        ParameterRegistry::AllReceiveModes);
    service().registerParameterConsumer(&obs2, parameter11, ParameterRegistry::AllRequests,
                                        ParameterRegistry::AllReceiveModes);

    // Read on every second tick.
    service().registerForPolling(&obs1, parameter10, ParameterPoller::PollingTime1S);
    CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameter10)),
                         static_cast<int>(ParameterPoller::PollingTime1S));
    CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameter10), observer1);
    // Delivers what registration already queued, so findPollPhase's first before-count includes
    // it.
    deliver();
    findPollPhase(obs1, parameter10);
    // After findPollPhase a read has just happened, so the next tick must bring nothing and the
    // second must bring one read; five rounds cover ten ticks.
    for (int round = 0; round < 5; ++round) {
        int expected = countOf(obs1, parameter10);
        tick();
        deliver();
        CPPUNIT_ASSERT_EQUAL(countOf(obs1, parameter10), expected);
        tick();
        deliver();
        ++expected;
        CPPUNIT_ASSERT_EQUAL(countOf(obs1, parameter10), expected);
    }

    // Read on every fourth tick.
    service().deregisterForPolling(&obs1);
    // obs1's 1S entry went with all its others just before, so this 2S entry is the only one and
    // becomes active.
    service().registerForPolling(&obs1, parameter10, ParameterPoller::PollingTime2S);
    CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameter10)),
                         static_cast<int>(ParameterPoller::PollingTime2S));
    CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameter10), observer1);
    deliver();
    findPollPhase(obs1, parameter10);
    // Period of four ticks: one tick brings nothing, and three more bring exactly one read.
    for (int round = 0; round < 5; ++round) {
        int expected = countOf(obs1, parameter10);
        tick();
        deliver();
        CPPUNIT_ASSERT_EQUAL(countOf(obs1, parameter10), expected);
        tick();
        tick();
        tick();
        deliver();
        ++expected;
        CPPUNIT_ASSERT_EQUAL(countOf(obs1, parameter10), expected);
    }

    // Both side by side, each at its own period.
    service().registerForPolling(&obs2, parameter11, ParameterPoller::PollingTime1S);
    CPPUNIT_ASSERT_EQUAL(static_cast<int>(getActivePollingTimeForParameterFromInternalMap(parameter11)),
                         static_cast<int>(ParameterPoller::PollingTime1S));
    CPPUNIT_ASSERT_EQUAL(getActiveObserverForParameterFromInternalMap(parameter11), observer2);
    deliver();
    const int count10 = countOf(obs1, parameter10);
    const int count11 = countOf(obs2, parameter11);
    // Twenty ticks are a multiple of both periods, so no phase needs finding: parameter 10, read
    // every four ticks, gains exactly 5, and parameter 11, read every two ticks, gains 10.
    for (int round = 0; round < 10; ++round) {
        tick();
        tick();
        deliver();
    }
    CPPUNIT_ASSERT_EQUAL(countOf(obs1, parameter10), count10 + 5);
    CPPUNIT_ASSERT_EQUAL(countOf(obs2, parameter11), count11 + 10);
}

} // namespace Simbra

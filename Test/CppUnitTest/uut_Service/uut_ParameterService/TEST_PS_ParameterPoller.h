#ifndef TEST_PS_PARAMETERPOLLER_H
#define TEST_PS_PARAMETERPOLLER_H

#include "PS_AbstractParameterHandler.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"
#include "PS_ParameterPoller.h"

#include <cppunit/TestFixture.h>
#include <cppunit/extensions/HelperMacros.h>

#include <cstdint>
#include <map>

namespace Simbra {

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::AbstractParameterHandler;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterObserver;
using Hmi::Service::ParameterService::ParameterPoller;

// Answers a read at once on the caller's thread; the value's bits are the number of
// the answer, so no two answers of one double in a program run are alike.
template <class Handler> bool answerAtOnce(Handler& handler, const Parameter& parameter, uint32_t valueCounter)
{
    DataContainer value = parameter.getValue();
    value.setRawData(valueCounter);
    Parameter answer = parameter;
    answer.setValue(value);
    handler.addReadResponseParameter(answer);
    handler.flushResponseQueue();
    return true;
}

// Accepts subscriptions, so the service leaves the polling of its parameters to it.
class PollParameterHandler : public AbstractParameterHandler
{
public:
    ~PollParameterHandler() override = default;

    bool isBlocked() const override { return false; }
    bool isOnline() const override { return true; }
    bool worksAsynchronous() const override { return false; }
    bool requestParameter(const Parameter& parameter) override
    {
        static uint32_t valueCounter = 0;
        ++valueCounter;
        return answerAtOnce(*this, parameter, valueCounter);
    }
    bool writeParameter(const Parameter&) override { return true; }
    bool subscribeParameter(const Parameter& parameter) override
    {
        return subscribeList.emplace(static_cast<int>(parameter.getParameterId()), parameter).second;
    }
    bool unsubscribeParameter(const Parameter& parameter) override
    {
        return subscribeList.erase(static_cast<int>(parameter.getParameterId())) != 0;
    }
    void flushWriteQueue() override {}
    void discardWriteQueue() override {}

    uint32_t getListSize() const { return static_cast<uint32_t>(subscribeList.size()); }

private:
    std::map<int, Parameter> subscribeList;
};

// Refuses subscriptions, so the service's own scheduler polls its parameters.
class DefaultParameterHandler : public AbstractParameterHandler
{
public:
    ~DefaultParameterHandler() override = default;

    bool isBlocked() const override { return false; }
    bool isOnline() const override { return true; }
    bool worksAsynchronous() const override { return false; }
    bool requestParameter(const Parameter& parameter) override
    {
        static uint32_t valueCounter = 0;
        ++valueCounter;
        return answerAtOnce(*this, parameter, valueCounter);
    }
    bool writeParameter(const Parameter&) override { return true; }
    bool subscribeParameter(const Parameter&) override { return false; }
    bool unsubscribeParameter(const Parameter&) override { return false; }
    void flushWriteQueue() override {}
    void discardWriteQueue() override {}
};

// Counts the values delivered to it, per parameter id.
class PObserver : public ParameterObserver
{
public:
    PObserver() : globalCounter(0) {}
    ~PObserver() override = default;

    void dataReceived(const Parameter& parameter) override
    {
        ++globalCounter;
        ++paramIdCallCounterMap[parameter.getParameterId()];
    }

    uint32_t getCountsToParameter(const Parameter& parameter) const
    {
        const auto it = paramIdCallCounterMap.find(parameter.getParameterId());
        return it == paramIdCallCounterMap.end() ? 0 : it->second;
    }

    void clear()
    {
        paramIdCallCounterMap.clear();
        globalCounter = 0;
    }

private:
    std::map<uint32_t, uint32_t> paramIdCallCounterMap;
    uint32_t globalCounter;
};

// Works on the parameter service singleton itself; the shared doubles and the
// service's state carry over from case to case, so the cases depend on their order.
class TEST_PS_ParameterPoller : public CppUnit::TestFixture
{
    CPPUNIT_TEST_SUITE(TEST_PS_ParameterPoller);
    CPPUNIT_TEST(registerHandlerPolling);
    CPPUNIT_TEST(registerServicePolling);
    CPPUNIT_TEST(registerWithUnknownParameterHandler);
    CPPUNIT_TEST(registerWithMultimapOrderingCheck);
    CPPUNIT_TEST(checkPollingSchedulerTick);
    CPPUNIT_TEST_SUITE_END();

public:
    void setUp() override;
    void tearDown() override;

    void registerHandlerPolling();
    void registerServicePolling();
    void registerWithUnknownParameterHandler();
    void registerWithMultimapOrderingCheck();
    void checkPollingSchedulerTick();

    ParameterPoller::PollingTime_enum getActivePollingTimeForParameterFromInternalMap(Parameter& param);
    ParameterObserver* getActiveObserverForParameterFromInternalMap(Parameter& param);

    // Withdraws every registration the doubles hold with the service, so that the run
    // leaves nothing polled or observed behind and a later run starts as the first did.
    static void releaseDoubles();
};

} // namespace Simbra

#endif

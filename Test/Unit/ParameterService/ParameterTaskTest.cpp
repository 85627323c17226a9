#include "AppLoopRunner.h"
#include "FailureRecorder.h"
#include "PS_ParameterFactory.h"
#include "PS_VolatileLocalParameterHandler.h"
#include "ParameterFakes.h"
#include "ParameterServiceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterRegistry;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ParameterService::VolatileLocalParameterHandler;

namespace {

ParameterService& service()
{
    return ParameterService::getInstance();
}

// Each test starts with a fresh service and the fixture UIDL, set up on "AppTask".
class ParameterTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppLoopRunner::runOnAppTask([this] {
            loaded = loadUidl(volume, uidlFile(parameterDefinitions()));
            resetParameterService();
        }));
        ASSERT_TRUE(loaded);
    }

    void TearDown() override
    {
        EXPECT_TRUE(AppLoopRunner::runOnAppTask([] { resetParameterService(); }));
        EXPECT_TRUE(AppLoopRunner::drain());
    }

    bool onTask(std::function<void()> body) { return AppLoopRunner::runOnAppTask(std::move(body)); }

    TempVolume volume;
    FailureRecorder failures;
    bool loaded = false;
};

Parameter answer(uint32_t id, unsigned int value)
{
    Parameter p = ParameterFactory::createParameter(id);
    p.setValue(DataContainer(DataContainer::UInt16, value));
    return p;
}

} // namespace

TEST_F(ParameterTaskTest, AnInlineAnswerIsHeardOnceOnTheTaskAfterDispatch)
{
    VolatileLocalParameterHandler& handler = VolatileLocalParameterHandler::getInstance();
    RecordingObserver observer;
    size_t beforeDispatch = 99;
    ASSERT_TRUE(onTask([&] {
        handler.clearForTest();
        service().registerHandler(Parameter::LocalParameter, &handler);
        Parameter p = ParameterFactory::createParameter(1);
        observer.registerParameterConsumer(p, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        handler.requestParameter(p);
        beforeDispatch = observer.count();
        handler.requestParameter(p);
    }));
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(beforeDispatch, 0u);
    const auto received = observer.received();
    ASSERT_EQ(received.size(), 1u) << "the identical second answer is no news";
    EXPECT_TRUE(received[0].onEventTask);
    EXPECT_EQ(received[0].value(), DataContainer(DataContainer::UInt16, 17));
    ASSERT_TRUE(onTask([&] { observer.deregisterParameterConsumer(); }));
}

TEST_F(ParameterTaskTest, AnswersFromAnotherThreadArriveInOrderOnTheTask)
{
    FakeParameterHandler handler;
    RecordingObserver observer;
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        Parameter a = ParameterFactory::createParameter(100);
        Parameter b = ParameterFactory::createParameter(101);
        observer.registerParameterConsumer(a, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
        observer.registerParameterConsumer(b, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    }));
    const unsigned int answers = 1000;
    std::thread answering([&] {
        for (unsigned int i = 0; i < answers; ++i) {
            // Every second value repeats, so only the changes are delivered.
            handler.addReadResponseParameter(answer(100 + i % 2, i / 4));
            handler.flushResponseQueue();
        }
    });
    answering.join();
    ASSERT_TRUE(AppLoopRunner::drain());
    const auto received = observer.received();
    ASSERT_EQ(received.size(), answers / 2);
    unsigned int expected[2] = {0, 0};
    for (const auto& r : received) {
        ASSERT_TRUE(r.onEventTask);
        const unsigned int which = r.id() - 100;
        EXPECT_EQ(r.value().asUInt(), expected[which]);
        ++expected[which];
    }
    ASSERT_TRUE(onTask([&] {
        observer.deregisterParameterConsumer();
        service().deregisterHandler(&handler);
    }));
}

TEST_F(ParameterTaskTest, TheLargestAnswerArrivesWhole)
{
    FakeParameterHandler handler;
    RecordingObserver observer;
    Parameter big = ParameterFactory::createParameter(16);
    big.setNumOfReadArgsAndInit(3);
    big.setNumOfWriteArgsAndInit(3);
    for (uint8_t i = 0; i < 3; ++i) {
        big.setFixedRequestArgument(i, 10 + i, DataContainer(DataContainer::UInt32, 1000u + i), false);
        big.setFixedRequestArgument(i, 20 + i, DataContainer(DataContainer::UInt32, 2000u + i), true);
    }
    const std::string text(255, 'x');
    big.setValue(DataContainer(DataContainer::String, reinterpret_cast<const unsigned char*>(text.data()), 255));
    ASSERT_EQ(big.sizeofStreamOut(), Parameter::maxStreamSize);
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        observer.registerParameterConsumer(big, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    }));
    std::thread([&] {
        handler.addReadResponseParameter(big);
        handler.flushResponseQueue();
    }).join();
    ASSERT_TRUE(AppLoopRunner::drain());
    const auto received = observer.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::string(received[0].value().asString()), text);
    uint32_t value = 0;
    EXPECT_TRUE(received[0].parameter.getWriteArgumentValue(2, value));
    EXPECT_EQ(value, 2002u);
    ASSERT_TRUE(onTask([&] {
        observer.deregisterParameterConsumer();
        service().deregisterHandler(&handler);
    }));
}

TEST_F(ParameterTaskTest, OnlyAnsweredHandlerValuesOfRecordedIdsAreCached)
{
    FakeParameterHandler handler;
    ASSERT_TRUE(onTask([&] {
        service().registerHandler(Parameter::CanOpenParameter, &handler);
        service().addCachableParameterId(100, Parameter::ScreenBasedCachable);
        service().addCachableParameterId(101, Parameter::ScreenBasedCachable);
    }));
    std::thread([&] {
        Parameter pending = answer(101, 5);
        pending.setPending(true);
        service().addParameterResponse(pending, false, ParameterService::ResponseFromHandler);
        service().addParameterResponse(answer(101, 6), false, ParameterService::ResponseFromCache);
        service().addParameterResponse(answer(100, 7), false, ParameterService::ResponseFromHandler);
        service().flushResponseQueue();
    }).join();
    ASSERT_TRUE(AppLoopRunner::drain());
    bool cached100 = false;
    bool cached101 = true;
    unsigned int value = 0;
    ASSERT_TRUE(onTask([&] {
        Parameter p100 = ParameterFactory::createParameter(100);
        Parameter p101 = ParameterFactory::createParameter(101);
        cached100 = service().fillUpFromCache(p100);
        value = p100.getValue().asUInt();
        cached101 = service().fillUpFromCache(p101);
        service().deregisterHandler(&handler);
    }));
    EXPECT_TRUE(cached100);
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(cached101);
}

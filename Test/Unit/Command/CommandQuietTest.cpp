/*
 * Tests the processor's quiet parameter path. A read or write goes out over a QuietParameterLink,
 * and the answer returns as a signal event to the processor on AppTask. FakeQuietLink plays that
 * link: it records each request and, per its Reply mode, posts back an echo, an invalid answer or
 * an answer for another id, posts nothing, or refuses to send. Each test loads a small UIDL of
 * parameter definitions on AppTask, installs the link and a 200 ms answer deadline. Teardown
 * drains the queue before detaching the link, so no answer posted by the link is still queued once
 * it is gone.
 */
#include "APP_Application.h"
#include "AppLoopRunner.h"
#include "CommandSupport.h"
#include "LogCapture.h"
#include "PS_Parameter.h"
#include "PS_SimbraParameterHandler.h"
#include "SimbraCommandProcessor.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using Hmi::Core::Application::ApplicationNotifier;
using Hmi::Core::Application::Event;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using namespace Simbra;

namespace {

SimbraCommandProcessor& processor()
{
    return *SimbraCommandProcessor::getInstance();
}

// Tests pick a mode through link.reply, and take() reads it again on every request.
enum class Reply
{
    Same,    // the request's id with the configured value
    Invalid, // the request's id, marked invalid
    OtherId, // a parameter of another id
    Silent,  // sent, never answered
    NotSent  // the link refuses to send
};

// Answers the way a test asks, from "AppTask" as the pump link would: the answer is
// a signal to the processor with a heap copy it takes over.
class FakeQuietLink : public QuietParameterLink
{
public:
    bool readParameterQuiet(const Parameter& p) override { return take(p); }
    // Writes go through take() as reads do, so they are recorded and answered the same way.
    bool writeParameterQuiet(const Parameter& p) override { return take(p); }
    // The same pointer that post() puts into the signal's sender.
    const void* answerSender() override { return this; }

    void post(const Parameter& answer)
    {
        Event event(Event::SignalEvent);
        event.signalEventData.sender = this;
        // The pointer travels packed into the 64-bit dataInt through intptr_t. The
        // SignalEventPayload test checks that such a value crosses the queue unchanged.
        event.signalEventData.dataInt = static_cast<int64_t>(reinterpret_cast<intptr_t>(new Parameter(answer)));
        ApplicationNotifier::postEvent(&processor(), event);
    }

    // take() appends on AppTask while tests read from their own thread, so the list is copied out
    // under the lock.
    std::vector<Parameter> sentRequests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }

    Reply reply = Reply::Same;
    DataContainer value;

private:
    bool take(const Parameter& p)
    {
        // NotSent returns before recording, so a refused request never counts as sent.
        if (reply == Reply::NotSent) {
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            sent.push_back(p);
        }
        Parameter answer(p);
        switch (reply) {
        case Reply::Same:
            // An empty value leaves the request's own value in the answer. Otherwise the
            // configured value replaces it.
            if (value.getType() != DataContainer::InvalidDataType) {
                answer.setValue(value);
            }
            post(answer);
            break;
        case Reply::Invalid:
            answer.setInvalid();
            post(answer);
            break;
        case Reply::OtherId:
            // The answer names another id, e.g. FLOAT_ID 1 comes back as 1001, which the processor
            // must drop.
            answer.setParameterId(p.getParameterId() + 1000);
            post(answer);
            break;
        // Silent is recorded and reported as sent, but nothing is posted, so the processor waits
        // until its deadline.
        default:
            break;
        }
        return true;
    }

    std::mutex mutex;
    std::vector<Parameter> sent;
};

// Ids defined by the test UIDL below. UNKNOWN_ID has no definition.
enum : uint32_t
{
    FLOAT_ID = 1,
    INT16_ID = 2,
    UINT32_ID = 3,
    BOOL_ID = 4,
    STRING_ID = 5,
    UINT16_ID = 6,
    UINT8_ID = 7,
    CFUNCT_ID = 8,
    UNKNOWN_ID = 4242
};

std::vector<MsgPackWriter> definitions()
{
    using namespace UIDL;
    // One screen, 12, and one definition per id, giving the handler kind and the data type.
    // UINT16_ID's default of 17 is what the local store test reads first.
    return {
        screen(12, "screen_submenu").build(),
        parameterDefinition(FLOAT_ID, "cfp", "float").u(KeyParameterExtId, 11).build(),
        parameterDefinition(INT16_ID, "canopen", "int16").u(KeyParameterExtId, 12).build(),
        parameterDefinition(UINT32_ID, "canopen", "uint32").u(KeyParameterExtId, 13).build(),
        parameterDefinition(BOOL_ID, "local", "bool").build(),
        parameterDefinition(STRING_ID, "canopen", "string").u(KeyParameterExtId, 15).build(),
        parameterDefinition(UINT16_ID, "canopen", "uint16").u(KeyParameterExtId, 16).u(KeyDefault, 17).build(),
        parameterDefinition(UINT8_ID, "testhandler", "uint8").u(KeyParameterExtId, 17).build(),
        parameterDefinition(CFUNCT_ID, "cfunct", "uint16").u(KeyParameterExtId, 18).build(),
    };
}

class QuietParameterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bool loaded = false;
        // The UIDL is loaded on AppTask, which owns the reader, and the load's result is checked
        // on the test thread.
        ASSERT_TRUE(AppLoopRunner::runOnAppTask([&] { loaded = loadUidl(volume, uidlFile(definitions())); }));
        ASSERT_TRUE(loaded);
        processor().setQuietParameterLink(&link);
        processor().setQuietAnswerTimeoutMs(200);
    }

    void TearDown() override
    {
        // Answers still queued are handled while the link is installed. Only then is the link
        // removed and the default deadline restored.
        EXPECT_TRUE(AppLoopRunner::drain());
        processor().setQuietParameterLink(nullptr);
        processor().setQuietAnswerTimeoutMs(SimbraCommandProcessor::defaultQuietAnswerTimeoutMs);
    }

    std::string errorText()
    {
        // The first error text among the answers, or an empty text when there was none.
        for (const auto& answer : responses.answers()) {
            if (answer.code == RESPONSE_ERROR) {
                return answer.text();
            }
        }
        return "";
    }

    // A request that returns at once proves the counter went back to 0.
    void expectNextRequestWorks()
    {
        // Back to echo mode with an empty value. UINT16_ID then answers as RESPONSE_TYPE_UINT
        // followed by COMPLETE.
        link.reply = Reply::Same;
        link.value = DataContainer();
        ResponseRecorder next;
        EXPECT_TRUE(processor().executeParameterGet(UINT16_ID, next.handler()));
        EXPECT_EQ(next.codes(), (std::vector<ResponseCode>{RESPONSE_TYPE_UINT, RESPONSE_COMPLETE}));
    }

    TempVolume volume;
    FakeQuietLink link;
    LogCapture log;
    ResponseRecorder responses;
};

} // namespace

TEST_F(QuietParameterTest, ReadsAnswerByTheAnsweredValuesType)
{
    DataContainer text(DataContainer::String);
    text = "abc";
    const struct
    {
        uint32_t id;
        DataContainer value;
        ResponseCode code;
        uint32_t bits;
    } cases[] = {
        {FLOAT_ID, DataContainer(1.5f), RESPONSE_TYPE_FLOAT, 0x3FC00000u},
        {INT16_ID, DataContainer(-5), RESPONSE_TYPE_INT, static_cast<uint32_t>(-5)},
        {UINT32_ID, DataContainer(DataContainer::UInt32, 3000000000u), RESPONSE_TYPE_UINT, 3000000000u},
        {BOOL_ID, DataContainer(DataContainer::Bool, 1u), RESPONSE_TYPE_BOOL, 1u},
        {STRING_ID, text, RESPONSE_ERROR, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        responses.clear();
        link.value = c.value;
        const bool result = processor().executeParameterGet(c.id, responses.handler());
        // The read returns true exactly when its answer is not an error.
        EXPECT_EQ(result, c.code != RESPONSE_ERROR);
        const auto answers = responses.answers();
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].code, c.code);
        EXPECT_EQ(answers[1].code, RESPONSE_COMPLETE);
        // A bool answers one byte. The numeric types answer four bytes, compared as a uint32, so
        // −5 is compared as its two's-complement bits.
        if (c.code == RESPONSE_TYPE_BOOL) {
            EXPECT_EQ(answers[0].data, std::vector<uint8_t>{1});
        } else if (c.code != RESPONSE_ERROR) {
            ASSERT_EQ(answers[0].data.size(), 4u);
            EXPECT_EQ(answers[0].as<uint32_t>(), c.bits);
        }
    }
    // All five reads were sent, including the string read, so the string is refused only once its
    // answer arrives.
    EXPECT_EQ(link.sentRequests().size(), 5u);
}

TEST_F(QuietParameterTest, OnlyTheAnswerToTheOutstandingRequestIsTaken)
{
    link.reply = Reply::Invalid;
    EXPECT_FALSE(processor().executeParameterGet(FLOAT_ID, responses.handler()));
    // An invalid answer still ends the wait at once, with an error naming the parameter.
    EXPECT_EQ(errorText(), "the pump simulation answered parameter 1 as invalid");
    expectNextRequestWorks();

    responses.clear();
    link.reply = Reply::OtherId;
    EXPECT_FALSE(processor().executeParameterGet(FLOAT_ID, responses.handler()));
    // The answer for 1001 does not match the outstanding read of 1, so it is dropped. The read
    // then waits out its 200 ms deadline.
    EXPECT_TRUE(
        log.contains("Quiet answer for parameter 1001 dropped: the outstanding quiet request is for parameter 1"));
    EXPECT_EQ(errorText(), "timed out after 200 ms waiting for the answer for parameter 1");
    EXPECT_EQ(responses.codes().back(), RESPONSE_COMPLETE);
    expectNextRequestWorks();
}

TEST_F(QuietParameterTest, AnAnswerNobodyWaitsForIsDroppedWithoutTouchingTheCounter)
{
    // Late: its request timed out first.
    link.reply = Reply::Silent;
    EXPECT_FALSE(processor().executeParameterGet(INT16_ID, responses.handler()));
    EXPECT_EQ(errorText(), "timed out after 200 ms waiting for the answer for parameter 2");
    log.clear();
    // A well-formed answer for INT16_ID, posted only after its request timed out.
    Parameter late(INT16_ID, 12, DataContainer::Int16, Parameter::CanOpenParameter);
    link.post(late);
    ASSERT_TRUE(AppLoopRunner::drain());
    // No request is outstanding any more, so the answer is only logged as dropped.
    EXPECT_TRUE(log.contains("Quiet answer for parameter 2 dropped: no quiet request outstanding"));
    expectNextRequestWorks();
    EXPECT_TRUE(log.contains(":executeParameterGet - activeCounter: 0\n"));

    // Unsolicited, twice: the counter would go below 0 if it were counted.
    log.clear();
    link.post(late);
    // Two answers in a row with nothing outstanding are both dropped, and the next request still
    // shows activeCounter at 0.
    link.post(late);
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_TRUE(log.contains("Quiet answer for parameter 2 dropped: no quiet request outstanding"));
    expectNextRequestWorks();
    EXPECT_TRUE(log.contains(":executeParameterGet - activeCounter: 0\n"));
}

TEST_F(QuietParameterTest, NothingIsAwaitedThatWasNotSent)
{
    link.reply = Reply::NotSent;
    processor().setQuietAnswerTimeoutMs(30000);
    // A link that refuses to send fails the read at once, well before the 30 s deadline.
    EXPECT_FALSE(processor().executeParameterGet(UINT16_ID, responses.handler()));
    EXPECT_EQ(errorText(), "the read of parameter 6 was not sent to the pump simulation");
    expectNextRequestWorks();

    const size_t sentBefore = link.sentRequests().size();
    // UNKNOWN_ID has no definition, and CFUNCT_ID's definition cannot be used here. Get, set and
    // integer set are all refused for both.
    for (uint32_t id : {static_cast<uint32_t>(UNKNOWN_ID), static_cast<uint32_t>(CFUNCT_ID)}) {
        SCOPED_TRACE(id);
        responses.clear();
        EXPECT_FALSE(processor().executeParameterGet(id, responses.handler()));
        EXPECT_EQ(errorText(), "parameter " + std::to_string(id) + " has no usable UIDL definition");
        EXPECT_FALSE(processor().executeParameterSet(id, static_cast<uint16_t>(3), nullptr));
        EXPECT_FALSE(processor().executeParameterSetInteger(id, 3, nullptr));
    }
    // None of these refusals sent anything to the link.
    EXPECT_EQ(link.sentRequests().size(), sentBefore);
}

TEST_F(QuietParameterTest, IntegerSetsMustFitTheParametersType)
{
    const struct
    {
        uint32_t id;
        int64_t value;
        const char* refusal;
    } refused[] = {
        {UINT16_ID, 70000, "the value 70000 does not fit parameter 6 of type UInt16"},
        {UINT8_ID, 256, "the value 256 does not fit parameter 7 of type UInt8"},
        {INT16_ID, -32769, "the value -32769 does not fit parameter 2 of type Int16"},
        {BOOL_ID, 2, "the value 2 does not fit parameter 4 of type Bool"},
        {STRING_ID, 1, "the value 1 does not fit parameter 5 of type String"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.value);
        responses.clear();
        EXPECT_FALSE(processor().executeParameterSetInteger(c.id, c.value, responses.handler()));
        EXPECT_EQ(errorText(), c.refusal);
    }
    // Every refusal happens before sending.
    EXPECT_TRUE(link.sentRequests().empty());

    EXPECT_TRUE(processor().executeParameterSetInteger(INT16_ID, -5, nullptr));
    // 4294967295 is the largest UInt32, so it fits.
    EXPECT_TRUE(processor().executeParameterSetInteger(UINT32_ID, 4294967295LL, nullptr));
    EXPECT_TRUE(processor().executeParameterSet(UINT16_ID, static_cast<uint16_t>(3), nullptr));
    EXPECT_TRUE(processor().executeParameterSet(FLOAT_ID, 2.5f, nullptr));
    // Each sent request carries the parameter's defined type, not the C++ type of the value passed
    // in.
    const auto sent = link.sentRequests();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].getDataType(), DataContainer::Int16);
    EXPECT_EQ(sent[0].getValue().nativeInt(), -5);
    EXPECT_EQ(sent[1].getDataType(), DataContainer::UInt32);
    EXPECT_EQ(sent[1].getValue().nativeUInt(), 4294967295u);
    EXPECT_EQ(sent[2].getDataType(), DataContainer::UInt16);
    EXPECT_EQ(sent[2].getValue().nativeUInt(), 3u);
    EXPECT_EQ(sent[3].getValue().nativeFloat(), 2.5f);
    expectNextRequestWorks();
}

TEST(SignalEventPayload, A64BitHandleTravelsThroughTheQueueUnchanged)
{
    class Receiver : public ApplicationNotifier
    {
    public:
        void event(Event& event) override { received = event.signalEventData.dataInt; }
        int64_t received = 0;
    } receiver;
    Event event(Event::SignalEvent);
    // A value with bits set above the low 32, so any narrowing along the queue would change it.
    event.signalEventData.dataInt = 0x00007F0012345678LL;
    ApplicationNotifier::postEvent(&receiver, event);
    ASSERT_TRUE(AppLoopRunner::drain());
    EXPECT_EQ(receiver.received, 0x00007F0012345678LL);
}

TEST_F(QuietParameterTest, TheLocalStoreKeepsValuesAndBringsBackRestorePoints)
{
    using Hmi::Service::ParameterService::SimbraParameterHandler;
    struct Outcome
    {
        uint32_t points[3] = {};
        unsigned int firstValue = 0;
        unsigned int written = 0;
        unsigned int restored = 0;
        unsigned int afterMissingPoint = 0;
        bool unknownIsNull = false;
        bool unknownRefused = false;
    };
    // The AppTask lambda captures the shared_ptr by value and fills the Outcome that the test
    // thread checks afterward.
    auto outcome = std::make_shared<Outcome>();
    // The store reads the UIDL reader, which belongs to "AppTask".
    ASSERT_TRUE(AppLoopRunner::runOnAppTask([outcome] {
        SimbraParameterHandler& store = SimbraParameterHandler::getInstance();
        Parameter* stored = store.getParameterById(UINT16_ID);
        if (stored == nullptr) {
            // Without the definition nothing is filled in, and the default zeros make the
            // expectations below fail.
            return;
        }
        outcome->firstValue = stored->getValue().nativeUInt();
        // Restore points are numbered 0, 1 and 2 in creation order.
        outcome->points[0] = store.createRestorePoint();
        Parameter changed(*stored);
        changed.setValue(DataContainer(static_cast<unsigned short>(99)));
        store.writeParameter(changed);
        outcome->written = store.getParameterById(UINT16_ID)->getValue().nativeUInt();
        outcome->points[1] = store.createRestorePoint();
        outcome->points[2] = store.createRestorePoint();
        // Point 0 was taken before the write of 99, so setting it brings back 17.
        store.setRestorePoint(0);
        outcome->restored = store.getParameterById(UINT16_ID)->getValue().nativeUInt();
        changed.setValue(DataContainer(static_cast<unsigned short>(55)));
        store.writeParameter(changed);
        // Point 5 was never created, so the value written just before, 55, stays.
        store.setRestorePoint(5);
        outcome->afterMissingPoint = store.getParameterById(UINT16_ID)->getValue().nativeUInt();
        outcome->unknownIsNull = store.getParameterById(UNKNOWN_ID) == nullptr;
        Parameter unknown(UNKNOWN_ID, 0, DataContainer::UInt16, Parameter::LocalParameter);
        // An undefined id is refused by request, write and inject alike, and none of them creates
        // it in the store.
        outcome->unknownRefused = !store.requestParameter(unknown) && !store.writeParameter(unknown) &&
            !store.injectParameter(unknown) && store.getParameterById(UNKNOWN_ID) == nullptr;
    }));
    EXPECT_EQ(outcome->firstValue, 17u);
    EXPECT_EQ(outcome->points[0], 0u);
    EXPECT_EQ(outcome->points[1], 1u);
    EXPECT_EQ(outcome->points[2], 2u);
    EXPECT_EQ(outcome->written, 99u);
    EXPECT_EQ(outcome->restored, 17u);
    EXPECT_EQ(outcome->afterMissingPoint, 55u);
    EXPECT_TRUE(outcome->unknownIsNull);
    EXPECT_TRUE(outcome->unknownRefused);
}

TEST_F(QuietParameterTest, UidlQueriesAnswerJsonTexts)
{
    EXPECT_TRUE(processor().executeGetScreenDescription(12, responses.handler()));
    auto answers = responses.answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].code, RESPONSE_JSON);
    // The JSON text ends in a NUL byte, which text() relies on.
    EXPECT_EQ(answers[0].data.back(), '\0');
    EXPECT_NE(answers[0].text().find("\"screen_id\":12"), std::string::npos) << answers[0].text();

    responses.clear();
    // An unknown screen answers an error naming it, then COMPLETE.
    EXPECT_FALSE(processor().executeGetScreenDescription(UNKNOWN_ID, responses.handler()));
    EXPECT_EQ(errorText(), "screen 4242 is not in the UIDL");
    EXPECT_EQ(responses.codes(), (std::vector<ResponseCode>{RESPONSE_ERROR, RESPONSE_COMPLETE}));

    responses.clear();
    EXPECT_TRUE(processor().executeGetAllParameterDescriptions(responses.handler()));
    answers = responses.answers();
    ASSERT_EQ(answers.size(), 2u);
    // One JSON text lists every defined parameter, CFUNCT_ID included, even though that parameter
    // cannot be read.
    for (uint32_t id : {FLOAT_ID, UINT8_ID, CFUNCT_ID}) {
        EXPECT_NE(answers[0].text().find("\"id\":" + std::to_string(id)), std::string::npos) << id;
    }

    responses.clear();
    EXPECT_TRUE(processor().executeGetUidlAsJson(responses.handler()));
    EXPECT_EQ(responses.codes(), (std::vector<ResponseCode>{RESPONSE_JSON, RESPONSE_COMPLETE}));
}

// The two posted operations of the text commands: the item count of a screen and a
// write into the local parameter store, both run on "AppTask".
#include "AppLoopRunner.h"
#include "CommandSupport.h"
#include "PS_SimbraParameterHandler.h"
#include "SimbraCommandProcessor.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::SimbraParameterHandler;
using namespace Simbra;

namespace {

// Each test calls the processor singleton after the fixture has loaded a UIDL file on the app
// task, then reads back what the processor sent to the handler through ResponseRecorder. A
// successful call answers with its values followed by RESPONSE_COMPLETE. A refused call answers
// first with RESPONSE_ERROR carrying a reason text. The parameter store is also read on the app
// task, after the write call has returned.
SimbraCommandProcessor& processor()
{
    return *SimbraCommandProcessor::getInstance();
}

class TextCommandOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MsgPackWriter items;
        // Four empty maps make an items array of length 4, the count the first test expects for
        // screen 0; screen 3 gets no items value at all.
        items.array(4).map(0).map(0).map(0).map(0);
        const UidlFile file =
            uidlFile({screen(0, "mainmenu").value(UIDL::KeyItems, items).build(), screen(3, "submenu").build(),
                      parameterDefinition(7, "local", "uint32").build()});
        bool loaded = false;
        // Loading runs on the app task, and both the run itself and the load result must succeed;
        // otherwise SetUp fails fatally and no test body runs.
        ASSERT_TRUE(AppLoopRunner::runOnAppTask([&] { loaded = loadUidl(volume, file); }));
        ASSERT_TRUE(loaded);
    }

    TempVolume volume;
    ResponseRecorder responses;
};

TEST_F(TextCommandOperationsTest, ItemCountOfAScreen)
{
    EXPECT_TRUE(processor().executeGetScreenItemCount(0, responses.handler()));
    auto answers = responses.answers();
    ASSERT_EQ(2u, answers.size());
    EXPECT_EQ(RESPONSE_TYPE_INT, answers[0].code);
    EXPECT_EQ(4, answers[0].as<int32_t>());
    EXPECT_EQ(RESPONSE_COMPLETE, answers[1].code);

    const struct
    {
        uint32_t screenId;
        const char* reason;
    } missing[] = {{3, "screen 3 has no items"}, {99, "screen 99 is not in the UIDL"}};
    for (const auto& m : missing) {
        SCOPED_TRACE(m.screenId);
        // Cleared before each call, so the two answers counted belong to this screen only.
        responses.clear();
        EXPECT_FALSE(processor().executeGetScreenItemCount(m.screenId, responses.handler()));
        answers = responses.answers();
        ASSERT_EQ(2u, answers.size());
        EXPECT_EQ(RESPONSE_ERROR, answers[0].code);
        EXPECT_EQ(m.reason, answers[0].text());
        EXPECT_EQ(RESPONSE_COMPLETE, answers[1].code);
    }
}

TEST_F(TextCommandOperationsTest, LocalParameterWrite)
{
    EXPECT_TRUE(processor().executeLocalParameterWrite(7, 70000, responses.handler()));
    // A write answers with RESPONSE_COMPLETE alone, without a value answer before it.
    EXPECT_EQ(std::vector<ResponseCode>{RESPONSE_COMPLETE}, responses.codes());
    DataContainer stored;
    // If parameter 7 is not found, stored keeps its default state, and the type check below fails
    // instead of the test crashing.
    ASSERT_TRUE(AppLoopRunner::runOnAppTask([&] {
        auto* parameter = SimbraParameterHandler::getInstance().getParameterById(7);
        if (parameter != nullptr) {
            stored = parameter->getValue();
        }
    }));
    EXPECT_EQ(DataContainer::UInt32, stored.getType());
    // 70000 needs more than 16 bits, so this check shows the written value arrived whole as a
    // UInt32.
    EXPECT_EQ(70000u, stored.getRawData());

    responses.clear();
    // Only parameter 7 is defined in the UIDL, so 8 must be refused.
    EXPECT_FALSE(processor().executeLocalParameterWrite(8, 1, responses.handler()));
    const auto answers = responses.answers();
    ASSERT_EQ(2u, answers.size());
    EXPECT_EQ(RESPONSE_ERROR, answers[0].code);
    EXPECT_EQ("the local store has no parameter 8", answers[0].text());
}

} // namespace

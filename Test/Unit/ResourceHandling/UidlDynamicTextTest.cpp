/*
 * Checks how UidlDynamicTextFactory turns a screen's text id and its list of active-text arguments
 * into a DynamicText. The text's content handler formats parameter values according to each
 * argument's type. SetUp writes a translation file with a one-placeholder template and enum texts,
 * then a UIDL file with one screen per table case and fixed screens for pending, malformed and
 * polled arguments. It also registers a fake CANopen handler. Tests set or push values on the
 * handler, dispatch application events and read getArgumentText. The observer, the pending flag
 * and the parameter service's observer and polling maps show how registrations start, settle and
 * end.
 */
#include "APP_Application.h"
#include "DynamicText.h"
#include "ITextureDynamicContentHandler.h"
#include "FailureRecorder.h"
#include "LO_DateTime.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_UidlDynamicTextFactory.h"
#include "RH_UidlDynamicTextHandler.h"
#include "RH_UidlReader.h"
#include "RecordingContentObserver.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using Hmi::Core::Container::DataContainer;
using Hmi::Core::Gui::DynamicText;
using Hmi::Core::Gui::ITextureDynamicContentHandler;
using Hmi::Core::Localization::Translator;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::UidlDynamicTextFactory;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

constexpr uint32_t TEXT_ID = 1;
// Text 1 is the template with one placeholder, \arg0; 5001 to 5003 are enum texts and 6000 and
// 6001 doubleenum texts. getText() must return the template unchanged, while arguments are read
// separately.
const std::map<uint32_t, std::string> TEXTS = {{TEXT_ID, "Flow \\arg0"}, {5001, "off"}, {5002, "on"},
                                               {5003, "other"},          {6000, "any"}, {6001, "one-two"}};

// {"param": {"id": id[, "id2": id2][, "polling": s]}, "type": type[, "format": format]}
MsgPackWriter argument(uint32_t id, const std::string& type, const MsgPackWriter* format = nullptr, uint32_t id2 = 0,
                       uint32_t polling = 0)
{
    MsgPackWriter reference;
    // The entry count adds one for each optional key actually written, so an id2 or polling of 0
    // leaves that key out.
    reference.map(1 + (id2 != 0 ? 1 : 0) + (polling != 0 ? 1 : 0)).uint(fileKey(KeyId)).uint(id);
    if (id2 != 0) {
        reference.uint(fileKey(KeyId2)).uint(id2);
    }
    if (polling != 0) {
        reference.uint(fileKey(KeyPolling)).uint(polling);
    }
    MsgPackWriter w;
    // The outer map counts the same way: param ref and type always, format only when one is given.
    w.map(format != nullptr ? 3 : 2).uint(fileKey(KeyParamRef)).append(reference).uint(fileKey(KeyType)).str(type);
    if (format != nullptr) {
        w.uint(fileKey(KeyFormat)).append(*format);
    }
    return w;
}

// A table of [values..., text id] entries; a negative value stands for nil.
MsgPackWriter table(const std::vector<std::vector<int>>& entries)
{
    MsgPackWriter w;
    w.array(static_cast<uint32_t>(entries.size()));
    for (const auto& entry : entries) {
        w.array(static_cast<uint32_t>(entry.size()));
        for (size_t i = 0; i < entry.size(); ++i) {
            if (entry[i] < 0) {
                w.nil();
            } else {
                w.uint(static_cast<uint64_t>(entry[i]));
            }
        }
    }
    return w;
}

// values maps each parameter id to the value loaded into the handler before the text is built.
// text is the expected text of argument 0. log is a message that must appear while formatting, or
// empty when none is checked.
struct TextCase
{
    const char* name;
    MsgPackWriter argument;
    std::map<uint32_t, unsigned int> values;
    std::string text;
    std::string log;
};

// Expected time stamp text: the difference in seconds formatted by DateTime with the flag true and
// the Valid state. For example, scu time 1000 minus parameter value 400 gives 600.
std::string timeDifference(unsigned int seconds)
{
    return Hmi::Core::Localization::DateTime(seconds, true).toString(Hmi::Core::Localization::Valid);
}

std::vector<TextCase> textCases()
{
    // Each entry is [value, text id], and nil marks the default entry, here 5003.
    const MsgPackWriter enumTable = table({{0, 5001}, {1, 5002}, {-1, 5003}});
    const MsgPackWriter defaultFirst = table({{-1, 5003}, {1, 5002}});
    // Four entries: [1] and [1, 5001, 7] have the wrong length and ["x", 5001] has no integer
    // value, so only [1, 5002] can match 1.
    MsgPackWriter malformed;
    malformed.array(4).array(1).uint(1);
    malformed.array(2).str("x").uint(5001);
    malformed.array(3).uint(1).uint(5001).uint(7);
    malformed.array(2).uint(1).uint(5002);
    MsgPackWriter hex;
    // Hex with leading zeros to width 4 turns 255 into "00FF"; the integer precision of 3 doesn't
    // shorten or further pad the expected text.
    hex.map(3).uint(fileKey(KeyHexPresentation)).str("leading_zeros").uint(fileKey(KeyHexWidth)).uint(4);
    hex.uint(fileKey(KeyIntPrecision)).uint(3);
    MsgPackWriter digits;
    // Integer precision 5 pads 42 to "00042".
    digits.map(1).uint(fileKey(KeyIntPrecision)).uint(5);
    // Pair tables hold [first, second, text id] entries. In doubleDefault the all-nil entry comes
    // first and ends the walk, so (1, 2) gives "any" though the next entry matches exactly. In
    // doubleMatch a nil second value matches 9, so (1, 9) gives "one-two".
    const MsgPackWriter doubleDefault = table({{-1, -1, 6000}, {1, 2, 6001}});
    const MsgPackWriter doubleMatch = table({{1, -1, 6001}, {-1, -1, 6000}});
    // Row i becomes screen i + 1, below the fixed screens that start at 40. Time stamps are
    // measured against 120: 1000 − 400 = 600 gives a text, while 1200, later than 1000, gives an
    // empty text and a log. "VALUE" is not a known type. An enum or doubleenum without its table
    // or second id also gives an empty text.
    return {
        {"enum match", argument(100, "enum", &enumTable), {{100, 1}}, "on", ""},
        {"enum default", argument(100, "enum", &enumTable), {{100, 7}}, "other", ""},
        {"enum default first loses to a later match", argument(100, "enum", &defaultFirst), {{100, 1}}, "on", ""},
        {"enum default first wins for 0", argument(100, "enum", &defaultFirst), {{100, 0}}, "other", ""},
        {"enum entries of other lengths are skipped", argument(100, "enum", &malformed), {{100, 1}}, "on", ""},
        {"enum without table", argument(100, "enum"), {{100, 1}}, "", ""},
        {"doubleenum default ends the walk",
         argument(100, "doubleenum", &doubleDefault, 101),
         {{100, 1}, {101, 2}},
         "any",
         ""},
        {"doubleenum first matches second nil",
         argument(100, "doubleenum", &doubleMatch, 101),
         {{100, 1}, {101, 9}},
         "one-two",
         ""},
        {"doubleenum without id2", argument(100, "doubleenum", &doubleDefault), {{100, 1}}, "", ""},
        {"time stamp", argument(110, "func_timestamp"), {{110, 400}, {120, 1000}}, timeDifference(600), ""},
        {"time stamp in the future",
         argument(110, "func_timestamp"),
         {{110, 1200}, {120, 1000}},
         "",
         "The requested scu timestamp is not processable: 1000"},
        {"value", argument(100, "value"), {{100, 42}}, "42", ""},
        {"hexadecimal with leading zeros", argument(100, "value", &hex), {{100, 255}}, "00FF", ""},
        {"integer digits", argument(100, "value", &digits), {{100, 42}}, "00042", ""},
        {"undefined view type", argument(100, "VALUE"), {{100, 42}}, "", ""},
        {"value with unit", argument(103, "valueunit"), {{103, 42}}, "42 %", ""},
    };
}

class UidlDynamicTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume.makeDirectory("\\resources");
        TranslationFileLayout layout;
        // 6002 table entries cover the largest text id used, 6001; the file must be open before
        // any text is built.
        layout.tableEntries = 6002;
        layout.texts = TEXTS;
        volume.writeFile("\\resources\\en.tr", buildTranslationFile(layout).bytes);
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));

        std::vector<MsgPackWriter> elements;
        const std::vector<TextCase> cases = textCases();
        for (size_t i = 0; i < cases.size(); ++i) {
            elements.push_back(textScreen(static_cast<uint32_t>(i + 1), {cases[i].argument}));
        }
        const MsgPackWriter enumTable = table({{0, 5001}, {1, 5002}});
        // Screen 40 holds an enum on 100 and a value on 101 polled with interval 2.
        elements.push_back(textScreen(40, {argument(100, "enum", &enumTable), argument(101, "value", nullptr, 0, 2)}));
        // On screen 41 the second argument has a type but no param ref, which makes the whole text
        // lose its arguments.
        elements.push_back(
            textScreen(41, {argument(100, "value"), MsgPackWriter().map(1).uint(fileKey(KeyType)).str("value")}));
        // 102's reference has a read argument that does not parse.
        MsgPackWriter badArguments;
        badArguments.map(2).uint(fileKey(KeyParamRef));
        badArguments.map(2).uint(fileKey(KeyId)).uint(101).uint(fileKey(KeyRead));
        badArguments.array(1).array(3).str("fix").str("one").uint(1);
        badArguments.uint(fileKey(KeyType)).str("value");
        elements.push_back(textScreen(42, {argument(100, "value"), badArguments}));
        // Screen 43 has a text id but no active-text arguments and no title.
        elements.push_back(screen(43, "screen_submenu").u(KeyTText, TEXT_ID).build());
        elements.push_back(textScreen(44, {argument(110, "func_timestamp")}));
        const MsgPackWriter pairTable = table({{1, -1, 6001}, {-1, -1, 6000}});
        elements.push_back(textScreen(45, {argument(100, "doubleenum", &pairTable, 101)}));
        // Names 120 as the parameter holding the scu time that time stamps are measured against.
        elements.push_back(UidlEntry().s(KeyType, "default_parameter").u(KeyScuTimestamp, 120).build());
        elements.push_back(parameterDefinition(100, "canopen", "uint16").u(KeyParameterExtId, 200).build());
        elements.push_back(parameterDefinition(101, "canopen", "uint16").u(KeyParameterExtId, 201).build());
        // 103's unit and unit class give the " %" suffix expected in the valueunit case.
        elements.push_back(parameterDefinition(103, "canopen", "uint16")
                               .u(KeyParameterExtId, 203)
                               .s(KeyUnit, "percent")
                               .s(KeyUnitClass, "percentage")
                               .build());
        elements.push_back(parameterDefinition(110, "canopen", "uint32").u(KeyParameterExtId, 210).build());
        elements.push_back(parameterDefinition(120, "canopen", "uint32").u(KeyParameterExtId, 220).build());
        ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
        resetParameterService();
        // Here the fake handler is default-constructed; tests that need values held back switch it
        // with setMode(Deferred).
        ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler);
        dispatch();
    }

    void TearDown() override
    {
        resetParameterService();
        dispatch();
        Translator::getInstance().close();
    }

    // Builds a screen with text TEXT_ID and the argument list as its active text, under the same
    // keys that textOf asks the factory for.
    static MsgPackWriter textScreen(uint32_t id, const std::vector<MsgPackWriter>& arguments)
    {
        MsgPackWriter array;
        array.array(static_cast<uint32_t>(arguments.size()));
        for (const MsgPackWriter& a : arguments) {
            array.append(a);
        }
        return screen(id, "screen_submenu").u(KeyTText, TEXT_ID).value(KeyTTextActiveText, array).build();
    }

    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }
    static UidlReader& reader() { return UidlReader::getInstance(); }

    // Returns whether the factory found a text, and checks that reading left the lexer cursor
    // where entering the screen put it.
    bool textOf(uint32_t screenId, DynamicText& text)
    {
        EXPECT_TRUE(reader().enterScreenMap(screenId, -1));
        const size_t cursor = reader().getLexerPosition();
        const bool found = UidlDynamicTextFactory::getDynamicText(reader(), KeyTText, KeyTTextActiveText, text);
        EXPECT_EQ(reader().getLexerPosition(), cursor);
        return found;
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler;
};

TEST_F(UidlDynamicTextTest, ArgumentsShowTheirParametersAsTheirTypeSays)
{
    const std::vector<TextCase> cases = textCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const TextCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Values are set before the text is built, so the reads made while building can be
        // answered.
        for (const auto& value : c.values) {
            handler.setValue(value.first, DataContainer(DataContainer::UInt32, value.second));
        }
        DynamicText text;
        ASSERT_TRUE(textOf(static_cast<uint32_t>(i + 1), text));
        // Dispatching delivers the answers before the handler is checked as no longer pending.
        dispatch();
        EXPECT_STREQ(text.getText(), TEXTS.at(TEXT_ID).c_str());
        ITextureDynamicContentHandler* argumentHandler = text.getDynamicContentHandler();
        ASSERT_NE(argumentHandler, nullptr);
        EXPECT_TRUE(argumentHandler->isValid());
        EXPECT_FALSE(argumentHandler->isDataPending());
        // Capture starts only now, so a checked log must come from formatting the argument text,
        // as the future time stamp's message does.
        LogCapture log;
        EXPECT_EQ(argumentHandler->getArgumentText(0), c.text);
        if (!c.log.empty()) {
            EXPECT_TRUE(log.contains(c.log)) << c.log;
        }
        EXPECT_EQ(argumentHandler->getArgumentText(1), "") << "an index equal to the number of arguments";
    }
    // None of the table's cases, unknown types included, reports a failure.
    EXPECT_EQ(failures.count(), 0u);
}

TEST_F(UidlDynamicTextTest, PendingArgumentsAreEmptyAndTheFirstAnswersAreOneChange)
{
    // Deferred holds both reads unanswered until answerAll, so the values set here are not yet
    // delivered.
    handler.setMode(FakeParameterHandler::Deferred);
    handler.setValue(100, DataContainer(DataContainer::UInt16, 1u));
    handler.setValue(101, DataContainer(DataContainer::UInt16, 5u));
    // The text tells its observer when it drops the handler, so the observer outlives it.
    RecordingContentObserver observer;
    DynamicText text;
    ASSERT_TRUE(textOf(40, text));
    ITextureDynamicContentHandler* argumentHandler = text.getDynamicContentHandler();
    ASSERT_NE(argumentHandler, nullptr);
    argumentHandler->setObserver(&observer);
    dispatch();
    EXPECT_TRUE(argumentHandler->isDataPending());
    EXPECT_FALSE(text.isReady());
    // While any value is missing, the argument text is empty and the observer is not told of a
    // change.
    EXPECT_EQ(argumentHandler->getArgumentText(0), "");
    EXPECT_EQ(observer.changes, 0u);

    // Answering both parameters together gives exactly one change notification, not one per
    // parameter.
    handler.answerAll();
    dispatch();
    EXPECT_FALSE(argumentHandler->isDataPending());
    EXPECT_EQ(argumentHandler->getArgumentText(0), "on");
    EXPECT_EQ(argumentHandler->getArgumentText(1), "5");
    EXPECT_EQ(observer.changes, 1u);

    // A later change of a single value gives one more notification.
    handler.push(100, DataContainer(DataContainer::UInt16, 0u));
    dispatch();
    EXPECT_EQ(argumentHandler->getArgumentText(0), "off");
    EXPECT_EQ(observer.changes, 2u);
}

// The argument's own parameter alone does not make its text: a pair's second value and
// the SCU's time for a time stamp are waited for too.
TEST_F(UidlDynamicTextTest, AnArgumentWaitsForEveryValueItsTextNeeds)
{
    handler.setMode(FakeParameterHandler::Deferred);
    const struct
    {
        uint32_t screenId;
        uint32_t firstId;
        std::string text;
    } cases[] = {{44, 110, timeDifference(600)}, {45, 100, "one-two"}};
    // Values for every parameter either screen reads, set again on each iteration: 120 is the scu
    // time for screen 44 and 101 the pair's second value for 45.
    const std::map<uint32_t, unsigned int> values = {{100, 1}, {101, 2}, {110, 400}, {120, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenId);
        for (const auto& value : values) {
            handler.setValue(value.first, DataContainer(DataContainer::UInt32, value.second));
        }
        DynamicText text;
        ASSERT_TRUE(textOf(c.screenId, text));
        ITextureDynamicContentHandler* argumentHandler = text.getDynamicContentHandler();
        ASSERT_NE(argumentHandler, nullptr);
        dispatch();
        LogCapture log;
        // Only the argument's own parameter is answered, while the other value its text needs is
        // still held back.
        handler.push(c.firstId, DataContainer(DataContainer::UInt32, values.at(c.firstId)));
        dispatch();
        EXPECT_TRUE(argumentHandler->isDataPending());
        EXPECT_FALSE(text.isReady());
        EXPECT_EQ(argumentHandler->getArgumentText(0), "");
        // No timestamp error may be logged while the scu time is still missing.
        EXPECT_FALSE(log.contains("The requested scu timestamp is not processable"));

        handler.answerAll();
        dispatch();
        EXPECT_FALSE(argumentHandler->isDataPending());
        EXPECT_EQ(argumentHandler->getArgumentText(0), c.text);
    }
}

TEST_F(UidlDynamicTextTest, AMalformedArgumentLeavesThePlainTextAndNoRegistration)
{
    ParameterService& service = ParameterService::getInstance();
    DynamicText text;
    ASSERT_TRUE(textOf(41, text)) << "the text itself was found";
    EXPECT_STREQ(text.getText(), TEXTS.at(TEXT_ID).c_str());
    EXPECT_EQ(text.getDynamicContentHandler(), nullptr);
    // A malformed argument is reported as HMI_DYNAMIC_TEXT_PARAM_INVALID and leaves the text with
    // no content handler.
    EXPECT_TRUE(failures.wasReported(HMI_DYNAMIC_TEXT_PARAM_INVALID));
    EXPECT_TRUE(service.getObserverMap().empty()) << "the first argument's registration is gone";

    DynamicText plain;
    ASSERT_TRUE(textOf(43, plain));
    EXPECT_EQ(plain.getDynamicContentHandler(), nullptr);
    // Screen 43 has no title, so asking for the title keys finds nothing.
    EXPECT_FALSE(UidlDynamicTextFactory::getDynamicText(reader(), KeyTTitle, KeyTTitleActiveText, plain));
}

TEST_F(UidlDynamicTextTest, RequestArgumentsThatFailInvalidateOnlyTheirArgument)
{
    handler.setValue(100, DataContainer(DataContainer::UInt16, 3u));
    handler.setValue(101, DataContainer(DataContainer::UInt16, 4u));
    DynamicText text;
    // Capture starts before the text is built, since the parse message is logged then.
    LogCapture log;
    ASSERT_TRUE(textOf(42, text));
    dispatch();
    ITextureDynamicContentHandler* argumentHandler = text.getDynamicContentHandler();
    ASSERT_NE(argumentHandler, nullptr);
    EXPECT_TRUE(argumentHandler->isValid());
    EXPECT_EQ(argumentHandler->getArgumentText(0), "3");
    // Argument 0 still shows 100's value 3 and only argument 1 is empty. Unlike the malformed
    // argument on screen 41, no invalid-parameter failure is reported.
    EXPECT_EQ(argumentHandler->getArgumentText(1), "");
    EXPECT_TRUE(log.contains("Could not parse request arguments for parameter 101. Invalidating parameter."));
    EXPECT_FALSE(failures.wasReported(HMI_DYNAMIC_TEXT_PARAM_INVALID));
}

TEST_F(UidlDynamicTextTest, ADestroyedHandlerLeavesNoRegistrationAndNoPolling)
{
    ParameterService& service = ParameterService::getInstance();
    {
        // The text lives only in this block, so its destruction must undo every registration and
        // polling entry made for it.
        DynamicText text;
        ASSERT_TRUE(textOf(40, text));
        dispatch();
        EXPECT_FALSE(service.getObserverMap().empty());
        EXPECT_FALSE(service.getInternalPollingMap().empty() && service.getHandlerPollingMap().empty())
            << "101 is polled every 2 s";
    }
    // Once the text is gone, the observer map and both polling maps must be empty.
    EXPECT_TRUE(service.getObserverMap().empty());
    EXPECT_TRUE(service.getInternalPollingMap().empty());
    EXPECT_TRUE(service.getHandlerPollingMap().empty());
}

} // namespace

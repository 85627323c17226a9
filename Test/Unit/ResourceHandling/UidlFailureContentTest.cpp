/*
 * Checks that failure content looked up by user trouble code fills the caller's title buffer,
 * cause and corrective texts, and info-box and context models, and that reading the UIDL leaves
 * the reader's cursor where it was. SetUp opens a translation file holding texts 10 to 17, then
 * loads a UIDL file with two screens, a four-entry failure table and a CAN open parameter
 * definition 100. It then registers a fake handler that gives parameter 100 the value 3 and
 * processes events. All tests go through the UidlReader singleton, so the translator must be open
 * before the UIDL is loaded. The handler must be registered before events are dispatched.
 */
#include "APP_Application.h"
#include "DynamicText.h"
#include "ITextureDynamicContentHandler.h"
#include "FailureRecorder.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "MW_ContextModel.h"
#include "MW_InfoBoxModel.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_UidlActionFactory.h"
#include "RH_UidlActivationFactory.h"
#include "RH_UidlDynamicTextFactory.h"
#include "RH_UidlFailureContentFactory.h"
#include "RH_UidlReader.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using Hmi::App::Model::Widget::ContextModel;
using Hmi::App::Model::Widget::InfoBoxModel;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Gui::DynamicText;
using Hmi::Core::Localization::Translator;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::UidlActionFactory;
using Hmi::Service::ResourceHandling::UidlActivationFactory;
using Hmi::Service::ResourceHandling::UidlDynamicTextFactory;
using Hmi::Service::ResourceHandling::UidlFailureContentFactory;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

// Used as text 16, so failure 700's title can be compared with its first titleSize - 1 characters.
const std::string LONG_TITLE(100, 'T');
// Text 11 holds the placeholder \arg0, which is resolved from the argument list built by
// causeArguments.
const std::map<uint32_t, std::string> TEXTS = {{10, "Pump blocked"}, {11, "Cause \\arg0"}, {12, "Fix it"},
                                               {13, "Info"},         {14, "Info off"},     {15, "More"},
                                               {16, LONG_TITLE},     {17, "Screen info"}};

// Builds a one-element argument list: a map that refers to parameter 100 and asks for its "value",
// so argument 0 shows the fake handler's 3 as "3".
MsgPackWriter causeArguments()
{
    MsgPackWriter w;
    // map(2) announces two pairs: the parameter reference written here and the type pair written
    // on the next line.
    w.array(1).map(2).uint(fileKey(KeyParamRef)).map(1).uint(fileKey(KeyId)).uint(100);
    return w.uint(fileKey(KeyType)).str("value");
}

MsgPackWriter context()
{
    // Context with hint text 15 ("More") and an empty menu array; the context model stores the
    // menu's position.
    return MsgPackWriter().map(2).uint(fileKey(KeyTName)).uint(15).uint(fileKey(KeyMenu)).array(0);
}

// Every key of a failure entry; `without` leaves one out.
MsgPackWriter failure(uint32_t code, uint32_t title, UIDLKey_enum without = __UIDL_KEYS_END__)
{
    // Code and title are written for every entry; only the optional parts below can be left out.
    UidlEntry entry;
    entry.u(KeyFailureUserTroubleCode, code).u(KeyTName, title);
    const std::vector<std::pair<UIDLKey_enum, std::function<void(UidlEntry&)>>> parts = {
        {KeyFailureCause,
         [](UidlEntry& e) { e.u(KeyFailureCause, 11).value(KeyFailureCauseActiveText, causeArguments()); }},
        {KeyFailureCorrective, [](UidlEntry& e) { e.u(KeyFailureCorrective, 12); }},
        {KeyTInfo, [](UidlEntry& e) { e.u(KeyTInfo, 13).u(KeyTInfoDisabled, 14); }},
        {KeyContext, [](UidlEntry& e) { e.value(KeyContext, context()); }},
    };
    // The default `without` is the end marker, which matches no part, so all four parts are
    // written; failure(559, 10, KeyFailureCorrective) writes everything except the corrective
    // text.
    for (const auto& part : parts) {
        if (part.first != without) {
            part.second(entry);
        }
    }
    return entry.build();
}

class UidlFailureContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume.makeDirectory("\\resources");
        TranslationFileLayout layout;
        // 20 table slots cover every id up to 17.
        layout.tableEntries = 20;
        layout.texts = TEXTS;
        volume.writeFile("\\resources\\en.tr", buildTranslationFile(layout).bytes);
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));

        // 404 is complete, 559 lacks the corrective text, 600 lacks the context, and 700 is
        // complete but has the long title.
        MsgPackWriter failures;
        failures.array(4)
            .append(failure(404, 10))
            .append(failure(559, 10, KeyFailureCorrective))
            .append(failure(600, 10, KeyContext))
            .append(failure(700, 16));
        // Screen 1 holds an info text with arguments, an action and a context. Screen 2 holds only
        // a title, so info-box and context collection fail on it.
        const std::vector<MsgPackWriter> elements = {
            screen(1, "screen_submenu")
                .u(KeyTInfo, 17)
                .value(KeyTInfoActiveText, causeArguments())
                .value(KeyAction, MsgPackWriter().array(2).str("navigate").uint(1))
                .value(KeyContext, context())
                .build(),
            screen(2, "screen_submenu").u(KeyTTitle, 10).build(),
            table("failure_content_table").value(KeyFailures, failures).build(),
            parameterDefinition(100, "canopen", "uint16").u(KeyParameterExtId, 200).build(),
        };
        ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
        // Resetting before registering keeps handlers from earlier tests out of this one.
        resetParameterService();
        handler.setValue(100, DataContainer(DataContainer::UInt16, 3u));
        ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler);
        // Dispatch delivers the queued parameter events. Clearing afterwards keeps setup reports
        // out of each test's failure count.
        dispatch();
        this->failures.clear();
    }

    void TearDown() override
    {
        resetParameterService();
        dispatch();
        Translator::getInstance().close();
    }

    // Runs pending application events; tests call it before reading argument text, which depends
    // on parameter updates.
    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }
    static UidlReader& reader() { return UidlReader::getInstance(); }

    // Points every output of the lookup at this fixture's members; the title is a buffer inside
    // the struct itself.
    UidlFailureContentFactory::FailureContentRef_struct content()
    {
        UidlFailureContentFactory::FailureContentRef_struct c;
        c.cause = &cause;
        c.corrective = &corrective;
        c.infoBoxModel = &infoBox;
        c.contextModel = &contextModel;
        return c;
    }

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler;
    DynamicText cause;
    DynamicText corrective;
    InfoBoxModel infoBox;
    ContextModel contextModel;
};

// A missing optional part makes the lookup return false, but the parts that are present are still
// filled: 559 still gets its title, cause, info box and context.
TEST_F(UidlFailureContentTest, EntriesFillWhatTheyHold)
{
    const struct
    {
        uint32_t code;
        bool result;
        bool corrective;
        bool context;
    } cases[] = {{404, true, true, true}, {559, false, false, true}, {600, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears the outputs between cases so a value left by the previous code cannot satisfy
        // this case's expectations.
        cause = DynamicText();
        corrective = DynamicText();
        contextModel.disableContextContent();
        UidlFailureContentFactory::FailureContentRef_struct target = content();
        EXPECT_EQ(UidlFailureContentFactory::getFailureContent(reader(), c.code, target), c.result);
        // The cause's argument is only resolved once the parameter events have been processed.
        dispatch();
        EXPECT_STREQ(target.title, "Pump blocked");
        EXPECT_STREQ(cause.getText(), "Cause \\arg0");
        ASSERT_NE(cause.getDynamicContentHandler(), nullptr);
        EXPECT_EQ(cause.getDynamicContentHandler()->getArgumentText(0), "3");
        EXPECT_STREQ(corrective.getText(), c.corrective ? "Fix it" : nullptr);
        EXPECT_EQ(infoBox.getEnabledTranslationStringId(), 13u);
        EXPECT_EQ(infoBox.getDisabledTranslationStringId(), 14u);
        EXPECT_FALSE(infoBox.hasError());
        EXPECT_STREQ(infoBox.getInfoBoxText()->getText(), "Info");
        EXPECT_EQ(contextModel.hasContextHint(), c.context);
        EXPECT_EQ(contextModel.getContextMenuUidlPosition() != 0, c.context);
        if (c.context) {
            EXPECT_STREQ(contextModel.getContextHint(), "More");
        }
    }
    // No case, including the partial ones, reports a failure.
    EXPECT_EQ(failures.count(), 0u);
}

// Code 405 is not in the table, so the lookup only logs; the title, cause and info box keep their
// earlier values.
TEST_F(UidlFailureContentTest, AnUnknownCodeTouchesNothing)
{
    UidlFailureContentFactory::FailureContentRef_struct target = content();
    std::strcpy(target.title, "old");
    cause.setText("old cause");
    LogCapture log;
    EXPECT_FALSE(UidlFailureContentFactory::getFailureContent(reader(), 405, target));
    EXPECT_TRUE(log.contains("Could not enter failure map with id 405!"));
    EXPECT_STREQ(target.title, "old");
    EXPECT_STREQ(cause.getText(), "old cause");
    EXPECT_EQ(infoBox.getEnabledTranslationStringId(), 0u);
}

// A title longer than the buffer is cut to titleSize - 1 characters plus its terminator, and no
// END_OF_MEM failure is reported. A default-constructed struct has null pointers and a terminated
// title.
TEST_F(UidlFailureContentTest, ALongTitleIsCut)
{
    UidlFailureContentFactory::FailureContentRef_struct target = content();
    EXPECT_TRUE(UidlFailureContentFactory::getFailureContent(reader(), 700, target));
    EXPECT_EQ(std::string(target.title), LONG_TITLE.substr(0, UidlFailureContentFactory::titleSize - 1));
    EXPECT_FALSE(failures.wasReported(HMI_TRANSLATOR_END_OF_MEM));
    const UidlFailureContentFactory::FailureContentRef_struct fresh;
    EXPECT_EQ(fresh.cause, nullptr);
    EXPECT_EQ(fresh.contextModel, nullptr);
    EXPECT_EQ(fresh.title[UidlFailureContentFactory::titleSize - 1], '\0');
}

// Screen 1 has no disabled text, so disabled usage falls back to enabled text 17. Failure 404 has
// disabled text 14.
TEST_F(UidlFailureContentTest, InfoBoxModelChoosesItsTextAndDropsAnOldHandler)
{
    ASSERT_TRUE(reader().enterScreenMap(1, -1));
    EXPECT_TRUE(infoBox.collectUidlInfoBoxData(reader(), KeyTInfo, KeyTInfoActiveText, KeyTInfoDisabled));
    EXPECT_NE(infoBox.getInfoBoxText()->getDynamicContentHandler(), nullptr);
    infoBox.setStringDataTypeUsage(InfoBoxModel::StringDataUsageDisabled);
    EXPECT_STREQ(infoBox.getInfoBoxText()->getText(), "Screen info") << "no disabled text: the enabled one";

    InfoBoxModel other;
    ASSERT_TRUE(reader().enterFailureContentMap(404));
    EXPECT_TRUE(other.collectUidlInfoBoxData(reader(), KeyTInfo, KeyTInfoActiveText, KeyTInfoDisabled));
    other.setStringDataTypeUsage(InfoBoxModel::StringDataUsageDisabled);
    EXPECT_STREQ(other.getInfoBoxText()->getText(), "Info off");
    EXPECT_STREQ(infoBox.getInfoBoxText()->getText(), "Screen info") << "each model keeps its own text";
    // The pointer taken from one model must stay valid when the other model builds its text.
    const char* shown = infoBox.getInfoBoxText()->getText();
    other.getInfoBoxText();
    EXPECT_STREQ(shown, "Screen info");

    // Collecting again from a map without arguments removes the handler left from screen 1.
    ASSERT_TRUE(reader().enterFailureContentMap(404));
    EXPECT_TRUE(infoBox.collectUidlInfoBoxData(reader(), KeyTInfo, KeyTInfoActiveText, KeyTInfoDisabled));
    EXPECT_EQ(infoBox.getInfoBoxText()->getDynamicContentHandler(), nullptr) << "the map has no arguments";

    // Screen 2 has no info key: collection fails, sets the error and clears the text.
    ASSERT_TRUE(reader().enterScreenMap(2, -1));
    EXPECT_FALSE(infoBox.collectUidlInfoBoxData(reader(), KeyTInfo, KeyTInfoActiveText, KeyTInfoDisabled));
    EXPECT_EQ(infoBox.getError(), HMI_MODEL_INVALID_INFO_BOX_MODEL);
    EXPECT_STREQ(infoBox.getInfoBoxText()->getText(), nullptr);

    infoBox.setInfoBoxTextGeneric("By code");
    EXPECT_EQ(infoBox.getTextSource(), InfoBoxModel::TextSourceGeneric);
    EXPECT_STREQ(infoBox.getInfoBoxText()->getText(), "By code");
}

// Collection must restore the lexer position it started from; disabling clears both the hint and
// the menu position.
TEST_F(UidlFailureContentTest, ContextModelKeepsHintAndMenuPosition)
{
    ASSERT_TRUE(reader().enterScreenMap(1, -1));
    const size_t cursor = reader().getLexerPosition();
    EXPECT_TRUE(contextModel.collectUidlContextData(reader()));
    EXPECT_EQ(reader().getLexerPosition(), cursor);
    EXPECT_STREQ(contextModel.getContextHint(), "More");
    EXPECT_NE(contextModel.getContextMenuUidlPosition(), 0u);
    contextModel.disableContextContent();
    EXPECT_FALSE(contextModel.hasContextHint());
    EXPECT_EQ(contextModel.getContextMenuUidlPosition(), 0u);
    ASSERT_TRUE(reader().enterScreenMap(2, -1));
    EXPECT_FALSE(contextModel.collectUidlContextData(reader()));
}

// Every operation of the factories and models keeps the cursor, failures included;
// only the failure content leaves it on the failure's map.
TEST_F(UidlFailureContentTest, EveryOperationKeepsTheCursor)
{
    // Screen 2 lacks most keys, so each operation is also run on its failing path.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"action", [] { UidlActionFactory::getUidlAction(reader()); }},
        {"default help action", [] { UidlActionFactory::generateDefaultHelpScreenAction(reader()); }},
        {"activation", [] { UidlActivationFactory::getUidlActivation(reader()); }},
        {"reader action", [] { reader().getUidlAction(); }},
        {"reader activation", [] { reader().getUidlActivation(); }},
        {"dynamic text",
         [] {
             DynamicText text;
             UidlDynamicTextFactory::getDynamicText(reader(), KeyTInfo, KeyTInfoActiveText, text);
         }},
        {"missing dynamic text",
         [] {
             DynamicText text;
             UidlDynamicTextFactory::getDynamicText(reader(), KeyTText, KeyTTextActiveText, text);
         }},
        {"info box",
         [this] { infoBox.collectUidlInfoBoxData(reader(), KeyTInfo, KeyTInfoActiveText, KeyTInfoDisabled); }},
        {"context", [this] { contextModel.collectUidlContextData(reader()); }},
    };
    for (uint32_t screenId : {1u, 2u}) {
        for (const auto& operation : operations) {
            SCOPED_TRACE(testing::Message() << operation.first << " on screen " << screenId);
            ASSERT_TRUE(reader().enterScreenMap(screenId, -1));
            const size_t cursor = reader().getLexerPosition();
            operation.second();
            EXPECT_EQ(reader().getLexerPosition(), cursor);
        }
    }
    // Unlike the other operations, getFailureContent leaves the cursor on the failure's map;
    // entering that map again does not move it.
    UidlFailureContentFactory::FailureContentRef_struct target = content();
    ASSERT_TRUE(UidlFailureContentFactory::getFailureContent(reader(), 404, target));
    const size_t onFailure = reader().getLexerPosition();
    ASSERT_TRUE(reader().enterFailureContentMap(404));
    EXPECT_EQ(reader().getLexerPosition(), onFailure);
}

} // namespace

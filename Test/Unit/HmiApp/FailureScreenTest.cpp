// The indicator button drawn into the kit with the full demo's style and arrow images, and
// the failure-screen models on the full demo's UIDL and English texts with a fake pump.

#include "APP_Application.h"
#include "FH_FailureEntry.h"
#include "FailureRecorder.h"
#include "GUI.h"
#include "ImageFixtures.h"
#include "KitFixture.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "MS_FailureDetailsScreenModel.h"
#include "MS_FailureScreenModel.h"
#include "PS_ParameterService.h"
#include "ParameterFakes.h"
#include "RH_StyleManager.h"
#include "SifFontWriter.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UidlFixture.h"
#include "VW_IndicatorButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

using Hmi::App::Model::Screen::FailureDetailsScreenModel;
using Hmi::App::Model::Screen::FailureScreenModel;
using Hmi::App::View::Widget::IndicatorButton;
using Hmi::Core::Application::Application;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Gui::StyleColors;
using Hmi::Core::Localization::Translator;
using Hmi::Service::FailureHandling::ExternalFailureInputData;
using Hmi::Service::FailureHandling::FailureEntry;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::StyleManager;
using namespace UIDL;

// Parameter ids that loadFixture declares as the pump timestamp and the double-pump pairing state
// in its default_parameter table. The pending test expects the demo models to observe these same
// ids while their reads are out.
constexpr uint32_t SCU_TIME = 952;
constexpr uint32_t PAIRING = 953;
// Screen ids of the failure page and its details page. loadFixture builds screen 40 itself;
// loadDemo relies on the demo UIDL holding both.
constexpr uint32_t ERROR_SCREEN = 40;
constexpr uint32_t ERROR_DETAILS_SCREEN = 42;

// Reads a file from the full demo's update source. The directory comes from the environment
// variable when it is set, otherwise ../demo relative to the working directory. Callers assert a
// non-empty result and report the file as missing otherwise.
std::string demoFile(const std::string& name)
{
    const char* dir = std::getenv("SIMBRA_DEMO_DIR");
    return readHostFile(std::string(dir != nullptr ? dir : "../demo") + "/full/simbra_update_source/Files/" + name);
}

// Stores generated image bytes under \\resources on the temporary volume, so the tests can name
// the images without a path.
void writeBytes(const TempVolume& volume, const std::string& name, const ImageFixtures::Bytes& bytes)
{
    volume.writeFile("\\resources\\" + name, std::string(bytes.begin(), bytes.end()));
}

// ---- IndicatorButton ----

class IndicatorButtonTest : public KitTest
{
protected:
    // Top-left corner of every button under test. Each pixel probe adds its offset to it, so a 44
    // x 36 button spans X..X+43 and Y..Y+35.
    static constexpr int X = 100;
    static constexpr int Y = 100;

    // Installs the demo style before any button exists, because the face and frame colours and the
    // arrow's image name are read from the StyleManager. The demo's two arrow images are copied
    // unchanged into \\resources.
    void SetUp() override
    {
        KitTest::SetUp();
        const std::string style = demoFile("DemoFull.sty");
        ASSERT_FALSE(style.empty()) << "demo style missing";
        volume.writeFile("\\style.sty", style);
        ASSERT_TRUE(StyleManager::getInstance().setFilename("\\style.sty"));
        volume.makeDirectory("\\resources");
        for (const char* name : {"fail_err_left.dta", "dis_fail_err_left.dta"}) {
            volume.writeFile(std::string("\\resources\\") + name, demoFile(name));
        }
        // box and dis_box form the enabled and disabled pair, both 16 x 16 and made with the same
        // arguments. wide is 31 x 16, one column more than the 30 the content offers after the
        // image margin.
        writeBytes(volume, "box.bmp", ImageFixtures::writeBmp(24, false, 16, 16));
        writeBytes(volume, "dis_box.bmp", ImageFixtures::writeBmp(24, false, 16, 16));
        writeBytes(volume, "wide.bmp", ImageFixtures::writeBmp(24, false, 31, 16));
    }
    void TearDown() override
    {
        // Closes the style before the kit goes down, so the next test starts with no style loaded.
        StyleManager::getInstance().close();
        KitTest::TearDown();
    }

    // Activating the window manager and running GUI_Exec paints every invalidated window now, so
    // the pixel probes read the finished frame.
    static void paint()
    {
        WM_Activate();
        GUI_Exec();
    }
    // Keeps only the 24 colour bits, so style colours compare with the kit's pixel reads.
    // Background and the image corner are masked the same way.
    static unsigned styleColor(StyleColors::ColorDefinition_enum color)
    {
        return StyleManager::getInstance().getColor(color) & 0xFFFFFFu;
    }

    // Holds the style and resources for the fixture's lifetime.
    TempVolume volume;
};

TEST_F(IndicatorButtonTest, ColoursFollowTheEnabledStateAndTheFrameMarksTheSelection)
{
    // One button style's expected colours: the face when enabled, the face when disabled, and the
    // frame, which is drawn only when the button is enabled and selected.
    struct Row
    {
        IndicatorButton::ButtonStyleType_enum style;
        StyleColors::ColorDefinition_enum faceEnabled;
        StyleColors::ColorDefinition_enum faceDisabled;
        StyleColors::ColorDefinition_enum frame;
    };
    const Row rows[] = {
        {IndicatorButton::DefaultStyle, StyleColors::COLOR_2, StyleColors::COLOR_40, StyleColors::COLOR_1},
        {IndicatorButton::ErrorStyle, StyleColors::COLOR_13, StyleColors::COLOR_42, StyleColors::COLOR_2},
        {IndicatorButton::WarningStyle, StyleColors::COLOR_44, StyleColors::COLOR_43, StyleColors::COLOR_2},
    };
    // Colour of the generated pattern at its own pixel (0, 0), which is where the image's top-left
    // lands on screen.
    const GUI_COLOR imageCorner = ImageFixtures::patternColor(0, 0) & 0xFFFFFFu;
    for (const Row& row : rows) {
        for (const bool enabled : {true, false}) {
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "style " << row.style << " enabled " << enabled << " selected " << selected);
                // Clearing to the kit background on every pass means the border probes show only
                // whether this pass drew a frame.
                GUI_SetBkColor(Background);
                GUI_Clear();
                // A fresh button for each combination. A new button starts in DefaultStyle
                // whatever style the previous row set.
                IndicatorButton button(Hmi::Core::Entities::Rect(X, Y, 44, 36), nullptr);
                EXPECT_EQ(button.getButtonStyle(), IndicatorButton::DefaultStyle);
                button.setButtonStyle(row.style);
                button.setImageFilename("box.bmp");
                button.setEnabled(enabled);
                button.setSelected(selected);
                paint();
                // The selected colours are never used: the face follows the enabled state alone.
                EXPECT_EQ(color(X + 38, Y + 4), styleColor(enabled ? row.faceEnabled : row.faceDisabled));
                // A disabled button draws no frame even when it is selected. The probes take the
                // left edge at mid-height (X, Y + 18) and the bottom-right corner (X + 43, Y +
                // 35).
                const bool framed = enabled && selected;
                EXPECT_EQ(color(X, Y + 18), framed ? styleColor(row.frame) : (Background & 0xFFFFFFu));
                EXPECT_EQ(color(X + 43, Y + 35), framed ? styleColor(row.frame) : (Background & 0xFFFFFFu));
                // In the disabled state the button switches to the dis_ variant of the image name.
                EXPECT_STREQ(button.getImage().getFilenameToCurrentState(), enabled ? "box.bmp" : "dis_box.bmp");
                // In the content rectangle (2, 2, 40 x 32): x = 2 + margin 10, centred vertically.
                EXPECT_EQ(color(X + 12, Y + 10), imageCorner);
                // The column left of the image still shows the face, which pins the image's left
                // edge at exactly X + 12. Vertically, content top 2 plus (32 - 16) / 2 = 8 gives Y
                // + 10.
                EXPECT_EQ(color(X + 11, Y + 10), styleColor(enabled ? row.faceEnabled : row.faceDisabled));
            }
        }
    }
}

TEST_F(IndicatorButtonTest, TheDemoArrowHasItsDisabledVariantAndAWideImageIsNotPlaced)
{
    // The arrow's name comes from the demo style's FailuresErrorLeft definition. Disabling the
    // button must turn it into dis_fail_err_left.dta, which SetUp copied.
    IndicatorButton arrow(Hmi::Core::Entities::Rect(X, Y, 44, 36), nullptr);
    arrow.setButtonStyle(IndicatorButton::ErrorStyle);
    arrow.setImageFilename(StyleManager::getInstance().getImageToDefinition(StyleManager::FailuresErrorLeft));
    arrow.setEnabled(false);
    // Capture starts before painting, so both image messages from this paint are seen.
    LogCapture log;
    paint();
    EXPECT_STREQ(arrow.getImage().getFilenameToCurrentState(), "dis_fail_err_left.dta");
    EXPECT_FALSE(log.contains("Unable to paint image"));
    // 30 x 32 fills the content's room exactly: no complaint.
    EXPECT_FALSE(log.contains("Could not display button image"));
    // Hidden so that only the wide button paints at the same rectangle, and the log and pixel
    // checks below concern that button alone.
    arrow.setVisible(false);

    IndicatorButton wide(Hmi::Core::Entities::Rect(X, Y, 44, 36), nullptr);
    wide.setButtonStyle(IndicatorButton::ErrorStyle);
    wide.setImageFilename("wide.bmp");
    // Cleared so that only the wide button's paint counts.
    log.clear();
    paint();
    // 31 columns against the 30 that remain after the margin, so the image is refused instead of
    // placed.
    EXPECT_TRUE(log.contains("Could not display button image. Does not fit horizontally."));
    // Where a placed image would stand, the face shows.
    EXPECT_EQ(color(X + 35, Y + 20), styleColor(StyleColors::COLOR_13));
}

// ---- Models ----

const std::map<uint32_t, std::string> FIXTURE_TEXTS = {{1, "Since"},     {2, "Cause"},        {3, "Fix by"},
                                                       {4, "Broken"},    {5, "Why"},          {6, "Fix"},
                                                       {7, "Info text"}, {8, "\\arg0/\\arg1"}};

// Fixture for the failure models. A fake pump registered as the CANopen handler serves the two
// parameters. Tests load either the demo UIDL and texts or a hand-built fixture, and reported
// failures go to the recorder.
class FailureModelTest : public ::testing::Test
{
protected:
    // The handler must be registered before any model exists, because the models issue their reads
    // on construction. The pump starts with a clock of 100000 and pairing 0, which answers given
    // inline carry.
    void SetUp() override
    {
        volume.makeDirectory("\\resources");
        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &pump));
        pump.setValue(SCU_TIME, DataContainer(DataContainer::UInt32, 100000u));
        pump.setValue(PAIRING, DataContainer(DataContainer::UInt8, 0u));
    }

    // Resets the service, then processes the events still queued, so none of them reaches the next
    // test.
    void TearDown() override
    {
        resetParameterService();
        dispatch();
        Translator::getInstance().close();
    }

    // Opens the demo's English texts, then loads the demo UIDL. An ASSERT here only leaves this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
    void loadDemo()
    {
        ASSERT_FALSE(demoFile("en.tr").empty()) << "demo texts missing";
        volume.writeFile("\\resources\\en.tr", demoFile("en.tr"));
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));
        const std::string uidl = demoFile("DemoFull.uidl");
        ASSERT_FALSE(uidl.empty()) << "demo UIDL missing";
        UidlFile file;
        file.bytes.assign(uidl.begin(), uidl.end());
        ASSERT_TRUE(loadUidl(volume, file));
    }

    // An error screen, the default strings and one failure entry 600 whose cause has a
    // live argument but which has no context.
    void loadFixture()
    {
        // A 20-entry text table holding the eight fixture texts. Text 8 carries two argument
        // placeholders and becomes the screen's additional text.
        TranslationFileLayout layout;
        layout.tableEntries = 20;
        layout.texts = FIXTURE_TEXTS;
        volume.writeFile("\\resources\\en.tr", buildTranslationFile(layout).bytes);
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));
        // The cause's active-text arguments: an array of one map whose parameter reference points
        // at SCU_TIME with type "value". This makes the cause text depend on the live pump clock.
        MsgPackWriter arguments;
        arguments.array(1).map(2).uint(fileKey(KeyParamRef)).map(1).uint(fileKey(KeyId)).uint(SCU_TIME);
        arguments.uint(fileKey(KeyType)).str("value");
        // Entry 600 uses title text 4, cause 5 with the arguments above, corrective 6 and info 7.
        UidlEntry entry;
        entry.u(KeyFailureUserTroubleCode, 600)
            .u(KeyTName, 4)
            .u(KeyFailureCause, 5)
            .value(KeyFailureCauseActiveText, arguments)
            .u(KeyFailureCorrective, 6)
            .u(KeyTInfo, 7);
        // Both parameter definitions bind their ids to the canopen handler that SetUp registers,
        // with external ids 1 and 2.
        const std::vector<MsgPackWriter> elements = {
            screen(ERROR_SCREEN, "screen_error").u(KeyTAdditionalText, 8).build(),
            table("default_strings")
                .u(KeyTDefaultFailureSinceLabel, 1)
                .u(KeyTDefaultFailureCauseLabel, 2)
                .u(KeyTDefaultFailureCorrectiveLabel, 3)
                .build(),
            table("default_parameter").u(KeyScuTimestamp, SCU_TIME).u(KeyDoublepumpPairingState, PAIRING).build(),
            table("failure_content_table").value(KeyFailures, MsgPackWriter().array(1).append(entry.build())).build(),
            parameterDefinition(SCU_TIME, "canopen", "uint32").u(KeyParameterExtId, 1).build(),
            parameterDefinition(PAIRING, "canopen", "uint8").u(KeyParameterExtId, 2).build(),
        };
        ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
    }

    // Runs the queued application events; deferred parameter answers reach the models here.
    static void dispatch() { Application::getInstance().processEvents(); }

    // Counts the id in both the permanent and the temporary observer map. Zero means no observer
    // of that parameter is left.
    static size_t registrationsOf(uint32_t id)
    {
        const ParameterService& service = ParameterService::getInstance();
        return service.getObserverMap().count(id) + service.getTempObserverMap().count(id);
    }

    // pump is declared last, so it is destroyed first, after TearDown has already reset the
    // service that pointed to it.
    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler pump;
};

TEST_F(FailureModelTest, ContentOfAKnownFailureAndTheFallbackOfOthers)
{
    ASSERT_NO_FATAL_FAILURE(loadDemo());
    // The labels come from the demo's default strings, where the corrective label reads Remedy.
    FailureScreenModel model(ERROR_SCREEN);
    ASSERT_FALSE(model.hasError());
    EXPECT_STREQ(model.getSinceLabelText(), "Since");
    EXPECT_STREQ(model.getCauseLabelText(), "Cause");
    EXPECT_STREQ(model.getCorrectiveLabelText(), "Remedy");

    // 404 is described in the demo, so the title, cause, corrective text, info box and context
    // menu all fill in.
    ASSERT_TRUE(model.processFailureContent(404));
    EXPECT_STREQ(model.getScreenTitle()->getText(), "Motor blocked");
    EXPECT_STREQ(model.getCauseText()->getText(), "The rotor cannot turn.");
    EXPECT_STREQ(model.getCorrectiveText()->getText(), "Switch the pump off and free the rotor.");
    EXPECT_STRNE(model.getScreenInfoBoxModel()->getInfoBoxText()->getText(), "");
    EXPECT_TRUE(model.getScreenContextModel()->hasContextHint());
    EXPECT_NE(model.getScreenContextModel()->getContextMenuUidlPosition(), 0u);

    LogCapture log;
    // 406 has no content. The call returns false, logs, and resets every field to the fallback,
    // which also clears the context and info box left over from 404.
    EXPECT_FALSE(model.processFailureContent(406));
    EXPECT_TRUE(log.contains("Could not get failure content for failure id 406!"));
    EXPECT_STREQ(model.getScreenTitle()->getText(), "Unknown Error");
    EXPECT_STREQ(model.getCauseText()->getText(), "-");
    EXPECT_STREQ(model.getCorrectiveText()->getText(), "-");
    EXPECT_FALSE(model.getScreenContextModel()->hasContextHint());
    EXPECT_EQ(model.getScreenContextModel()->getContextMenuUidlPosition(), 0u);
    const char* info = model.getScreenInfoBoxModel()->getInfoBoxText()->getText();
    EXPECT_TRUE(info == nullptr || info[0] == '\0');
}

TEST_F(FailureModelTest, AnEntryWithoutContextFallsBackWholeAndKeepsNoHandlerOfIt)
{
    ASSERT_NO_FATAL_FAILURE(loadFixture());
    FailureScreenModel model(ERROR_SCREEN);
    ASSERT_FALSE(model.hasError());
    // The labels come from the fixture's default strings. The screen's additional text becomes the
    // arrow hint, with its placeholders left unexpanded.
    EXPECT_STREQ(model.getCorrectiveLabelText(), "Fix by");
    EXPECT_STREQ(model.getArrowHintText()->getText(), "\\arg0/\\arg1");
    LogCapture log;
    // Although 600 is in the failure table, it lacks a context, so it gets the same fallback as an
    // unknown id.
    EXPECT_FALSE(model.processFailureContent(600));
    EXPECT_TRUE(log.contains("Could not get failure content for failure id 600!"));
    EXPECT_STREQ(model.getScreenTitle()->getText(), "Unknown Error");
    EXPECT_STREQ(model.getCauseText()->getText(), "-");
    // The cause's argument would have needed a dynamic content handler; after the fallback none is
    // attached.
    EXPECT_EQ(model.getCauseText()->getDynamicContentHandler(), nullptr);
    EXPECT_STREQ(model.getCorrectiveText()->getText(), "-");
    EXPECT_FALSE(model.getScreenContextModel()->hasContextHint());
    const char* info = model.getScreenInfoBoxModel()->getInfoBoxText()->getText();
    EXPECT_TRUE(info == nullptr || info[0] == '\0');
}

TEST_F(FailureModelTest, PendingWhileAReadIsOutAndNothingIsLeftRegisteredAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(loadDemo());
    struct Case
    {
        // heldId is a parameter the model must observe while its read is outstanding.
        const char* name;
        uint32_t heldId;
        bool details;
    };
    const Case cases[] = {
        {"failure page, pump clock", SCU_TIME, false},
        {"failure page, pairing", PAIRING, false},
        {"details page, pump clock", SCU_TIME, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In deferred mode the pump holds every read until answerAll, so the model is still
        // pending right after construction.
        pump.setMode(FakeParameterHandler::Deferred);
        // Exactly one owner is filled per case, and model points at whichever it is.
        std::unique_ptr<FailureScreenModel> page;
        std::unique_ptr<FailureDetailsScreenModel> details;
        const Hmi::App::Model::Screen::AbstractScreenModel* model = nullptr;
        if (c.details) {
            details.reset(new FailureDetailsScreenModel(ERROR_DETAILS_SCREEN));
            model = details.get();
        } else {
            page.reset(new FailureScreenModel(ERROR_SCREEN));
            model = page.get();
        }
        ASSERT_FALSE(model->hasError());
        EXPECT_TRUE(model->isPending());
        EXPECT_GT(registrationsOf(c.heldId), 0u);
        // answerAll releases the held answers, and dispatch delivers them to the model.
        pump.answerAll();
        dispatch();
        EXPECT_FALSE(model->isPending());
        if (page) {
            // A cause whose argument waits for its parameter keeps the page pending.
            page->setFailureEntry(0, 1, FailureEntry(ExternalFailureInputData(1, 404, 1, 0, 1000)));
            ASSERT_TRUE(page->processFailureContent(404));
            EXPECT_FALSE(page->isPending());
        }
        // Destroying both owners and dispatching must leave no observer of either parameter and no
        // polling entry for the clock.
        page.reset();
        details.reset();
        dispatch();
        EXPECT_EQ(registrationsOf(SCU_TIME), 0u);
        EXPECT_EQ(registrationsOf(PAIRING), 0u);
        for (const auto& entry : ParameterService::getInstance().getHandlerPollingMap()) {
            EXPECT_NE(entry.first, SCU_TIME);
        }
        // Back to inline answers, so later reads are answered at once.
        pump.setMode(FakeParameterHandler::Inline);
    }
}

} // namespace

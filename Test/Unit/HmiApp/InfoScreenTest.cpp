/*
 * Tests the version, debug, help and picture screens on a generated UIDL and translation file,
 * with the demo style and a deferred fake CANopen handler. SetUp writes the style and texts and
 * registers the handler. load() adds the screens, the parameter definitions and the default
 * parameters, optionally leaving some defaults out. Tests enter a screen map, then build its model
 * directly or through ScreenFactory. Answers are fed straight into the models with answer(), and
 * CountingWidget counts the repaints a model asks for. setPackage installs the runtime
 * configuration that names the package and unloads the UIDL, so load() must follow it.
 */
#include "AbstractScreen.h"
#include "APP_Application.h"
#include "FailureRecorder.h"
#include "GuiTestSupport.h"
#include "LO_Locale.h"
#include "LogCapture.h"
#include "MS_PictureScreenModel.h"
#include "LO_Translator.h"
#include "MS_DebugInformationScreenModel.h"
#include "MS_VersionInformationScreenModel.h"
#include "ParameterFakes.h"
#include "PS_Parameter.h"
#include "PS_ParameterService.h"
#include "RH_StyleManager.h"
#include "RH_UidlReader.h"
#include "ScreenFactory.h"
#include "TempVolume.h"
#include "TextWidgetFakes.h"
#include "TranslationFileWriter.h"
#include "UH_RuntimeConfigurationHandler.h"
#include "UH_UpdatePackageListFile.h"
#include "UidlFixture.h"
#include "VS_PictureScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Hmi::App::ScreenFactory;
using Hmi::App::Model::Screen::AbstractScreenModel;
using Hmi::App::Model::Screen::DebugInformationScreenModel;
using Hmi::App::Model::Screen::VersionInformationScreenModel;
using Hmi::App::View::Screen::AbstractScreen;
using Hmi::Core::Container::DataContainer;
using Hmi::Core::Localization::Translator;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

// Text ids of the fixture's translation file. The two help texts sit on either side of the page
// buffer's limit.
enum Text : uint32_t
{
    TitleText = 1,
    FittingHelpText = 2, // 11263 bytes: fills the page buffer with its NUL
    LongHelpText = 3     // one byte more
};

// Ids of the screens that load() writes into the UIDL, next to the main menu at 0.
enum ScreenId : uint32_t
{
    VersionScreen = 50,
    DebugScreen = 51,
    FittingHelp = 90,
    LongHelp = 91,
    MissingHelp = 92,
    MissingDynamicHelp = 93,
    Gallery = 54,       // two names, then a number, then a third name
    EmptyGallery = 56,  // no items
    OutsideGallery = 57 // a name leading out of the resources
};

// Size of the help page buffer in bytes, including the NUL: 11263 characters fit, 11264 do not.
const size_t helpBufferSize = 11264;

// Counts the repaints a model asks for.
struct CountingWidget : Hmi::Core::Gui::AbstractWidget
{
    // Made visible at construction. The 10 x 10 rectangle at the origin never shows anything,
    // since paintEvent draws nothing.
    CountingWidget() : AbstractWidget(Hmi::Core::Entities::Rect(0, 0, 10, 10), nullptr) { setVisible(true); }
    // Counts the model's repaint requests instead of scheduling a paint; tests reset the count
    // after attaching the model.
    void update() override { ++updates; }
    void paintEvent(LCD_RECT*) override {}
    int updates = 0;
};

// One parameter of a page: the default_parameter key that names it, its id, and the type written
// into its definition. load() gives it external id id + 1000.
struct Row
{
    UIDLKey_enum key;
    uint32_t id;
    const char* type;
};

// The version page's twelve parameters, ids 920 to 931. The version test answers them in this
// order.
const Row versionRows[] = {
    {KeyVersionSoftwareBundle, 920, "uint32"},
    {KeyVersionSystemController, 921, "uint32"},
    {KeyVersionMotorController, 922, "uint32"},
    {KeyVersionTorvaneSensor, 923, "uint32"},
    {KeyVersionIfModule, 924, "uint32"},
    {KeySetVersionSystemController, 925, "uint32"},
    {KeySetVersionMotorController, 926, "uint32"},
    {KeySetVariantOfSystemController, 927, "uint32"},
    {KeySetVariantOfMotorController, 928, "uint32"},
    {KeyHardwareIdOfSystemControllerLow, 929, "uint32"},
    {KeyHardwareIdOfSystemControllerMid, 930, "uint32"},
    {KeyHardwareIdOfSystemControllerHigh, 931, "uint32"},
};

// The debug page's eleven parameters, ids 940 to 950; the last four are floats.
const Row debugRows[] = {
    {KeyHeartbeatStateOfSystemController, 940, "uint32"},
    {KeyHeartbeatStateOfMotorController, 941, "uint32"},
    {KeyHeartbeatStateOfTorvaneSensor, 942, "uint32"},
    {KeyHeartbeatStateOfIfModule, 943, "uint32"},
    {KeyHeartbeatStateOfHmi, 944, "uint32"},
    {KeyActualOperationModeHydraulicApp, 945, "uint32"},
    {KeyProcessStateOfActualOperationMode, 946, "uint32"},
    {KeyVolumeFlowOfTorvaneSensor, 947, "float"},
    {KeyVolumeFlowOfHydraulicObserver, 948, "float"},
    {KeyCanDeliveryHead, 949, "float"},
    {KeyCanVolumeFlow, 950, "float"},
};

Parameter answer(uint32_t id, const DataContainer& value)
{
    // A valid CANopen parameter carrying value, with the external id id + 1000 that load()
    // defines, ready for a model's dataReceived.
    Parameter p(id, id + 1000, value.getType(), Parameter::CanOpenParameter);
    p.setValue(value);
    p.setValid(true);
    return p;
}

// The locale's number, with its country's decimal separator.
std::string number(float value)
{
    return Hmi::Core::Localization::Locale::getInstance().toString(
        value, Hmi::Core::Localization::Locale::defaultFormatConfig);
}

// Wraps a value as a UInt32 container for answer().
DataContainer u32(uint32_t value)
{
    return DataContainer(DataContainer::UInt32, value);
}

class InfoScreenTest : public GuiTest::FontKitTest
{
protected:
    // The text table holds Title, the 11263-character help text and the 11264-character one. The
    // handler is deferred, so model reads stay outstanding until a test answers them.
    void SetUp() override
    {
        FontKitTest::SetUp();
        GuiTest::installTitleFonts();
        const std::string style = GuiTest::demoFile("DemoFull.sty");
        ASSERT_FALSE(style.empty()) << "demo style missing";
        volume.writeFile("\\style.sty", style);
        ASSERT_TRUE(Hmi::Service::ResourceHandling::StyleManager::getInstance().setFilename("\\style.sty"));
        volume.makeDirectory("\\resources");
        TranslationFileLayout layout;
        layout.tableEntries = 4;
        layout.texts = {{TitleText, "Title"},
                        {FittingHelpText, std::string(helpBufferSize - 1, 'h')},
                        {LongHelpText, std::string(helpBufferSize, 'h')}};
        volume.writeFile("\\resources\\en.tr", buildTranslationFile(layout).bytes);
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));
        resetParameterService();
        // The result is not checked; dispatch processes whatever the registration queued.
        ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler);
        dispatch();
    }
    // Drops the UIDL before clearing the runtime configuration, as dropUidl requires, then closes
    // the texts and the style.
    void TearDown() override
    {
        resetParameterService();
        dispatch();
        dropUidl();
        Hmi::Service::UpdateHandling::RuntimeConfigurationHandler::getInstance().clear();
        Translator::getInstance().close();
        Hmi::Service::ResourceHandling::StyleManager::getInstance().close();
        FontKitTest::TearDown();
    }

    // The screens and, but for the keys left out, the default parameters of both pages.
    void load(const std::vector<UIDLKey_enum>& missing = {})
    {
        std::vector<MsgPackWriter> elements;
        // A main menu at 0, next to the screens under test.
        elements.push_back(screen(0, "mainmenu").build());
        elements.push_back(screen(VersionScreen, "screen_version").u(KeyTTitle, TitleText).build());
        elements.push_back(screen(DebugScreen, "screen_debug").u(KeyTTitle, TitleText).build());
        elements.push_back(screen(FittingHelp, "screen_default_help").u(KeyTInfo, FittingHelpText).build());
        elements.push_back(screen(LongHelp, "screen_help").u(KeyTInfo, LongHelpText).build());
        elements.push_back(screen(MissingHelp, "screen_help").build());
        elements.push_back(screen(MissingDynamicHelp, "screen_help_dynamic").build());
        MsgPackWriter items;
        // Gallery items: two names, the number 5, and a third name. Only a.dta and b.bmp are
        // expected to be taken.
        items.array(4).str("a.dta").str("b.bmp").uint(5).str("c.dta");
        elements.push_back(screen(Gallery, "screen_show_picture").value(KeyItems, items).build());
        MsgPackWriter none;
        none.array(0);
        elements.push_back(screen(EmptyGallery, "screen_show_picture").value(KeyItems, none).build());
        MsgPackWriter outside;
        // A single name that leads to the parent of the resources directory.
        outside.array(1).str("../x.dta");
        elements.push_back(screen(OutsideGallery, "screen_show_picture").value(KeyItems, outside).build());
        UidlEntry defaults = table("default_parameter");
        // Every row always gets its parameter definition; only rows whose key is not in missing
        // also get a default entry.
        auto addRows = [&](const auto& rows) {
            for (const Row& row : rows) {
                elements.push_back(
                    parameterDefinition(row.id, "canopen", row.type).u(KeyParameterExtId, row.id + 1000).build());
                if (std::find(missing.begin(), missing.end(), row.key) == missing.end()) {
                    defaults.u(row.key, row.id);
                }
            }
        };
        addRows(versionRows);
        addRows(debugRows);
        elements.push_back(defaults.build());
        ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
    }

    // Models are built only after their screen map has been entered.
    static void enter(uint32_t screenId) { ASSERT_TRUE(UidlReader::getInstance().enterScreenMap(screenId, -1)); }
    static void dispatch() { Hmi::Core::Application::Application::getInstance().processEvents(); }

    // The UIDL look-up lives in the arena that a new runtime configuration re-creates: it
    // must be empty by then, as at start-up, where the package comes before the UIDL.
    static void dropUidl() { UidlReader::getInstance().setUidlFile("\\resources\\none.uidl"); }

    // Unloads the UIDL: call load() afterwards.
    static void setPackage(const std::string& filename)
    {
        dropUidl();
        Hmi::Service::UpdateHandling::PackageListEntry entry;
        // strncpy leaves no terminator when the name fills the buffer, so the last byte is set by
        // hand.
        std::strncpy(entry.filename, filename.c_str(), sizeof(entry.filename) - 1);
        entry.filename[sizeof(entry.filename) - 1] = '\0';
        entry.uidlFilename = "a.uidl";
        entry.styleFilename = "a.sty";
        entry.valid = true;
        // Installs the entry as the local pump configuration. The length test shows a
        // 250-character name is refused, which leaves the uipd path empty.
        Hmi::Service::UpdateHandling::RuntimeConfigurationHandler::getInstance().setConfig(
            entry, Hmi::Service::UpdateHandling::RuntimeConfigurationHandler::ConfigLocalPump);
    }

    // Counts reports of id at level that have not been removed, so a failure reported and then
    // withdrawn is not counted.
    size_t reportsOf(FailureIdConstants id, Level_enum level) const
    {
        size_t count = 0;
        for (const FailureRecorder::Report& report : failures.reports()) {
            count += report.id == id && report.level == level && !report.removed ? 1 : 0;
        }
        return count;
    }

    TempVolume volume;
    FailureRecorder failures;
    // Deferred: reads are held until a test answers them.
    FakeParameterHandler handler{FakeParameterHandler::Deferred};
};

TEST(VersionFormat, BytePairsAndHardwareId)
{
    // V2S_Vers prints the low three bytes as two-digit hex pairs, so 0xFF010203 loses its top
    // byte. The hardware id prints the twelve bytes as characters, high byte first, and stops at
    // the first zero byte: 0x00464748 ends it after ABCD. packageName drops the directory and the
    // extension.
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {VersionInformationScreenModel::V2S_Vers(0x010203), "v01.02.03"},
        {VersionInformationScreenModel::V2S_Vers(1), "v00.00.01"},
        {VersionInformationScreenModel::V2S_Vers(0xFF010203), "v01.02.03"},
        {VersionInformationScreenModel::V2S_BundleVersion(0x01020304), "v01.02.03.04"},
        {VersionInformationScreenModel::V2S_BundleVersion(0x0A020304), "v010.02.03.04"},
        {VersionInformationScreenModel::V2S_HwId(0x41424344, 0x45464748, 0x494A4B4C), "ABCDEFGHIJKL"},
        {VersionInformationScreenModel::V2S_HwId(0x41424344, 0x00464748, 0x494A4B4C), "ABCD"},
        {VersionInformationScreenModel::packageName("\\packages\\DemoFull.uipd"), "DemoFull"},
        {VersionInformationScreenModel::packageName("plain"), "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST_F(InfoScreenTest, VersionPageWaitsForEveryAnswerAndIsByteExact)
{
    // The package must be set before load(), because setPackage unloads the UIDL.
    setPackage("DemoFull.uipd");
    load();
    enter(VersionScreen);
    VersionInformationScreenModel model(VersionScreen);
    ASSERT_FALSE(model.hasError());
    // All twelve reads go out on construction, and each one is counted as pending.
    EXPECT_EQ(handler.callsOf(HandlerCall::Read).size(), 12u);
    EXPECT_EQ(model.getPendingResponses(), 12u);
    CountingWidget widget;
    widget.setAbstractModel(&model);
    // Reset after attaching, so only updates caused by answers are counted.
    widget.updates = 0;

    // Values by row. 258 is 0x0102 and shows as v00.01.02; 171 shows as 0xab; the last three words
    // form the hardware id.
    const uint32_t values[] = {0x01020304, 0x010203, 0, 0, 0, 258, 0, 171, 0, 0x41424344, 0x45464748, 0x494A4B4C};
    for (size_t i = 0; i < 12; ++i) {
        // No repaint until the last of the twelve answers has arrived.
        EXPECT_EQ(widget.updates, 0) << i;
        model.dataReceived(answer(versionRows[i].id, u32(values[i])));
    }
    EXPECT_EQ(widget.updates, 1);
    // The HMI version line and the package name line come from none of the answers. The name is
    // the package file's name without its extension.
    EXPECT_EQ(std::string(model.getText()),
              "Software version of software bundle: v01.02.03.04\\line"
              "Software version of system controller: v01.02.03\\line"
              "Software version of motor controller: v00.00.00\\line"
              "Software version of TORVANE sensor: v00.00.00\\line"
              "Software version of IF module: v00.00.00\\line"
              "Software version of HMI: v00.00.01\\line"
              "UI package name and version: DemoFull\\line"
              "Param. set version of system controller: v00.01.02\\line"
              "Param. set version of motor controller: v00.00.00\\line"
              "Param. set variant of system controller: 0xab\\line"
              "Param. set variant of motor controller: 0x0\\line"
              "Hardware ID of system controller: ABCDEFGHIJKL");
    EXPECT_EQ(failures.count(), 0u);
    // Detached before the model and the widget go out of scope.
    widget.setAbstractModel(nullptr);
}

TEST_F(InfoScreenTest, DebugPageRepaintsOnTheFusedFlowOnly)
{
    load();
    enter(DebugScreen);
    DebugInformationScreenModel model(DebugScreen);
    ASSERT_FALSE(model.hasError());
    CountingWidget widget;
    widget.setAbstractModel(&model);
    widget.updates = 0;

    // 0xABCDEF01 prints as 0xabcdef01. The two operation rows print in hex without a prefix, so
    // 0x3c shows as 3c.
    const uint32_t integers[] = {0x1f, 0x2, 0x0, 0xABCDEF01, 0x10, 0x3c, 0x5};
    for (size_t i = 0; i < 7; ++i) {
        model.dataReceived(answer(debugRows[i].id, u32(integers[i])));
    }
    // The float answers for 947 to 949 cause no repaint; only the fused flow, 950, does.
    model.dataReceived(answer(947, DataContainer(12.25f)));
    model.dataReceived(answer(948, DataContainer(0.0f)));
    model.dataReceived(answer(949, DataContainer(2.5f)));
    EXPECT_EQ(widget.updates, 0);
    model.dataReceived(answer(950, DataContainer(1.5f)));
    EXPECT_EQ(widget.updates, 1);
    // The lines do not follow the row order: the delivery head (949) comes before the flows, and
    // the fused flow ends the text. Each flow carries its unit.
    EXPECT_EQ(std::string(model.getText()),
              "Heartbeat state of system controller: 0x1f\\line"
              "Heartbeat state of motor controller: 0x2\\line"
              "Heartbeat state of TORVANE sensor: 0x0\\line"
              "Heartbeat state of IF module: 0xabcdef01\\line"
              "Heartbeat state of HMI: 0x10\\line\\line"
              "Actual operation mode of hydraulic application: 3c\\line"
              "Process state of actual operation mode: 5\\line"
              "Delivery head of hydraulic observer: " +
                  number(2.5f) +
                  "\\line"
                  "Volume flow of TORVANE sensor: " +
                  number(12.25f) +
                  "m\xB3/h\\line"
                  "Volume flow of hydraulic observer: " +
                  number(0.0f) +
                  "m\xB3/h\\line"
                  "Volume flow (fusioned): " +
                  number(1.5f) + "m\xB3/h\\line");
    EXPECT_EQ(failures.count(), 0u);
    widget.setAbstractModel(nullptr);
}

// Each missing default is one warning; its line still shows the default value.
TEST_F(InfoScreenTest, MissingDefaultsWarnPerRow)
{
    // Drops the defaults of the first version row and the first debug row; their definitions stay.
    load({KeyVersionSoftwareBundle, KeyHeartbeatStateOfSystemController});
    enter(VersionScreen);
    VersionInformationScreenModel version(VersionScreen);
    EXPECT_FALSE(version.hasError());
    // One warning and no error for the missing row, plus one read fewer: 11 pending.
    EXPECT_EQ(reportsOf(HMI_MODEL_INVALID_VERSION_INFO_MODEL, LevelWarning), 1u);
    EXPECT_EQ(version.getPendingResponses(), 11u);
    // The missing row still starts the text, showing zero.
    EXPECT_EQ(std::string(version.getText()).rfind("Software version of software bundle: v00.00.00.00\\line", 0), 0u);

    enter(DebugScreen);
    DebugInformationScreenModel debug(DebugScreen);
    EXPECT_FALSE(debug.hasError());
    EXPECT_EQ(reportsOf(HMI_MODEL_INVALID_DEBUG_INFO_MODEL, LevelWarning), 1u);
    EXPECT_EQ(std::string(debug.getText()).rfind("Heartbeat state of system controller: 0x0\\line", 0), 0u);
}

// The name goes into the page whole (or, when the package refuses it, not at all), and the
// lines around it stay as they were.
TEST_F(InfoScreenTest, LongPackageNameCannotOverrunThePage)
{
    // A 230-character name is accepted. A 250-character one is refused, which leaves the uipd path
    // empty and the name line blank.
    for (const size_t length : {230u, 250u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        setPackage(name + ".uipd");
        load();
        const std::string uipd =
            Hmi::Service::UpdateHandling::RuntimeConfigurationHandler::getInstance().getUipdFilepath();
        EXPECT_EQ(uipd.empty(), length > 230);
        enter(VersionScreen);
        VersionInformationScreenModel model(VersionScreen);
        const std::string text = model.getText();
        EXPECT_NE(text.find("Software version of HMI: v00.00.01\\lineUI package name and version: " +
                            (uipd.empty() ? std::string() : name) + "\\lineParam. set version of system controller: "),
                  std::string::npos);
        const std::string last = "Hardware ID of system controller: ";
        EXPECT_EQ(text.rfind(last), text.size() - last.size());
    }
}

TEST_F(InfoScreenTest, HelpTextMustFitThePageBuffer)
{
    load();
    const struct
    {
        const char* name;
        UIDL::ScreenType type;
        uint32_t screenId;
        FailureIdConstants result;
        // Only the text one byte too long makes the translator report that it ran out of memory.
        bool translatorFull;
    } cases[] = {
        {"fits with its NUL", SCREEN_TYPE_DEFAULT_HELP, FittingHelp, HMI_FAILURE_NONE, false},
        {"one byte too long", SCREEN_TYPE_HELP, LongHelp, HMI_MODEL_HELP_TEXT_TO_LONG, true},
        {"no text", SCREEN_TYPE_HELP, MissingHelp, HMI_MODEL_HELP_TEXT_TO_LONG, false},
        {"no dynamic text", SCREEN_TYPE_HELP_DYNAMIC, MissingDynamicHelp, HMI_MODEL_HELP_TEXT_TO_LONG, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the translator check sees only this case's reports.
        failures.clear();
        enter(c.screenId);
        AbstractScreenModel* model = nullptr;
        AbstractScreen* view = nullptr;
        // createScreen returns the failure id and fills model and view only on success; on failure
        // both stay null.
        EXPECT_EQ(ScreenFactory::createScreen(c.type, c.screenId, &model, &view, "", 1, false), c.result);
        EXPECT_EQ(failures.wasReported(HMI_TRANSLATOR_END_OF_MEM), c.translatorFull);
        if (c.result == HMI_FAILURE_NONE) {
            ASSERT_NE(view, nullptr);
            // The caller owns what createScreen returned.
            delete model;
            delete view;
        } else {
            EXPECT_EQ(model, nullptr);
            EXPECT_EQ(view, nullptr);
        }
    }
}

// The list ends at the first item that is no name; without any the screen still opens,
// logs the warning and the wheel changes nothing. A name leading out of the resources is
// kept but shows nothing, though a picture lies where it leads.
TEST_F(InfoScreenTest, GalleryTakesTheNamesBeforeTheFirstBadItem)
{
    load();
    // A demo picture written at the volume root, which is where ../x.dta leads from the resources
    // directory.
    volume.writeFile("\\x.dta", GuiTest::demoFile("Pump64.dta"));
    const struct
    {
        uint32_t screenId;
        std::vector<std::string> images;
        bool warns;
        bool iconShown;
    } cases[] = {
        {Gallery, {"a.dta", "b.bmp"}, true, true},
        {EmptyGallery, {}, true, false},
        {OutsideGallery, {"../x.dta"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenId);
        LogCapture log;
        enter(c.screenId);
        AbstractScreenModel* model = nullptr;
        AbstractScreen* view = nullptr;
        ASSERT_EQ(ScreenFactory::createScreen(SCREEN_TYPE_SHOW_PICTURE, c.screenId, &model, &view, "", 1, false),
                  HMI_FAILURE_NONE);
        // The factory was asked for the picture type, so the casts name its model and view types.
        auto* gallery = static_cast<Hmi::App::Model::Screen::PictureScreenModel*>(model);
        auto* screen = static_cast<Hmi::App::View::Screen::PictureScreen*>(view);
        EXPECT_EQ(gallery->getImages(), c.images);
        EXPECT_EQ(log.contains("No images found for class PictureScreenModel"), c.warns);
        EXPECT_EQ(screen->getIcon().isValid(), c.iconShown);
        Hmi::Core::Application::Event wheel(Hmi::Core::Application::Event::KeyReleaseEvent);
        // One step to the left moves the index to the last image, or leaves it at 0 when there are
        // no images.
        wheel.keyEventData = {Hmi::Core::Application::Event::KeyEventData::WheelLeft, false, 1};
        screen->userEvent(wheel);
        EXPECT_EQ(screen->getCurrentImagePath(), c.images.empty() ? 0u : c.images.size() - 1);
        // The caller deletes both model and view.
        delete model;
        delete view;
    }
}

} // namespace

/*
 * Builds the UIDL pieces the editor tests load and runs the EditorTest fixture around them. SetUp
 * puts the demo style and an English translation file on the temporary volume and opens both, then
 * resets the parameter service and registers the deferred canopen fake; TearDown undoes this in
 * reverse order. Tests call load with their screens, which adds the fixture's parameter
 * definitions, then model to build an EditorScreenModel, and dispatch to run queued events.
 */
#include "EditorFixture.h"

#include "APP_Application.h"
#include "LO_Translator.h"
#include "PS_Parameter.h"
#include "PS_ParameterService.h"
#include "GuiTestSupport.h"
#include "RH_StyleManager.h"
#include "RH_UidlReader.h"
#include "TranslationFileWriter.h"

namespace EditorFixture {

using Hmi::Core::Localization::Translator;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;
using namespace UIDL;

MsgPackWriter reference(uint32_t id)
{
    // A one-entry map whose only key is the file key for KeyId, so the reference names the
    // parameter by id alone.
    return MsgPackWriter().map(1).uint(fileKey(KeyId)).uint(id);
}

UidlEntry element(const std::string& type)
{
    return UidlEntry().s(KeyType, type);
}

UidlEntry textItem(uint32_t parameterId)
{
    UidlEntry e = element("text");
    // Every text item shows HelloText ("Hello"); a parameterId of 0 means no "param" key is
    // written at all.
    e.u(KeyTText, HelloText);
    if (parameterId != 0) {
        e.value(KeyParamRef, reference(parameterId));
    }
    return e;
}

MsgPackWriter activationOn(UIDL::UIDLKey_enum part, uint32_t id, int value)
{
    MsgPackWriter w;
    w.map(1).uint(fileKey(part)).map(1).uint(fileKey(KeyCondition)).array(1);
    // The single condition is the array ["parameter", id, value, ">="]; for example ParamCondition
    // with 1 gives a condition on parameter 104 >= 1.
    w.array(4).str("parameter").uint(id).sint(value).str(">=");
    return w;
}

MsgPackWriter valueArguments(uint32_t id)
{
    MsgPackWriter w;
    w.array(1).map(2).uint(fileKey(KeyParamRef)).append(reference(id)).uint(fileKey(KeyType)).str("value");
    return w;
}

UidlEntry editorScreen(uint32_t id, const std::string& type, const std::vector<MsgPackWriter>& items, uint32_t title)
{
    MsgPackWriter array;
    // The array header is given the item count, so the appended bytes must be exactly items.size()
    // complete elements; an empty list gives an empty array.
    array.array(static_cast<uint32_t>(items.size()));
    for (const MsgPackWriter& item : items) {
        array.append(item);
    }
    return screen(id, type).u(KeyTTitle, title).value(KeyItems, array);
}

void EditorTest::SetUp()
{
    FontKitTest::SetUp();
    GuiTest::installTitleFonts();
    const std::string style = GuiTest::demoFile("DemoFull.sty");
    ASSERT_FALSE(style.empty()) << "demo style missing";
    volume.writeFile("\\style.sty", style);
    ASSERT_TRUE(Hmi::Service::ResourceHandling::StyleManager::getInstance().setFilename("\\style.sty"));
    volume.makeDirectory("\\resources");
    TranslationFileLayout layout;
    layout.tableEntries = 20;
    layout.texts = {{TitleText, "Title"},
                    {SubtitleText, "Sub"},
                    {InfoText, "Screen info"},
                    {HelloText, "Hello"},
                    {ItemInfoText, "Item info"},
                    {ValueText, "%1"},
                    {EmptyText, ""},
                    {LongTitleText, "Maximum flow limit of the pump"}};
    volume.writeFile("\\resources\\en.tr", buildTranslationFile(layout).bytes);
    Translator::getInstance().setSearchPath("\\resources");
    ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));
    // The reset comes before registering the canopen fake so that the registration is kept; the
    // dispatch then runs any events queued by either.
    resetParameterService();
    ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler);
    dispatch();
}

void EditorTest::TearDown()
{
    // The service is reset and its events dispatched before the translator and the style are
    // closed, which is SetUp's order reversed.
    resetParameterService();
    dispatch();
    Translator::getInstance().close();
    Hmi::Service::ResourceHandling::StyleManager::getInstance().close();
    FontKitTest::TearDown();
}

void EditorTest::load(const std::vector<MsgPackWriter>& screens)
{
    std::vector<MsgPackWriter> elements = screens;
    // The definitions follow the screens, and each has external id 200 + (id - 100): Param101 maps
    // to 201 with a maximum of 50, and ParamBadUnit carries the unit "furlongs".
    elements.push_back(parameterDefinition(Param100, "canopen", "uint16").u(KeyParameterExtId, 200).build());
    elements.push_back(
        parameterDefinition(Param101, "canopen", "uint16").u(KeyParameterExtId, 201).u(KeyMaxValue, 50).build());
    elements.push_back(parameterDefinition(Param102, "canopen", "uint16").u(KeyParameterExtId, 202).build());
    elements.push_back(parameterDefinition(ParamFloat, "canopen", "float").u(KeyParameterExtId, 203).build());
    elements.push_back(parameterDefinition(ParamCondition, "canopen", "uint16").u(KeyParameterExtId, 204).build());
    elements.push_back(parameterDefinition(ParamBadUnit, "canopen", "uint16")
                           .u(KeyParameterExtId, 205)
                           .s(KeyUnit, "furlongs")
                           .build());
    ASSERT_TRUE(loadUidl(volume, uidlFile(elements)));
}

std::unique_ptr<Hmi::App::Model::Screen::EditorScreenModel> EditorTest::model(uint32_t screenId)
{
    // The reader enters this screen's map before the model is constructed from the same id.
    Hmi::Service::ResourceHandling::UidlReader::getInstance().enterScreenMap(screenId, -1);
    return std::unique_ptr<Hmi::App::Model::Screen::EditorScreenModel>(
        new Hmi::App::Model::Screen::EditorScreenModel(screenId));
}

void EditorTest::dispatch()
{
    Hmi::Core::Application::Application::getInstance().processEvents();
}

} // namespace EditorFixture

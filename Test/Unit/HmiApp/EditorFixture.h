#ifndef TEST_UNIT_HMIAPP_EDITOR_FIXTURE_H
#define TEST_UNIT_HMIAPP_EDITOR_FIXTURE_H

#include "FailureRecorder.h"
#include "MS_EditorScreenModel.h"
#include "ParameterFakes.h"
#include "TempVolume.h"
#include "TextWidgetFakes.h"
#include "UidlFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace EditorFixture {

// Translation ids of the fixture's texts.
enum Text : uint32_t
{
    TitleText = 10,    // "Title"
    SubtitleText = 11, // "Sub"
    InfoText = 12,     // "Screen info"
    HelloText = 13,    // "Hello"
    ItemInfoText = 14, // "Item info"
    ValueText = 15,    // "%1"
    EmptyText = 16,    // ""
    LongTitleText = 17 // needs two lines in a half editor
};

// Parameters the fixture defines, all canopen uint16 but for the float one.
enum ParameterId : uint32_t
{
    Param100 = 100,
    Param101 = 101, // maximum 50
    Param102 = 102,
    ParamFloat = 103, // float
    ParamCondition = 104,
    ParamBadUnit = 105 // a unit the program does not know
};

// A parameter reference map ("param").
MsgPackWriter reference(uint32_t id);
// An element entry of the given type string.
UidlEntry element(const std::string& type);
// A "text" with a text and, when `parameterId` is not 0, that parameter as "param".
UidlEntry textItem(uint32_t parameterId = 0);
// A "visible" or "enable" activation on the value of `id` >= `value`.
MsgPackWriter activationOn(UIDL::UIDLKey_enum part, uint32_t id, int value);
// A "text" showing the value of `id` as its argument.
MsgPackWriter valueArguments(uint32_t id);
// An editor screen with a title and the given items.
UidlEntry editorScreen(uint32_t id, const std::string& type, const std::vector<MsgPackWriter>& items,
                       uint32_t title = TitleText);

// Kit with fixed fonts and the title fonts, the demo style, a volume with a translation file, the parameter service with a
// deferred canopen fake, the failure recorder.
class EditorTest : public GuiTest::FontKitTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the screens with the fixture's parameter definitions.
    void load(const std::vector<MsgPackWriter>& screens);
    std::unique_ptr<Hmi::App::Model::Screen::EditorScreenModel> model(uint32_t screenId);
    static void dispatch();

    TempVolume volume;
    FailureRecorder failures;
    FakeParameterHandler handler{FakeParameterHandler::Deferred};
};

} // namespace EditorFixture

#endif

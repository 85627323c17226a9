/*
 * Checks UidlReader on files written to a temporary volume. Setting a file logs its version block
 * and indexes it, and an unusable file is refused and drops the earlier one. Further tests cover
 * service switches, translated strings in fixed buffers, default tables, parameter ids looked up
 * by 1-based source id, failure content found by user trouble code, and view-type strings. SetUp
 * opens a translation file with text 1 "Help" and text 2, a 40-character text, in a three-slot
 * table, so id 99 has no text.
 */
#include "FailureRecorder.h"
#include "LO_Translator.h"
#include "LogCapture.h"
#include "RH_UidlReader.h"
#include "TempVolume.h"
#include "TranslationFileWriter.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Hmi::Core::Localization::Translator;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

// Longer than the 11-byte buffer used in the truncation checks.
const std::string LONG_TEXT(40, 'L');

// Elements of the reader's file, by position in "Data".
enum Element
{
    // Each value is an index into fullElements and into the file's offsets, so this order must
    // match that list.
    MainMenu,
    // Screen 5's variant for control id 2; HomeGeneric is its generic variant.
    HomeForTwo,
    HomeGeneric,
    Parameter,
    ControlFunction,
    Services,
    Strings,
    Screens,
    Defaults,
    Numerics,
    Failures,
    Setpoints,
    Sensor1,
    Sensor2,
    TextScreen
};

MsgPackWriter failure(uint32_t code)
{
    return UidlEntry().u(KeyFailureUserTroubleCode, code).u(KeyFailureCause, 1).build();
}

// Writes the values as an array of unsigned integers, the shape the source-id tables expect.
MsgPackWriter ids(const std::vector<uint32_t>& values)
{
    MsgPackWriter w;
    w.array(static_cast<uint32_t>(values.size()));
    for (uint32_t v : values) {
        w.uint(v);
    }
    return w;
}

// The services table sets one switch true and one false, gives the status handler a number instead
// of a boolean, and leaves the update handler out. Sensor 2's table holds a plain number instead
// of an array. Screen 20 has subtitle id 99, which has no text, and an upper-case format string.
std::vector<MsgPackWriter> fullElements()
{
    return {
        screen(0, "mainmenu").build(),
        screen(5, "screen_home").ints(KeyControlIds, {2}).build(),
        screen(5, "screen_status").build(),
        parameter(100).build(),
        UidlEntry().u(KeyCfunctId, 3).build(),
        table("services")
            .b(KeyService_PowerManagement, true)
            .b(KeyService_KeyLockHandler, false)
            .u(KeyService_StatusHandler, 1)
            .build(),
        table("default_strings").u(KeyTDefaultContextHomeText, 1).u(KeyTMoreLanguages, 2).build(),
        table("screen_ids").u(KeyIdLanguageSelectionScreen, 42).build(),
        table("default_parameter").u(KeyBrightness, 1100).build(),
        table("default_values").u(KeyShortDisplayTimeout, 30).f(KeyMediumDisplayTimeout, 2.5f).build(),
        table("failure_content_table")
            .value(KeyFailures, MsgPackWriter().array(3).append(failure(11)).append(failure(22)).append(failure(33)))
            .build(),
        table("array_setpoint_source_id").value(KeyParameterIds, ids({501, 502, 503})).build(),
        table("array_source_id_sensor_1").value(KeyParameterIds, ids({601})).build(),
        table("array_source_id_sensor_2").value(KeyParameterIds, MsgPackWriter().uint(7)).build(),
        screen(20, "screen_help")
            .u(KeyTTitle, 1)
            .u(KeyTText, 2)
            .u(KeyTSubtitle, 99)
            .s(KeyValue, "valuemaxunit")
            .s(KeyFormat, "VALUE")
            .s(KeyMode, "func_timestamp")
            .build(),
    };
}

class UidlReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume.makeDirectory("\\resources");
        TranslationFileLayout texts;
        texts.tableEntries = 3;
        texts.texts = {{1, "Help"}, {2, LONG_TEXT}};
        volume.writeFile("\\resources\\en.tr", buildTranslationFile(texts).bytes);
        Translator::getInstance().setSearchPath("\\resources");
        ASSERT_TRUE(Translator::getInstance().openLanguageFile("en.tr"));
    }

    void TearDown() override { Translator::getInstance().close(); }

    // Each call overwrites the same file and keeps the new offsets for position checks.
    bool setFile(const UidlFile& file)
    {
        offsets = file.offsets;
        volume.writeFile("\\resources\\test.uidl", file.text());
        return reader.setUidlFile("\\resources\\test.uidl");
    }

    TempVolume volume;
    FailureRecorder failures;
    UidlReader reader;
    std::vector<uint32_t> offsets;
};

TEST_F(UidlReaderTest, SettingAFileLogsItsVersionAndIndexesIt)
{
    LogCapture log;
    ASSERT_TRUE(setFile(uidlFile(fullElements())));
    const std::vector<std::string> block{"==========",
                                         "UIDL INFO",
                                         "UIDL revision:       doc 17",
                                         "Generator revision:  gen 9",
                                         "Interpreter version: interp 4",
                                         "=========="};
    std::vector<std::string> lines;
    for (const std::string& line : log.lines()) {
        // Keeps the text after the first ": " and drops the trailing newline: " INFO: UIDL
        // revision:       doc 17\n" becomes "UIDL revision:       doc 17".
        const size_t text = line.find(':') + 2;
        lines.push_back(line.substr(text, line.find_last_not_of('\n') + 1 - text));
    }
    ASSERT_GE(lines.size(), block.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), block);
    EXPECT_FALSE(log.contains("WARN")) << "every key is mapped";

    const struct
    {
        uint32_t screen;
        int32_t controlId;
        int element;
    } screens[] = {
        {0, -1, MainMenu}, {5, 2, HomeForTwo}, {5, -1, HomeGeneric}, {5, 9, HomeGeneric}, {20, 4, TextScreen}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << "screen " << s.screen << " control id " << s.controlId);
        EXPECT_TRUE(reader.screenMapExists(s.screen, s.controlId));
        ASSERT_TRUE(reader.enterScreenMap(s.screen, s.controlId));
        EXPECT_EQ(reader.getLexerPosition(), offsets[s.element]);
    }
    EXPECT_EQ(reader.getScreenType(5, 2), SCREEN_TYPE_HOME);
    EXPECT_EQ(reader.getScreenType(5, -1), SCREEN_TYPE_STATUS);
    // Screen 6 is absent; the cursor stays on screen 20, the last map entered.
    EXPECT_FALSE(reader.enterScreenMap(6, -1));
    EXPECT_EQ(reader.getLexerPosition(), offsets[TextScreen]) << "a failed enter leaves the cursor";

    ASSERT_TRUE(reader.enterParameterMap(100));
    EXPECT_EQ(reader.getLexerPosition(), offsets[Parameter]);
    EXPECT_FALSE(reader.enterParameterMap(3));
    ASSERT_TRUE(reader.enterControlFunctionMap(3));
    EXPECT_EQ(reader.getLexerPosition(), offsets[ControlFunction]);
    EXPECT_FALSE(reader.enterControlFunctionMap(100));
}

TEST_F(UidlReaderTest, UnusableFilesAreRefusedWithTheirLogLine)
{
    // Neither file carries version strings; the second also has an empty key list.
    const UidlFile noVersion{resourceContainer({}, {{"screen_id", 1}}, MsgPackWriter().array(0)).bytes(), {}};
    const UidlFile emptyKeyMap{resourceContainer({"i", "d", "g"}, {}, MsgPackWriter().array(0)).bytes(), {}};
    const struct
    {
        const char* name;
        UidlFile file;
        const char* log;
    } cases[] = {
        {"no version", noVersion, "Error on reading uild version informations"},
        {"empty key map", emptyKeyMap, "Error on reading uidl KeyMap informations"},
        {"screens without parameter", uidlFile({screen(77, "mainmenu").build(), table("services").build()}),
         "Error on generating uild fast access refs;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good file is loaded before each bad one, so the test can show that a refusal also
        // drops the earlier file.
        ASSERT_TRUE(setFile(uidlFile(fullElements())));
        LogCapture log;
        EXPECT_FALSE(setFile(c.file));
        EXPECT_TRUE(log.contains(c.log));
        EXPECT_FALSE(reader.screenMapExists(0, -1)) << "nothing of the earlier file is left";
    }
    EXPECT_FALSE(reader.setUidlFile("\\resources\\missing.uidl"));
}

TEST_F(UidlReaderTest, ServiceSwitchesCountAsActiveUnlessSwitchedOff)
{
    ASSERT_TRUE(setFile(uidlFile(fullElements())));
    ASSERT_TRUE(reader.enterScreenMap(0, -1));
    // A switch counts as active unless it is the boolean false; a number or a missing key is
    // logged and treated as active, and the cursor is not moved.
    const struct
    {
        UIDLKey_enum key;
        bool active;
        bool logged;
    } cases[] = {
        {KeyService_PowerManagement, true, false},
        {KeyService_KeyLockHandler, false, false},
        {KeyService_StatusHandler, true, true}, // not a boolean
        {KeyService_UpdateHandler, true, true}, // missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        EXPECT_EQ(reader.isServiceActive(c.key), c.active);
        EXPECT_EQ(log.contains("Looking for active service failed. Service key: " + std::to_string(c.key)), c.logged);
        EXPECT_EQ(reader.getLexerPosition(), offsets[MainMenu]);
    }

    // Without a services table every switch counts as active and the lookup is logged.
    ASSERT_TRUE(setFile(uidlFile({screen(0, "mainmenu").build(), parameter(1).build()})));
    LogCapture log;
    EXPECT_TRUE(reader.isServiceActive(KeyService_KeyLockHandler));
    EXPECT_TRUE(log.contains("Looking for active service failed. Service key: 98"));
}

TEST_F(UidlReaderTest, TranslatedStringsFollowTheBufferRules)
{
    ASSERT_TRUE(setFile(uidlFile(fullElements())));
    ASSERT_TRUE(reader.enterScreenMap(20, -1));

    char buffer[64];
    std::strcpy(buffer, "untouched");
    // A missing key returns false and leaves the buffer as it was.
    EXPECT_FALSE(reader.getTranslatedString(KeyTInfo, buffer, sizeof(buffer), false));
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_TRUE(reader.getTranslatedString(KeyTTitle, buffer, sizeof(buffer), false));
    EXPECT_STREQ(buffer, "Help");
    EXPECT_EQ(failures.count(), 0u);

    char small[11];
    // With truncation allowed, 10 characters and the terminator fill the 11 bytes and nothing is
    // reported.
    EXPECT_TRUE(reader.getTranslatedString(KeyTText, small, sizeof(small), true));
    EXPECT_EQ(std::string(small), LONG_TEXT.substr(0, 10));
    EXPECT_EQ(failures.count(), 0u);
    // Without truncation the call fails, empties the buffer and reports END_OF_MEM at error level.
    EXPECT_FALSE(reader.getTranslatedString(KeyTText, small, sizeof(small), false));
    EXPECT_STREQ(small, "");
    ASSERT_EQ(failures.count(), 1u);
    EXPECT_EQ(failures.reports()[0].id, HMI_TRANSLATOR_END_OF_MEM);
    EXPECT_EQ(failures.reports()[0].level, LevelError);
    EXPECT_EQ(reader.getLexerPosition(), offsets[TextScreen]);

    // The string form returns the full text; a missing text or key just returns false and reports
    // nothing.
    std::string text;
    EXPECT_TRUE(reader.getTranslatedString(KeyTText, text));
    EXPECT_EQ(text, LONG_TEXT);
    EXPECT_FALSE(reader.getTranslatedString(KeyTSubtitle, text)) << "text id beyond the table";
    EXPECT_FALSE(reader.getTranslatedString(KeyTInfo, text));
    EXPECT_EQ(failures.count(), 1u) << "the text form reports nothing";
}

// Default tables are read wherever the cursor is, and the cursor stays on the entered screen.
TEST_F(UidlReaderTest, DefaultTablesAnswerAndKeepTheCursor)
{
    ASSERT_TRUE(setFile(uidlFile(fullElements())));
    ASSERT_TRUE(reader.enterScreenMap(5, 2));

    char buffer[16] = "";
    EXPECT_TRUE(reader.getDefaultTranslatedString(KeyTDefaultContextHomeText, buffer, sizeof(buffer), false));
    EXPECT_STREQ(buffer, "Help");
    std::string text;
    EXPECT_TRUE(reader.getDefaultTranslatedString(KeyTMoreLanguages, text));
    EXPECT_EQ(text, LONG_TEXT);
    EXPECT_FALSE(reader.getDefaultTranslatedString(KeyTDefaultNoErrorPresent, text));

    uint32_t id = 0;
    EXPECT_TRUE(reader.getDefaultScreenId(KeyIdLanguageSelectionScreen, id));
    EXPECT_EQ(id, 42u);
    // Each table answers only for its own keys: brightness is a parameter default, not a screen
    // id.
    EXPECT_FALSE(reader.getDefaultScreenId(KeyBrightness, id));
    EXPECT_TRUE(reader.getDefaultParameterId(KeyBrightness, id));
    EXPECT_EQ(id, 1100u);
    uint32_t number = 0;
    EXPECT_TRUE(reader.getDefaultNumericValue(KeyShortDisplayTimeout, number));
    EXPECT_EQ(number, 30u);
    float value = 0;
    EXPECT_TRUE(reader.getDefaultNumericValue(KeyMediumDisplayTimeout, value));
    EXPECT_FLOAT_EQ(value, 2.5f);
    // The numeric lookup checks the stored type: an unsigned value is not returned as a float.
    EXPECT_FALSE(reader.getDefaultNumericValue(KeyShortDisplayTimeout, value)) << "an unsigned is no float";
    EXPECT_EQ(reader.getLexerPosition(), offsets[HomeForTwo]);

    // Without the default tables every lookup fails.
    ASSERT_TRUE(setFile(uidlFile({screen(0, "mainmenu").build(), parameter(1).build()})));
    EXPECT_FALSE(reader.getDefaultTranslatedString(KeyTDefaultContextHomeText, buffer, sizeof(buffer), false));
    EXPECT_FALSE(reader.getDefaultScreenId(KeyIdLanguageSelectionScreen, id));
    EXPECT_FALSE(reader.getDefaultParameterId(KeyBrightness, id));
    EXPECT_FALSE(reader.getDefaultNumericValue(KeyShortDisplayTimeout, number));
}

// Source id 1 gives the array's first entry, so 0 and any id above the array's length fail and
// leave the output at 0.
TEST_F(UidlReaderTest, SourceIdsCountFromOne)
{
    ASSERT_TRUE(setFile(uidlFile(fullElements())));
    using Getter = bool (UidlReader::*)(uint8_t, uint32_t&);
    const struct
    {
        Getter getter;
        uint8_t sourceId;
        bool found;
        uint32_t parameterId;
        const char* log;
    } cases[] = {
        {&UidlReader::getParameterIdForSetpointSourceId, 1, true, 501, nullptr},
        {&UidlReader::getParameterIdForSetpointSourceId, 3, true, 503, nullptr},
        {&UidlReader::getParameterIdForSetpointSourceId, 0, false, 0, nullptr},
        {&UidlReader::getParameterIdForSetpointSourceId, 4, false, 0, nullptr},
        {&UidlReader::getParameterIdForSourceIdSensor1, 1, true, 601, nullptr},
        {&UidlReader::getParameterIdForSourceIdSensor1, 255, false, 0, nullptr},
        {&UidlReader::getParameterIdForSourceIdSensor2, 1, false, 0,
         "The streamed object (which should hold the parameter ids for SourceIdSensor2) is no array!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sourceId));
        LogCapture log;
        uint32_t parameterId = 0;
        EXPECT_EQ((reader.*c.getter)(c.sourceId, parameterId), c.found);
        EXPECT_EQ(parameterId, c.parameterId);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log));
        }
    }

    // A setpoint table without its id list logs the missing key; a file without the sensor 1 table
    // just fails.
    ASSERT_TRUE(setFile(
        uidlFile({screen(0, "mainmenu").build(), parameter(1).build(), table("array_setpoint_source_id").build()})));
    LogCapture log;
    uint32_t parameterId = 0;
    EXPECT_FALSE(reader.getParameterIdForSetpointSourceId(1, parameterId));
    EXPECT_TRUE(log.contains("The uidl type 223 could not be found!"));
    EXPECT_FALSE(reader.getParameterIdForSourceIdSensor1(1, parameterId)) << "no such table";
}

TEST_F(UidlReaderTest, FailureContentIsFoundByUserTroubleCode)
{
    ASSERT_TRUE(setFile(uidlFile(fullElements())));
    // The failures array is searched for the entry whose trouble code matches; 33 is the third
    // entry.
    ASSERT_TRUE(reader.enterFailureContentMap(33));
    unsigned int code = 0;
    EXPECT_TRUE(reader.getMapUIntValue(static_cast<uint32_t>(KeyFailureUserTroubleCode), code));
    EXPECT_EQ(code, 33u);
    EXPECT_FALSE(reader.enterFailureContentMap(44));

    // Each broken table makes the search for code 2 fail with its own log line. In "element no
    // map" the search reads past the valid entry with code 1 and then hits the number 5.
    const struct
    {
        const char* name;
        MsgPackWriter failuresTable;
        const char* log;
    } broken[] = {
        {"no failures key", table("failure_content_table").build(), "The uidl type 222 could not be found!"},
        {"failures no array", table("failure_content_table").u(KeyFailures, 1).build(),
         "The streamed object is no array!"},
        {"element no map",
         table("failure_content_table").value(KeyFailures, MsgPackWriter().array(2).append(failure(1)).uint(5)).build(),
         "The entered object is no map!"},
        {"element without code",
         table("failure_content_table").value(KeyFailures, MsgPackWriter().array(1).map(0)).build(),
         "Could not parse key 84 for failure id!"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(setFile(uidlFile({screen(0, "mainmenu").build(), parameter(1).build(), b.failuresTable})));
        LogCapture log;
        EXPECT_FALSE(reader.enterFailureContentMap(2));
        EXPECT_TRUE(log.contains(b.log));
    }
}

// View-type strings are matched exactly. "VALUE" is read but matches no mode, so Undefined is
// returned. A key that is not a string or is missing returns false and leaves the mode as it was.
TEST_F(UidlReaderTest, ViewTypesAreReadExactly)
{
    ASSERT_TRUE(setFile(uidlFile(fullElements())));
    ASSERT_TRUE(reader.enterScreenMap(20, -1));
    const struct
    {
        UIDLKey_enum key;
        bool read;
        UidlReader::ViewMode_enum mode;
    } cases[] = {
        {KeyValue, true, UidlReader::ValueMaxUnit},
        {KeyFormat, true, UidlReader::Undefined},
        {KeyMode, true, UidlReader::FuncTimestamp},
        {KeyTTitle, false, UidlReader::DoubleEnum}, // no string: left as it was
        {KeyUnit, false, UidlReader::DoubleEnum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        UidlReader::ViewMode_enum mode = UidlReader::DoubleEnum;
        EXPECT_EQ(reader.getViewType(c.key, mode), c.read);
        EXPECT_EQ(mode, c.mode);
    }
}

} // namespace

/*
 * Tests how UidlActionFactory and UidlReader turn a screen's action array into a UidlAction set.
 * The fixture writes one screen per ActionCase, plus a few special screens, into a UIDL file. Each
 * case checks the slot order, the null and valid flags, the action count and the exact log
 * messages, and that parsing leaves the reader's lexer position unchanged. Further tests inspect
 * the stored arguments, the set for a screen without actions, and sets generated without a file
 * array. Others cover the slot rule for navigation actions and how execution reaches
 * NavigationRecorder.
 */
#include "FailureRecorder.h"
#include "LogCapture.h"
#include "NavigationRecorder.h"
#include "RH_UidlActionFactory.h"
#include "RH_UidlReader.h"
#include "TempVolume.h"
#include "UidlFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ResourceHandling::UidlAction;
using Hmi::Service::ResourceHandling::UidlActionFactory;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace UIDL;

namespace {

using Build = std::function<void(MsgPackWriter&)>;

// One action array: its header count, the body that writes the values, and the expected null flag,
// validity, filled slot types in order and log messages in order.
struct ActionCase
{
    const char* name;
    uint32_t elements;
    Build build;
    bool isNull;
    bool valid;
    std::vector<UidlAction::ActionType> slots;
    std::vector<std::string> logs;
};

// The %s placeholder is filled in by unknownTag.
const std::string UNKNOWN_TAG = "UidlActionFactory::getActionType2String('%s'): uidl-tag is unknown";
const std::string UNSPECIFIED = "Unspecified type for getting action parameter(s)";
const std::string ONE_NAVIGATION =
    "There is only one navigation action allowed per action container! Skip other navigation action!!";

std::string invalidated(const std::string& name)
{
    return "Error by getting uidl single action. Invalidate action ('" + name + "')";
}

std::string unknownTag(const std::string& name)
{
    std::string line = UNKNOWN_TAG;
    line.replace(line.find("%s"), 2, name);
    return line;
}

// The messages of the captured lines, without level and source.
std::vector<std::string> messages(const LogCapture& log)
{
    // Keeps the text after the first ':' and the space that follows it, up to the "    [ " marker
    // when the line has one, otherwise up to any trailing newlines.
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        const size_t text = line.find(':') + 2;
        const size_t end = line.find("    [ ");
        out.push_back(line.substr(text, (end == std::string::npos ? line.find_last_not_of('\n') + 1 : end) - text));
    }
    return out;
}

const std::vector<ActionCase>& actionCases()
{
    using A = UidlAction;
    // Built once; screen i + 1 holds case i, so ArgumentsAreKeptAsTheFileGivesThem depends on
    // "every kind" staying fifth. A failure keeps earlier slots filled but makes the set invalid,
    // an unknown or non-string name logs three lines, and an empty array gives a null set with no
    // logs.
    static const std::vector<ActionCase> cases = {
        {"navigate", 2, [](MsgPackWriter& w) { w.str("navigate").uint(12); }, false, true, {A::Navigate}, {}},
        {"navigation moves behind a later action",
         5,
         [](MsgPackWriter& w) { w.str("navigate").uint(12).str("set_param").uint(100).uint(1); },
         false,
         true,
         {A::SetParameter, A::Navigate},
         {}},
        {"second navigation dropped",
         3,
         [](MsgPackWriter& w) { w.str("navigate").uint(12).str("navigate_home"); },
         false,
         true,
         {A::Navigate},
         {ONE_NAVIGATION}},
        {"sixth action dropped silently",
         6,
         [](MsgPackWriter& w) {
             // Six lock_keys actions, but only five slots get filled and nothing is logged.
             for (int i = 0; i < 6; ++i) {
                 w.str("lock_keys");
             }
         },
         false,
         true,
         {A::LockKeys, A::LockKeys, A::LockKeys, A::LockKeys, A::LockKeys},
         {}},
        {"every kind",
         10,
         [](MsgPackWriter& w) {
             // Ten elements in all: navigate_back_menu; set_param_i, its one-entry map, -3;
             // assign_param, 101, 100; assign_param_i, an empty map, 7. The navigation ends up in
             // the last filled slot.
             w.str("navigate_back_menu").str("set_param_i").map(1).uint(fileKey(KeyId)).uint(100).sint(-3);
             w.str("assign_param").uint(101).uint(100).str("assign_param_i").map(0).uint(7);
         },
         false,
         true,
         {A::SetParameterImmediate, A::AssignParameter, A::AssignParameterImmediate, A::NavigateBack2Menu},
         {}},
        {"value missing",
         2,
         [](MsgPackWriter& w) { w.str("set_param").uint(100); },
         false,
         false,
         {},
         {invalidated("set_param")}},
        {"unknown name first",
         2,
         [](MsgPackWriter& w) { w.str("jump").uint(3); },
         false,
         false,
         {},
         {unknownTag("jump"), UNSPECIFIED, invalidated("jump")}},
        {"string value",
         3,
         [](MsgPackWriter& w) { w.str("set_param").uint(100).str("5"); },
         false,
         false,
         {},
         {invalidated("set_param")}},
        {"nil value",
         3,
         [](MsgPackWriter& w) { w.str("set_param").uint(100).nil(); },
         false,
         false,
         {},
         {invalidated("set_param")}},
        {"string screen id",
         2,
         [](MsgPackWriter& w) { w.str("navigate").str("12"); },
         false,
         false,
         {},
         {invalidated("navigate")}},
        {"parameter neither id nor reference",
         3,
         [](MsgPackWriter& w) { w.str("assign_param").sint(-1).uint(100); },
         false,
         false,
         {},
         {invalidated("assign_param")}},
        {"actions before a failure stay",
         3,
         [](MsgPackWriter& w) { w.str("lock_keys").str("show_help").boolean(true); },
         false,
         false,
         {A::LockKeys},
         {invalidated("show_help")}},
        {"name that is no string",
         1,
         [](MsgPackWriter& w) { w.uint(4); },
         false,
         false,
         {},
         {unknownTag(""), UNSPECIFIED, invalidated("")}},
        {"empty array", 0, [](MsgPackWriter&) {}, true, false, {}, {}},
    };
    return cases;
}

class UidlActionTest : public ::testing::Test
{
protected:
    // Screen i + 1 holds case i's array; screen 90 has no "action"; with `helpScreen` the
    // file has a default help screen 40.
    void load(bool helpScreen)
    {
        std::vector<MsgPackWriter> elements;
        const std::vector<ActionCase>& cases = actionCases();
        for (size_t i = 0; i < cases.size(); ++i) {
            // The header count comes from the case and the values from its body, so a case can
            // make the two disagree.
            MsgPackWriter array;
            array.array(cases[i].elements);
            cases[i].build(array);
            // Title and text keys placed around the action key make the reader find it among other
            // entries.
            elements.push_back(screen(static_cast<uint32_t>(i + 1), "screen_submenu")
                                   .u(KeyTTitle, 1)
                                   .value(KeyAction, array)
                                   .u(KeyTText, 2)
                                   .build());
        }
        // Screen 90 has no action key; screen 91 holds a single show_default_help action.
        elements.push_back(screen(90, "screen_submenu").u(KeyTTitle, 1).build());
        elements.push_back(
            screen(91, "screen_submenu").value(KeyAction, MsgPackWriter().array(1).str("show_default_help")).build());
        // The help screen is optional, so GeneratedSets can compare a file with it and one
        // without.
        if (helpScreen) {
            elements.push_back(screen(40, "screen_default_help").build());
        }
        elements.push_back(parameter(100).build());
        volume.makeDirectory("\\resources");
        volume.writeFile("\\resources\\actions.uidl", uidlFile(elements).text());
        // A second call writes the same path, so loading again swaps the file's content.
        ASSERT_TRUE(reader.setUidlFile("\\resources\\actions.uidl"));
    }

    TempVolume volume;
    FailureRecorder failures;
    // An object of its own, not the instance that getInstance returns.
    UidlReader reader;
};

TEST_F(UidlActionTest, ArraysGiveTheirSlotsValidityAndLogLines)
{
    load(false);
    const std::vector<ActionCase>& cases = actionCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const ActionCase& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reader.enterScreenMap(static_cast<uint32_t>(i + 1), -1));
        // Parsing must leave the lexer where entering the screen put it, so the rest of the screen
        // can still be read.
        const size_t cursor = reader.getLexerPosition();
        LogCapture log;
        // The capture starts just before parsing, so only this call's messages are compared.
        const UidlAction set = UidlActionFactory::getUidlAction(reader);
        EXPECT_EQ(reader.getLexerPosition(), cursor);
        EXPECT_EQ(messages(log), c.logs);
        EXPECT_EQ(set.isNull(), c.isNull);
        EXPECT_EQ(set.isValid(), c.valid);
        std::vector<UidlAction::ActionType> slots;
        // Slots are read until the first Null type or until maxUIDLActions.
        for (unsigned int slot = 0; slot < UidlAction::maxUIDLActions && set.getAction(slot).type != UidlAction::Null;
             ++slot) {
            slots.push_back(set.getAction(slot).type);
        }
        EXPECT_EQ(slots, c.slots);
        // An invalid set counts zero actions, even when slots were filled before the failure.
        EXPECT_EQ(set.getNumberOfActions(), c.valid ? c.slots.size() : 0u);

        // The reader's own entry point must give the same result without moving the lexer either.
        const UidlAction viaReader = reader.getUidlAction();
        EXPECT_EQ(reader.getLexerPosition(), cursor);
        EXPECT_EQ(viaReader.isValid(), set.isValid());
        EXPECT_EQ(viaReader.isNull(), set.isNull());
        EXPECT_EQ(viaReader.getFirstAction().type, set.getFirstAction().type);
    }
}

TEST_F(UidlActionTest, ArgumentsAreKeptAsTheFileGivesThem)
{
    load(false);
    ASSERT_TRUE(reader.enterScreenMap(5, -1)); // "every kind"
    // Positions of the array's elements in the file: index 2 is set_param_i's map, and index 8 is
    // assign_param_i's empty map.
    const std::list<uint32_t> positions = reader.getSubArrayInfo(static_cast<uint32_t>(KeyAction));
    const std::vector<uint32_t> at(positions.begin(), positions.end());
    const UidlAction set = reader.getUidlAction();
    ASSERT_TRUE(set.isValid());

    const UidlAction::SetParameterData& write = set.getAction(0).setParameterData;
    // A parameter given by a map carries no id; the map's position is stored instead.
    EXPECT_EQ(write.parameterId, 0u);
    EXPECT_EQ(write.uidlParameterReferencePosition, at[2]);
    // -3 is kept as Int8 together with its raw value.
    EXPECT_EQ(write.dataType, DataContainer::Int8);
    EXPECT_EQ(DataContainer(write.dataType, write.rawDataValue).asInt(), -3);

    const UidlAction::AssignParameterData& assign = set.getAction(1).assignParameterData;
    EXPECT_EQ(assign.targetParameterId, 101u);
    EXPECT_EQ(assign.sourceParameterId, 100u);
    // When both parameters are bare ids, both reference positions stay 0.
    EXPECT_EQ(assign.uidlTargetParameterReferencePosition, 0u);
    EXPECT_EQ(assign.uidlSourceParameterReferencePosition, 0u);
    const UidlAction::AssignParameterData& assignByMap = set.getAction(2).assignParameterData;
    EXPECT_EQ(assignByMap.uidlTargetParameterReferencePosition, at[8]);
    // assign_param_i takes its target from the map and keeps source id 7 as written.
    EXPECT_EQ(assignByMap.sourceParameterId, 7u);

    EXPECT_TRUE(set.hasNavigationAction());
    EXPECT_TRUE(set.hasNoneNavigationAction());
    EXPECT_EQ(set.getNavigationActionType(), UidlAction::NavigateBack2Menu);

    ASSERT_TRUE(reader.enterScreenMap(1, -1));
    const UidlAction navigate = reader.getUidlAction();
    // Screen 1 holds only a navigate action.
    EXPECT_FALSE(navigate.hasNoneNavigationAction());
    EXPECT_EQ(navigate.getNavigationAction().navigationData.targetScreenId, 12u);
}

TEST_F(UidlActionTest, MapWithoutActionGivesANullSet)
{
    load(false);
    ASSERT_TRUE(reader.enterScreenMap(90, -1));
    const size_t cursor = reader.getLexerPosition();
    // A screen without an action key gives a null, invalid set and leaves the lexer where it was.
    const UidlAction set = reader.getUidlAction();
    EXPECT_EQ(reader.getLexerPosition(), cursor);
    EXPECT_TRUE(set.isNull());
    EXPECT_FALSE(set.isValid());
    EXPECT_FALSE(set.hasNavigationAction());
    EXPECT_EQ(set.getNavigationActionType(), UidlAction::Unknown);
    EXPECT_EQ(set.getNumberOfActions(), 0u);
}

TEST_F(UidlActionTest, GeneratedSets)
{
    // A generated navigation set needs no file and is valid at once.
    const UidlAction navigate = UidlActionFactory::generateNavigateToScreenAction(12);
    EXPECT_TRUE(navigate.isValid());
    EXPECT_EQ(navigate.getNumberOfActions(), 1u);
    EXPECT_EQ(navigate.getNavigationActionType(), UidlAction::Navigate);
    EXPECT_EQ(navigate.getNavigationAction().navigationData.targetScreenId, 12u);

    for (bool helpScreen : {false, true}) {
        SCOPED_TRACE(helpScreen ? "with a default help screen" : "without a default help screen");
        load(helpScreen);
        ASSERT_TRUE(reader.enterScreenMap(91, -1));
        const size_t cursor = reader.getLexerPosition();
        // The generated help set is never null here, but it is valid only when the file has a
        // default help screen, whose id 40 becomes the target.
        const UidlAction help = UidlActionFactory::generateDefaultHelpScreenAction(reader);
        EXPECT_EQ(reader.getLexerPosition(), cursor);
        EXPECT_FALSE(help.isNull());
        EXPECT_EQ(help.isValid(), helpScreen);
        EXPECT_EQ(help.getFirstAction().type, UidlAction::ShowDefaultHelpScreen);
        if (helpScreen) {
            EXPECT_EQ(help.getNavigationAction().navigationData.targetScreenId, 40u);
        }

        LogCapture log;
        const UidlAction parsed = reader.getUidlAction();
        EXPECT_EQ(parsed.isValid(), helpScreen) << "\"show_default_help\" needs a default help screen";
        // Without a help screen, parsing logs exactly one message.
        EXPECT_EQ(messages(log).size(), helpScreen ? 0u : 1u);
    }
}

TEST(UidlActionSlots, OneNavigationActionStaysInTheLastFilledSlot)
{
    // Filled by hand: the navigation action added first ends up behind the two lock actions.
    UidlAction set;
    UidlAction::Action navigate;
    navigate.type = UidlAction::ShowHelpScreen;
    UidlAction::Action lock;
    lock.type = UidlAction::LockKeys;
    set.addAction(navigate);
    set.addAction(lock);
    set.addAction(lock);
    set.setNull(false);
    set.setValid(true);
    EXPECT_EQ(set.getAction(0).type, UidlAction::LockKeys);
    EXPECT_EQ(set.getAction(1).type, UidlAction::LockKeys);
    EXPECT_EQ(set.getAction(2).type, UidlAction::ShowHelpScreen);
    EXPECT_EQ(UidlAction::getCommonNavigationActionBitMask(), 794u);
}

} // namespace

// Each navigation type maps to one recorder call; ShowHelpScreen and ShowDefaultHelpScreen
// navigate to the stored targetScreenId just as Navigate does.
TEST(UidlActionNavigation, EachNavigationKindReachesTheSeam)
{
    using R = NavigationRecorder;
    const struct
    {
        UidlAction::ActionType type;
        R::Call call;
    } cases[] = {
        {UidlAction::Navigate, {R::NavigateToScreen, 12}},
        {UidlAction::ShowHelpScreen, {R::NavigateToScreen, 12}},
        {UidlAction::ShowDefaultHelpScreen, {R::NavigateToScreen, 12}},
        {UidlAction::NavigateBack2Menu, {R::NavigateToLastMenu, 0, false}},
        {UidlAction::NavigateHome, {R::NavigateHome}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Only constructed here; the navigation calls the set makes are then found in it.
        NavigationRecorder recorder;
        UidlAction set;
        UidlAction::Action action;
        action.type = c.type;
        action.navigationData.targetScreenId = 12;
        set.addAction(action);
        set.executeAll();
        EXPECT_EQ(recorder.count(), 0u) << "a set that is not valid does nothing";
        set.setNull(false);
        set.setValid(true);
        // executeNoneNavigationActions skips navigation, so nothing is recorded yet.
        set.executeNoneNavigationActions();
        EXPECT_EQ(recorder.count(), 0u);
        // Only once the set is marked non-null and valid does executeAll navigate, and it does so
        // exactly once.
        set.executeAll();
        EXPECT_EQ(recorder.calls(), std::vector<R::Call>{c.call});
    }
}

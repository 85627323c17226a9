/*
 * Tests NavigationHistory and the static screen-type tables of ScreenInstance. historyOf pushes
 * one ScreenNode per given type, with ids counting up from 10, and the tests read the size, depth,
 * top entry and indexed entries back. The expected sizes count one entry more than the screens
 * added, and that extra entry has id 0.
 */
#include "NavigationHistory.h"
#include "ScreenInstance.h"

#include <gtest/gtest.h>

namespace {

using Hmi::App::NavigationHistory;
using Hmi::App::ScreenInstance;
using Hmi::App::ScreenNode;

NavigationHistory historyOf(std::initializer_list<UIDL::ScreenType> types)
{
    NavigationHistory history;
    // Ids start at 10, so {HOME, SUB_MENU} yields ids 10 and 11.
    uint32_t id = 10;
    for (UIDL::ScreenType type : types) {
        history.add(ScreenNode(id++, type));
    }
    return history;
}

TEST(NavigationHistoryTest, RemovalsNeverLeaveItWithoutAFreshRoot)
{
    NavigationHistory two = historyOf({UIDL::SCREEN_TYPE_SUB_MENU});
    // The top screen gets a stored state, so the test can see that removal does not pass that
    // state on to the entry left behind.
    two.storeTopScreenState(7);
    // Removing the only added screen leaves a single entry with id 0 and no state.
    two.removeTop();
    EXPECT_EQ(two.size(), 1u);
    EXPECT_EQ(two.get().getId(), 0u);
    EXPECT_FALSE(two.get().isStateSet());
    // A further removal does not take that last entry away.
    two.removeTop();
    EXPECT_EQ(two.size(), 1u);

    NavigationHistory menu = historyOf({UIDL::SCREEN_TYPE_SUB_MENU, UIDL::SCREEN_TYPE_EDITOR_FULL});
    // Removal stops at the submenu below the editor.
    menu.removeTopToMenu();
    EXPECT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu.get().getType(), UIDL::SCREEN_TYPE_SUB_MENU);

    NavigationHistory editorOnly = historyOf({UIDL::SCREEN_TYPE_EDITOR_FULL});
    editorOnly.removeTopToMenu();
    // With no menu underneath, every added screen is removed; isEmpty is true even though size
    // still reports the remaining entry.
    EXPECT_TRUE(editorOnly.isEmpty());
    EXPECT_EQ(editorOnly.size(), 1u);
}

TEST(NavigationHistoryTest, DepthAndOutOfRangeEntries)
{
    EXPECT_EQ(historyOf({}).depth(), 0u);
    // A home screen alone counts as depth 0, while home plus a submenu counts as 2.
    EXPECT_EQ(historyOf({UIDL::SCREEN_TYPE_HOME}).depth(), 0u);
    EXPECT_EQ(historyOf({UIDL::SCREEN_TYPE_HOME, UIDL::SCREEN_TYPE_SUB_MENU}).depth(), 2u);
    EXPECT_EQ(historyOf({UIDL::SCREEN_TYPE_HOME, UIDL::SCREEN_TYPE_SUB_MENU, UIDL::SCREEN_TYPE_INFO}).depth(), 3u);

    NavigationHistory three = historyOf({UIDL::SCREEN_TYPE_HOME, UIDL::SCREEN_TYPE_SUB_MENU});
    // Index 7 is past the end: an undefined entry with id 0 comes back, and the size does not
    // change.
    EXPECT_EQ(three.at(7).getId(), 0u);
    EXPECT_EQ(three.at(7).getType(), UIDL::SCREEN_TYPE_UNDEFINED);
    EXPECT_EQ(three.size(), 3u);
    // get returns the top entry, the submenu with id 11.
    EXPECT_EQ(three.get().getId(), 11u);
}

TEST(ScreenInstanceTest, TypeTablesForEveryType)
{
    // overlay, transaction
    const bool table[][2] = {
        {false, false}, {false, false}, {true, true},   {true, true},   {false, true}, {false, true},  {false, false},
        {false, true},  {false, false}, {false, false}, {false, false}, {true, false}, {false, false}, {false, false},
        {true, true},   {true, true},   {true, false},  {true, false},  {true, false}, {false, false}, {true, false},
        {true, false},  {false, false}, {true, false},  {false, false},
    };
    // The row index is the screen-type value, 0 through 24; column 0 holds the expected overlay
    // flag and column 1 the transaction flag.
    for (int type = 0; type <= 24; ++type) {
        // Adds the type value to any failure message from this iteration.
        SCOPED_TRACE(type);
        EXPECT_EQ(ScreenInstance::isScreenTypeOverlayScreen(static_cast<UIDL::ScreenType>(type)), table[type][0]);
        EXPECT_EQ(ScreenInstance::hasScreenTypeTransaction(static_cast<UIDL::ScreenType>(type)), table[type][1]);
    }
}

} // namespace

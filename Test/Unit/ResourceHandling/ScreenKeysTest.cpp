/*
 * Checks that the screen type lookup in ScreenKeys turns table names into tags and tags back into
 * names for every row of ScreenTypeTable, without logging anything. It also covers the alias
 * "screen_version" for the info type, and shows that unknown names, including differently cased
 * ones and the empty string, give SCREEN_TYPE_UNDEFINED with one warning each.
 */
#include "LogCapture.h"
#include "ScreenKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenKeys, EveryTypeNameMapsToItsRowAndBack)
{
    LogCapture log;
    // Starts at row 1, skipping row 0, and requires each row's tag to equal its index.
    for (int i = 1; i < UIDL::SCREEN_TYPE_COUNT; ++i) {
        const UIDL::ScreenTypeEntry_struct& row = UIDL::ScreenTypeTable[i];
        EXPECT_EQ(row.tag, i);
        EXPECT_EQ(UIDL::ScreenKeys::getScreenType(row.name), row.tag) << row.name;
        EXPECT_STREQ(UIDL::ScreenKeys::getScreenTypeName(row.tag), row.name);
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(UIDL::ScreenKeys::getScreenType("mainmenu"), UIDL::SCREEN_TYPE_MAINMENU);
    EXPECT_EQ(UIDL::ScreenKeys::getScreenType("screen_version"), UIDL::SCREEN_TYPE_INFO);
}

TEST(ScreenKeys, UnknownNamesAndUndefinedGiveUndefinedWithAWarning)
{
    // Matching is case sensitive, so "MAINMENU" is unknown, and "UNDEFINED" itself also counts as
    // unknown.
    const char* const names[] = {"UNDEFINED", "screen_nothing", "MAINMENU", ""};
    for (const char* name : names) {
        LogCapture log;
        EXPECT_EQ(UIDL::ScreenKeys::getScreenType(name), UIDL::SCREEN_TYPE_UNDEFINED) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.lines()[0], std::string(" WARN: Unexpected screen type: '") + name + "'\n");
    }
    // A tag outside the table, such as 99, is named "UNDEFINED".
    EXPECT_STREQ(UIDL::ScreenKeys::getScreenTypeName(static_cast<UIDL::ScreenType>(99)), "UNDEFINED");
    EXPECT_STREQ(UIDL::ScreenKeys::getScreenTypeName(UIDL::SCREEN_TYPE_UNDEFINED), "UNDEFINED");
}

} // namespace

/*
 * Checks the language table through Language's static lookups. It has 39 rows, each round-tripping
 * by index, storage id and a distinct ISO name. Fixed samples must give their values, and bad
 * inputs must give LanguageUndefined, nullptr or 0.
 */
#include "LO_Language.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Hmi::Core::Localization;

namespace {

TEST(LanguageTable, RowsMapBothWaysAndUnknownsGiveUndefined)
{
    ASSERT_EQ(39u, Language::getNumberOfSupportedLanguages());
    std::set<std::string> isoNames;
    for (unsigned int i = 0; i < Language::getNumberOfSupportedLanguages(); ++i) {
        const LanguageIdent_enum language = Language::getLanguageToIndex(i);
        ASSERT_EQ(static_cast<LanguageIdent_enum>(i), language);
        // Storage ids are the index plus one, so they run from 1 to 39, and 0 and 40 fall outside,
        // as checked below.
        EXPECT_EQ(i + 1, Language::getStorageIdToLanguage(language));
        EXPECT_EQ(language, Language::getLanguageToStorageId(Language::getStorageIdToLanguage(language)));
        EXPECT_EQ(language, Language::getLanguageToISO(Language::getISONameToLanguage(language)));
        EXPECT_STREQ("", Language::getNameImageToLanguage(language));
        isoNames.insert(Language::getISONameToLanguage(language));
    }
    EXPECT_EQ(39u, isoNames.size());

    EXPECT_STREQ("de", Language::getISONameToLanguage(German));
    EXPECT_STREQ("English (US)", Language::getNameToLanguage(EnglishUS));
    EXPECT_STREQ("Hebrew", Language::getNameToLanguage(Hebrwe));
    EXPECT_STREQ("nb", Language::getISONameToLanguage(Norwegian));
    EXPECT_EQ(Uzbek, Language::getLanguageToStorageId(39));

    EXPECT_EQ(LanguageUndefined, Language::getLanguageToIndex(39));
    EXPECT_EQ(LanguageUndefined, Language::getLanguageToStorageId(0));
    EXPECT_EQ(LanguageUndefined, Language::getLanguageToStorageId(40));
    EXPECT_EQ(LanguageUndefined, Language::getLanguageToISO(nullptr));
    // Upper-case "EN" and one-letter "e" match no row.
    EXPECT_EQ(LanguageUndefined, Language::getLanguageToISO("EN"));
    EXPECT_EQ(LanguageUndefined, Language::getLanguageToISO("e"));
    EXPECT_EQ(nullptr, Language::getISONameToLanguage(LanguageUndefined));
    // An id past the table, here 100, has no name and gives nullptr.
    EXPECT_EQ(nullptr, Language::getNameToLanguage(static_cast<LanguageIdent_enum>(100)));
    EXPECT_EQ(0u, Language::getStorageIdToLanguage(LanguageUndefined));
}

} // namespace

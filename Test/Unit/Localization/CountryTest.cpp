/*
 * Checks the country table through Country's static lookups. Every row must round-trip by index,
 * storage id and ISO name, and give a flag file name built from its ISO name and at least one
 * language. Sample rows and out-of-range inputs must give the listed values.
 */
#include "LO_Country.h"

#include "LO_Language.h"

#include <gtest/gtest.h>

#include <string>

using namespace Hmi::Core::Localization;

namespace {

TEST(CountryTable, RowsMapBothWaysAndUnknownsGiveUndefined)
{
    ASSERT_EQ(62u, Country::getNumberOfSupportedCountrys());
    for (unsigned int i = 0; i < Country::getNumberOfSupportedCountrys(); ++i) {
        const CountryIdent_enum country = Country::getCountryToIndex(i);
        ASSERT_EQ(static_cast<CountryIdent_enum>(i), country);
        EXPECT_EQ(country, Country::getCountryToStorageId(Country::getStorageIdToCountry(country)));
        EXPECT_EQ(country, Country::getCountryToISO(Country::getISONameToCountry(country)));
        EXPECT_EQ(std::string("IMG_Flag_") + Country::getISONameToCountry(country) + "_3.dta",
                  Country::getFlagImageToCountry(country));
        EXPECT_STREQ("", Country::getNameImageToCountry(country));
        // Only USA defaults to UnitUS; every other row in the loop defaults to UnitSI1.
        EXPECT_EQ(country == USA ? UnitUS : UnitSI1, Country::getDefaultUnitSetToCountry(country));
        const unsigned int languages = Country::getNumberOfLanguagesToCountry(country);
        EXPECT_GE(languages, 1u);
        for (unsigned int n = 0; n < languages; ++n) {
            EXPECT_NE(LanguageUndefined, Language::getLanguageToISO(Country::getLanguageIsoToCountry(country, n)));
        }
        // A country's language list ends at its count, so the index one past the last gives
        // nullptr.
        EXPECT_EQ(nullptr, Country::getLanguageIsoToCountry(country, languages));
    }

    EXPECT_EQ(1u, Country::getStorageIdToCountry(Andorra));
    EXPECT_EQ(61u, Country::getStorageIdToCountry(Iran));
    EXPECT_EQ(999u, Country::getStorageIdToCountry(INTERNATIONAL));
    EXPECT_EQ(INTERNATIONAL, Country::getCountryToStorageId(999));
    // Storage ids 62 and 0 name no row.
    EXPECT_EQ(CountryUndefined, Country::getCountryToStorageId(62));
    EXPECT_EQ(CountryUndefined, Country::getCountryToStorageId(0));
    // An unknown ISO code such as "XX" maps to INTERNATIONAL rather than CountryUndefined, while a
    // null name gives CountryUndefined.
    EXPECT_EQ(INTERNATIONAL, Country::getCountryToISO("XX"));
    EXPECT_EQ(CountryUndefined, Country::getCountryToISO(nullptr));
    EXPECT_EQ(CountryUndefined, Country::getCountryToIndex(62));
    EXPECT_STREQ("St.Pier,Miquel.", Country::getNameToCountry(StPierMiquel));
    EXPECT_STREQ("ZU", Country::getISONameToCountry(Uzbekistan));

    EXPECT_EQ(1u, Country::getNumberOfLanguagesToCountry(Mongolia));
    EXPECT_EQ(3u, Country::getNumberOfLanguagesToCountry(Belgium));
    EXPECT_STREQ("nl", Country::getLanguageIsoToCountry(Belgium, 0));
    EXPECT_STREQ("fr", Country::getLanguageIsoToCountry(Belgium, 1));
    EXPECT_STREQ("de", Country::getLanguageIsoToCountry(Belgium, 2));
    // Language codes may carry a region, as frCA does for Canada's second language.
    EXPECT_STREQ("frCA", Country::getLanguageIsoToCountry(Canada, 1));

    // CountryUndefined has no row, so each per-country lookup gives its empty value: zero, nullptr
    // or UndefinedUnitSet.
    EXPECT_EQ(0u, Country::getNumberOfLanguagesToCountry(CountryUndefined));
    EXPECT_EQ(nullptr, Country::getLanguageIsoToCountry(CountryUndefined, 0));
    EXPECT_EQ(nullptr, Country::getFlagImageToCountry(CountryUndefined));
    EXPECT_EQ(UndefinedUnitSet, Country::getDefaultUnitSetToCountry(CountryUndefined));
}

} // namespace

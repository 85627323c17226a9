/*
 * Answers every country lookup from one constant table with one row per country. Each Country
 * method finds a row or a field through the IdentTable helpers, passing the value to return when
 * nothing matches: 0, nullptr, CountryUndefined or UndefinedUnitSet. The language lookups count a
 * row's language codes up to the first empty slot. getLanguageIsoToCountry indexes the table by
 * the enum value directly, so the rows must stay in the order of CountryIdent_enum.
 */
#include "LO_Country.h"

#include "LO_IdentTable.h"

namespace Hmi {
namespace Core {
namespace Localization {

namespace {

// One row of the table: the country, its storage number, its two-letter code and name, its default
// unit set, its language codes and its image file names.
struct CountryEntry
{
    CountryIdent_enum ident;
    // The number under which the pump stores the choice. Rows run from 1 in table order, and
    // INTERNATIONAL uses 999.
    uint16_t storageId;
    const char* isoName;
    const char* name;
    UnitSetIdent_enum defaultUnitSet;
    // Ends at the first empty entry.
    const char* languages[Country::MAX_LANGUAGES_PER_COUNTRY];
    const char* flagImage;
    const char* nameImage;
};

// Rows must be in CountryIdent_enum order, because getLanguageIsoToCountry uses the enum value as
// the row index. Language slots left out of a row's initializer become nullptr, which isEmpty
// treats as the end of the list. Every row's name image is an empty string.
const CountryEntry countries[] = {
    {Andorra, 1, "AD", "Andorra", UnitSI1, {"ca"}, "IMG_Flag_AD_3.dta", ""},
    {UnitedArabEmirates, 2, "AE", "United Arab Emirates", UnitSI1, {"ar"}, "IMG_Flag_AE_3.dta", ""},
    {Argentina, 3, "AR", "Argentina", UnitSI1, {"es"}, "IMG_Flag_AR_3.dta", ""},
    {Austria, 4, "AT", "Austria", UnitSI1, {"de"}, "IMG_Flag_AT_3.dta", ""},
    {Australia, 5, "AU", "Australia", UnitSI1, {"en"}, "IMG_Flag_AU_3.dta", ""},
    {Bosnia, 6, "BA", "Bosnia", UnitSI1, {"hr"}, "IMG_Flag_BA_3.dta", ""},
    {Belgium, 7, "BE", "Belgium", UnitSI1, {"nl", "fr", "de"}, "IMG_Flag_BE_3.dta", ""},
    {Bulgaria, 8, "BG", "Bulgaria", UnitSI1, {"bg"}, "IMG_Flag_BG_3.dta", ""},
    {Brazil, 9, "BR", "Brazil", UnitSI1, {"pt"}, "IMG_Flag_BR_3.dta", ""},
    {Belarus, 10, "BY", "Belarus", UnitSI1, {"ru"}, "IMG_Flag_BY_3.dta", ""},
    {Canada, 11, "CA", "Canada", UnitSI1, {"enUS", "frCA"}, "IMG_Flag_CA_3.dta", ""},
    {Switzerland, 12, "CH", "Switzerland", UnitSI1, {"de", "fr", "it"}, "IMG_Flag_CH_3.dta", ""},
    {China, 13, "CN", "China", UnitSI1, {"cn"}, "IMG_Flag_CN_3.dta", ""},
    {Serbia, 14, "CS", "Serbia", UnitSI1, {"sr"}, "IMG_Flag_CS_3.dta", ""},
    {Cyprus, 15, "CY", "Cyprus", UnitSI1, {"el", "tr"}, "IMG_Flag_CY_3.dta", ""},
    {CzechRepublic, 16, "CZ", "Czech Republic", UnitSI1, {"cs"}, "IMG_Flag_CZ_3.dta", ""},
    {Germany, 17, "DE", "Germany", UnitSI1, {"de"}, "IMG_Flag_DE_3.dta", ""},
    {Denmark, 18, "DK", "Denmark", UnitSI1, {"da"}, "IMG_Flag_DK_3.dta", ""},
    {Estonia, 19, "EE", "Estonia", UnitSI1, {"et"}, "IMG_Flag_EE_3.dta", ""},
    {Spain, 20, "ES", "Spain", UnitSI1, {"es"}, "IMG_Flag_ES_3.dta", ""},
    {Finland, 21, "FI", "Finland", UnitSI1, {"fi"}, "IMG_Flag_FI_3.dta", ""},
    {France, 22, "FR", "France", UnitSI1, {"fr"}, "IMG_Flag_FR_3.dta", ""},
    {UnitedKingdom, 23, "GB", "United Kingdom", UnitSI1, {"en"}, "IMG_Flag_GB_3.dta", ""},
    {Greece, 24, "GR", "Greece", UnitSI1, {"el"}, "IMG_Flag_GR_3.dta", ""},
    {Croatia, 25, "HR", "Croatia", UnitSI1, {"hr"}, "IMG_Flag_HR_3.dta", ""},
    {Hungary, 26, "HU", "Hungary", UnitSI1, {"hu"}, "IMG_Flag_HU_3.dta", ""},
    {Ireland, 27, "IE", "Ireland", UnitSI1, {"en"}, "IMG_Flag_IE_3.dta", ""},
    {Israel, 28, "IL", "Israel", UnitSI1, {"he", "ar"}, "IMG_Flag_IL_3.dta", ""},
    {India, 29, "IN", "India", UnitSI1, {"en"}, "IMG_Flag_IN_3.dta", ""},
    {Iceland, 30, "IS", "Iceland", UnitSI1, {"en"}, "IMG_Flag_IS_3.dta", ""},
    {Italy, 31, "IT", "Italy", UnitSI1, {"it"}, "IMG_Flag_IT_3.dta", ""},
    {Jordan, 32, "JO", "Jordan", UnitSI1, {"ar"}, "IMG_Flag_JO_3.dta", ""},
    {Japan, 33, "JP", "Japan", UnitSI1, {"ja"}, "IMG_Flag_JP_3.dta", ""},
    {SouthKorea, 34, "KR", "South Korea", UnitSI1, {"kr"}, "IMG_Flag_KR_3.dta", ""},
    {Kazakhstan, 35, "KZ", "Kazakhstan", UnitSI1, {"ru"}, "IMG_Flag_KZ_3.dta", ""},
    {Lithuania, 36, "LT", "Lithuania", UnitSI1, {"lt"}, "IMG_Flag_LT_3.dta", ""},
    {Luxembourg, 37, "LU", "Luxembourg", UnitSI1, {"fr", "de"}, "IMG_Flag_LU_3.dta", ""},
    {Latvia, 38, "LV", "Latvia", UnitSI1, {"lv"}, "IMG_Flag_LV_3.dta", ""},
    {Morocco, 39, "MA", "Morocco", UnitSI1, {"ar"}, "IMG_Flag_MA_3.dta", ""},
    {Mongolia, 40, "MN", "Mongolia", UnitSI1, {"mn"}, "IMG_Flag_MN_3.dta", ""},
    {Malta, 41, "MT", "Malta", UnitSI1, {"en"}, "IMG_Flag_MT_3.dta", ""},
    {Mexico, 42, "MX", "Mexico", UnitSI1, {"es"}, "IMG_Flag_MX_3.dta", ""},
    {Netherlands, 43, "NL", "Netherlands", UnitSI1, {"nl"}, "IMG_Flag_NL_3.dta", ""},
    {Norway, 44, "NO", "Norway", UnitSI1, {"nb"}, "IMG_Flag_NO_3.dta", ""},
    {NewZealand, 45, "NZ", "New Zealand", UnitSI1, {"en"}, "IMG_Flag_NZ_3.dta", ""},
    {Poland, 46, "PL", "Poland", UnitSI1, {"pl"}, "IMG_Flag_PL_3.dta", ""},
    {StPierMiquel, 47, "PM", "St.Pier,Miquel.", UnitSI1, {"fr"}, "IMG_Flag_PM_3.dta", ""},
    {Portugal, 48, "PT", "Portugal", UnitSI1, {"pt"}, "IMG_Flag_PT_3.dta", ""},
    {Reunion, 49, "RE", "Reunion", UnitSI1, {"fr"}, "IMG_Flag_RE_3.dta", ""},
    {Romania, 50, "RO", "Romania", UnitSI1, {"ro"}, "IMG_Flag_RO_3.dta", ""},
    {Russia, 51, "RU", "Russia", UnitSI1, {"ru"}, "IMG_Flag_RU_3.dta", ""},
    {Sweden, 52, "SE", "Sweden", UnitSI1, {"sv"}, "IMG_Flag_SE_3.dta", ""},
    {Singapore, 53, "SG", "Singapore", UnitSI1, {"en", "cn"}, "IMG_Flag_SG_3.dta", ""},
    {Slovenia, 54, "SI", "Slovenia", UnitSI1, {"sl"}, "IMG_Flag_SI_3.dta", ""},
    {Slovakia, 55, "SK", "Slovakia", UnitSI1, {"sk"}, "IMG_Flag_SK_3.dta", ""},
    {Turkey, 56, "TR", "Turkey", UnitSI1, {"tr"}, "IMG_Flag_TR_3.dta", ""},
    {Ukraine, 57, "UA", "Ukraine", UnitSI1, {"uk"}, "IMG_Flag_UA_3.dta", ""},
    {USA, 58, "US", "USA", UnitUS, {"enUS"}, "IMG_Flag_US_3.dta", ""},
    {SouthAfrica, 59, "ZA", "South Africa", UnitSI1, {"en"}, "IMG_Flag_ZA_3.dta", ""},
    {Uzbekistan, 60, "ZU", "Uzbekistan", UnitSI1, {"uz"}, "IMG_Flag_ZU_3.dta", ""},
    {Iran, 61, "IR", "Iran", UnitSI1, {"fa"}, "IMG_Flag_IR_3.dta", ""},
    {INTERNATIONAL, 999, "XX", "INTERNATIONAL", UnitSI1, {"en"}, "IMG_Flag_XX_3.dta", ""},
};
constexpr unsigned int NUMBER_OF_COUNTRIES = sizeof(countries) / sizeof(countries[0]);
// Only the row count is checked (62, the value of CountryUndefined). An enum value added without a
// row fails to compile, but a row placed out of order is not detected.
static_assert(NUMBER_OF_COUNTRIES == CountryUndefined, "one row per country");

bool isEmpty(const char* text)
{
    // Both nullptr and "" count as empty, so padded slots and explicit empty codes end a language
    // list alike.
    return text == nullptr || text[0] == '\0';
}

} // namespace

unsigned int Country::getNumberOfSupportedCountrys()
{
    // The count includes INTERNATIONAL; it matches CountryUndefined through the static_assert
    // above.
    return NUMBER_OF_COUNTRIES;
}

CountryIdent_enum Country::getCountryToIndex(unsigned int index)
{
    // Index i gives the ident of row i; CountryUndefined is passed as the result for an index past
    // the table.
    return IdentTable::identAt(countries, index, CountryUndefined);
}

uint16_t Country::getStorageIdToCountry(CountryIdent_enum country)
{
    // 0 is passed as the fallback; no row uses it as a storage number.
    return IdentTable::fieldOf(countries, country, &CountryEntry::storageId, 0);
}

const char* Country::getISONameToCountry(CountryIdent_enum country)
{
    return IdentTable::fieldOf(countries, country, &CountryEntry::isoName, nullptr);
}

const char* Country::getNameToCountry(CountryIdent_enum country)
{
    return IdentTable::fieldOf(countries, country, &CountryEntry::name, nullptr);
}

const char* Country::getFlagImageToCountry(CountryIdent_enum country)
{
    return IdentTable::fieldOf(countries, country, &CountryEntry::flagImage, nullptr);
}

const char* Country::getNameImageToCountry(CountryIdent_enum country)
{
    return IdentTable::fieldOf(countries, country, &CountryEntry::nameImage, nullptr);
}

CountryIdent_enum Country::getCountryToISO(const char* iso)
{
    // The code is matched against the rows' two-letter codes, e.g. "BE" gives Belgium;
    // CountryUndefined is passed as the fallback.
    return IdentTable::identOfIso(countries, iso, CountryUndefined);
}

CountryIdent_enum Country::getCountryToStorageId(uint16_t storageId)
{
    // E.g. 999 gives INTERNATIONAL and 17 gives Germany.
    return IdentTable::identOfStorageId(countries, storageId, CountryUndefined);
}

unsigned int Country::getNumberOfLanguagesToCountry(CountryIdent_enum country)
{
    const CountryEntry* entry = IdentTable::entryOf(countries, country);
    if (entry == nullptr) {
        // An unknown country has no row and so no languages.
        return 0;
    }
    unsigned int count = 0;
    // Stops at the first empty slot or after four, e.g. Belgium's "nl", "fr", "de" and then
    // nullptr give 3.
    while (count < MAX_LANGUAGES_PER_COUNTRY && !isEmpty(entry->languages[count])) {
        ++count;
    }
    return count;
}

const char* Country::getLanguageIsoToCountry(CountryIdent_enum country, unsigned int n)
{
    // The count is 0 for an unknown country, so this check also guards the direct row index below.
    // E.g. Canada with n = 1 gives "frCA", and n = 2 gives nullptr.
    if (n >= getNumberOfLanguagesToCountry(country)) {
        return nullptr;
    }
    return countries[country].languages[n];
}

UnitSetIdent_enum Country::getDefaultUnitSetToCountry(CountryIdent_enum country)
{
    // USA gives UnitUS and every other row gives UnitSI1; UndefinedUnitSet is passed as the
    // fallback.
    return IdentTable::fieldOf(countries, country, &CountryEntry::defaultUnitSet, UndefinedUnitSet);
}

} // namespace Localization
} // namespace Core
} // namespace Hmi

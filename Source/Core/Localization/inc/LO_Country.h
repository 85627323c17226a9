#ifndef LO_COUNTRY_H
#define LO_COUNTRY_H

#include "LO_UnitSet.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Localization {

// A fixed underlying type: codes read from storage, the pump or the package are cast
// to it and checked, and a code outside the list must still be a valid value.
enum CountryIdent_enum : int
{
    Andorra = 0,
    UnitedArabEmirates = 1,
    Argentina = 2,
    Austria = 3,
    Australia = 4,
    Bosnia = 5,
    Belgium = 6,
    Bulgaria = 7,
    Brazil = 8,
    Belarus = 9,
    Canada = 10,
    Switzerland = 11,
    China = 12,
    Serbia = 13,
    Cyprus = 14,
    CzechRepublic = 15,
    Germany = 16,
    Denmark = 17,
    Estonia = 18,
    Spain = 19,
    Finland = 20,
    France = 21,
    UnitedKingdom = 22,
    Greece = 23,
    Croatia = 24,
    Hungary = 25,
    Ireland = 26,
    Israel = 27,
    India = 28,
    Iceland = 29,
    Italy = 30,
    Jordan = 31,
    Japan = 32,
    SouthKorea = 33,
    Kazakhstan = 34,
    Lithuania = 35,
    Luxembourg = 36,
    Latvia = 37,
    Morocco = 38,
    Mongolia = 39,
    Malta = 40,
    Mexico = 41,
    Netherlands = 42,
    Norway = 43,
    NewZealand = 44,
    Poland = 45,
    StPierMiquel = 46,
    Portugal = 47,
    Reunion = 48,
    Romania = 49,
    Russia = 50,
    Sweden = 51,
    Singapore = 52,
    Slovenia = 53,
    Slovakia = 54,
    Turkey = 55,
    Ukraine = 56,
    USA = 57,
    SouthAfrica = 58,
    Uzbekistan = 59,
    Iran = 60,
    INTERNATIONAL = 61,
    CountryUndefined = 62
};

// The countries the display offers, each with the number under which the pump stores
// the choice, its default unit set, its flag and up to four languages (ISO names).
class Country
{
public:
    static constexpr unsigned int MAX_LANGUAGES_PER_COUNTRY = 4;

    static unsigned int getNumberOfSupportedCountrys();
    static CountryIdent_enum getCountryToIndex(unsigned int index);
    static uint16_t getStorageIdToCountry(CountryIdent_enum country);
    static const char* getISONameToCountry(CountryIdent_enum country);
    static const char* getNameToCountry(CountryIdent_enum country);
    static const char* getFlagImageToCountry(CountryIdent_enum country);
    static const char* getNameImageToCountry(CountryIdent_enum country);
    static CountryIdent_enum getCountryToISO(const char* iso);
    static CountryIdent_enum getCountryToStorageId(uint16_t storageId);
    static unsigned int getNumberOfLanguagesToCountry(CountryIdent_enum country);
    static const char* getLanguageIsoToCountry(CountryIdent_enum country, unsigned int n);
    static UnitSetIdent_enum getDefaultUnitSetToCountry(CountryIdent_enum country);
};

} // namespace Localization
} // namespace Core
} // namespace Hmi

#endif

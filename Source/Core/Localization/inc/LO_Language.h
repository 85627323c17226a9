#ifndef LO_LANGUAGE_H
#define LO_LANGUAGE_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Localization {

// A fixed underlying type: codes read from storage, the pump or the package are cast
// to it and checked, and a code outside the list must still be a valid value.
enum LanguageIdent_enum : int
{
    Arabic = 0,
    Bulgarian = 1,
    Catalan = 2,
    Chinese = 3,
    Czech = 4,
    Danish = 5,
    German = 6,
    Greek = 7,
    English = 8,
    EnglishUS = 9,
    Spanish = 10,
    Estonian = 11,
    Persian = 12,
    Finnish = 13,
    French = 14,
    FrenchCA = 15,
    Hebrwe = 16,
    Croatian = 17,
    Hungarian = 18,
    Icelandic = 19,
    Italian = 20,
    Japanese = 21,
    Korean = 22,
    Lithuanian = 23,
    Latvian = 24,
    Mongolian = 25,
    Dutch = 26,
    Norwegian = 27,
    Polish = 28,
    Portuguese = 29,
    Romanian = 30,
    Russian = 31,
    Slovak = 32,
    Slovene = 33,
    Serbian = 34,
    Swedish = 35,
    Turkish = 36,
    Ukrainian = 37,
    Uzbek = 38,
    LanguageUndefined = 39
};

// The languages the display offers, with the number under which the pump stores the
// choice and the program's own short codes (not all of them ISO 639).
class Language
{
public:
    static unsigned int getNumberOfSupportedLanguages();
    static LanguageIdent_enum getLanguageToIndex(unsigned int index);
    static uint16_t getStorageIdToLanguage(LanguageIdent_enum language);
    static const char* getISONameToLanguage(LanguageIdent_enum language);
    static const char* getNameToLanguage(LanguageIdent_enum language);
    static const char* getNameImageToLanguage(LanguageIdent_enum language);
    static LanguageIdent_enum getLanguageToISO(const char* iso);
    static LanguageIdent_enum getLanguageToStorageId(uint16_t storageId);
};

} // namespace Localization
} // namespace Core
} // namespace Hmi

#endif

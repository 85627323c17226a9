/*
 * Answers questions about the supported languages from one constant table, one row per language in
 * ident order. Every look-up goes through the shared IdentTable helpers. An ident or index outside
 * the table, an unknown ISO code or an unknown storage id yields LanguageUndefined, 0 or a null
 * pointer instead of a row.
 */
#include "LO_Language.h"

#include "LO_IdentTable.h"

namespace Hmi {
namespace Core {
namespace Localization {

namespace {

// One row: the ident, the id under which the choice is stored, the code naming its translation
// file, and the name and name image shown for it.
struct LanguageEntry
{
    LanguageIdent_enum ident;
    uint16_t storageId;
    const char* isoName;
    const char* name;
    const char* nameImage;
};

// Rows must follow the LanguageIdent_enum order, because look-ups by ident index this array with
// the ident's value. Storage ids run from 1 to 39, so the fallback 0 names no language.
const LanguageEntry languages[] = {
    {Arabic, 1, "ar", "Arabic", ""},        {Bulgarian, 2, "bg", "Bulgarian", ""},
    {Catalan, 3, "ca", "Catalan", ""},      {Chinese, 4, "cn", "Chinese", ""},
    {Czech, 5, "cs", "Czech", ""},          {Danish, 6, "da", "Danish", ""},
    {German, 7, "de", "German", ""},        {Greek, 8, "el", "Greek", ""},
    {English, 9, "en", "English", ""},      {EnglishUS, 10, "enUS", "English (US)", ""},
    {Spanish, 11, "es", "Spanish", ""},     {Estonian, 12, "et", "Estonian", ""},
    {Persian, 13, "fa", "Persian", ""},     {Finnish, 14, "fi", "Finnish", ""},
    {French, 15, "fr", "French", ""},       {FrenchCA, 16, "frCA", "French (CA)", ""},
    {Hebrwe, 17, "he", "Hebrew", ""},       {Croatian, 18, "hr", "Croatian", ""},
    {Hungarian, 19, "hu", "Hungarian", ""}, {Icelandic, 20, "is", "Icelandic", ""},
    {Italian, 21, "it", "Italian", ""},     {Japanese, 22, "ja", "Japanese", ""},
    {Korean, 23, "kr", "Korean", ""},       {Lithuanian, 24, "lt", "Lithuanian", ""},
    {Latvian, 25, "lv", "Latvian", ""},     {Mongolian, 26, "mn", "Mongolian", ""},
    {Dutch, 27, "nl", "Dutch", ""},         {Norwegian, 28, "nb", "Norwegian", ""},
    {Polish, 29, "pl", "Polish", ""},       {Portuguese, 30, "pt", "Portuguese", ""},
    {Romanian, 31, "ro", "Romanian", ""},   {Russian, 32, "ru", "Russian", ""},
    {Slovak, 33, "sk", "Slovak", ""},       {Slovene, 34, "sl", "Slovene", ""},
    {Serbian, 35, "sr", "Serbian", ""},     {Swedish, 36, "sv", "Swedish", ""},
    {Turkish, 37, "tr", "Turkish", ""},     {Ukrainian, 38, "uk", "Ukrainian", ""},
    {Uzbek, 39, "uz", "Uzbek", ""},
};
constexpr unsigned int NUMBER_OF_LANGUAGES = sizeof(languages) / sizeof(languages[0]);
// Checks only the row count against LanguageUndefined. It does not check that each row sits at its
// ident's position.
static_assert(NUMBER_OF_LANGUAGES == LanguageUndefined, "one row per language");

} // namespace

unsigned int Language::getNumberOfSupportedLanguages()
{
    return NUMBER_OF_LANGUAGES;
}

LanguageIdent_enum Language::getLanguageToIndex(unsigned int index)
{
    // An index at or past the row count gives LanguageUndefined.
    return IdentTable::identAt(languages, index, LanguageUndefined);
}

uint16_t Language::getStorageIdToLanguage(LanguageIdent_enum language)
{
    // 0 for an ident outside the table, a value no row uses.
    return IdentTable::fieldOf(languages, language, &LanguageEntry::storageId, 0);
}

const char* Language::getISONameToLanguage(LanguageIdent_enum language)
{
    // A null pointer for an ident outside the table; Locale treats that as a language that cannot
    // be opened.
    return IdentTable::fieldOf(languages, language, &LanguageEntry::isoName, nullptr);
}

const char* Language::getNameToLanguage(LanguageIdent_enum language)
{
    return IdentTable::fieldOf(languages, language, &LanguageEntry::name, nullptr);
}

const char* Language::getNameImageToLanguage(LanguageIdent_enum language)
{
    return IdentTable::fieldOf(languages, language, &LanguageEntry::nameImage, nullptr);
}

LanguageIdent_enum Language::getLanguageToISO(const char* iso)
{
    // Returns the first row whose code matches exactly, case included; a null code gives
    // LanguageUndefined.
    return IdentTable::identOfIso(languages, iso, LanguageUndefined);
}

LanguageIdent_enum Language::getLanguageToStorageId(uint16_t storageId)
{
    // Linear search over all rows; an unknown id gives LanguageUndefined.
    return IdentTable::identOfStorageId(languages, storageId, LanguageUndefined);
}

} // namespace Localization
} // namespace Core
} // namespace Hmi

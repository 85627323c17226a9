#ifndef LO_LOCALE_H
#define LO_LOCALE_H

#include "CO_DataContainer.h"
#include "LO_Country.h"
#include "LO_Language.h"
#include "LO_Unit.h"
#include "LO_UnitSet.h"

#include <cstdint>
#include <list>
#include <string>

namespace Hmi {
namespace Core {
namespace Localization {

// A fixed underlying type: codes read from storage, the pump or the package are cast
// to it and checked, and a code outside the list must still be a valid value.
enum NumberPresentation_enum : int
{
    Decimal = 0,
    HexLeadingBlanks = 1,
    HexLeadingZeros = 2
};

struct FormatConfig_struct
{
    NumberPresentation_enum numberPresentation;
    // The minimum number of integer digits.
    uint8_t integerPrecision;
    // The number of fraction digits, at most 6.
    uint8_t floatPrecision;
    // The field width of hexadecimal output.
    uint8_t hexWidth;
};

// The display's current language, country and unit set, and the writing of values
// for the screen in them. Application task only.
class Locale
{
public:
    using TrFilenameToIsoHook = std::string (*)(const char* isoCode);
    using AvailableTranslationISOsHook = std::list<std::string> (*)();

    static const char* const defaultLanguageISO;
    static const char* const defaultCountryISO;
    static const UnitSetIdent_enum defaultUnitSet;
    static const FormatConfig_struct defaultFormatConfig;

    static Locale& getInstance();

    virtual ~Locale();
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

    // Opens the language's translation file and loads its fonts; when the file does
    // not open, English takes its place.
    bool setLanguage(LanguageIdent_enum language);
    LanguageIdent_enum getLanguage() const;

    bool setCountry(CountryIdent_enum country);
    void setDefaultCountry();
    CountryIdent_enum getCountry() const;

    bool setUnitSet(UnitSetIdent_enum unitSet);
    void setDefaultUnitSet();
    UnitSetIdent_enum getUnitSet() const;

    void setGetTrFilenameToIsoHook(TrFilenameToIsoHook hook);
    void setGetAllAvailableTranslationISOsHook(AvailableTranslationISOsHook hook);
    std::list<std::string> getAvailableTranslationISOs() const;
    std::list<std::string> getAvailableLanguageISOsForCurrentCountry() const;

    static const FormatConfig_struct& getDefaultFormatConfig();
    std::string toString(float value, const FormatConfig_struct& format) const;
    std::string toString(int value, const FormatConfig_struct& format) const;
    std::string toString(unsigned int value, const FormatConfig_struct& format) const;
    std::string toString(const Container::DataContainer& value, const FormatConfig_struct& format) const;
    std::string getUIntHexString(unsigned int value) const;
    char getDecimalPoint() const;
    std::string getScreenIdString(unsigned int id) const;

    // `value` is given in `unit` and written in the unit that the current unit set
    // uses for `unitClass`; empty when it cannot be converted.
    std::string getLocalizedValueString(const Container::DataContainer& value, const FormatConfig_struct& format,
                                        UnitIdent_enum unit, UnitClass_enum unitClass) const;
    std::string getLocalizedValueString(const Container::DataContainer& value, unsigned int floatPrecision,
                                        UnitIdent_enum unit, UnitClass_enum unitClass) const;
    std::string getLocalizedUnitString(UnitClass_enum unitClass) const;

private:
    Locale();

    bool setLanguage(const char* isoName, bool& fileSystemError);
    bool openTranslationFile(const char* isoName) const;
    bool loadLanguageFonts(bool& fileSystemError) const;
    bool convertToCurrentUnit(const Container::DataContainer& value, UnitIdent_enum unit, UnitClass_enum unitClass,
                              Container::DataContainer& converted) const;

    UnitSetIdent_enum currentUnitSetIdent;
    LanguageIdent_enum currentLanguageIdent;
    CountryIdent_enum currentCountryIdent;
    TrFilenameToIsoHook getTranslationFileToISOCodeHookFu;
    AvailableTranslationISOsHook getAllAvailableTranslationISOs;
};

} // namespace Localization
} // namespace Core
} // namespace Hmi

#endif

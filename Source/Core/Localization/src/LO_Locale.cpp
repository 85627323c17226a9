/*
 * Holds the current language, country and unit set for the whole program as one shared instance.
 * Setting a language opens its translation file through Translator, then loads the fonts that file
 * asks for through FontManager. If that fails without a file system error, it falls back to the
 * default language. The same instance formats numbers, screen ids and values: a value is first
 * converted into the current unit set through its class's base unit. Timestamps are written by
 * DateTime and the rest by toString, with the decimal point taken from the unit set.
 */
#include "LO_Locale.h"

#include "FH_FailureHandler.h"
#include "FS_FilePath.h"
#include "FontManager.h"
#include "LO_DateTime.h"
#include "LO_Translator.h"
#include "LogManager.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Localization {

using Container::DataContainer;
using Font::FontManager;
using Service::FailureHandling::FailureHandler;

const char* const Locale::defaultLanguageISO = "en";
const char* const Locale::defaultCountryISO = "XX";
const UnitSetIdent_enum Locale::defaultUnitSet = UnitSI1;
// Decimal, at least one integer digit and two fraction digits.
const FormatConfig_struct Locale::defaultFormatConfig = {Decimal, 1, 2, 0};

namespace {

// The digit buffer of a float holds the fraction digits and one for rounding.
constexpr unsigned int MAX_FLOAT_PRECISION = 6;
// The integer forms are written into a buffer of this size (at most 38 characters).
constexpr size_t INTEGER_TEXT_SIZE = 39;
// Screen ids are padded to this many digits before being split into dotted pairs.
constexpr unsigned int SCREEN_ID_DIGITS = 8;
const char* const FONT_FOLDER = "\\resources";

// "b" means bold and "i" means italic; any other text, including an empty one, means normal. The
// style must not be null.
FontManager::FontStyle fontStyleOf(const char* style)
{
    if (std::strcmp(style, "b") == 0) {
        return FontManager::FS_Bold;
    }
    if (std::strcmp(style, "i") == 0) {
        return FontManager::FS_Italic;
    }
    return FontManager::FS_Normal;
}

std::string printed(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// vsnprintf cuts the text to 38 characters and always ends it with a NUL, so the returned string
// is never longer.
std::string printed(const char* pattern, ...)
{
    char text[INTEGER_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof(text), pattern, arguments);
    va_end(arguments);
    return text;
}

// The integer part of a float, kept as a double: a float-to-integer cast would be
// undefined for magnitudes beyond the integer's range and cut larger ones short.
std::string integerDigits(double integerPart, unsigned int minimumDigits)
{
    std::string digits;
    // Zero gives no digits here, so only the padding below writes it: minimumDigits 1 gives "0",
    // and 0 gives "".
    if (integerPart != 0.0) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.0f", integerPart);
        digits = text;
    }
    if (digits.size() < minimumDigits) {
        digits.insert(0, minimumDigits - digits.size(), '0');
    }
    return digits;
}

} // namespace

// A function-local static, built on the first call and shared by every caller after that.
Locale& Locale::getInstance()
{
    static Locale instance;
    return instance;
}

// Both hooks start unset, so the built-in file naming and language list are used until a hook is
// installed.
Locale::Locale()
    : currentUnitSetIdent(UnitSI1), currentLanguageIdent(Arabic), currentCountryIdent(Andorra),
      getTranslationFileToISOCodeHookFu(nullptr), getAllAvailableTranslationISOs(nullptr)
{}

Locale::~Locale() = default;

// Tries the chosen language first. A font file failure is reported as fatal and stops there. Any
// other failure falls back to the default language, and only a failure of that too is reported.
bool Locale::setLanguage(LanguageIdent_enum language)
{
    bool fileSystemError = false;
    // An ident outside the table gives a null code, which openTranslationFile rejects as a plain
    // failure and so leads to the fallback.
    if (setLanguage(Language::getISONameToLanguage(language), fileSystemError)) {
        currentLanguageIdent = language;
        return true;
    }
    if (fileSystemError) {
        HMI_LOG(LOG_LEVEL_ERROR,
                "Error by setting language file in case of an file system error (Font file is invalid)");
        FailureHandler::reportFailure(HMI_FONT_FILE_LOADING_ERROR, LevelFatalFileError);
        return false;
    }

    // Set before the attempt because a failing setLanguage(iso) overwrites it with
    // LanguageUndefined, and a success leaves it in place.
    currentLanguageIdent = Language::getLanguageToISO(defaultLanguageISO);
    if (setLanguage(defaultLanguageISO, fileSystemError)) {
        return true;
    }
    if (fileSystemError) {
        HMI_LOG(LOG_LEVEL_ERROR,
                "Error by setting fallback language file in case of an file system error (Font file is invalid)");
        FailureHandler::reportFailure(HMI_FONT_FILE_LOADING_ERROR, LevelFatalFileError);
    } else {
        HMI_LOG(LOG_LEVEL_ERROR, "Error by setting default language file; class Translator error code: %u",
                static_cast<unsigned int>(Translator::getInstance().getLastError()));
        FailureHandler::reportFailure(HMI_STARTUP_UNABLE_TO_SET_TR_FILE, LevelFatalError);
    }
    return false;
}

LanguageIdent_enum Locale::getLanguage() const
{
    return currentLanguageIdent;
}

// Only the ident form makes a language current; this form leaves none current and no
// fonts loaded when it fails (the font manager then keeps a built-in font current).
bool Locale::setLanguage(const char* isoName, bool& fileSystemError)
{
    // Reset first so a true left over from an earlier call cannot make the caller report a font
    // failure.
    fileSystemError = false;
    // Fonts are loaded only after the file opens, since the font list is read from that file.
    if (openTranslationFile(isoName) && loadLanguageFonts(fileSystemError)) {
        return true;
    }
    currentLanguageIdent = LanguageUndefined;
    FontManager::getInstance().unloadAllFonts();
    return false;
}

// An installed hook maps the code to a file name, and an empty name fails. Without a hook,
// Translator builds the name from the code itself.
bool Locale::openTranslationFile(const char* isoName) const
{
    if (isoName == nullptr) {
        return false;
    }
    Translator& translator = Translator::getInstance();
    if (getTranslationFileToISOCodeHookFu != nullptr) {
        const std::string filename = getTranslationFileToISOCodeHookFu(isoName);
        return !filename.empty() && translator.openLanguageFile(filename.c_str());
    }
    return translator.openLanguageFileForISO(isoName);
}

bool Locale::loadLanguageFonts(bool& fileSystemError) const
{
    FontManager& fonts = FontManager::getInstance();
    // Unloads the previous language's fonts first, so none of them stays loaded next to the new
    // set.
    fonts.unloadAllFonts();
    // Stops at the first font that fails, marking it as a file system error.
    for (const LanguageFontDefinition_struct& font : Translator::getInstance().getRequiredFontFiles()) {
        // A font name that is no plain file name gives an empty path, which fails to load.
        const std::string path = Filesystem::FilePath::create(FONT_FOLDER, font.fontFilename);
        if (!fonts.loadFontFile(path.c_str(), static_cast<int8_t>(font.fontNumber), fontStyleOf(font.fontStyle))) {
            fileSystemError = true;
            return false;
        }
    }
    return true;
}

bool Locale::setCountry(CountryIdent_enum country)
{
    // Any ident past the table's count is refused; the country then becomes the default and false
    // is returned.
    if (static_cast<unsigned int>(country) < Country::getNumberOfSupportedCountrys()) {
        currentCountryIdent = country;
        return true;
    }
    setDefaultCountry();
    return false;
}

void Locale::setDefaultCountry()
{
    // The ident whose ISO code matches defaultCountryISO.
    currentCountryIdent = Country::getCountryToISO(defaultCountryISO);
}

CountryIdent_enum Locale::getCountry() const
{
    return currentCountryIdent;
}

bool Locale::setUnitSet(UnitSetIdent_enum unitSet)
{
    // Same rule as setCountry: an out-of-range unit set is refused and replaced by defaultUnitSet.
    if (static_cast<unsigned int>(unitSet) < UnitSet::getNumberOfSupportedUnitSets()) {
        currentUnitSetIdent = unitSet;
        return true;
    }
    setDefaultUnitSet();
    return false;
}

void Locale::setDefaultUnitSet()
{
    currentUnitSetIdent = defaultUnitSet;
}

UnitSetIdent_enum Locale::getUnitSet() const
{
    return currentUnitSetIdent;
}

void Locale::setGetTrFilenameToIsoHook(TrFilenameToIsoHook hook)
{
    getTranslationFileToISOCodeHookFu = hook;
}

void Locale::setGetAllAvailableTranslationISOsHook(AvailableTranslationISOsHook hook)
{
    getAllAvailableTranslationISOs = hook;
}

std::list<std::string> Locale::getAvailableTranslationISOs() const
{
    // An installed hook replaces the built-in list completely.
    if (getAllAvailableTranslationISOs != nullptr) {
        return getAllAvailableTranslationISOs();
    }
    std::list<std::string> isoNames;
    for (unsigned int i = 0; i < Language::getNumberOfSupportedLanguages(); ++i) {
        // Without a hook, the code of every language in the table, in table order.
        isoNames.push_back(Language::getISONameToLanguage(Language::getLanguageToIndex(i)));
    }
    return isoNames;
}

// Keeps the current country's languages in the country's own order, dropping those that have no
// translation available.
std::list<std::string> Locale::getAvailableLanguageISOsForCurrentCountry() const
{
    const std::list<std::string> available = getAvailableTranslationISOs();
    std::list<std::string> isoNames;
    const unsigned int count = Country::getNumberOfLanguagesToCountry(currentCountryIdent);
    for (unsigned int n = 0; n < count; ++n) {
        const char* iso = Country::getLanguageIsoToCountry(currentCountryIdent, n);
        if (std::find(available.begin(), available.end(), iso) != available.end()) {
            isoNames.push_back(iso);
        }
    }
    return isoNames;
}

const FormatConfig_struct& Locale::getDefaultFormatConfig()
{
    return defaultFormatConfig;
}

// Writes the integer part, then precision fraction digits rounded half up on one extra digit.
// Example: 2.675f is stored as 2.67499995. The lift makes the fraction 0.6750099, which gives
// digits 6, 7, 5, and the 5 rounds up to "2.68".
std::string Locale::toString(float value, const FormatConfig_struct& format) const
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0.0f ? "-inf" : "inf";
    }
    // A precision beyond the digit buffer is clamped rather than written past it.
    const unsigned int precision = std::min<unsigned int>(format.floatPrecision, MAX_FLOAT_PRECISION);
    const bool negative = value < 0.0f;
    const double magnitude = std::fabs(static_cast<double>(value));
    double integerPart = std::trunc(magnitude);
    double fraction = magnitude - integerPart;

    // Lifts values just below a decimal step so that they are not cut down.
    fraction += std::pow(10.0, -static_cast<int>(precision + 3));
    if (fraction >= 1.0) {
        integerPart += 1.0;
        fraction -= 1.0;
    }

    unsigned int digits[MAX_FLOAT_PRECISION + 1];
    for (unsigned int i = 0; i <= precision; ++i) {
        fraction *= 10.0;
        // Floating error can push a product to just under 10.0; the cap keeps every digit in 0..9.
        digits[i] = std::min(static_cast<unsigned int>(fraction), 9u);
        fraction -= digits[i];
    }

    // The extra digit decides the rounding, and a carry ripples left through the 9s. Example:
    // 9.996 at precision 2 gives digits 9, 9, 6, so the carry turns both 9s into 0 and the result
    // is "10.00".
    bool carry = digits[precision] >= 5;
    for (unsigned int i = precision; i-- > 0 && carry;) {
        digits[i] += 1;
        carry = digits[i] == 10;
        if (carry) {
            digits[i] = 0;
        }
    }
    if (carry) {
        integerPart += 1.0;
    }

    std::string text = negative ? "-" : "";
    // format.integerPrecision is the minimum integer digit count, padded with zeros.
    text += integerDigits(integerPart, format.integerPrecision);
    if (precision > 0) {
        text += getDecimalPoint();
        for (unsigned int i = 0; i < precision; ++i) {
            text += static_cast<char>('0' + digits[i]);
        }
    }
    return text;
}

std::string Locale::toString(int value, const FormatConfig_struct& format) const
{
    // The precision gives the minimum digit count, with the sign outside it: 7 at precision 3
    // gives "007" and -7 gives "-007".
    return printed("%.*ld", static_cast<int>(format.integerPrecision), static_cast<long>(value));
}

// The hex forms pad to hexWidth with zeros or blanks, so 255 at width 4 gives "00FF" or "  FF".
// Decimal pads to integerPrecision digits.
std::string Locale::toString(unsigned int value, const FormatConfig_struct& format) const
{
    const unsigned long number = value;
    switch (format.numberPresentation) {
    case HexLeadingZeros:
        return printed("%0*lX", static_cast<int>(format.hexWidth), number);
    case HexLeadingBlanks:
        return printed("%*lX", static_cast<int>(format.hexWidth), number);
    case Decimal:
    default:
        return printed("%.*lu", static_cast<int>(format.integerPrecision), number);
    }
}

std::string Locale::toString(const DataContainer& value, const FormatConfig_struct& format) const
{
    // Signed and unsigned container types of every width are widened to int or unsigned int before
    // formatting.
    switch (value.getType()) {
    case DataContainer::Float:
        return toString(value.nativeFloat(), format);
    case DataContainer::Int32:
    case DataContainer::Int16:
    case DataContainer::Int8:
        return toString(value.asInt(), format);
    case DataContainer::UInt32:
    case DataContainer::UInt16:
    case DataContainer::UInt8:
        return toString(value.asUInt(), format);
    case DataContainer::Bool:
        return value.asBool() ? "true" : "false";
    default:
        // The value's type comes from the resource package, so the screen shows nothing
        // rather than the program stopping.
        HMI_LOG(LOG_LEVEL_ERROR, "No text form for a value of type %u", static_cast<unsigned int>(value.getType()));
        return "";
    }
}

std::string Locale::getUIntHexString(unsigned int value) const
{
    // Upper-case hex with no padding.
    return printed("%lX", static_cast<unsigned long>(value));
}

char Locale::getDecimalPoint() const
{
    // The decimal point belongs to the unit set, not to the language or country.
    return UnitSet::getDecimalPointToUnitSet(currentUnitSetIdent);
}

std::string Locale::getScreenIdString(unsigned int id) const
{
    const std::string digits = printed("%.*lu", static_cast<int>(SCREEN_ID_DIGITS), static_cast<unsigned long>(id));
    std::string text;
    size_t position = 0;
    // With an odd count the leftmost group has one digit and stays as it is.
    if (digits.size() % 2 != 0) {
        text += digits[0];
        position = 1;
    }
    for (; position < digits.size(); position += 2) {
        if (!text.empty()) {
            text += '.';
        }
        if (digits[position] != '0') {
            text += digits[position];
        }
        text += digits[position + 1];
    }
    return text;
}

// Converts in two steps, first into the unit class's base unit and then into the current unit
// set's unit for that class; it fails if either step fails.
bool Locale::convertToCurrentUnit(const DataContainer& value, UnitIdent_enum unit, UnitClass_enum unitClass,
                                  DataContainer& converted) const
{
    DataContainer inBaseUnit;
    const UnitIdent_enum baseUnit = Unit::getBaseUnit(unitClass);
    return Unit::convertValue(value, unit, baseUnit, inBaseUnit) &&
        Unit::convertValue(inBaseUnit, baseUnit, Unit::getUnitIdent(unitClass, currentUnitSetIdent), converted);
}

std::string Locale::getLocalizedValueString(const DataContainer& value, const FormatConfig_struct& format,
                                            UnitIdent_enum unit, UnitClass_enum unitClass) const
{
    // Invalid or non-numeric values give "" without reporting anything.
    if (!value.isValid() || !value.isNumeric()) {
        return "";
    }
    DataContainer converted;
    if (!convertToCurrentUnit(value, unit, unitClass, converted)) {
        FailureHandler::reportFailure(HMI_PARAM_INVALID_UNIT_CONVERSION, LevelError);
        return "";
    }
    // A Timestamp class value is written as an absolute date by DateTime, so format is not used
    // for it.
    if (unitClass == Timestamp) {
        return DateTime(converted.asUInt(), false).toString(Valid);
    }
    return toString(converted, format);
}

std::string Locale::getLocalizedValueString(const DataContainer& value, unsigned int floatPrecision,
                                            UnitIdent_enum unit, UnitClass_enum unitClass) const
{
    // Clamped to 255 so the precision fits the uint8_t field. The integer part gets at least one
    // digit.
    const FormatConfig_struct format = {Decimal, 1, static_cast<uint8_t>(std::min(floatPrecision, 255u)), 0};
    return getLocalizedValueString(value, format, unit, unitClass);
}

std::string Locale::getLocalizedUnitString(UnitClass_enum unitClass) const
{
    // A class with no unit in the current unit set gives "".
    const UnitIdent_enum unit = Unit::getUnitIdent(unitClass, currentUnitSetIdent);
    return unit == UndefinedUnitIdent ? "" : Unit::getUnitString(unit);
}

} // namespace Localization
} // namespace Core
} // namespace Hmi

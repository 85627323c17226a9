/*
 * Turns a count of seconds into date and time fields and writes them out through a text template.
 * The constructor computes every field once. With flagTimeDifference set, the count is a duration
 * with a plain day total. Without it, the count is an absolute timestamp split into a calendar
 * day, month and year. toString picks the output by the caller's state, and getTemplate supplies
 * the pattern. fillTemplate walks that pattern with a small state machine and hands each %-field
 * to writeToken, which formats the number through Locale.
 */
#include "LO_DateTime.h"

#include "LO_Locale.h"
#include "LogManager.h"
#include "RH_UidlReader.h"

#include <cstring>

namespace Hmi {
namespace Core {
namespace Localization {

using Service::ResourceHandling::UidlReader;

// Absolute timestamps always use this pattern, while durations take a translated pattern instead.
// '%' plus a letter starts a field and a doubled letter pads it to two digits. '%:' comes out as a
// plain ':' because ':' is no field letter.
const char* const DateTime::DEFAULT_TIMESTAMP_TEMPLATE = "%dd.%MM.%yy %hh:%mm%:%ss";

namespace {

constexpr uint32_t DAYS_FROM_YEAR_0_TO_EPOCH = 719468;
// Every 400-year era of the Gregorian calendar holds the same number of days, so a date is found
// as an era plus a day within that era.
constexpr uint32_t DAYS_IN_ERA = 146097;
constexpr uint32_t YEARS_IN_ERA = 400;
// Absolute dates keep only the last two year digits; durations keep their full day count.
constexpr size_t SHOWN_YEAR_DIGITS = 2;
// Also the order in which isFieldLetter accepts letters; 's' is the only one fieldStateOf reaches
// through its default branch.
const char* const FIELD_LETTERS = "yMdhms";

// One band of time differences: a difference below 'below' seconds is worded by the text under
// 'key'.
struct DurationWording
{
    uint32_t below;
    UIDL::UIDLKey_enum key;
};

// The table is searched from the top, so the bounds must rise row by row for the narrowest band to
// win. A difference past every bound takes the more-than-two-days wording.
const DurationWording durationWordings[] = {
    {Period_UpTo1Min, UIDL::KeyTimeUpTo1Min},   {Period_1To10Min, UIDL::KeyTime1To10Min},
    {Period_10To60Min, UIDL::KeyTime10To60Min}, {Period_1To24H, UIDL::KeyTime1To24H},
    {Period_1To2Days, UIDL::KeyTime1To2Days},
};

// Maps a field letter to the parse state that collects it; callers pass only letters accepted by
// isFieldLetter.
TemplateParseState_enum fieldStateOf(char letter)
{
    switch (letter) {
    case 'y':
        return State_Years;
    case 'M':
        return State_Months;
    case 'd':
        return State_Days;
    case 'h':
        return State_Hours;
    case 'm':
        return State_Minutes;
    default:
        return State_Seconds;
    }
}

bool isFieldLetter(char c)
{
    // strchr also matches the terminating NUL of FIELD_LETTERS, so '\0' is excluded before the
    // search.
    return c != '\0' && std::strchr(FIELD_LETTERS, c) != nullptr;
}

} // namespace

DateTime::DateTime(unsigned int timestamp, bool flagTimeDifference)
    : timestamp(timestamp), flagTimeDifference(flagTimeDifference), years(0), months(0), days(0), hours(0), minutes(0),
      seconds(0)
{
    computeFields();
}

// Example, with the usual 60, 3600 and 86400 seconds per minute, hour and day: 90061 gives
// wholeDays 1, seconds 1, minutes 1501 % 60 = 1, and hours 25 - 24 = 1.
void DateTime::computeFields()
{
    const uint32_t wholeDays = timestamp / DAY_IN_SECONDS;
    seconds = timestamp % MINUTE_IN_SECONDS;
    minutes = (timestamp / MINUTE_IN_SECONDS) % MINUTE_IN_SECONDS;
    hours = timestamp / HOUR_IN_SECONDS - DAY_IN_HOURS * wholeDays;
    // A duration keeps its whole days as a plain count; only an absolute timestamp becomes day,
    // month and year.
    if (flagTimeDifference) {
        days = wholeDays;
    } else {
        computeCivilDate(wholeDays);
    }
}

// Proleptic Gregorian calendar in eras of 400 years, counted from 1 March of year 0 so
// that the leap day ends the counted year.
void DateTime::computeCivilDate(uint32_t daysSinceEpoch)
{
    // Traced for day 0: z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10. That gives day 1,
    // month 1 and year 369 + 1600 + 1 = 1970.
    const uint32_t z = daysSinceEpoch + DAYS_FROM_YEAR_0_TO_EPOCH;
    const uint32_t era = z / DAYS_IN_ERA;
    const uint32_t doe = z % DAYS_IN_ERA;
    const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const uint32_t mp = (5 * doy + 2) / 153;
    days = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 0..9 become March..December and 10 and 11 become January and
    // February.
    months = mp < 10 ? mp + 3 : mp - 9;
    // January and February fall into the next civil year, because the counted year begins in
    // March.
    years = yoe + YEARS_IN_ERA * era + (months < 3 ? 1 : 0);
}

// Valid gives the filled pattern, or "" without one. Unused gives the translated unused wording,
// or "" with a warning.
std::string DateTime::toString(TimeStampState_enum state) const
{
    UidlReader& uidl = UidlReader::getInstance();
    std::string text;
    switch (state) {
    case Valid:
        if (getTemplate(text)) {
            return fillTemplate(text);
        }
        return "";
    // The filled pattern with the translated fault wording appended. If either is missing, the
    // warning is logged and whatever was built is returned.
    case Invalid: {
        std::string fault;
        std::string result;
        const bool found = getTemplate(text);
        if (found) {
            result = fillTemplate(text);
        }
        if (found && uidl.getDefaultTranslatedString(UIDL::KeyTimeFault, fault)) {
            result += fault;
        } else {
            HMI_LOG(LOG_LEVEL_WARNING, "The timestamp is invalid. Returned string may be erroneous.");
        }
        return result;
    }
    case Unused:
    default:
        if (!uidl.getDefaultTranslatedString(UIDL::KeyTimeUnused, text)) {
            HMI_LOG(LOG_LEVEL_WARNING, "The timestamp is unused. Returning empty string.");
            return "";
        }
        return text;
    }
}

// An absolute timestamp always gets the fixed pattern. A duration gets the translated wording of
// the first band whose bound lies above it, and fails when that translation is missing.
bool DateTime::getTemplate(std::string& text) const
{
    if (!flagTimeDifference) {
        text = DEFAULT_TIMESTAMP_TEMPLATE;
        return true;
    }
    UIDL::UIDLKey_enum key = UIDL::KeyTimeMoreThan2Days;
    for (const DurationWording& wording : durationWordings) {
        if (timestamp < wording.below) {
            key = wording.key;
            break;
        }
    }
    return UidlReader::getInstance().getDefaultTranslatedString(key, text);
}

// A three-state scan: text outside fields is copied, '\' copies the next character as it stands,
// and '%' opens a field. Example for "%dd.%M" on 5 March: "%dd" writes "05", '.' is copied, and
// "%M" at the end writes "3".
std::string DateTime::fillTemplate(const std::string& text) const
{
    std::string result;
    std::string token;
    TemplateParseState_enum state = State_Default;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
        case State_Default:
            if (c == '%') {
                state = State_StartExpr;
            } else if (c == '\\') {
                state = State_Escape;
            } else {
                result += c;
            }
            break;
        case State_Escape:
            result += c;
            // A backslash after a backslash keeps escaping, so the next character is copied too.
            if (c != '\\') {
                state = State_Default;
            }
            break;
        // Right after '%': a field letter opens a field and another '\' starts an escape. A
        // repeated '%' is swallowed, and any other character is copied as text.
        case State_StartExpr:
            if (isFieldLetter(c)) {
                token = c;
                state = fieldStateOf(c);
            } else if (c == '\\') {
                state = State_Escape;
            } else if (c != '%') {
                result += c;
                state = State_Default;
            }
            // A field letter as the last character has nothing after it to close the field, so it
            // is written here. A trailing lone '%' leaves the token empty and writes nothing.
            if (i + 1 == text.size()) {
                writeToken(token, result);
                token.clear();
            }
            break;
        // Inside a field, a repeat of the letter closes it with two letters. Any other character
        // closes it with one and is then handled as in the default state, so "%ddd" writes
        // two-digit days followed by a literal 'd'.
        default:
            if (c == token[0]) {
                token += c;
                writeToken(token, result);
                state = State_Default;
            } else {
                writeToken(token, result);
                if (c == '%') {
                    state = State_StartExpr;
                } else if (c == '\\') {
                    state = State_Escape;
                } else {
                    result += c;
                    state = State_Default;
                }
            }
            token.clear();
            break;
        }
    }
    return result;
}

// The token's length becomes the minimum digit count, so "d" writes 5 and "dd" writes 05.
void DateTime::writeToken(const std::string& token, std::string& result) const
{
    if (token.empty()) {
        return;
    }
    const uint32_t* field = nullptr;
    switch (token[0]) {
    case 'y':
        field = &years;
        break;
    case 'M':
        field = &months;
        break;
    case 'd':
        field = &days;
        break;
    case 'h':
        field = &hours;
        break;
    case 'm':
        field = &minutes;
        break;
    case 's':
        field = &seconds;
        break;
    default:
        HMI_LOG(LOG_LEVEL_ERROR, "Unsupported date/time value expression.");
        result += "<err>";
        return;
    }
    const FormatConfig_struct format = {Decimal, static_cast<uint8_t>(token.size()), 0, 0};
    std::string number = Locale::getInstance().toString(static_cast<unsigned int>(*field), format);
    // Example: year 1970 with "yy" formats as "1970" and is cut to "70"; a duration's day total is
    // never cut.
    if (token[0] == 'y' && !flagTimeDifference && number.size() > SHOWN_YEAR_DIGITS) {
        number.erase(0, number.size() - SHOWN_YEAR_DIGITS);
    }
    result += number;
}

} // namespace Localization
} // namespace Core
} // namespace Hmi

#ifndef LO_DATE_TIME_H
#define LO_DATE_TIME_H

#include <cstdint>
#include <string>

namespace Hmi {
namespace Core {
namespace Localization {

// A fixed underlying type: codes read from storage, the pump or the package are cast
// to it and checked, and a code outside the list must still be a valid value.
enum TimeStampState_enum : int
{
    Unused = 0,
    Valid = 1,
    Invalid = 2
};

// Upper bounds, in seconds, of the duration wordings.
enum TimePeriod_enum
{
    Period_UpTo1Min = 60,
    Period_1To10Min = 600,
    Period_10To60Min = 3600,
    Period_1To24H = 86400,
    Period_1To2Days = 172800
};

enum TemplateParseState_enum
{
    State_Escape = 0,
    State_StartExpr = 1,
    State_Years = 2,
    State_Months = 3,
    State_Days = 4,
    State_Hours = 5,
    State_Minutes = 6,
    State_Seconds = 7,
    State_Default = 8
};

// A number of seconds as display text: a point in time since 1970-01-01 00:00:00 as a
// calendar date, or a duration in the resource package's wording for its length.
// The wordings and the words for invalid and unused time stamps are UIDL texts in the
// current language. Application task only.
class DateTime
{
public:
    static constexpr uint32_t MINUTE_IN_SECONDS = 60;
    static constexpr uint32_t HOUR_IN_SECONDS = 3600;
    static constexpr uint32_t DAY_IN_SECONDS = 86400;
    static constexpr uint32_t DAY_IN_HOURS = 24;
    static constexpr uint32_t MONTH_IN_DAYS = 31;
    static constexpr uint32_t YEAR_IN_DAYS = 365;
    static const char* const DEFAULT_TIMESTAMP_TEMPLATE;

    DateTime(unsigned int timestamp, bool flagTimeDifference);

    std::string toString(TimeStampState_enum state) const;

private:
    void computeFields();
    void computeCivilDate(uint32_t daysSinceEpoch);
    bool getTemplate(std::string& text) const;
    std::string fillTemplate(const std::string& text) const;
    void writeToken(const std::string& token, std::string& result) const;

    uint32_t timestamp;
    bool flagTimeDifference;
    uint32_t years;
    uint32_t months;
    uint32_t days;
    uint32_t hours;
    uint32_t minutes;
    uint32_t seconds;
};

} // namespace Localization
} // namespace Core
} // namespace Hmi

#endif

/*
 * Builds failure entries in three ways: the default constructor gives an undefined entry that is
 * not valid, one constructor turns a raw external record's byte codes into the entry's enums, and
 * one builds a locally raised entry from an id, a severity level and a status. The byte
 * translators map any unknown code to the matching Undefined value instead of rejecting it, so
 * every converted record is still marked valid.
 */
#include "FH_FailureEntry.h"

namespace Hmi {
namespace Service {
namespace FailureHandling {

namespace {

FailureEntry::FailureType_enum typeOfRecord(uint8_t type)
{
    switch (type) {
    case 0:
        return FailureEntry::FailureTypeWarning;
    case 1:
        return FailureEntry::FailureTypeError;
    default:
        return FailureEntry::FailureTypeUndefined;
    }
}

// Status code 0 is not mapped, so it lands in Undefined along with every code above 2; for example
// status 2 gives Pending and status 0 gives Undefined.
FailureEntry::FailureStatus_enum statusOfRecord(uint8_t status)
{
    switch (status) {
    case 1:
        return FailureEntry::FailureStatusCleared;
    case 2:
        return FailureEntry::FailureStatusPending;
    default:
        return FailureEntry::FailureStatusUndefined;
    }
}

FailureEntry::FailureLocation_enum locationOfRecord(uint8_t location)
{
    switch (location) {
    case 0:
        return FailureEntry::FailureLocationLocal;
    case 1:
        return FailureEntry::FailureLocationRemote;
    case 2:
        return FailureEntry::FailureLocationDoublePump;
    default:
        return FailureEntry::FailureLocationUndefined;
    }
}

} // namespace

FailureEntry::FailureEntry()
    : type(FailureTypeUndefined), location(FailureLocationUndefined), status(FailureStatusUndefined),
      id(HMI_FAILURE_UNDEFINED), timestamp(0), valid(false)
{}

FailureEntry::FailureEntry(const ExternalFailureInputData& data)
    : type(typeOfRecord(data.type)), location(locationOfRecord(data.location)), status(statusOfRecord(data.status)),
      id(data.failureId), timestamp(data.timestamp), valid(true)
{}

FailureEntry::FailureEntry(FailureIdConstants id, Level_enum level, FailureStatus_enum status)
    : type(getFailureTypeToFailureLevel(level)), location(FailureLocationHmiLocal), status(status), id(id),
      timestamp(0), valid(true)
{}

// Only this path yields the two fatal types: the record translators produce only warning, error or
// undefined, so external records never take the fatal path.
FailureEntry::FailureType_enum FailureEntry::getFailureTypeToFailureLevel(Level_enum level)
{
    switch (level) {
    case LevelWarning:
        return FailureTypeWarning;
    case LevelError:
        return FailureTypeError;
    case LevelFatalError:
        return FailureTypeFatalError;
    case LevelFatalFileError:
        return FailureTypeFatalFileError;
    default:
        return FailureTypeUndefined;
    }
}

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

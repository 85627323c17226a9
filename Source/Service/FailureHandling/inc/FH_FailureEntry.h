/*
 * Defines the failure record that the failure handler keeps in its error and warning lists and
 * that the text handlers read for their screens. ExternalFailureInputData carries the raw bytes of
 * a pump-side report, and FailureEntry's explicit constructor turns one into typed fields. A
 * second constructor builds an entry from a failure id, a level and a status. After construction,
 * only the type and the status can change.
 */
#ifndef FH_FAILURE_ENTRY_H
#define FH_FAILURE_ENTRY_H

#include "FailureId.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace FailureHandling {

// A failure record as the pump side hands it over.
struct ExternalFailureInputData
{
    // Takes the id second but stores it after the one-byte fields; the initializer list follows
    // the member order below, which is the order in which they are initialized.
    ExternalFailureInputData(uint8_t type, uint16_t failureId, uint8_t status, uint8_t location, uint32_t timestamp)
        : type(type), status(status), location(location), failureId(failureId), timestamp(timestamp)
    {}

    uint8_t type;
    uint8_t status;
    uint8_t location;
    uint16_t failureId;
    uint32_t timestamp;
};

// One failure that is present (or is being cleared), own or the pump's.
class FailureEntry
{
public:
    // FailureTypeUndefined is the value that isEmpty tests for.
    enum FailureType_enum
    {
        FailureTypeWarning = 0,
        FailureTypeError = 1,
        FailureTypeFatalError = 2,
        FailureTypeFatalFileError = 3,
        FailureTypeUndefined = 4
    };

    // The text handlers map each of these values, Undefined included, to a translated location
    // name.
    enum FailureLocation_enum
    {
        FailureLocationLocal = 0,
        FailureLocationRemote = 1,
        FailureLocationDoublePump = 2,
        FailureLocationHmiLocal = 3,
        FailureLocationUndefined = 4
    };

    enum FailureStatus_enum
    {
        FailureStatusCleared = 0,
        FailureStatusPending = 1,
        FailureStatusUndefined = 2
    };

    FailureEntry();
    explicit FailureEntry(const ExternalFailureInputData& data);
    FailureEntry(FailureIdConstants id, Level_enum level, FailureStatus_enum status);

    static FailureType_enum getFailureTypeToFailureLevel(Level_enum level);

    FailureType_enum getType() const { return type; }
    FailureLocation_enum getLocation() const { return location; }
    FailureStatus_enum getStatus() const { return status; }
    uint16_t getId() const { return id; }
    uint32_t getTimestamp() const { return timestamp; }
    bool isValid() const { return valid; }
    // Emptiness depends on the type alone, not on the id or the validity flag; FailureHandler's
    // getErrorAt and getWarningAt return such an entry for an index out of range.
    bool isEmpty() const { return type == FailureTypeUndefined; }

    void setType(FailureType_enum newType) { type = newType; }
    // The type and the status are the only fields that can change after construction.
    void setStatus(FailureStatus_enum newStatus) { status = newStatus; }

private:
    FailureType_enum type;
    FailureLocation_enum location;
    FailureStatus_enum status;
    uint16_t id;
    uint32_t timestamp;
    bool valid;
};

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

#endif

/*
 * Zeroing construction, payload-length lookup and equality for Event. Equality checks acceptance
 * and type, then only the fields of the payload member for that type, never the union's bytes as a
 * whole.
 */
#include "CO_Event.h"

#include <algorithm>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Application {

namespace {

// The size of the largest union member; the constructor zeroes this many bytes.
constexpr size_t PAYLOAD_SIZE = std::max(
    {sizeof(Event::KeyEventData), sizeof(Event::TimerEventData), sizeof(Event::NavigationEventData),
     sizeof(Event::SignalEventData), sizeof(Event::DataEventData), sizeof(Event::FailureEventData),
     sizeof(Event::FailureInputEventData), sizeof(Event::StatusEventData), sizeof(Event::NotificationEventData)});

// Payload lengths as the device reports them, indexed by type.
constexpr int PAYLOAD_LENGTH[] = {0, 0, 8, 2, 8, 12, 8, 0, 12, 0, 12, 12, 0};

// Reads a's type only; operator== has already checked that b has the same type.
bool samePayload(const Event& a, const Event& b)
{
    switch (a.getType()) {
    case Event::KeyReleaseEvent:
        return a.keyEventData.keyType == b.keyEventData.keyType &&
            a.keyEventData.fastEvent == b.keyEventData.fastEvent && a.keyEventData.ticks == b.keyEventData.ticks;
    case Event::TimerEvent:
        return a.timerEventData.timerId == b.timerEventData.timerId;
    case Event::NavigationEvent:
        return a.navigationEventData.navigationFunction == b.navigationEventData.navigationFunction &&
            a.navigationEventData.navigationId == b.navigationEventData.navigationId;
    case Event::SignalEvent:
        return a.signalEventData.sender == b.signalEventData.sender &&
            a.signalEventData.dataInt == b.signalEventData.dataInt &&
            a.signalEventData.dataBool == b.signalEventData.dataBool;
    case Event::DataEvent:
        // The buffer address is part of the payload: equal bytes elsewhere are not the same data.
        return a.dataEventData.buffer == b.dataEventData.buffer && a.dataEventData == b.dataEventData;
    case Event::FailureEvent:
        return a.failureEventData.type == b.failureEventData.type &&
            a.failureEventData.issueId == b.failureEventData.issueId &&
            a.failureEventData.location == b.failureEventData.location &&
            a.failureEventData.hasFailures == b.failureEventData.hasFailures &&
            a.failureEventData.hasWarnings == b.failureEventData.hasWarnings;
    case Event::StatusEvent:
        return a.statusEventData.type == b.statusEventData.type &&
            a.statusEventData.statusScreenId == b.statusEventData.statusScreenId &&
            a.statusEventData.hasStatus == b.statusEventData.hasStatus;
    case Event::NotificationEvent:
        return a.notificationEventData.type == b.notificationEventData.type &&
            a.notificationEventData.notificationScreenId == b.notificationEventData.notificationScreenId &&
            a.notificationEventData.hasNotifcations == b.notificationEventData.hasNotifcations;
    default:
        // Types without payload, FailureInputEvent (which reports none) and unknown values.
        return true;
    }
}

} // namespace

Event::Event() : Event(NoEvent) {}

Event::Event(const Type_enum& eventType) : type(eventType), accepted(false)
{
    // Zeroes the whole union from its first member.
    std::memset(static_cast<void*>(&keyEventData), 0, PAYLOAD_SIZE);
}

int Event::getLenghtOfPayload() const
{
    const size_t index = static_cast<size_t>(type);
    // Any value outside the table gives 0, including values stored through setType that name no
    // enumerator.
    return index < sizeof(PAYLOAD_LENGTH) / sizeof(PAYLOAD_LENGTH[0]) ? PAYLOAD_LENGTH[index] : 0;
}

bool operator==(const Event::DataEventData& a, const Event::DataEventData& b)
{
    // One null buffer and one non-null buffer are unequal. Two null buffers of the same size are
    // then equal by address.
    if (a.size != b.size || (a.buffer == nullptr) != (b.buffer == nullptr)) {
        return false;
    }
    if (a.buffer == b.buffer) {
        return true;
    }
    // Both buffers are non-null here, and size bytes of each are compared.
    return std::memcmp(a.buffer, b.buffer, a.size) == 0;
}

bool operator==(const Event& a, const Event& b)
{
    // Acceptance is compared first, so an accepted copy never equals an unaccepted one.
    return a.isAccepted() == b.isAccepted() && a.getType() == b.getType() && samePayload(a, b);
}

} // namespace Application
} // namespace Core
} // namespace Hmi

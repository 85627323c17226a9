/*
 * A fixed-size event value that the application loop queues, copies and dispatches: a type tag, an
 * accepted flag and a union of per-type payloads. The constructors zero every payload byte, so
 * fields a poster leaves unset read as 0. A receiver calls accept() to say it has handled the
 * event, and the loop uses that to decide whether the window manager also sees it. Equality
 * compares acceptance, type and only the payload member that matches the type.
 */
#ifndef CO_EVENT_H
#define CO_EVENT_H

#include <cstddef>
#include <cstdint>

namespace Hmi {
namespace Core {
namespace Application {

// A plain value handed to the application loop: copied into the queue, owns no memory.
class Event
{
public:
    // The uint32_t base fixes the tag's width, and the values index the payload-length table in
    // CO_Event.cpp. A type beyond that table reports a payload length of 0.
    enum Type_enum : uint32_t
    {
        NoEvent = 0,
        RepaintEvent = 1,
        KeyReleaseEvent = 2,
        TimerEvent = 3,
        NavigationEvent = 4,
        SignalEvent = 5,
        DataEvent = 6,
        KeyLockEvent = 7,
        FailureEvent = 8,
        FailureInputEvent = 9,
        StatusEvent = 10,
        NotificationEvent = 11,
        InitialConfigurationChangeEvent = 12
    };

    // Payload of KeyReleaseEvent; the application limits how many of these may wait in its queue
    // at once.
    struct KeyEventData
    {
        enum KeyType_enum : uint32_t
        {
            Enter = 0,
            LongEnter = 1,
            Back = 2,
            LongBack = 3,
            ContextMenu = 4,
            LongContextMenu = 5,
            WheelLeft = 6,
            WheelRight = 7,
            KeyLock = 8
        };
        KeyType_enum keyType;
        bool fastEvent;
        uint16_t ticks;
    };

    struct TimerEventData
    {
        // Set from the id of the ApplicationTimer that expired. Those ids are the smallest free
        // value from 1 upward, so 0 never names a living timer.
        uint16_t timerId;
    };

    struct NavigationEventData
    {
        enum NavigationFuction_enum : uint32_t
        {
            NavigateUpdateScreen = 0,
            NavigateRedrawScreen = 1,
            NavigateHome = 2,
            NavigateHomeAndCancel = 3,
            NavigateToScreen = 4,
            NavigateBack = 5,
            NavigateBack2Menu = 6,
            Navigate2ErrorScn = 7,
            Navigate2WarningScn = 8,
            Navigate2StatusScn = 9,
            NavigateBackFromNotScn = 10,
            Navigate2Lock = 11,
            Navigate2Welcome = 12
        };
        NavigationFuction_enum navigationFunction;
        uint32_t navigationId;
    };

    // dataInt also carries the address of a heap object handed to the receiver.
    struct SignalEventData
    {
        // Compared by address in equality, never by what it points to.
        void* sender;
        int64_t dataInt;
        bool dataBool;
    };

    // The poster keeps the buffer alive until the receiver has handled the event.
    struct DataEventData
    {
        // Two DataEvents are equal only when they point at the same buffer with the same size.
        // Equal bytes in different buffers do not count as equal.
        void* buffer;
        uint32_t size;
    };

    struct FailureEventData
    {
        enum FailureEventType_enum : uint32_t
        {
            NewError = 0,
            ErrorRejected = 1,
            NewWarning = 2,
            WarningRejected = 3
        };
        FailureEventType_enum type;
        uint32_t issueId;
        uint8_t location;
        bool hasFailures;
        bool hasWarnings;
    };

    struct FailureInputEventData
    {
        uint32_t failureLevel;
        uint32_t id;
        bool failureReject;
    };

    struct StatusEventData
    {
        enum StatusEventType_enum : uint32_t
        {
            StatusActivated = 0,
            StatusRejected = 1
        };
        StatusEventType_enum type;
        uint32_t statusScreenId;
        bool hasStatus;
    };

    struct NotificationEventData
    {
        enum NotificationEventType_enum : uint32_t
        {
            NotificationActivated = 0,
            NotificationRejected = 1
        };
        NotificationEventType_enum type;
        uint32_t notificationScreenId;
        bool hasNotifcations;
    };

    // Only the member of the event's type is meaningful.
    union {
        // All members start at the same address; the constructor zeroes from here for the size of
        // the largest member.
        KeyEventData keyEventData;
        TimerEventData timerEventData;
        NavigationEventData navigationEventData;
        SignalEventData signalEventData;
        DataEventData dataEventData;
        FailureEventData failureEventData;
        FailureInputEventData failureInputEventData;
        StatusEventData statusEventData;
        NotificationEventData notificationEventData;
    };

    Event();
    // Starts unaccepted, with every payload byte zero.
    explicit Event(const Type_enum& type);

    Type_enum getType() const { return type; }
    // Stores any 32-bit value, also one that is no enumerator.
    void setType(const Type_enum& newType) { type = newType; }

    // The loop calls this itself after delivering to an addressed receiver, the navigation service
    // or the window manager's repaint. For broadcast types, a receiver calling it stops delivery
    // to the rest and keeps the event from the window manager.
    void accept() { accepted = true; }
    void ignore() { accepted = false; }
    bool isAccepted() const { return accepted; }

    // Returns the length from the device table for the type, which need not equal the member's
    // sizeof. DataEvent reports 8 while its struct may be up to 16 bytes. Returns 0 for any type
    // outside the table.
    int getLenghtOfPayload() const;

private:
    Type_enum type;
    // Part of equality, so an accepted copy and an unaccepted copy of the same event are unequal.
    bool accepted;
};

// Size and nullness decide first; equal addresses count as equal without reading the bytes.
bool operator==(const Event::DataEventData& a, const Event::DataEventData& b);
// Checks acceptance, then type, then only the payload fields for that type.
bool operator==(const Event& a, const Event& b);
inline bool operator!=(const Event& a, const Event& b)
{
    return !(a == b);
}

// Payloads without a pointer keep the device's 12-byte budget; the two that carry a
// pointer grow to hold a 64-bit one.
static_assert(sizeof(Event::KeyEventData) == 8, "key payload");
// The timer payload is only its 16-bit id.
static_assert(sizeof(Event::TimerEventData) == 2, "timer payload");
static_assert(sizeof(Event::NavigationEventData) == 8, "navigation payload");
static_assert(sizeof(Event::FailureEventData) == 12, "failure payload");
static_assert(sizeof(Event::FailureInputEventData) == 12, "failure input payload");
static_assert(sizeof(Event::StatusEventData) == 12, "status payload");
static_assert(sizeof(Event::NotificationEventData) == 12, "notification payload");
// Lets a pointer be cast into dataInt and back without loss.
static_assert(sizeof(Event::SignalEventData::dataInt) >= sizeof(void*), "a pointer fits the signal's number");
// Upper bounds for the two pointer payloads, whose size depends on the pointer width.
static_assert(sizeof(Event::SignalEventData) <= 24 && sizeof(Event::DataEventData) <= 16, "pointer payloads");

} // namespace Application
} // namespace Core
} // namespace Hmi

#endif

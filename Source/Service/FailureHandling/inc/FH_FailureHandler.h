#ifndef FH_FAILURE_HANDLER_H
#define FH_FAILURE_HANDLER_H

#include "APP_ApplicationNotifier.h"
#include "BSP.h"
#include "CO_Event.h"
#include "FH_FailureEntry.h"
#include "FailureId.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Hmi {
namespace Service {
namespace FailureHandling {

// Every layer reports problems here. What happens to a report is decided by the
// sink that is installed: the failure handler's lists in the running program
// (getInstance().asSink()), a recorder in tests. Without a sink a report is only
// logged.
//
// The handler keeps the failures present in two lists, errors and warnings, newest
// first, and announces every change as a FailureEvent once it is operational. A
// fatal level shows the static error screen, stops the application task for ten
// seconds and ends all further reporting for the rest of the process.
class FailureHandler : public Core::Application::ApplicationNotifier
{
public:
    struct Sink
    {
        virtual ~Sink() = default;
        virtual void reportFailure(FailureIdConstants id, Level_enum level) = 0;
        virtual void removeFailure(FailureIdConstants id) = 0;
    };

    enum HandlerStatus_enum
    {
        StatusOk = 0,
        StatusError = 1,
        StatusFatalError = 2
    };

    struct FailureInfo
    {
        uint32_t userTroubleCode;
        FailureEntry::FailureLocation_enum location;
        bool operator==(const FailureInfo& other) const
        {
            return userTroubleCode == other.userTroubleCode && location == other.location;
        }
        bool operator!=(const FailureInfo& other) const { return !(*this == other); }
    };

    // What the handler does beyond its lists. getInstance() has the real ones; a
    // test builds its own handler with fakes. A receiver of null posts unaddressed.
    struct Collaborators
    {
        std::function<bool()> isEventTask;
        std::function<void(uint32_t id)> showErrorScreen;
        std::function<void()> hideErrorScreen;
        std::function<void(int milliseconds)> delay;
        // Writes the subscription value; false (after logging why) when it could not.
        std::function<bool(unsigned value)> writeSubscription;
        std::function<void(ApplicationNotifier* receiver, const Core::Application::Event& event)> postEvent;
    };

    static constexpr int FATAL_ERROR_DELAY_MS = 10000;
    static constexpr uint32_t APPENDED_INDEX = 9999;
    // A faulty or hostile pump can report any number of distinct failures; a real one has
    // far fewer present at once. A full list keeps what it holds and refuses new entries
    // until one is removed: what the user already sees stays put, and a flood neither
    // takes memory nor fills the queue with announcements.
    static constexpr size_t MAX_ENTRIES_PER_LIST = 2048;

    // Any thread, any time; never fails.
    static void reportFailure(FailureIdConstants id, Level_enum level);
    static void removeFailure(FailureIdConstants id);
    // Files on the caller's own thread (the window's, the pump link's).
    static void scuFailureReport(const ExternalFailureInputData& data);

    // The sink must outlive its installation; nullptr removes it.
    static void setSink(Sink* sink);

    static const char* getFailureName(FailureIdConstants id);

    static Collaborators realCollaborators();
    // Built on the heap on first use and never destroyed.
    static FailureHandler& getInstance();

    static void callbackCanConnectionError(BSP_CanErrors* error);

    explicit FailureHandler(Collaborators collaborators = realCollaborators());
    ~FailureHandler() override;
    FailureHandler(const FailureHandler&) = delete;
    FailureHandler& operator=(const FailureHandler&) = delete;

    // This handler as the target of the static entry points.
    Sink* asSink();

    // The static entry points, for this handler.
    void handleReport(FailureIdConstants id, Level_enum level);
    void handleRemoval(FailureIdConstants id);
    void handleScuRecord(const ExternalFailureInputData& data);

    void event(Core::Application::Event& event) override;

    bool isOperational() const;
    void setOperational(bool on);
    bool isFatalErrorHandlingActive() const;

    bool hasErrors() const;
    bool hasWarnings() const;
    unsigned getNumOfErrors() const;
    unsigned getNumOfWarnings() const;
    // Copies: another thread may change the lists right after. Out of range: an
    // empty entry.
    FailureEntry getErrorAt(int index) const;
    FailureEntry getWarningAt(int index) const;
    int getIndexOfError(const FailureInfo& info) const;
    int getIndexOfWarning(const FailureInfo& info) const;
    HandlerStatus_enum getFailureStatusOfHandler() const;

    void clear();
    void logFailureInsert(FailureEntry::FailureType_enum type);
    void restartHMI();

private:
    using EntryList = std::vector<FailureEntry>;

    class HandlerSink : public Sink
    {
    public:
        explicit HandlerSink(FailureHandler& handler) : handler(handler) {}
        void reportFailure(FailureIdConstants id, Level_enum level) override { handler.handleReport(id, level); }
        void removeFailure(FailureIdConstants id) override { handler.handleRemoval(id); }

    private:
        FailureHandler& handler;
    };

    void postFailureInput(FailureIdConstants id, Level_enum level, bool reject);
    void reportOnTask(FailureIdConstants id, Level_enum level);
    void report(const FailureEntry& entry);
    bool insertFailure(const FailureEntry& entry);
    bool removeFailureEntry(const FailureEntry& entry);
    static bool removeFailureFromWorkingList(EntryList& list, const FailureEntry& entry);
    static int getListIndexToFailureId(const EntryList& list, const FailureInfo& info);
    static FailureEntry entryAt(const EntryList& list, int index);
    void handleFailureUpdate(const FailureEntry& entry);
    void handleFatalError(uint32_t id);
    void haltHmi();
    void subscribeForFailures();
    void unsubscribeForFailures();
    void setSubscribeParameter(unsigned value);

    Collaborators collaborators;
    HandlerSink sink;
    // Guards the lists and the status; held for each complete operation, never
    // across navigation, the screen, the delay or the parameter service.
    mutable std::mutex mutex;
    HandlerStatus_enum currentStatus;
    EntryList errorEntryList;
    EntryList warningEntryList;
    // Set by the first entry a full list refuses, so that a flood logs once; cleared once
    // the list has room again.
    bool errorListFullLogged = false;
    bool warningListFullLogged = false;
    std::atomic<bool> flagOperational;
    std::atomic<bool> flagExecuteFatalErrorHandling;
};

} // namespace FailureHandling
} // namespace Service
} // namespace Hmi

#endif

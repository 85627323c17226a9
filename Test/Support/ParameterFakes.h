#ifndef TEST_SUPPORT_PARAMETER_FAKES_H
#define TEST_SUPPORT_PARAMETER_FAKES_H

#include "CO_DataContainer.h"
#include "PS_AbstractParameterHandler.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Puts the parameter service singleton back to its first state (no handlers, queues,
// pending ids, cache, registrations or polling; the timer stopped) and drops answers
// still queued for it. Application task or the single test thread only.
void resetParameterService();

// Records every dataReceived; an optional action runs inside it. Safe to read from
// another thread than the one that informs.
class RecordingObserver : public Hmi::Service::ParameterService::ParameterObserver
{
public:
    struct Received
    {
        Hmi::Service::ParameterService::Parameter parameter;
        bool onEventTask;
        uint32_t id() const { return parameter.getParameterId(); }
        const Hmi::Core::Container::DataContainer& value() const { return parameter.getValue(); }
        bool valid() const { return parameter.isValid(); }
        bool pending() const { return parameter.isPending(); }
    };
    using Action = std::function<void(RecordingObserver& self, const Hmi::Service::ParameterService::Parameter&)>;

    RecordingObserver() = default;
    explicit RecordingObserver(Action action) : action(std::move(action)) {}

    void dataReceived(const Hmi::Service::ParameterService::Parameter& parameter) override;

    void setAction(Action newAction) { action = std::move(newAction); }
    std::vector<Received> received() const;
    size_t count() const;
    bool waitForCount(size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    void clear();
    // Access to the singleton flag, which tests set to check the destructor.
    void workAsSingleton(bool singleton) { setWorkAsSingelton(singleton); }

private:
    Action action;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Received> list;
};

// What a fake handler was asked, in order.
struct HandlerCall
{
    enum Operation
    {
        Read,
        Write,
        Subscribe,
        Unsubscribe,
        FlushWrite
    };
    Operation operation;
    uint32_t id;
    std::vector<uint32_t> readArgs; // argument values; Undefined ones are absent
    std::vector<uint32_t> writeArgs;
    Hmi::Core::Container::DataContainer value;
    bool onEventTask;
};

// A handler that answers inside its calls (on the calling task). Values come from a
// per-id table, else from a counter that changes with every answer.
class FakeParameterHandler : public Hmi::Service::ParameterService::AbstractParameterHandler
{
public:
    enum Mode
    {
        Inline,
        Deferred,         // answers only at answerAll(), on the calling thread
        AnswerThenRefuse, // answers, then returns false
        Refusing,         // false, no answer
        Subscribing       // as Inline, and accepts subscriptions
    };

    explicit FakeParameterHandler(Mode mode = Inline) : mode(mode) {}

    void setMode(Mode newMode) { mode = newMode; }
    // Offline: reads and writes are answered invalid and pending at once.
    void setOnline(bool isOnline) { online = isOnline; }
    void setValue(uint32_t id, const Hmi::Core::Container::DataContainer& value);
    void setNoValue(uint32_t id, bool noValue);
    void answerAll();
    // An unasked read answer, as a subscribed handler pushes it.
    void push(uint32_t id, const Hmi::Core::Container::DataContainer& value);

    std::vector<HandlerCall> calls() const;
    std::vector<HandlerCall> callsOf(HandlerCall::Operation operation) const;
    void clearCalls();

    bool isBlocked() const override { return false; }
    bool isOnline() const override { return online; }
    bool worksAsynchronous() const override { return false; }
    bool requestParameter(const Hmi::Service::ParameterService::Parameter& parameter) override;
    bool writeParameter(const Hmi::Service::ParameterService::Parameter& parameter) override;
    bool subscribeParameter(const Hmi::Service::ParameterService::Parameter& parameter) override;
    bool unsubscribeParameter(const Hmi::Service::ParameterService::Parameter& parameter) override;
    void flushWriteQueue() override;
    void discardWriteQueue() override {}

private:
    void record(HandlerCall::Operation operation, const Hmi::Service::ParameterService::Parameter& parameter);
    bool take(const Hmi::Service::ParameterService::Parameter& parameter, bool write);
    void answer(const Hmi::Service::ParameterService::Parameter& request, bool write);
    Hmi::Core::Container::DataContainer nextValue(uint32_t id);

    Mode mode;
    bool online = true;
    uint32_t counter = 0;
    std::map<uint32_t, Hmi::Core::Container::DataContainer> values;
    std::set<uint32_t> noValueIds;
    std::vector<std::pair<Hmi::Service::ParameterService::Parameter, bool>> deferred;
    mutable std::mutex mutex;
    std::vector<HandlerCall> callList;
};

// A handler that answers on a worker thread after a delay, as the pump link does.
class ThreadedParameterHandler : public Hmi::Service::ParameterService::AbstractParameterHandler
{
public:
    using ValueFunction = std::function<Hmi::Core::Container::DataContainer(uint32_t id, uint32_t answerNumber)>;

    explicit ThreadedParameterHandler(std::chrono::milliseconds delay = std::chrono::milliseconds(20));
    ~ThreadedParameterHandler() override;

    // Default: a UInt32 that counts the answers.
    void setValueFunction(ValueFunction function);
    void hold(uint32_t id);
    void release(uint32_t id);
    void setNoValue(uint32_t id, bool noValue);
    void setTwice(uint32_t id, bool twice);
    void setInvalid(uint32_t id, bool invalid);
    // Hands in a read answer from a thread of its own and waits for that thread.
    void answerFromOtherThread(const Hmi::Service::ParameterService::Parameter& answer);

    std::vector<HandlerCall> calls() const;
    size_t countOf(HandlerCall::Operation operation) const;

    bool isBlocked() const override { return false; }
    bool isOnline() const override { return true; }
    bool worksAsynchronous() const override { return true; }
    bool requestParameter(const Hmi::Service::ParameterService::Parameter& parameter) override;
    bool writeParameter(const Hmi::Service::ParameterService::Parameter& parameter) override;
    bool subscribeParameter(const Hmi::Service::ParameterService::Parameter&) override { return false; }
    bool unsubscribeParameter(const Hmi::Service::ParameterService::Parameter&) override { return false; }
    void flushWriteQueue() override;
    void discardWriteQueue() override {}

private:
    struct Job
    {
        Hmi::Service::ParameterService::Parameter parameter;
        bool write;
        std::chrono::steady_clock::time_point due;
    };

    void enqueue(const Hmi::Service::ParameterService::Parameter& parameter, bool write);
    void run();
    void answer(const Job& job, uint32_t answerNumber);

    std::chrono::milliseconds delay;
    ValueFunction valueFunction;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::set<uint32_t> held;
    std::set<uint32_t> noValueIds;
    std::set<uint32_t> twiceIds;
    std::set<uint32_t> invalidIds;
    std::vector<HandlerCall> callList;
    uint32_t answers = 0;
    bool stopping = false;
    std::thread worker;
};

#endif

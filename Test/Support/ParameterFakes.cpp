/*
 * Provides test doubles for the parameter service: an observer that records every notification, a
 * handler that answers inside each request call, and one that answers from a worker thread after a
 * delay. Both handlers log each request as a HandlerCall holding the operation, the id, the
 * defined argument values, the value and whether it came on the event task. They hand answers back
 * through addReadResponseParameter or addWriteResponseParameter, followed by flushResponseQueue.
 * Recorded lists sit behind a mutex, so a test thread can read them while another thread informs
 * or answers. The threaded handler starts its worker in the constructor and stops and joins it in
 * the destructor.
 */
#include "ParameterFakes.h"

#include "APP_Application.h"
#include "PS_ParameterService.h"

using Hmi::Core::Application::Application;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterService;

namespace {

// Builds one log entry; an argument slot whose get call returns false is left out. A request with
// three read slots of which the second is undefined therefore logs two read values. onEventTask
// reflects the task that made the call, at the moment of the call.
HandlerCall callOf(HandlerCall::Operation operation, const Parameter& parameter)
{
    HandlerCall call{operation, parameter.getParameterId(), {},
                     {},        parameter.getValue(),       Application::getInstance().isEventTask()};
    uint32_t value = 0;
    for (uint8_t i = 0; i < parameter.getNumOfReadArgs(); ++i) {
        if (parameter.getReadArgumentValue(i, value)) {
            call.readArgs.push_back(value);
        }
    }
    for (uint8_t i = 0; i < parameter.getNumOfWriteArgs(); ++i) {
        if (parameter.getWriteArgumentValue(i, value)) {
            call.writeArgs.push_back(value);
        }
    }
    return call;
}

} // namespace

void resetParameterService()
{
    ParameterService::getInstance().resetForTest();
}

// The entry is stored and waiters woken under the lock, but the action runs after the lock is
// gone. An action may therefore call received, count or clear without deadlocking on the
// non-recursive mutex.
void RecordingObserver::dataReceived(const Parameter& parameter)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(Received{parameter, Application::getInstance().isEventTask()});
        changed.notify_all();
    }
    if (action) {
        action(*this, parameter);
    }
}

// Returns a copy, so the caller can look through it while further notifications arrive.
std::vector<RecordingObserver::Received> RecordingObserver::received() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return list;
}

size_t RecordingObserver::count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return list.size();
}

// The predicate form returns at once when enough entries are already there and rides out spurious
// wake-ups; false means the deadline passed with fewer than wanted.
bool RecordingObserver::waitForCount(size_t wanted, std::chrono::milliseconds deadline) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, deadline, [&] { return list.size() >= wanted; });
}

void RecordingObserver::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    list.clear();
}

void FakeParameterHandler::setValue(uint32_t id, const DataContainer& value)
{
    values[id] = value;
}

void FakeParameterHandler::setNoValue(uint32_t id, bool noValue)
{
    if (noValue) {
        noValueIds.insert(id);
    } else {
        noValueIds.erase(id);
    }
}

void FakeParameterHandler::record(HandlerCall::Operation operation, const Parameter& parameter)
{
    std::lock_guard<std::mutex> lock(mutex);
    callList.push_back(callOf(operation, parameter));
}

std::vector<HandlerCall> FakeParameterHandler::calls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return callList;
}

// Filters a snapshot taken through calls(), so the lock is not held while the matching entries are
// copied.
std::vector<HandlerCall> FakeParameterHandler::callsOf(HandlerCall::Operation operation) const
{
    std::vector<HandlerCall> selected;
    for (const HandlerCall& call : calls()) {
        if (call.operation == operation) {
            selected.push_back(call);
        }
    }
    return selected;
}

void FakeParameterHandler::clearCalls()
{
    std::lock_guard<std::mutex> lock(mutex);
    callList.clear();
}

// A table entry wins and leaves the counter alone. Otherwise the counter is bumped first, so the
// first such answer is UInt32 1 and the next 2, shared by all ids without a table entry.
DataContainer FakeParameterHandler::nextValue(uint32_t id)
{
    const auto it = values.find(id);
    if (it != values.end()) {
        return it->second;
    }
    return DataContainer(DataContainer::UInt32, ++counter);
}

// Reads of an id marked by setNoValue come back pending and keep the request's own value; other
// reads get nextValue. Writes are acknowledged with pending cleared. Flushing right away hands the
// answer to the service before the request call returns.
void FakeParameterHandler::answer(const Parameter& request, bool write)
{
    Parameter reply(request);
    if (!write) {
        if (noValueIds.count(request.getParameterId()) != 0) {
            reply.setPending(true);
        } else {
            reply.setValue(nextValue(request.getParameterId()));
        }
        addReadResponseParameter(reply);
    } else {
        reply.setPending(false);
        addWriteResponseParameter(reply);
    }
    flushResponseQueue();
}

bool FakeParameterHandler::requestParameter(const Parameter& parameter)
{
    record(HandlerCall::Read, parameter);
    return take(parameter, false);
}

bool FakeParameterHandler::writeParameter(const Parameter& parameter)
{
    record(HandlerCall::Write, parameter);
    return take(parameter, true);
}

// Reads and writes meet the same modes; only the queue of the answer differs.
bool FakeParameterHandler::take(const Parameter& parameter, bool write)
{
    // Offline overrides every mode: the reply is invalid and pending, and the call reports
    // success.
    if (!online) {
        Parameter reply(parameter);
        reply.setInvalid();
        reply.setPending(true);
        if (write) {
            addWriteResponseParameter(reply);
        } else {
            addReadResponseParameter(reply);
        }
        flushResponseQueue();
        return true;
    }
    // Inline and Subscribing both reach the default branch.
    switch (mode) {
    case Refusing:
        return false;
    case Deferred:
        // Kept with its write flag until answerAll.
        deferred.emplace_back(parameter, write);
        return true;
    case AnswerThenRefuse:
        answer(parameter, write);
        return false;
    default:
        answer(parameter, write);
        return true;
    }
}

// Only Subscribing accepts; in any other mode the request is still logged but reported refused.
bool FakeParameterHandler::subscribeParameter(const Parameter& parameter)
{
    record(HandlerCall::Subscribe, parameter);
    return mode == Subscribing;
}

bool FakeParameterHandler::unsubscribeParameter(const Parameter& parameter)
{
    record(HandlerCall::Unsubscribe, parameter);
    return mode == Subscribing;
}

// Logged with a default-constructed Parameter, so its id and value are whatever that constructor
// gives.
void FakeParameterHandler::flushWriteQueue()
{
    record(HandlerCall::FlushWrite, Parameter());
}

void FakeParameterHandler::answerAll()
{
    // The member is cleared after the move because its state after a move is unspecified. Any
    // request deferred while these are answered lands in the fresh list and waits for the next
    // answerAll.
    const auto waiting = std::move(deferred);
    deferred.clear();
    for (const auto& request : waiting) {
        answer(request.first, request.second);
    }
}

// A read answer that no request asked for, delivered at once, as a subscription update would
// arrive.
void FakeParameterHandler::push(uint32_t id, const DataContainer& value)
{
    Parameter reply(id, 0, value.getType(), Parameter::UndefinedParameter);
    reply.setValue(value);
    addReadResponseParameter(reply);
    flushResponseQueue();
}

// worker is the last member, so delay, the value function, the mutex, the queue and the sets are
// all initialized before run starts on the new thread. By default the first answer carries UInt32
// 1, the next 2.
ThreadedParameterHandler::ThreadedParameterHandler(std::chrono::milliseconds delay)
    : delay(delay),
      valueFunction([](uint32_t, uint32_t number) { return DataContainer(DataContainer::UInt32, number); }),
      worker([this] { run(); })
{}

ThreadedParameterHandler::~ThreadedParameterHandler()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock so run, which tests it while holding the lock, cannot miss it between
        // its check and its wait. Jobs still queued are dropped unanswered.
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void ThreadedParameterHandler::setValueFunction(ValueFunction function)
{
    std::lock_guard<std::mutex> lock(mutex);
    valueFunction = std::move(function);
}

void ThreadedParameterHandler::hold(uint32_t id)
{
    std::lock_guard<std::mutex> lock(mutex);
    held.insert(id);
}

void ThreadedParameterHandler::release(uint32_t id)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        held.erase(id);
    }
    // run may be waiting with no due time when only held jobs remain, so it must be woken.
    wake.notify_all();
}

namespace {
void toggle(std::set<uint32_t>& ids, uint32_t id, bool on)
{
    if (on) {
        ids.insert(id);
    } else {
        ids.erase(id);
    }
}
} // namespace

void ThreadedParameterHandler::setNoValue(uint32_t id, bool noValue)
{
    std::lock_guard<std::mutex> lock(mutex);
    toggle(noValueIds, id, noValue);
}

void ThreadedParameterHandler::setTwice(uint32_t id, bool twice)
{
    std::lock_guard<std::mutex> lock(mutex);
    toggle(twiceIds, id, twice);
}

void ThreadedParameterHandler::setInvalid(uint32_t id, bool invalid)
{
    std::lock_guard<std::mutex> lock(mutex);
    toggle(invalidIds, id, invalid);
}

void ThreadedParameterHandler::answerFromOtherThread(const Parameter& reply)
{
    // The reply is captured by copy, and the join means it has been added and flushed before this
    // returns.
    std::thread other([this, reply] {
        addReadResponseParameter(reply);
        flushResponseQueue();
    });
    other.join();
}

std::vector<HandlerCall> ThreadedParameterHandler::calls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return callList;
}

size_t ThreadedParameterHandler::countOf(HandlerCall::Operation operation) const
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    for (const HandlerCall& call : callList) {
        n += call.operation == operation ? 1 : 0;
    }
    return n;
}

void ThreadedParameterHandler::enqueue(const Parameter& parameter, bool write)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        callList.push_back(callOf(write ? HandlerCall::Write : HandlerCall::Read, parameter));
        // Logging and queueing share one lock, so the call log and the job queue keep the same
        // order. With the default 20 ms, a request made at t is answered no earlier than t+20 ms.
        jobs.push_back(Job{parameter, write, std::chrono::steady_clock::now() + delay});
    }
    wake.notify_all();
}

bool ThreadedParameterHandler::requestParameter(const Parameter& parameter)
{
    enqueue(parameter, false);
    return true;
}

bool ThreadedParameterHandler::writeParameter(const Parameter& parameter)
{
    enqueue(parameter, true);
    return true;
}

void ThreadedParameterHandler::flushWriteQueue()
{
    std::lock_guard<std::mutex> lock(mutex);
    callList.push_back(callOf(HandlerCall::FlushWrite, Parameter()));
}

void ThreadedParameterHandler::answer(const Job& job, uint32_t answerNumber)
{
    Parameter reply(job.parameter);
    const uint32_t id = reply.getParameterId();
    bool noValue;
    bool invalid;
    ValueFunction function;
    {
        // The flags and the value function are copied under the lock and used outside it. Setters
        // and setValueFunction may therefore run during an answer, and the function itself may
        // call into this handler.
        std::lock_guard<std::mutex> lock(mutex);
        noValue = noValueIds.count(id) != 0;
        invalid = invalidIds.count(id) != 0;
        function = valueFunction;
    }
    if (job.write) {
        reply.setPending(false);
    } else if (noValue) {
        reply.setPending(true);
    } else {
        reply.setValue(function(id, answerNumber));
    }
    // Applies to writes too; the no-value mark applies to reads only.
    if (invalid) {
        reply.setInvalid();
    }
    if (job.write) {
        addWriteResponseParameter(reply);
    } else {
        addReadResponseParameter(reply);
    }
    flushResponseQueue();
}

// Answers due jobs in order; a held id waits without holding up the others.
void ThreadedParameterHandler::run()
{
    // Each pass takes the first job in queue order that is due and whose id is not held. next
    // collects the earliest due time among the unheld jobs scanned before that one. With none due,
    // the worker sleeps until next, or, with no time at all, until enqueue, release or the
    // destructor notifies.
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        auto due = jobs.end();
        auto next = std::chrono::steady_clock::time_point::max();
        for (auto it = jobs.begin(); it != jobs.end(); ++it) {
            if (held.count(it->parameter.getParameterId()) != 0) {
                continue;
            }
            if (it->due <= std::chrono::steady_clock::now()) {
                due = it;
                break;
            }
            next = std::min(next, it->due);
        }
        if (due == jobs.end()) {
            if (next == std::chrono::steady_clock::time_point::max()) {
                wake.wait(lock);
            } else {
                wake.wait_until(lock, next);
            }
            continue;
        }
        const Job job = *due;
        jobs.erase(due);
        const bool twice = twiceIds.count(job.parameter.getParameterId()) != 0;
        const uint32_t number = ++answers;
        // answer takes the same non-recursive mutex itself, and new requests can be queued while
        // answers are delivered.
        lock.unlock();
        answer(job, number);
        // A twice id gets two replies built with the same answer number.
        if (twice) {
            answer(job, number);
        }
        lock.lock();
    }
}

/*
 * Records each call of the command target interface as one line of text and answers through the
 * caller's response handler. Every execute method and postNavigation builds its text and hands it
 * to record. record appends the text to calls under the mutex, then, without the lock held, sends
 * an error when the call is set to fail, followed by completion. Tests set the public fields
 * items, saveFails and localWritesLeft before the calls they steer, and read the log afterwards
 * with taken.
 */
#ifndef COMMAND_RECORDER_H
#define COMMAND_RECORDER_H

#include "SUI_Command.h"
#include "SimbraCommandProcessor.h"

#include <mutex>
#include <string>
#include <vector>

// Stands in for the command processor and the application queue: records each call as
// a short text and answers as the processor does, an error first where one is asked for.
class CommandRecorder : public Simbra::CommandTarget
{
public:
    bool executeKeyEvent(KeyType key, bool fast, Simbra::ResponseHandler* handler) override
    {
        // For key 12 with fast set the text is "key 12 fast"; without fast it is just "key 12".
        return record("key " + std::to_string(key) + (fast ? " fast" : ""), handler);
    }
    bool executeScreenSave(const char* path, Simbra::ResponseHandler* handler) override
    {
        return record(std::string("save ") + path, handler, saveFails);
    }
    bool executeGetScreenItemCount(uint32_t screenId, uint32_t& count, Simbra::ResponseHandler* handler) override
    {
        // The count is filled from items whatever happens to the call itself.
        count = items;
        return record("items " + std::to_string(screenId), handler);
    }
    bool executeFailureActivateError(uint32_t id, Simbra::ResponseHandler* handler) override
    {
        return record("failure add " + std::to_string(id), handler);
    }
    bool executeFailureDeactivate(uint32_t id, Simbra::ResponseHandler* handler) override
    {
        return record("failure remove " + std::to_string(id), handler);
    }
    bool executeParameterSet(uint32_t id, uint16_t value, Simbra::ResponseHandler* handler) override
    {
        return record("parameter set " + std::to_string(id) + " " + std::to_string(value), handler);
    }
    bool executeLocalParameterWrite(uint32_t id, uint32_t value, Simbra::ResponseHandler* handler) override
    {
        bool fails = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            // With the default -1 the count never reaches zero, so no write fails. Starting from
            // 2, the first two writes succeed and bring it to 0, and every later write fails.
            fails = localWritesLeft == 0;
            if (localWritesLeft > 0) {
                --localWritesLeft;
            }
        }
        return record("local " + std::to_string(id) + " " + std::to_string(value), handler, fails);
    }
    void postNavigation(NavigationFunction function, uint32_t id) override
    {
        // No handler is passed, so nothing is answered, and the result is dropped.
        record("navigate " + std::to_string(function) + " " + std::to_string(id), nullptr);
    }

    std::vector<std::string> taken()
    {
        // Returns a copy taken under the lock, so the log can be read while other threads still
        // record.
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }

    std::vector<std::string> calls;
    uint32_t items = 0;
    bool saveFails = false;
    // Local writes that succeed before the store has no parameter any more (-1: all).
    int localWritesLeft = -1;
    std::mutex lock;

private:
    bool record(const std::string& call, Simbra::ResponseHandler* handler, bool fails = false)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            calls.push_back(call);
        }
        // The lock is released before the handler runs, so a handler that calls back into this
        // recorder, for example through taken, does not block on the non-recursive mutex.
        if (handler != nullptr && handler->handler != nullptr) {
            if (fails) {
                char reason[] = "refused by the recorder";
                // sizeof counts the terminating null, so the handler receives the text together
                // with its terminator.
                handler->handler(handler->context, Simbra::RESPONSE_ERROR, reason, sizeof(reason));
            }
            // Completion follows even after an error, so a handler always ends with
            // RESPONSE_COMPLETE; only the return value tells the caller that the call failed.
            handler->handler(handler->context, Simbra::RESPONSE_COMPLETE, nullptr, 0);
        }
        return !fails;
    }
};

#endif

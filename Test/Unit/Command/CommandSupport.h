/*
 * Records, in arrival order, every answer that a processor request sends through a
 * ResponseHandler, so tests can check codes and payloads afterwards. The handler carries the
 * static record function with the recorder itself as context, so the recorder must stay where it
 * was built while requests run. A mutex guards the list, and answers() hands out a copy.
 */
#ifndef COMMAND_SUPPORT_H
#define COMMAND_SUPPORT_H

#include "SimbraCommandProcessor.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Keeps every answer a request gives, with a copy of its data.
class ResponseRecorder
{
public:
    struct Answer
    {
        Simbra::ResponseCode code;
        std::vector<uint8_t> data;

        // Drops the last byte as the text's terminator. Empty data gives an empty string.
        std::string text() const { return data.empty() ? std::string() : std::string(data.begin(), data.end() - 1); }
        template <typename T> T as() const
        {
            T value{};
            // Copies at most sizeof(T) bytes. Shorter data leaves the rest of the value at zero.
            std::memcpy(&value, data.data(), std::min(sizeof value, data.size()));
            return value;
        }
    };

    Simbra::ResponseHandler* handler() { return &responseHandler; }

    std::vector<Answer> answers() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return recorded;
    }

    std::vector<Simbra::ResponseCode> codes() const
    {
        std::vector<Simbra::ResponseCode> result;
        for (const Answer& a : answers()) {
            result.push_back(a.code);
        }
        return result;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        recorded.clear();
    }

private:
    static void record(void* context, Simbra::ResponseCode code, void* data, uint32_t size)
    {
        auto* self = static_cast<ResponseRecorder*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::lock_guard<std::mutex> lock(self->mutex);
        // A null data pointer records an empty payload whatever the size.
        self->recorded.push_back(
            {code, bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>()});
    }

    mutable std::mutex mutex;
    std::vector<Answer> recorded;
    Simbra::ResponseHandler responseHandler{&ResponseRecorder::record, this};
};

#endif

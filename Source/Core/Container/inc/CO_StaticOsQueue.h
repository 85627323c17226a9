/*
 * A typed wrapper over a kernel queue that copies each T in and out as raw bytes. Until init, puts
 * and takes fail and size reports 0. A take reads the oldest message in place, copies it out, then
 * purges it from the queue.
 */
#ifndef CO_STATIC_OS_QUEUE_H
#define CO_STATIC_OS_QUEUE_H

#include "RTOS.h"

#include <cassert>
#include <cstring>
#include <type_traits>

namespace Hmi {
namespace Core {
namespace Container {

// A kernel queue of fixed-size messages copied by value. The memory handed to init
// belongs to the owner and must outlive the queue.
template <typename T> class StaticOsQueue
{
    // Messages are copied with memcpy, so T must be trivially copyable.
    static_assert(std::is_trivially_copyable<T>::value, "messages travel as plain bytes");

public:
    StaticOsQueue() = default;
    StaticOsQueue(const StaticOsQueue&) = delete;
    StaticOsQueue& operator=(const StaticOsQueue&) = delete;

    virtual ~StaticOsQueue()
    {
        if (initialized) {
            OS_Q_Delete(&queue);
        }
    }

    void init(char* memory, unsigned int size)
    {
        OS_Q_Create(&queue, memory, size);
        initialized = true;
    }

    // False when the queue is not initialized or when the kernel refuses the put, such as when it
    // is full.
    bool put(const T& item) { return initialized && OS_Q_Put(&queue, &item, sizeof(T)) == 0; }

    bool take(T& item)
    {
        if (!initialized) {
            return false;
        }
        void* message = nullptr;
        // The conditional get returns 0 at once when the queue is empty, and then nothing is
        // copied.
        const int len = OS_Q_GetPtrCond(&queue, &message);
        return len != 0 && copyAndPurge(item, message, len);
    }

    bool takeBlocking(T& item)
    {
        if (!initialized) {
            return false;
        }
        void* message = nullptr;
        // Waits until a message arrives.
        const int len = OS_Q_GetPtr(&queue, &message);
        return copyAndPurge(item, message, len);
    }

    unsigned int size() { return initialized ? static_cast<unsigned int>(OS_Q_GetMessageCnt(&queue)) : 0u; }

private:
    bool copyAndPurge(T& item, const void* message, int len)
    {
        // Every message was put with sizeof(T), so any other length means the queue memory was
        // shared with other writers.
        assert(len == sizeof(T));
        std::memcpy(static_cast<void*>(&item), message, sizeof(T));
        // The purge must follow the copy, because message points into the queue's own memory.
        OS_Q_Purge(&queue);
        return true;
    }

    bool initialized = false;
    OS_Q queue{};
};

} // namespace Container
} // namespace Core
} // namespace Hmi

#endif

#ifndef CO_DYNAMIC_OS_QUEUE_H
#define CO_DYNAMIC_OS_QUEUE_H

#include "RTOS.h"

namespace Hmi {
namespace Core {
namespace Container {

// A kernel queue of byte messages of any length. The memory handed to init belongs
// to the owner and must outlive the queue.
class DynamicOsQueue
{
public:
    DynamicOsQueue() = default;
    DynamicOsQueue(const DynamicOsQueue&) = delete;
    DynamicOsQueue& operator=(const DynamicOsQueue&) = delete;
    virtual ~DynamicOsQueue();

    void init(char* memory, unsigned int size);
    bool put(const unsigned char* data, unsigned int length);
    // Takes the oldest message when it fits the buffer; a longer one stays queued.
    bool take(unsigned char* buffer, unsigned int bufferSize, unsigned int& length);
    unsigned int size();
    void clear();

private:
    bool initialized = false;
    OS_Q queue{};
};

} // namespace Container
} // namespace Core
} // namespace Hmi

#endif

#include "CO_DynamicOsQueue.h"

#include <cstring>

namespace Hmi {
namespace Core {
namespace Container {

DynamicOsQueue::~DynamicOsQueue()
{
    if (initialized) {
        OS_Q_Delete(&queue);
    }
}

void DynamicOsQueue::init(char* memory, unsigned int size)
{
    OS_Q_Create(&queue, memory, size);
    initialized = true;
}

// An empty message is refused: take could not tell it from an empty queue, and it
// would block every message behind it.
bool DynamicOsQueue::put(const unsigned char* data, unsigned int length)
{
    if (data == nullptr || !initialized || length == 0) {
        return false;
    }
    return OS_Q_Put(&queue, data, length) == 0;
}

bool DynamicOsQueue::take(unsigned char* buffer, unsigned int bufferSize, unsigned int& length)
{
    length = 0;
    if (!initialized || buffer == nullptr) {
        return false;
    }
    void* message = nullptr;
    const int messageLength = OS_Q_GetPtrCond(&queue, &message);
    if (messageLength <= 0 || static_cast<unsigned int>(messageLength) > bufferSize) {
        return false;
    }
    std::memcpy(buffer, message, static_cast<size_t>(messageLength));
    length = static_cast<unsigned int>(messageLength);
    OS_Q_Purge(&queue);
    return true;
}

unsigned int DynamicOsQueue::size()
{
    return initialized ? static_cast<unsigned int>(OS_Q_GetMessageCnt(&queue)) : 0u;
}

void DynamicOsQueue::clear()
{
    if (initialized) {
        OS_Q_Clear(&queue);
    }
}

} // namespace Container
} // namespace Core
} // namespace Hmi

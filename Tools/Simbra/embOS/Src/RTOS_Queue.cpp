// Message queues: every message is a heap copy, so a queue is bounded only by memory.
#include "RTOS.h"
#include "RTOS_Internal.h"

#include <cstdlib>
#include <cstring>

using namespace Simbra::Kernel;

// Header of one message; the message bytes follow it in the same block.
struct OS_Q_MSG
{
    OS_Q_MSG* pNext;
    void* pData;
    OS_UINT Size;
};

namespace {

OS_Q_MSG* newMessage(const void* source, unsigned size)
{
    void* block = std::malloc(sizeof(OS_Q_MSG) + size);
    if (block == nullptr) {
        return nullptr;
    }
    OS_Q_MSG* message = static_cast<OS_Q_MSG*>(block);
    message->pNext = nullptr;
    message->pData = message + 1;
    message->Size = size;
    if (size > 0) {
        std::memcpy(message->pData, source, size);
    }
    return message;
}

void append(OS_Q* queue, OS_Q_MSG* message)
{
    OS_Q_MSG** tail = &queue->pNext;
    while (*tail != nullptr) {
        tail = &(*tail)->pNext;
    }
    *tail = message;
    ++queue->MsgCnt;
}

// Removes the oldest message; the queue's mutex is held.
void purgeOldest(OS_Q* queue)
{
    OS_Q_MSG* oldest = queue->pNext;
    if (oldest == nullptr) {
        return;
    }
    queue->pNext = oldest->pNext;
    --queue->MsgCnt;
    std::free(oldest);
}

void purgeAll(OS_Q* queue)
{
    while (queue->pNext != nullptr) {
        purgeOldest(queue);
    }
    queue->pData = nullptr;
    queue->Size = 0;
    queue->MsgCnt = 0;
}

} // namespace

void OS_Q_Create(OS_Q* pQ, void* pData, unsigned Size)
{
    pQ->pNext = nullptr;
    pQ->pData = pData;
    pQ->Size = Size;
    pQ->MsgCnt = 0;
    if (pthread_cond_init(&pQ->notEmptyCondition, nullptr) != 0) {
        reportCreationFailure("queue condition");
        return;
    }
    if (pthread_mutex_init(&pQ->qMutex, nullptr) != 0) {
        reportCreationFailure("queue mutex");
    }
}

int OS_Q_Put(OS_Q* pQ, const void* pSrc, unsigned Size)
{
    OS_Q_MSG* message = newMessage(pSrc, Size);
    if (message == nullptr) {
        return 1; // refused: no memory for the copy
    }
    pthread_mutex_lock(&pQ->qMutex);
    append(pQ, message);
    pthread_cond_broadcast(&pQ->notEmptyCondition);
    pthread_mutex_unlock(&pQ->qMutex);
    return 0;
}

int OS_Q_GetPtr(OS_Q* pQ, void** ppData)
{
    pthread_mutex_lock(&pQ->qMutex);
    while (pQ->pNext == nullptr) {
        pthread_cond_wait(&pQ->notEmptyCondition, &pQ->qMutex);
    }
    *ppData = pQ->pNext->pData;
    const int size = static_cast<int>(pQ->pNext->Size);
    pthread_mutex_unlock(&pQ->qMutex);
    return size;
}

int OS_Q_GetPtrCond(OS_Q* pQ, void** ppData)
{
    int size = 0;
    pthread_mutex_lock(&pQ->qMutex);
    if (pQ->pNext != nullptr) {
        *ppData = pQ->pNext->pData;
        size = static_cast<int>(pQ->pNext->Size);
    }
    pthread_mutex_unlock(&pQ->qMutex);
    return size;
}

void OS_Q_Purge(OS_Q* pQ)
{
    pthread_mutex_lock(&pQ->qMutex);
    purgeOldest(pQ);
    pthread_mutex_unlock(&pQ->qMutex);
}

int OS_Q_GetMessageCnt(OS_Q* pQ)
{
    // Locked so that a reader on another thread sees a count that some put or purge
    // left, not a torn or stale value.
    pthread_mutex_lock(&pQ->qMutex);
    const int count = static_cast<int>(pQ->MsgCnt);
    pthread_mutex_unlock(&pQ->qMutex);
    return count;
}

int OS_Q_GetMessageSize(OS_Q* pQ)
{
    pthread_mutex_lock(&pQ->qMutex);
    const int size = pQ->pNext != nullptr ? static_cast<int>(pQ->pNext->Size) : 0;
    pthread_mutex_unlock(&pQ->qMutex);
    return size;
}

void OS_Q_Clear(OS_Q* pQ)
{
    pthread_mutex_lock(&pQ->qMutex);
    purgeAll(pQ);
    pthread_mutex_unlock(&pQ->qMutex);
}

void OS_Q_Delete(OS_Q* pQ)
{
    OS_Q_Clear(pQ);
    pthread_cond_destroy(&pQ->notEmptyCondition);
    pthread_mutex_destroy(&pQ->qMutex);
}

// Kernel API of the display unit, emulated on POSIX threads.
//
// Tasks, timers, queues and events keep the kernel's names and call shapes so the HMI
// code runs unchanged; priorities, time slices and task stacks are accepted and ignored.
#ifndef RTOS_H
#define RTOS_H

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t OS_U8;
typedef int32_t OS_I32;
typedef uint32_t OS_U32;
typedef unsigned int OS_UINT;
typedef unsigned int OS_PRIO;
typedef OS_U32 OS_TASK_EVENT;

// ---- Tasks, start barrier, regions, delays ------------------------------------------

typedef struct OS_TASK OS_TASK;
struct OS_TASK
{
    volatile OS_TASK_EVENT Events; // guarded by lock
    pthread_mutex_t lock;
    pthread_cond_t modified;
    pthread_t thread;
    void (*pRoutine)(void);
    OS_U8 parked; // created after the start: never released
    OS_U8 ended;  // the routine has returned; guarded by the task table's lock
};

typedef struct OS_GLOBAL
{
    volatile OS_U32 Counters; // region nesting, changed only under the region lock
    OS_I32 Time;
    OS_TASK* pCurrentTask;
} OS_GLOBAL;

extern OS_GLOBAL OS_Global;
extern volatile OS_U8 OS_Running;

enum
{
    MAX_TASKS = 32
};

void OS_InitHW(void);
void OS_CreateTask_DP(OS_TASK* pTask, const char* Name, OS_PRIO Priority, void (*pRoutine)(void), void* pStack,
                      unsigned StackSize, unsigned TimeSlice);
void OS_StartASM(void);
void OS_TerminateTask(void);
void OS_Delay(int ms);
OS_TASK* OS_GetTaskID(void);
void OS_EnterRegion(void);
void OS_LeaveRegion(void);
void* OS_malloc(size_t size);
void OS_free(void* pMemory);

// ---- Software timers ----------------------------------------------------------------

enum OS_TIMER_STATE
{
    INITIAL = 0,
    ACTIVE = 1,
    STOPPED = 2,
    EXPIRED = 3,
    DELETED = 4
};

typedef struct OS_TIMER OS_TIMER;
struct OS_TIMER
{
    OS_TIMER* pNext;
    void (*Hook)(void);
    OS_I32 Time;   // remaining ms; 0 while the thread waits on a countdown it armed
    OS_I32 Period; // ms of a full countdown
    OS_U8 Active;  // OS_TIMER_STATE
    OS_U8 Id;
    pthread_mutex_t lock;
    pthread_cond_t modified;
    pthread_t thread;
    void (*pfUser)(void* pData);
    void* pData;
    OS_U8 hasThread;
    OS_U8 routineRunning; // lets a stop or delete wait for an expiry under way
};

typedef struct OS_TIMER_EX
{
    OS_TIMER Timer;
} OS_TIMER_EX;

void OS_CreateTimer(OS_TIMER* pTimer, void (*Hook)(void), int Timeout);
void OS_CreateTimerEx(OS_TIMER_EX* pTimer, void (*pfUser)(void*), int Timeout, void* pData);
void OS_StartTimer(OS_TIMER* pTimer);
void OS_RetriggerTimer(OS_TIMER* pTimer);
void OS_StopTimer(OS_TIMER* pTimer);
void OS_DeleteTimer(OS_TIMER* pTimer);
void OS_SetTimerPeriod(OS_TIMER* pTimer, int Period);
int OS_GetTimerPeriod(OS_TIMER* pTimer);

// ---- Message queues -----------------------------------------------------------------

typedef struct OS_Q_MSG OS_Q_MSG;

typedef struct OS_Q
{
    OS_Q_MSG* pNext; // oldest message, null when empty
    void* pData;     // the owner's buffer, recorded only: messages are heap copies
    OS_UINT Size;
    OS_UINT MsgCnt;
    pthread_cond_t notEmptyCondition;
    pthread_mutex_t qMutex;
} OS_Q;

void OS_Q_Create(OS_Q* pQ, void* pData, unsigned Size);
int OS_Q_Put(OS_Q* pQ, const void* pSrc, unsigned Size);
int OS_Q_GetPtr(OS_Q* pQ, void** ppData);
int OS_Q_GetPtrCond(OS_Q* pQ, void** ppData);
void OS_Q_Purge(OS_Q* pQ);
int OS_Q_GetMessageCnt(OS_Q* pQ);
int OS_Q_GetMessageSize(OS_Q* pQ);
void OS_Q_Clear(OS_Q* pQ);
void OS_Q_Delete(OS_Q* pQ);

// ---- Task events and event objects --------------------------------------------------

OS_TASK_EVENT OS_WaitEvent(OS_TASK_EVENT EventMask);
void OS_SignalEvent(OS_TASK_EVENT Event, OS_TASK* pTask);

typedef enum OS_EVENT_RESET_MODE
{
    OS_EVENT_RESET_MODE_SEMIAUTO = 0,
    OS_EVENT_RESET_MODE_MANUAL = 1,
    OS_EVENT_RESET_MODE_AUTO = 2,
    OS_EVENT_RESET_MODE_COUNT = 3
} OS_EVENT_RESET_MODE;

typedef struct OS_EVENT
{
    void* WaitObj;
    OS_U8 Signaled;
    OS_EVENT_RESET_MODE ResetMode; // recorded; every event resets manually
    OS_U8 Id;
    pthread_cond_t modified;
    pthread_mutex_t lock;
} OS_EVENT;

void OS_EVENT_CreateEx(OS_EVENT* pEvent, OS_EVENT_RESET_MODE Mode);
void OS_EVENT_Wait(OS_EVENT* pEvent);
// 0 when the event is or becomes set within timeoutMs, 1 on time-out; leaves it set.
int OS_EVENT_WaitTimed(OS_EVENT* pEvent, unsigned timeoutMs);
void OS_EVENT_Set(OS_EVENT* pEvent);
void OS_EVENT_Reset(OS_EVENT* pEvent);

// ---- Timing probe -------------------------------------------------------------------

typedef struct OS_TIMING
{
    struct timespec Start;
    struct timespec End;
} OS_TIMING;

void OS_Timing_Start(OS_TIMING* pCycle);
void OS_Timing_End(OS_TIMING* pCycle);
OS_UINT OS_Timing_Getus(const OS_TIMING* pCycle);

#ifdef __cplusplus
}
#endif

#endif

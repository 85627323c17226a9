#include "UIH_ButtonHandler.h"
#include "UIH_EncoderHandler.h"

#include "HAL.h"
#include "RTOS.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using Hmi::Service::UserInputHandler::ButtonHandler;
using Hmi::Service::UserInputHandler::EncoderHandler;

namespace {

std::atomic<int> boardCalls{0};

} // namespace

extern "C" {

uint32_t __wrap_HAL_GetTick(void)
{
    boardCalls.fetch_add(1);
    return 0;
}

void __wrap_HAL_SysMon_Register(HAL_SysMonComponent_enum /*component*/, unsigned /*timeoutMs*/)
{
    boardCalls.fetch_add(1);
}
}

// The boot creates the input tasks after the kernel has started; the kernel releases
// only tasks created before its start, so their cycles never run.
TEST(InputTaskTest, TasksCreatedAfterTheKernelStartNeverRun)
{
    OS_InitHW();
    OS_StartASM();
    EXPECT_TRUE(ButtonHandler::getInstance().exec());
    EXPECT_TRUE(EncoderHandler::getInstance().exec());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(boardCalls.load(), 0);
}

/*
 * Checks both boot-phase registrations: each calls the given callback once, immediately, with 0
 * for system state and 100 for boot progress, and registering null calls nothing.
 */
#include "BSP.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<unsigned> calls;

void record(unsigned value)
{
    calls.push_back(value);
}

} // namespace

TEST(BSPTest, BootPhaseCallbacksAreCalledOnceAtRegistration)
{
    struct Case
    {
        void (*registration)(BSP_BootPhaseCallback);
        unsigned value;
    };
    for (const Case& c :
         {Case{registerBootPhaseSystemStateCallback, 0}, Case{registerBootPhaseBootProgressCallback, 100}}) {
        // calls is shared by both cases, so it is cleared before each.
        calls.clear();
        c.registration(record);
        EXPECT_EQ(calls, std::vector<unsigned>{c.value});
        c.registration(nullptr);
        EXPECT_EQ(calls.size(), 1u) << "a null callback calls nothing";
    }
}

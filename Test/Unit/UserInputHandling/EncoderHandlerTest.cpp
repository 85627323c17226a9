/*
 * Checks how EncoderHandler merges the wheel steps queued in one task cycle into WheelRight and
 * WheelLeft events, each with a fast flag and a tick count. cycle queues steps through the static
 * encoderEventCallback and runs handleEncoderAction on the shared instance. The time of the last
 * step therefore carries over between cycles and between cases.
 */
#include "UIH_EncoderHandler.h"

#include "InputSeam.h"

#include <gtest/gtest.h>

#include <vector>

using Hmi::Core::Application::Event;
using Hmi::Service::UserInputHandler::EncoderHandler;
using Key = Event::KeyEventData;

namespace {

struct Wheel
{
    Key::KeyType_enum key;
    bool fast;
    uint16_t ticks;
};

bool operator==(const Wheel& a, const Wheel& b)
{
    return a.key == b.key && a.fast == b.fast && a.ticks == b.ticks;
}

std::ostream& operator<<(std::ostream& os, const Wheel& w)
{
    return os << w.key << (w.fast ? " fast " : " slow ") << w.ticks;
}

struct Step
{
    signed char dir;
    unsigned int tick;
};

// Queues the steps as the driver would and runs one cycle of the task.
std::vector<Wheel> cycle(const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        EncoderHandler::encoderEventCallback(step.dir, step.tick);
    }
    EncoderHandler::getInstance().handleEncoderAction();
    std::vector<Wheel> posted;
    for (const Key& k : InputSeam::takeKeyEvents()) {
        posted.push_back({k.keyType, k.fastEvent, k.ticks});
    }
    return posted;
}

} // namespace

TEST(EncoderHandlerTest, StepsOfOneCycleMergeByDirectionAndSpeed)
{
    InputSeam::reset();
    struct Case
    {
        std::vector<Step> before; // an earlier cycle
        std::vector<Step> steps;
        std::vector<Wheel> posted;
    };
    const Case cases[] = {
        {{{1, 10000}}, {{1, 10200}, {1, 10220}, {1, 10240}}, {{Key::WheelRight, false, 1}, {Key::WheelRight, true, 2}}},
        {{},
         {{1, 20000}, {1, 20010}, {-1, 20020}},
         {{Key::WheelRight, false, 1}, {Key::WheelRight, true, 1}, {Key::WheelLeft, false, 1}}},
        {{{-1, 30000}},
         {{-1, 30059}, {-1, 30119}, {-1, 30179}},
         {{Key::WheelLeft, true, 1}, {Key::WheelLeft, false, 2}}},
        // A step stamped before the last one is not fast.
        {{{1, 40000}}, {{1, 39990}, {1, 39995}}, {{Key::WheelRight, false, 1}, {Key::WheelRight, true, 1}}},
        {{}, {}, {}},
    };
    // Each before cycle only sets the last step time; its posts are dropped. Gaps of 20 and 59 ms
    // count as fast, while 60 and 200 ms count as slow. A change of direction starts a new slow
    // event, and the second case's first step is slow because the last step was at 10240.
    for (const Case& c : cases) {
        cycle(c.before);
        EXPECT_EQ(cycle(c.steps), c.posted);
    }
}

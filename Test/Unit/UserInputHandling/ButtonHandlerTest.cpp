/*
 * Feeds sampled key states to ButtonHandler through InputSeam and checks which key events it posts
 * and when. run advances a clock from start in cycleMs steps across the phases, sets the back,
 * context and wheel inputs, calls sampleButtonCallback each cycle, and records each posted event
 * with its offset. The cases cover clicks posted on release, long presses posted while held, the
 * back and context chord, a tick count that wraps, and a key stuck down that FailureRecorder
 * should see reported and then withdrawn.
 */
#include "UIH_ButtonHandler.h"

#include "FailureRecorder.h"
#include "InputSeam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Hmi::Core::Application::Event;
using Hmi::Service::UserInputHandler::Button;
using Hmi::Service::UserInputHandler::ButtonHandler;
using Key = Event::KeyEventData::KeyType_enum;

namespace {

// The keys' states until a time (ms after the start), sampled every 75 ms.
struct Phase
{
    uint32_t until;
    bool back;
    bool context;
    bool wheel;
};

struct Posted
{
    uint32_t at; // ms after the start
    Key key;
};

bool operator==(const Posted& a, const Posted& b)
{
    return a.at == b.at && a.key == b.key;
}

std::ostream& operator<<(std::ostream& os, const Posted& p)
{
    return os << p.key << "@" << p.at;
}

// t carries over from one phase to the next, so each until is an offset from the start, not a
// duration. Every button event is expected to be slow, with zero ticks.
std::vector<Posted> run(ButtonHandler& handler, uint32_t start, const std::vector<Phase>& phases)
{
    std::vector<Posted> posted;
    uint32_t t = 0;
    for (const Phase& phase : phases) {
        for (; t < phase.until; t += ButtonHandler::cycleMs) {
            // now is start plus t and may pass the 32-bit limit; wheelLongAcrossTheTickWrap starts
            // at 0xFFFFFE00, 512 ms before it.
            InputSeam::now = start + t;
            InputSeam::back = phase.back;
            InputSeam::context = phase.context;
            InputSeam::wheel = phase.wheel;
            handler.sampleButtonCallback();
            for (const Event::KeyEventData& key : InputSeam::takeKeyEvents()) {
                EXPECT_FALSE(key.fastEvent);
                EXPECT_EQ(key.ticks, 0);
                posted.push_back({t, key.keyType});
            }
        }
    }
    return posted;
}

struct KeyCase
{
    const char* name;
    uint32_t start;
    std::vector<Phase> phases;
    std::vector<Posted> posted;
};

class ButtonHandlerTest : public ::testing::TestWithParam<KeyCase>
{
protected:
    // InputSeam is static, so each case resets it before building the handler.
    void SetUp() override { InputSeam::reset(); }
    FailureRecorder failures;
};

} // namespace

TEST_P(ButtonHandlerTest, PostsWhatThePressesMean)
{
    ButtonHandler handler;
    EXPECT_EQ(run(handler, GetParam().start, GetParam().phases), GetParam().posted);
    EXPECT_EQ(failures.count(), 0u);
}

// With 75 ms cycles, a click posts at the first sample after release (300 = 4 × 75), a long press
// posts while still held at 1050 = 14 × 75, and the chord held past 5 s posts KeyLock at 5025 = 67
// × 75. Releasing the chord at 3000 posts nothing. Back and wheel released together post Back
// before Enter.
INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonHandlerTest,
    ::testing::Values(
        KeyCase{"wheelClick", 1000, {{300, 0, 0, 1}, {600, 0, 0, 0}}, {{300, Event::KeyEventData::Enter}}},
        KeyCase{"wheelLong", 1000, {{1500, 0, 0, 1}, {1800, 0, 0, 0}}, {{1050, Event::KeyEventData::LongEnter}}},
        KeyCase{"wheelLongAcrossTheTickWrap",
                0xFFFFFE00u,
                {{1500, 0, 0, 1}, {1800, 0, 0, 0}},
                {{1050, Event::KeyEventData::LongEnter}}},
        KeyCase{"chordReleasedAfter3s", 1000, {{3000, 1, 1, 0}, {3300, 0, 0, 0}}, {}},
        KeyCase{"chordHeld6s", 1000, {{6000, 1, 1, 0}, {6300, 0, 0, 0}}, {{5025, Event::KeyEventData::KeyLock}}},
        KeyCase{"backClickThenContextLong",
                1000,
                {{150, 1, 0, 0}, {300, 0, 0, 0}, {1500, 0, 1, 0}, {1800, 0, 0, 0}},
                {{150, Event::KeyEventData::Back}, {1350, Event::KeyEventData::LongContextMenu}}},
        KeyCase{"backLongAndWheelClickInOrder",
                1000,
                {{150, 1, 0, 1}, {1200, 1, 0, 0}, {1500, 0, 0, 0}},
                {{150, Event::KeyEventData::Enter}, {1050, Event::KeyEventData::LongBack}}},
        KeyCase{"backAndWheelReleasedTogether",
                1000,
                {{150, 1, 0, 1}, {300, 0, 0, 0}},
                {{150, Event::KeyEventData::Back}, {150, Event::KeyEventData::Enter}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(ButtonClampingTest, AKeyStuckDownIsReportedOnceAndWithdrawnOnRelease)
{
    InputSeam::reset();
    FailureRecorder failures;
    ButtonHandler handler;
    // While the wheel is stuck the chord is not recognised, but other keys still post.
    const std::vector<Posted> posted = run(
        handler, 1000,
        {{11000, 0, 0, 1}, {11300, 0, 1, 1}, {11400, 0, 0, 1}, {17000, 1, 1, 1}, {17300, 0, 0, 1}, {17600, 0, 0, 0}});
    // The context release at 11300 is first sampled at 11325, 151 × 75. Back and context both go
    // down at 11400, and each posts its long event 1050 ms later, at 12450.
    EXPECT_EQ(posted,
              (std::vector<Posted>{{1050, Event::KeyEventData::LongEnter},
                                   {11325, Event::KeyEventData::ContextMenu},
                                   {12450, Event::KeyEventData::LongBack},
                                   {12450, Event::KeyEventData::LongContextMenu}}));
    // The stuck wheel yields one clamping report at error level, then the same id withdrawn once
    // the wheel is released.
    const std::vector<FailureRecorder::Report> reports = failures.reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].id, HMI_HARDKEYS_CLAMPING);
    EXPECT_EQ(reports[0].level, LevelError);
    EXPECT_FALSE(reports[0].removed);
    EXPECT_EQ(reports[1].id, HMI_HARDKEYS_CLAMPING);
    EXPECT_TRUE(reports[1].removed);
}

TEST(ButtonDeathTest, AButtonWithoutABoardKeyStops)
{
    // A default-constructed Button has no board key, so updateState is expected to stop with that
    // assertion text.
    Button button;
    EXPECT_DEATH(button.updateState(), "halButton != NULL");
}

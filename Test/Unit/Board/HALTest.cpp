/*
 * Checks the board stubs: LED brightness reaches screen dimming only for the backlight, the
 * button, temperature and file-system stubs give fixed answers, and reached stubs print their
 * source position to stderr.
 */
#include "BSP.h"
#include "HAL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every permille value SUI_dimScreen received, cleared before each LED case.
std::vector<unsigned> dimCalls;

// "<path ending in file>, <line>: \n"
bool isSourcePositionLine(const std::string& text, const std::string& file)
{
    // Example: "a/BSP.cpp, 57: \n" with file "BSP.cpp" has its comma at 9, "BSP.cpp" ends right
    // before it, the digits start at 11, and ": \n" sits at 13, so 13 + 3 equals the size 16. At
    // least one digit is required and nothing may follow.
    const size_t comma = text.find(", ");
    if (comma == std::string::npos || comma < file.size() ||
        text.compare(comma - file.size(), file.size(), file) != 0) {
        return false;
    }
    const size_t digits = comma + 2;
    const size_t colon = text.find(": \n", digits);
    return colon != std::string::npos && colon > digits && colon + 3 == text.size() &&
        text.find_first_not_of("0123456789", digits) == colon;
}

} // namespace

// Stands in for the frame buffer's dimming, replacing the HAL's weak default.
void SUI_dimScreen(unsigned permille)
{
    dimCalls.push_back(permille);
}

namespace {

// dims is the exact list of dimming calls expected, so empty means the screen was not touched.
struct LedCase
{
    const char* name;
    const HAL_Led* led;
    unsigned short permille;
    std::vector<unsigned> dims;
};

class HALLedTest : public ::testing::TestWithParam<LedCase>
{
};

} // namespace

TEST_P(HALLedTest, OnlyTheBacklightDimsTheScreen)
{
    dimCalls.clear();
    // A dim call is expected only for the backlight, passing the brightness unchanged.
    HAL_Led_SetBrightnessPermille(GetParam().led, GetParam().permille);
    EXPECT_EQ(dimCalls, GetParam().dims);
}

INSTANTIATE_TEST_SUITE_P(Leds, HALLedTest,
                         ::testing::Values(LedCase{"backlight300", &bspLedBackLight, 300, {300}},
                                           LedCase{"backlightFull", &bspLedBackLight, 1000, {1000}},
                                           LedCase{"green", &bspLedGreen, 500, {}},
                                           LedCase{"blue", &bspLedBlue, 0, {}}),
                         [](const ::testing::TestParamInfo<LedCase>& info) { return std::string(info.param.name); });

TEST(HALTest, StubsGiveTheirFixedAnswers)
{
    EXPECT_EQ(HAL_DebouncePolling_GetState(&bspButtonLeft), DIGITAL_STATE_OFF);
    EXPECT_EQ(HAL_FloatTempResistor_GetValue(&bspModuleTemp), 0.0f);
    EXPECT_EQ(HAL_FloatTempResistor_GetState(&bspModuleTemp), TEMPRESISTOR_OK);
    EXPECT_TRUE(BSP_InitFS(0));
}

TEST(HALTest, ReachedStubsPrintTheirSourcePosition)
{
    struct Case
    {
        const char* file;
        int (*call)();
    };
    // Each stub returns 0 and must write exactly one line, naming its own source file, to stderr.
    const Case cases[] = {
        {"HAL.cpp", [] { return static_cast<int>(HAL_GetTick()); }},
        {"BSP.cpp", [] { return BSP_DebugUart_TransmitData(nullptr, 0); }},
        {"BSP.cpp",
         [] {
             BSP_UART_setPtrFunctionTaskEvent([](unsigned) {});
             return 0;
         }},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        const int result = c.call();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(isSourcePositionLine(err, c.file)) << err;
    }
}

/*
 * Calls the Lua bindings for images, the screen, the HMI, simulation parameters, failures, UIDL
 * and utility file calls with values no call can serve: integers past their range, NaN,
 * infinities, floats with no integer form, and paths that contain a NUL byte. Each call must raise
 * its own Lua error text. Because the request time-out is cut to 100 ms, a call that slipped
 * through would fail quickly with a different text. The same calls are then run under pcall to
 * show that a script catches each error and goes on. A second test checks edge values that are
 * answered normally or clipped.
 */
#include "LuaTestState.h"

#include <iterator>
#include <sys/stat.h>

using Simbra::SimbraCommandProcessor;
using ::testing::HasSubstr;

namespace {

// Positions, sizes, counts, indexes, ids and paths that no call can serve. Each must be
// refused with a Lua error before any request is made: no application runs here, so a
// call that got through would end in the short request time-out, whose message differs.
class LuaHostileCallsTest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        // The command processor is a shared singleton, so TearDown must put the default time-out
        // back for the tests that follow.
        SimbraCommandProcessor::getInstance()->setRequestTimeoutMs(100);
    }
    void TearDown() override
    {
        SimbraCommandProcessor::getInstance()->setRequestTimeoutMs(SimbraCommandProcessor::defaultRequestTimeoutMs);
        LuaStateTest::TearDown();
    }
};

TEST_F(LuaHostileCallsTest, EachRaisesALuaErrorAndTheScriptGoesOn)
{
    pushImage(480, 272, {10, 20, 30});
    lua_setglobal(L, "screen");
    pushImage(20, 20, {40, 50, 60});
    lua_setglobal(L, "small");
    lua_pushstring(L, folder.c_str());
    lua_setglobal(L, "dir");
    const std::string noOverlap = "No overlap between base image (480x272) and test image (20x20) at ";
    const std::string outside = "Test image position ";
    const std::string noInteger = "number has no integer representation";
    const std::string idRange = "(id out of range)";
    const std::string failureRange = "(failure id out of range)";
    const std::string floatRange = "(value out of the float range)";
    const std::string menuIndex = "(main-menu index counted from 1)";
    const std::string nul = "(path holds a NUL byte)";
    const std::string notOnScreen = "does not start inside the 480 x 272 screen";
    struct Case
    {
        const char* call;
        std::string message;
    };
    // A position at or past the base's width or height gives "No overlap" with the position. A
    // negative position gives "Test image position". NaN, infinities, 2^63 and 1e300 give Lua's
    // own no-integer error. For the maxinteger pair only the prefix is checked.
    const Case cases[] = {
        {"Image.diff(screen, math.maxinteger, 0, small)", noOverlap + "9223372036854775807,0"},
        {"Image.diff(screen, 0, math.maxinteger - 5, small)", noOverlap + "0,9223372036854775802"},
        {"Image.diff(screen, math.maxinteger, math.maxinteger, small)", noOverlap},
        {"Image.diff(screen, 2147483647, 0, small)", noOverlap + "2147483647,0"},
        {"Image.diff(screen, 480, 0, small)", noOverlap + "480,0"},
        {"Image.diff(screen, 0, 272, small)", noOverlap + "0,272"},
        {"Image.diff(small, 19, 20, screen)",
         "No overlap between base image (20x20) and test image (480x272) at 19,20"},
        {"Image.diff(screen, math.mininteger, 0, small)", outside + "-9223372036854775808,0"},
        {"Image.diff(screen, 0, math.mininteger, small)", outside + "0,-9223372036854775808"},
        {"Image.diff(screen, -1, -1, small)", outside + "-1,-1"},
        {"Image.diff(screen, 0/0, 0, small)", noInteger},
        {"Image.diff(screen, 0, math.huge, small)", noInteger},
        {"Image.diff(screen, 2^63, 0, small)", noInteger},
        {"Image.diff(screen, 1e300, -1e300, small)", noInteger},
        {"Image.store(screen, dir .. '/a\\0b.png')", nul},
        {"Image.load(dir .. '/a\\0b.png')", nul},
        {"Screen.data(math.maxinteger, 0, 1, 1)", notOnScreen},
        {"Screen.data(math.mininteger, 0, 1, 1)", notOnScreen},
        {"Screen.data(0, 2147483648, 1, 1)", notOnScreen},
        {"Screen.data(0, 0, math.mininteger, 1)", notOnScreen},
        {"Screen.data(0, 0, 1, math.mininteger)", notOnScreen},
        {"Screen.data(0, 0, 0/0, 1)", noInteger},
        {"Screen.data(-math.huge, 0, 1, 1)", noInteger},
        {"Screen.saveTo(dir .. '/s\\0.png')", nul},
        {"HMI.right(0/0)", noInteger},
        {"HMI.leftFast(math.huge)", noInteger},
        {"HMI.rightFast(-2^70)", noInteger},
        {"HMI.goToScreen(-1)", idRange},
        {"HMI.goToScreen(4294967296)", idRange},
        {"HMI.goToScreen(math.mininteger)", idRange},
        {"HMI.goToScreen(0/0)", noInteger},
        {"HMI.mmItemIsBindable(0)", menuIndex},
        {"HMI.mmItemIsBindable(-1)", menuIndex},
        {"HMI.mmItemIsBindable(math.mininteger)", menuIndex},
        {"HMI.mmItemIsBindable(math.huge)", noInteger},
        {"SIM.setParameter(-1, 1)", idRange},
        {"SIM.setParameter(math.maxinteger, 1.5)", idRange},
        {"SIM.setParameter(101, 0/0)", floatRange},
        {"SIM.setParameter(101, math.huge)", floatRange},
        {"SIM.setParameter(101, -math.huge)", floatRange},
        {"SIM.setParameter(101, 1e300)", floatRange},
        {"SIM.setParameter(101, -3.5e38)", floatRange},
        {"SIM.getParameter(math.mininteger)", idRange},
        {"SIM.getParameter(2^53)", idRange},
        {"Failures.setError(65536)", failureRange},
        {"Failures.setWarning(-1)", failureRange},
        {"Failures.setFatal(math.maxinteger)", failureRange},
        {"Failures.clear(4294967295)", failureRange},
        {"Failures.setError(0/0)", noInteger},
        {"UIDL.screen(-1)", idRange},
        {"UIDL.screen(math.maxinteger)", idRange},
        {"Util.mkdir(dir .. '/m\\0x')", nul},
        {"Util.fileExists(dir .. '/\\0')", nul},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(run(c.call), HasSubstr(c.message)) << c.call;
        // Clearing the stack after each call keeps the values a call leaves behind from piling up.
        lua_settop(L, 0);
    }
    struct stat info;
    // If a path had been cut at its NUL, the cut name m or a would now exist in the folder.
    EXPECT_NE(stat(path("m").c_str(), &info), 0) << "the path was cut at its NUL";
    EXPECT_NE(stat(path("a").c_str(), &info), 0) << "the path was cut at its NUL";

    // Under pcall, as scripts do: every error is caught and the script goes on.
    std::string chunk = "local calls = {";
    // Builds one chunk holding a list of closures, one per case, then counts the pcalls that fail
    // and returns that count together with the list length.
    for (const Case& c : cases) {
        chunk += std::string("function() return ") + c.call + " end,";
    }
    chunk += "} local failed = 0 "
             "for _, call in ipairs(calls) do if not pcall(call) then failed = failed + 1 end end "
             "return failed, #calls";
    ASSERT_EQ(run(chunk), "");
    // run leaves the two results at stack indexes 1 and 2. Every call must have failed, and the
    // list must hold every case.
    EXPECT_EQ(lua_tointeger(L, 1), lua_tointeger(L, 2));
    EXPECT_EQ(lua_tointeger(L, 2), static_cast<lua_Integer>(std::size(cases)));
}

// Values at the edge that are no misuse: answered without a request, or clipped.
TEST_F(LuaHostileCallsTest, EdgeValuesThatAreNoMisuse)
{
    // math.maxinteger counts from 1 like any other index, so it is answered with false instead of
    // an error.
    ASSERT_EQ(run("return HMI.mmItemIsBindable(math.maxinteger)"), "");
    EXPECT_TRUE(lua_isboolean(L, 1) && !lua_toboolean(L, 1)) << "no menu holds that item";
    lua_settop(L, 0);

    pushImage(480, 272, {0, 0, 0});
    lua_setglobal(L, "screen");
    pushImage(20, 20, {255, 255, 255});
    lua_setglobal(L, "small");
    // At 479,271 the 20x20 test image overlaps the base by a single pixel, the base's last one.
    // Its offset is (271*480+479)*3. Black against white there is marked with a red value of 255.
    ASSERT_EQ(run("return Image.diff(screen, 479, 271, small)"), "");
    const Simbra_Lua_Image* result = Simbra_lua_image_check(L, 1);
    ASSERT_NE(result, nullptr);
    const uint8_t* last = result->data + (271 * 480 + 479) * 3;
    EXPECT_EQ(last[0], 255) << "the one pixel of the overlap is compared";
    EXPECT_EQ(result->data[(271 * 480 + 478) * 3], 0) << "the rest keeps the base's pixels";
}

} // namespace

/*
 * Drives the Lua bridge directly from C++ on a fresh LuaStateTest state. Fake command answers are
 * fed to a response context and replayed as Lua values, exit statuses and wheel turns are read off
 * the stack, and the script library is loaded from copied folders. Later tests call script-visible
 * tables such as HMI, Util and Screen through run(), which leaves a chunk's results on the stack
 * from index 1 and returns its error text. Settings changed on the SimbraArguments singleton
 * persist beyond a test, so the last test sets the Lua report directory again before it ends.
 */
#include "LuaTestState.h"

#include "LogCapture.h"
#include "SimbraArguments.h"

#include <cstring>
#include <fstream>
#include <sys/stat.h>

using ::testing::HasSubstr;

namespace {

using Simbra::ResponseCode;
using KeyType = Simbra::SimbraCommandProcessor::KeyType;

class LuaTaskTest : public LuaStateTest
{
protected:
    // Feeds one answer to the handler as the command processor would; the handler takes non-const
    // data, hence the cast.
    void answer(ResponseContext* context, ResponseCode code, const void* data, uint32_t size)
    {
        Simbra_lua_responseHandler(context, code, const_cast<void*>(data), size);
    }
    // The size counts the terminating NUL, so "{broken" goes out as 8 bytes.
    void answerText(ResponseContext* context, ResponseCode code, const std::string& text)
    {
        answer(context, code, text.c_str(), static_cast<uint32_t>(text.size() + 1));
    }
    // Builds a library folder from copies of luaunit.lua, dkjson.lua and init.lua in the real
    // script library, leaving out luaunit.lua when withLuaunit is false; mkdir must succeed, so
    // the folder must not exist yet.
    void copyLibrary(const std::string& to, bool withLuaunit)
    {
        ASSERT_EQ(mkdir(to.c_str(), 0777), 0);
        for (const char* file : {"luaunit.lua", "dkjson.lua", "init.lua"}) {
            if (!withLuaunit && std::strcmp(file, "luaunit.lua") == 0) {
                continue;
            }
            std::ifstream in(std::string(SIMBRA_SCRIPT_LIBRARY) + "/" + file, std::ios::binary);
            ASSERT_TRUE(in.good()) << file;
            std::ofstream(to + "/" + file, std::ios::binary) << in.rdbuf();
        }
    }
};

TEST_F(LuaTaskTest, AnswersBecomeLuaValues)
{
    Simbra_lua_loadScriptLibrary(L, SIMBRA_SCRIPT_LIBRARY);
    lua_newtable(L);
    const int table = lua_gettop(L);
    // Answers collect in the context until replay; failure descriptions and list entries go into
    // the table at index table rather than onto the stack.
    ResponseContext* context = Simbra_lua_newResponseContext(L);

    const Simbra::FailureDescription failure{2000, "HMI_FAILURE_NONE"};
    answer(context, Simbra::RESPONSE_FAILURE_DESCRIPTION, &failure, sizeof(failure));
    const int32_t listed[] = {4, 9};
    for (int32_t value : listed) {
        answer(context, Simbra::RESPONSE_LIST_INT, &value, sizeof(value));
    }
    const int32_t signedValue = -5;
    answer(context, Simbra::RESPONSE_TYPE_INT, &signedValue, sizeof(signedValue));
    const uint32_t unsignedValue = 3000000000u;
    answer(context, Simbra::RESPONSE_TYPE_UINT, &unsignedValue, sizeof(unsignedValue));
    const float floatValue = 1.5f;
    answer(context, Simbra::RESPONSE_TYPE_FLOAT, &floatValue, sizeof(floatValue));
    const uint8_t yes = 1;
    const uint8_t no = 0;
    answer(context, Simbra::RESPONSE_TYPE_BOOL, &yes, 1);
    answer(context, Simbra::RESPONSE_TYPE_BOOL, &no, 1);
    answerText(context, Simbra::RESPONSE_JSON, R"({"screen_id": 2, "items": [1, 2]})");
    answerText(context, Simbra::RESPONSE_JSON, "{broken");
    answerText(context, Simbra::RESPONSE_ERROR, "screen 4242 is not in the UIDL");
    const Simbra::ImageInfo info{2, 2};
    answer(context, Simbra::RESPONSE_IMAGE_INFO, &info, sizeof(info));
    const uint8_t rows[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    answer(context, Simbra::RESPONSE_IMAGE_LINEDATA, rows[0], 6);
    answer(context, Simbra::RESPONSE_IMAGE_LINEDATA, rows[1], 6);
    answer(context, Simbra::RESPONSE_COMPLETE, nullptr, 0);
    EXPECT_EQ(context->errorReason, "screen 4242 is not in the UIDL");

    ::testing::internal::CaptureStderr();
    const int pushed = Simbra_lua_replay(L, context, table);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Eight values: -5, 3000000000, 1.5, true, false, the decoded JSON table, the broken JSON's
    // message and the image. The failure, list, error and complete answers push none, and both
    // line-data answers fill the one image.
    ASSERT_EQ(pushed, 8);
    const int first = lua_gettop(L) - pushed + 1;

    // The failure description is stored both ways, code to name and name to code, and the list
    // integers fill indices 1 and 2 of the same table.
    lua_rawgeti(L, table, 2000);
    EXPECT_STREQ(lua_tostring(L, -1), "HMI_FAILURE_NONE");
    lua_getfield(L, table, "HMI_FAILURE_NONE");
    EXPECT_EQ(lua_tointeger(L, -1), 2000);
    lua_rawgeti(L, table, 1);
    lua_rawgeti(L, table, 2);
    EXPECT_EQ(lua_tointeger(L, -2), 4);
    EXPECT_EQ(lua_tointeger(L, -1), 9);
    // Pops the four values fetched from the table, so the replayed values start at first again.
    lua_pop(L, 4);

    EXPECT_TRUE(lua_isinteger(L, first));
    EXPECT_EQ(lua_tointeger(L, first), -5);
    // 3000000000 exceeds the int32 range yet comes back exact, so the unsigned answer is not read
    // as signed.
    EXPECT_EQ(lua_tointeger(L, first + 1), 3000000000);
    EXPECT_FALSE(lua_isinteger(L, first + 2));
    EXPECT_EQ(lua_tonumber(L, first + 2), 1.5);
    EXPECT_TRUE(lua_isboolean(L, first + 3) && lua_toboolean(L, first + 3));
    EXPECT_TRUE(lua_isboolean(L, first + 4) && !lua_toboolean(L, first + 4));
    ASSERT_TRUE(lua_istable(L, first + 5));
    lua_getfield(L, first + 5, "screen_id");
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    lua_pop(L, 1);
    // Malformed JSON: the error line, and the message in place of a table.
    EXPECT_TRUE(lua_type(L, first + 6) == LUA_TSTRING);
    EXPECT_THAT(err, HasSubstr("Simbra: Error parsing json ("));
    EXPECT_THAT(err, HasSubstr(") for '{broken'\n"));
    const Simbra_Lua_Image* image = Simbra_lua_image_check(L, first + 7);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->header.width, 2);
    EXPECT_EQ(image->header.height, 2);
    // The two 6-byte rows lie back to back in the image data, each row being 2 pixels of 3 bytes.
    EXPECT_EQ(std::memcmp(image->data, rows, sizeof(rows)), 0);
}

TEST_F(LuaTaskTest, ExitStatusOfEachArgument)
{
    struct Case
    {
        const char* argument;
        int status;
    };
    // An empty argument means no return value. Numbers above 255 and all negative numbers give
    // 255, false gives 1, and true and 0 give 0.
    const Case cases[] = {{"", 0},      {"true", 0},  {"false", 1}, {"0", 0},    {"3", 3},
                          {"255", 255}, {"256", 255}, {"300", 255}, {"-1", 255}, {"-256", 255}};
    for (const Case& c : cases) {
        lua_settop(L, 0);
        ASSERT_EQ(run(std::string("return ") + (*c.argument ? c.argument : "nil")), "");
        // The empty argument ran "return nil"; dropping that nil makes the case check an empty
        // stack.
        if (*c.argument == '\0') {
            lua_settop(L, 0);
        }
        EXPECT_EQ(Simbra_lua_exitStatus(L), c.status) << c.argument;
    }
}

TEST_F(LuaTaskTest, WheelTurnOfEachCount)
{
    struct Case
    {
        const char* count;
        KeyType direction;
        KeyType key;
        uint32_t turns;
    };
    // With no count on the stack one turn is made. A negative count flips the direction and uses
    // its magnitude, and magnitudes above 65534 are clamped to 65534, math.mininteger included.
    const Case cases[] = {
        {"", KeyType::WheelRight, KeyType::WheelRight, 1},
        {"3", KeyType::WheelRight, KeyType::WheelRight, 3},
        {"-2", KeyType::WheelRight, KeyType::WheelLeft, 2},
        {"-2", KeyType::WheelLeft, KeyType::WheelRight, 2},
        {"0", KeyType::WheelLeft, KeyType::WheelLeft, 0},
        {"70000", KeyType::WheelRight, KeyType::WheelRight, 65534},
        {"-70000", KeyType::WheelRight, KeyType::WheelLeft, 65534},
        {"math.mininteger", KeyType::WheelLeft, KeyType::WheelRight, 65534},
    };
    for (const Case& c : cases) {
        lua_settop(L, 0);
        if (*c.count != '\0') {
            ASSERT_EQ(run(std::string("return ") + c.count), "");
        }
        const WheelTurn turn = Simbra_lua_wheelTurn(L, c.direction);
        EXPECT_EQ(turn.key, c.key) << c.count;
        EXPECT_EQ(turn.count, c.turns) << c.count;
    }
}

TEST_F(LuaTaskTest, LibraryFolderWithAQuoteInItsName)
{
    // The name holds both quote characters, so the path has to survive being put into package.path
    // and used by require.
    const std::string library = path("it's \"the\" library");
    copyLibrary(library, true);
    std::ofstream(library + "/probe.lua") << "return { answer = 42 }\n";
    Simbra_lua_loadScriptLibrary(L, library);
    ASSERT_EQ(run("return require('probe').answer, type(luaunit), type(json_decode), package.path"), "");
    EXPECT_EQ(lua_tointeger(L, 1), 42);
    EXPECT_STREQ(lua_tostring(L, 2), "table");
    EXPECT_STREQ(lua_tostring(L, 3), "function");
    // rfind from position 0 tests a prefix: package.path must begin with the library's "?.lua"
    // pattern.
    EXPECT_EQ(std::string(lua_tostring(L, 4)).rfind(library + "/?.lua;", 0), 0u);
}

TEST_F(LuaTaskTest, LibraryWithoutLuaunitIsReported)
{
    const std::string library = path("partial");
    copyLibrary(library, false);
    ::testing::internal::CaptureStderr();
    Simbra_lua_loadScriptLibrary(L, library);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Loading goes on after the missing luaunit.lua, since json_decode is still defined below.
    EXPECT_THAT(err, HasSubstr("Simbra(Lua): : cannot open " + library + "/luaunit.lua"));
    ASSERT_EQ(run("return luaunit, type(json_decode)"), "");
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_STREQ(lua_tostring(L, 2), "function");
}

TEST_F(LuaTaskTest, TablesHoldEveryFunction)
{
    // The chunk collects "Table.name" for each expected entry that is not a function and joins
    // them with spaces, so an empty string means all are present.
    ASSERT_EQ(run(R"(
        local expected = {
          HMI = {"enter", "back", "longback", "context", "right", "left", "rightFast", "leftFast", "lock",
                 "screenId", "focusId", "goHome", "goToScreen", "mmItemIsBindable", "mmItemIndex",
                 "getVisibleSubMenus", "dumpParameterService", "isCurrentScreenPending", "isContextMenuPending"},
          SIM = {"setParameter", "getParameter"},
          Failures = {"map", "active", "setError", "setWarning", "setFatal", "clear"},
          UIDL = {"screen", "allUIDL", "allScreens", "allParameters", "allCFunctions"},
          Screen = {"saveTo", "data"},
          Util = {"getcwd", "mkdir", "fileExists", "baseDir", "reportDir", "testFile", "testDir"},
          Image = {"store", "load", "diff", "toString"},
        }
        local missing = {}
        for table, names in pairs(expected) do
          for _, name in ipairs(names) do
            if type(_G[table][name]) ~= "function" then missing[#missing + 1] = table .. "." .. name end
          end
        end
        return table.concat(missing, " "), arg
    )"),
              "");
    EXPECT_STREQ(lua_tostring(L, 1), "");
    EXPECT_TRUE(lua_isnil(L, 2)) << "luaunit reads a global arg as its command line";
}

TEST_F(LuaTaskTest, UtilAnswersOnTheLuaTask)
{
    const std::string made = path("made");
    const std::string file = path("file.txt");
    std::ofstream(file) << "x";
    // mkdir runs twice on one path, and the second call returns false because the folder exists.
    // fileExists is false both for a missing path and for the scratch folder itself.
    ASSERT_EQ(run("return Util.mkdir('" + made + "'), Util.mkdir('" + made + "'), Util.fileExists('" + file +
                  "'), Util.fileExists('" + path("none") + "'), Util.fileExists('" + folder + "'), Util.getcwd()"),
              "");
    EXPECT_TRUE(lua_toboolean(L, 1));
    EXPECT_FALSE(lua_toboolean(L, 2));
    EXPECT_TRUE(lua_toboolean(L, 3));
    EXPECT_FALSE(lua_toboolean(L, 4));
    EXPECT_FALSE(lua_toboolean(L, 5));
    // getcwd with a null buffer allocates its result, which is freed below.
    char* cwd = getcwd(nullptr, 0);
    EXPECT_STREQ(lua_tostring(L, 6), cwd);
    std::free(cwd);
}

} // namespace

namespace {

TEST_F(LuaTaskTest, ScreenDataRefusesRectanglesOutsideTheScreenBeforeAnyRequest)
{
    // Each pair is the Lua arguments x, y, width, height and their form in the error. Each breaks
    // one bound of the 480 x 272 screen: a negative start, a start at 480 or 272, or a width or
    // height below 1.
    const char* const rectangles[][2] = {
        {"-1, 0, 10, 10", "-1,0 10x10"}, {"0, -1, 10, 10", "0,-1 10x10"}, {"480, 0, 1, 1", "480,0 1x1"},
        {"0, 272, 1, 1", "0,272 1x1"},   {"0, 0, 0, 10", "0,0 0x10"},     {"0, 0, 1, -5", "0,0 1x-5"},
    };
    for (const auto& rectangle : rectangles) {
        // ":1:" is the chunk's line, because run() returns the error text of the failed call.
        EXPECT_THAT(run(std::string("Screen.data(") + rectangle[0] + ")"),
                    ::testing::EndsWith(std::string(":1: Screen.data: rectangle ") + rectangle[1] +
                                        " does not start inside the 480 x 272 screen"));
    }
}

} // namespace

namespace {

TEST_F(LuaTaskTest, UtilReadsTheSettings)
{
    // The arguments are a singleton, so Util reads the values set here through the same instance.
    Simbra::SimbraArguments& arguments = *Simbra::SimbraArguments::getInstance();
    arguments.setReportDirectory("out/reports");
    arguments.setLuaTestscript("tests/a.lua");
    arguments.setLuaReportDirectory("lua");
    ASSERT_EQ(run("return Util.reportDir(), Util.testFile(), Util.testDir()"), "");
    EXPECT_STREQ(lua_tostring(L, 1), "out/reports");
    EXPECT_STREQ(lua_tostring(L, 2), "tests/a.lua");
    EXPECT_STREQ(lua_tostring(L, 3), "lua");
    lua_settop(L, 0);

    // An empty report directory makes testDir return nil and log a message.
    arguments.setLuaReportDirectory("");
    LogCapture log;
    ASSERT_EQ(run("return Util.testDir()"), "");
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_TRUE(log.contains("result directory is NULL"));
    // Sets a non-empty value again, because the singleton outlives this test.
    arguments.setLuaReportDirectory("luatests");
}

} // namespace

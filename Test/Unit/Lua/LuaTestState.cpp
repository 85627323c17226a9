/*
 * Sets up and tears down the per-test Lua state and scratch folder, and runs chunks and pushes
 * filled images for the tests.
 */
#include "LuaTestState.h"

#include <cstdlib>
#include <cstring>

void LuaStateTest::SetUp()
{
    L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    Simbra_lua_loadLibraries(L);
    // Empties the stack so a test's first result sits at index 1.
    lua_settop(L, 0);
    char pattern[] = "/tmp/lua_tests_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
}

void LuaStateTest::TearDown()
{
    lua_close(L);
    const std::string command = "rm -rf '" + folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

std::string LuaStateTest::run(const std::string& chunk)
{
    int status = luaL_loadstring(L, chunk.c_str());
    if (status == LUA_OK) {
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    if (status == LUA_OK) {
        return "";
    }
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
    lua_pop(L, 1);
    return message;
}

Simbra_Lua_Image* LuaStateTest::pushImage(int width, int height, const std::vector<uint8_t>& rgb)
{
    lua_pushinteger(L, width);
    lua_pushinteger(L, height);
    Simbra_lua_image_create(L);
    Simbra_Lua_Image* image = static_cast<Simbra_Lua_Image*>(lua_touserdata(L, -1));
    // Copies the first three bytes of rgb into each of the width times height pixels.
    for (size_t pixel = 0; pixel < static_cast<size_t>(width) * height; ++pixel) {
        std::memcpy(image->data + pixel * 3, rgb.data(), 3);
    }
    return image;
}

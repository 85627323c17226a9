#ifndef LUA_TEST_STATE_H
#define LUA_TEST_STATE_H

#include "SimbraLua.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A Lua state with the program's libraries and a scratch folder, both fresh per test.
class LuaStateTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the chunk; "" when it succeeded (its results stay on the stack), else the error.
    std::string run(const std::string& chunk);
    // Pushes an image of the size whose every pixel is the colour.
    Simbra_Lua_Image* pushImage(int width, int height, const std::vector<uint8_t>& rgb);
    std::string path(const std::string& name) const { return folder + "/" + name; }

    lua_State* L = nullptr;
    std::string folder;
};

#endif

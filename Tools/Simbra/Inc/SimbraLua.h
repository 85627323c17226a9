#ifndef SIMBRA_LUA_H
#define SIMBRA_LUA_H

#include "RTOS.h"
#include "SimbraCommandProcessor.h"
#include "SimbraLuaImage.h"

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The scripting task: one Lua state, the script library, the configured scripts and the
// prompt. After start-up only "Command Lua Task" touches the state.

extern lua_State* global_lua_State;
extern OS_TASK commandTask;

// Start-up, on the main thread before the kernel runs: the state, the tables, the library
// files and the task.
void SUI_CommandLua_init();
// The task: start.lua, the -e string, the -t file and its tests, the prompt.
void SUI_CommandLua_exec();

// The standard libraries, the own os.exit, the image metatable, then the global tables
// HMI, SIM, Failures, UIDL, Screen, Util and Image; a copy of each stays on the stack.
void Simbra_lua_loadLibraries(lua_State* L);

// Loads luaunit.lua, dkjson.lua and init.lua from the directory, which scripts' require
// searches first; a file that fails is reported and the rest still load.
void Simbra_lua_loadScriptLibrary(lua_State* L, const std::string& directory);

// The global tables HMI, SIM, Failures, UIDL, Screen and Util, in this order, each left on
// the stack.
void Simbra_lua_openTables(lua_State* L);

// The host path at the index; raises an argument error for a path with a NUL byte in it,
// which the file calls would cut short.
const char* Simbra_lua_checkPath(lua_State* L, int index);

// One answer of the command processor, kept until the request has returned.
struct BufferedResponse
{
    Simbra::ResponseCode code;
    std::vector<uint8_t> data;
};

// The context of a Lua function's response handler. The handler runs on the application
// task and never touches Lua: it only keeps the answers, which Simbra_lua_replay then turns
// into Lua values on the Lua task. It lives in a userdata, so that a Lua error leaves
// nothing behind on the C stack.
struct ResponseContext
{
    lua_State* luaState = nullptr;
    uint8_t* imageDataPointer = nullptr;
    std::vector<BufferedResponse> responses;
    std::string errorReason;
    // The image being received: its width and the rows still to come.
    uint32_t imageWidth = 0;
    uint32_t imageRowsLeft = 0;
    bool imageStarted = false;
};

// Pushes a new, empty context (a userdata that frees its buffers when collected).
ResponseContext* Simbra_lua_newResponseContext(lua_State* L);

void Simbra_lua_responseHandler(void* context, Simbra::ResponseCode code, void* data, uint32_t size);

// Pushes the values of the kept answers, in their order; answers that fill a table fill the
// one at tableIndex. Returns the number of values pushed.
int Simbra_lua_replay(lua_State* L, ResponseContext* context, int tableIndex);

// Reports a failed chunk ("Simbra(Lua): : <message>" on stderr) and pops its message.
int Simbra_lua_report(lua_State* L, int status);
void l_message(const char* name, const char* message);

// The interactive prompt on standard input and output, until the input ends.
void Simbra_lua_doREPL(lua_State* L);

// Debugging aid: the stack from the top down to `from`.
void Simbra_lua_dumpStack(lua_State* L, int from);

// The exit status that os.exit(code) gives: true or none 0, false 1, 0..255 itself, any
// other integer 255.
int Simbra_lua_exitStatus(lua_State* L);

// The key and count of a wheel turn request: the optional count at index 1 of the stack
// (default 1; negative turns the other way; at most 65534).
struct WheelTurn
{
    Simbra::SimbraCommandProcessor::KeyType key;
    uint32_t count;
};
WheelTurn Simbra_lua_wheelTurn(lua_State* L, Simbra::SimbraCommandProcessor::KeyType direction);

#endif

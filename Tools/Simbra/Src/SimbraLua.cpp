/*
 * Hosts a Lua interpreter for the simulator. SUI_CommandLua_init builds one global state with the
 * standard and Simbra libraries and the script library files, then creates a kernel task whose
 * body, SUI_CommandLua_exec, runs start.lua, an optional chunk, an optional test script and, when
 * interactive, a read-eval-print loop. Command responses arrive through
 * Simbra_lua_responseHandler, which copies each kept payload into a ResponseContext that
 * Simbra_lua_newResponseContext places in Lua userdata; Simbra_lua_replay later turns the buffered
 * copies into Lua values in arrival order. global_lua_State is shared by init, the task and the
 * response path, so init must run first.
 */
#include "SimbraLua.h"

#include "SimbraArguments.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <unistd.h>

// Set by SUI_CommandLua_init and read by the task body; cleared when runStep closes the state
// before exiting.
lua_State* global_lua_State = nullptr;
OS_TASK commandTask;

namespace {

using Simbra::ResponseCode;

// The kernel emulation runs the task on a thread of its own; the stack is nominal.
char commandTaskStack[4];
constexpr OS_PRIO COMMAND_TASK_PRIORITY = 200;
constexpr unsigned COMMAND_TASK_TIME_SLICE = 2;

// pushline reads at most 1023 characters per call; anything longer stays in stdin for the next
// read.
constexpr size_t MAX_INPUT_LINE = 1024;
const char* const PROMPT = ">";
const char* const REPORT_LABEL = "Simbra(Lua): ";
const char* const RESPONSE_CONTEXT_METATABLE = "Simbra.ResponseContext";
// Run after a test script; outside the prompt it is wrapped in os.exit so the value of the run
// becomes the exit status.
const char* const RUN_TESTS = "luaunit.LuaUnit.run()";

constexpr size_t BYTES_PER_PIXEL = 3;
// Marker from expectedSize for codes without a fixed payload size; the handler's assertion accepts
// any size for them.
constexpr uint32_t ANY_SIZE = UINT32_MAX;

// The sizes that the command processor promises for each code; a different size is a
// broken contract, not input.
struct ResponseSize
{
    ResponseCode code;
    uint32_t size;
};
// Codes absent here (error text, JSON, image rows) carry payloads of varying length; image rows
// are checked against the image width instead.
const ResponseSize RESPONSE_SIZES[] = {
    {Simbra::RESPONSE_FAILURE_DESCRIPTION, sizeof(Simbra::FailureDescription)},
    {Simbra::RESPONSE_TYPE_INT, sizeof(int32_t)},
    {Simbra::RESPONSE_TYPE_UINT, sizeof(uint32_t)},
    {Simbra::RESPONSE_LIST_INT, sizeof(int32_t)},
    {Simbra::RESPONSE_TYPE_FLOAT, sizeof(float)},
    {Simbra::RESPONSE_TYPE_BOOL, 1},
    {Simbra::RESPONSE_IMAGE_INFO, sizeof(Simbra::ImageInfo)},
};

// Linear search; the first matching entry wins, and ANY_SIZE is returned when none matches.
uint32_t expectedSize(ResponseCode code)
{
    for (const ResponseSize& entry : RESPONSE_SIZES) {
        if (entry.code == code) {
            return entry.size;
        }
    }
    return ANY_SIZE;
}

// Used for the prompt's diagnostic line; a path without '/' is returned whole, e.g. "a/b.cpp"
// gives "b.cpp".
const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Reads the first four bytes in host byte order through memcpy, which avoids unaligned access; the
// buffer must hold at least four bytes, as the handler's size table requires for the codes
// replayed this way.
int32_t readInt32(const std::vector<uint8_t>& data)
{
    int32_t value;
    std::memcpy(&value, data.data(), sizeof(value));
    return value;
}

uint32_t readUInt32(const std::vector<uint8_t>& data)
{
    uint32_t value;
    std::memcpy(&value, data.data(), sizeof(value));
    return value;
}

// __gc metamethod: runs the destructor by hand because the context was built with placement new in
// Lua-owned memory, which Lua then frees itself.
int collectResponseContext(lua_State* L)
{
    ResponseContext* context = static_cast<ResponseContext*>(luaL_checkudata(L, 1, RESPONSE_CONTEXT_METATABLE));
    context->~ResponseContext();
    return 0;
}

// Replaces os.exit; the status is mapped by Simbra_lua_exitStatus, so nil, booleans and integers
// behave as described there.
int luaExit(lua_State* L)
{
    const int status = Simbra_lua_exitStatus(L);
    // Static destructors must not run under the live tasks: flush and leave at once.
    std::fflush(nullptr);
    _exit(status);
}

// The benchmarks' scripts stamp their events on their driver's clock (nanoseconds); the
// library's own clocks count seconds or processor time.
int benchClock(lua_State* L)
{
    // CLOCK_MONOTONIC does not jump with wall-clock changes; e.g. 2 s and 5 ns give 2000000005.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    lua_pushinteger(L, static_cast<lua_Integer>(now.tv_sec) * 1000000000 + now.tv_nsec);
    return 1;
}

// Must run after luaL_openlibs so that the os table exists.
void installExit(lua_State* L)
{
    lua_getglobal(L, "os");
    lua_pushcfunction(L, luaExit);
    lua_setfield(L, -2, "exit");
    lua_pop(L, 1);
}

// Only __gc is attached, so a buffered ResponseContext is destroyed together with its userdata.
void openResponseContextMetatable(lua_State* L)
{
    luaL_newmetatable(L, RESPONSE_CONTEXT_METATABLE);
    lua_pushcfunction(L, collectResponseContext);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
}

// Through the C API, so that no character of the directory's name can break the path.
void setPackagePath(lua_State* L, const std::string& directory)
{
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    // The new directory is searched first, e.g. "/lib" with path "./?.lua" becomes
    // "/lib/?.lua;./?.lua".
    lua_pushfstring(L, "%s/?.lua;%s", directory.c_str(), lua_tostring(L, -1));
    // Index -3 is the package table now that the old path and the new string lie above it.
    lua_setfield(L, -3, "path");
    lua_pop(L, 2);
}

// Loads and runs a library file; its first result stays on the stack when it ran.
bool runLibraryFile(lua_State* L, const std::string& path)
{
    int status = luaL_loadfile(L, path.c_str());
    if (status == LUA_OK) {
        status = lua_pcall(L, 0, 1, 0);
    }
    // The status covers both the load and the run; on failure the report pops the message, so
    // nothing is left pushed.
    return Simbra_lua_report(L, status) == LUA_OK;
}

// One step of the task: a failed one ends the program unless the prompt follows.
void runStep(lua_State* L, int status, bool interactive)
{
    if (status == LUA_OK) {
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    Simbra_lua_report(L, status);
    // Clears results and leftovers so every step starts on an empty stack.
    lua_settop(L, 0);
    if (status != LUA_OK && !interactive) {
        // Outside the prompt a failed step is fatal: exit code 1, without static destructors, as
        // in luaExit.
        lua_close(L);
        global_lua_State = nullptr;
        std::fflush(nullptr);
        _exit(1);
    }
}

void runString(lua_State* L, const std::string& chunk, bool interactive)
{
    runStep(L, luaL_loadstring(L, chunk.c_str()), interactive);
}

void runFile(lua_State* L, const std::string& path, bool interactive)
{
    runStep(L, luaL_loadfile(L, path.c_str()), interactive);
}

// Calls the script library's json_decode with the text, position 0 and two nil arguments; on
// success its single result is left on the stack as the replayed value.
void pushDecodedJson(lua_State* L, const std::vector<uint8_t>& data)
{
    // The buffer ends in the NUL that the handler appended, so it reads as a C string.
    const char* text = reinterpret_cast<const char*>(data.data());
    lua_getglobal(L, "json_decode");
    lua_pushstring(L, text);
    lua_pushinteger(L, 0);
    lua_pushnil(L);
    lua_pushnil(L);
    if (lua_pcall(L, 4, 1, 0) != LUA_OK) {
        const char* error = lua_tostring(L, -1);
        l_message("Simbra", lua_pushfstring(L, "Error parsing json (%s) for '%s'", error ? error : "?", text));
        lua_pop(L, 1);
    }
}

// Pushes a new image of the reported size and aims imageDataPointer at its pixels, where the
// line-data responses that follow are copied in order.
void replayImageInfo(lua_State* L, ResponseContext* context, const std::vector<uint8_t>& data)
{
    Simbra::ImageInfo info;
    std::memcpy(&info, data.data(), sizeof(info));
    lua_pushinteger(L, info.width);
    lua_pushinteger(L, info.height);
    Simbra_lua_image_create(L);
    context->imageDataPointer = static_cast<Simbra_Lua_Image*>(lua_touserdata(L, -1))->data;
}

// ---- The prompt -----------------------------------------------------------------------

// Reads one line; false at the end of the input.
bool pushline(lua_State* L, bool firstline)
{
    char buffer[MAX_INPUT_LINE];
    std::fputs(PROMPT, stdout);
    std::fflush(stdout);
    if (std::fgets(buffer, sizeof(buffer), stdin) == nullptr) {
        return false;
    }
    size_t length = std::strlen(buffer);
    // Strips only the one trailing newline that fgets keeps; a line cut at the buffer size has
    // none.
    if (length > 0 && buffer[length - 1] == '\n') {
        buffer[--length] = '\0';
    }
    // A leading '=' on the first line is shorthand for return; e.g. "=1+2" is compiled as "return
    // 1+2".
    if (firstline && buffer[0] == '=') {
        lua_pushfstring(L, "return %s", buffer + 1);
    } else {
        lua_pushlstring(L, buffer, length);
    }
    return true;
}

// A syntax error at the end of the text: the statement goes on in the next line.
bool incomplete(lua_State* L, int status)
{
    if (status != LUA_ERRSYNTAX) {
        return false;
    }
    size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    // Lua ends the message of a syntax error at the end of input with this mark; only then is more
    // input worth reading.
    const char* const END_MARK = "<eof>";
    const size_t markLength = std::strlen(END_MARK);
    return message != nullptr && length >= markLength && std::strcmp(message + length - markLength, END_MARK) == 0;
}

// The line on top as an expression whose values are printed.
int addreturn(lua_State* L)
{
    // The line is tried first as an expression so bare values get printed.
    const char* line = lua_tostring(L, -1);
    const char* returnLine = lua_pushfstring(L, "return %s", line);
    const int status = luaL_loadbuffer(L, returnLine, std::strlen(returnLine), "=stdin");
    if (status == LUA_OK) {
        // Success: drops the "return" text, leaving the line and the chunk.
        lua_remove(L, -2);
    } else {
        // Failure: pops the error message and the "return" text, leaving just the line for
        // multiline.
        lua_pop(L, 2);
    }
    return status;
}

// The line as a statement, joined with further lines while it is incomplete.
int multiline(lua_State* L)
{
    for (;;) {
        size_t length = 0;
        // The source text stays at index 1; each failed load leaves its message on top of it.
        const char* line = lua_tolstring(L, 1, &length);
        const int status = luaL_loadbuffer(L, line, length, "=stdin");
        if (!incomplete(L, status) || !pushline(L, false)) {
            // Returns on a complete statement, any other error, or the end of input; the chunk or
            // the message is then on top of the text.
            return status;
        }
        // Drops the message; "\n" is then slid under the new line so the concat joins text,
        // newline and new line into one string at index 1.
        lua_remove(L, -2);
        lua_pushliteral(L, "\n");
        lua_insert(L, -2);
        lua_concat(L, 3);
    }
}

// -1 at the end of the input; otherwise the compile status with the chunk or the message.
int loadline(lua_State* L)
{
    lua_settop(L, 0);
    if (!pushline(L, true)) {
        return -1;
    }
    int status = addreturn(L);
    if (status != LUA_OK) {
        status = multiline(L);
    }
    // Drops the source text so only the chunk or the error message remains for the caller.
    lua_remove(L, 1);
    return status;
}

int docall(lua_State* L)
{
    return lua_pcall(L, 0, LUA_MULTRET, 0);
}

void l_print(lua_State* L)
{
    // Every value on the stack is a result of the chunk; print is inserted under them and called
    // with all of them.
    const int results = lua_gettop(L);
    if (results == 0) {
        return;
    }
    // Makes room for the print function above possibly many results.
    if (!lua_checkstack(L, LUA_MINSTACK)) {
        l_message("Simbra", "too many results to print");
        lua_settop(L, 0);
        return;
    }
    lua_getglobal(L, "print");
    lua_insert(L, 1);
    if (lua_pcall(L, results, 0, 0) != LUA_OK) {
        // On failure the message and the formatted report stay on the stack; the next loadline
        // clears it.
        l_message("Simbra", lua_pushfstring(L, "error calling 'print' (%s)", lua_tostring(L, -1)));
    }
}

} // namespace

// One write per report: other threads print to standard error too, and a report split in
// pieces could be cut by their lines.
void l_message(const char* name, const char* message)
{
    if (name != nullptr) {
        std::fprintf(stderr, "%s: %s\n", name, message);
    } else {
        std::fprintf(stderr, "%s\n", message);
    }
    std::fflush(stderr);
}

int Simbra_lua_report(lua_State* L, int status)
{
    if (status != LUA_OK) {
        // A non-string error object is replaced by a description of its type before it is written
        // and popped; the status is returned unchanged so callers can chain on it.
        const char* message = lua_tostring(L, -1);
        if (message == nullptr) {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, -1));
            lua_remove(L, -2);
        }
        l_message(REPORT_LABEL, message);
        lua_pop(L, 1);
    }
    return status;
}

int Simbra_lua_exitStatus(lua_State* L)
{
    constexpr int FAILED = 1;
    constexpr int OUT_OF_RANGE = 255;
    // e.g. nil or true give 0, false 1, 42 gives 42, while -3 and 300 both give 255; a non-integer
    // value raises a Lua error in luaL_checkinteger.
    if (lua_isnoneornil(L, 1)) {
        return 0;
    }
    if (lua_isboolean(L, 1)) {
        return lua_toboolean(L, 1) ? 0 : FAILED;
    }
    const lua_Integer code = luaL_checkinteger(L, 1);
    return code >= 0 && code <= OUT_OF_RANGE ? static_cast<int>(code) : OUT_OF_RANGE;
}

void Simbra_lua_loadLibraries(lua_State* L)
{
    luaL_openlibs(L);
    // Before luaunit.lua, which keeps the os.exit it finds.
    installExit(L);
    // Registered whenever the variable is set, whatever its value.
    if (std::getenv("SIMBRA_BENCH_PROBE") != nullptr) {
        lua_register(L, "benchClock", benchClock);
    }
    Simbra_lua_image_openMetatable(L);
    openResponseContextMetatable(L);
    Simbra_lua_openTables(L);
    Simbra_lua_image_openLibrary(L);
}

void Simbra_lua_loadScriptLibrary(lua_State* L, const std::string& directory)
{
    // Each file runs on its own and the stack is reset to the same height, so a failure in one
    // does not stop the next.
    setPackagePath(L, directory);
    const int top = lua_gettop(L);
    // Only luaunit's returned table is kept, as a global; the results of the other two files are
    // discarded.
    if (runLibraryFile(L, directory + "/luaunit.lua") && lua_istable(L, -1)) {
        lua_setglobal(L, "luaunit");
    }
    lua_settop(L, top);
    runLibraryFile(L, directory + "/dkjson.lua");
    lua_settop(L, top);
    runLibraryFile(L, directory + "/init.lua");
    lua_settop(L, top);
}

void SUI_CommandLua_init()
{
    lua_State* L = luaL_newstate();
    // Without a state no task is created, so none of the scripts run.
    if (L == nullptr) {
        std::printf("Simbra Error: cannot create state: not enough memory");
        std::fflush(stdout);
        return;
    }
    global_lua_State = L;
    Simbra_lua_loadLibraries(L);
    // Clears whatever the library openers left on the stack.
    lua_settop(L, 0);
    Simbra_lua_loadScriptLibrary(L, Simbra::SimbraArguments::getInstance()->getLuaLibraryDirectory());
    // Task creation comes last so its body finds the state fully set up.
    OS_CreateTask_DP(&commandTask, "Command Lua Task", COMMAND_TASK_PRIORITY, SUI_CommandLua_exec, commandTaskStack,
                     sizeof(commandTaskStack), COMMAND_TASK_TIME_SLICE);
}

void SUI_CommandLua_exec()
{
    lua_State* L = global_lua_State;
    const Simbra::SimbraArguments& arguments = *Simbra::SimbraArguments::getInstance();
    const bool interactive = arguments.getLuaIsActive();
    // Every step goes through runStep: outside the prompt the first failure ends the process,
    // while in interactive mode failures are reported and execution goes on.
    runFile(L, arguments.getLuaLibraryDirectory() + "/start.lua", interactive);
    const std::string chunk = arguments.getLuaStringToExecute();
    if (!chunk.empty()) {
        runString(L, chunk, interactive);
    }
    const std::string testFile = arguments.getLuaTestscript();
    if (!testFile.empty()) {
        runFile(L, testFile, interactive);
        // Non-interactive, the value of the run goes to os.exit, which maps it through
        // Simbra_lua_exitStatus.
        runString(L, interactive ? std::string(RUN_TESTS) : "os.exit(" + std::string(RUN_TESTS) + ")", interactive);
    }
    if (interactive) {
        Simbra_lua_doREPL(L);
    }
}

ResponseContext* Simbra_lua_newResponseContext(lua_State* L)
{
    // The userdata stays pushed above the caller's values; the returned pointer is valid only
    // while that userdata is reachable, since __gc destroys the context.
    void* memory = lua_newuserdata(L, sizeof(ResponseContext));
    ResponseContext* context = new (memory) ResponseContext();
    context->luaState = L;
    luaL_setmetatable(L, RESPONSE_CONTEXT_METATABLE);
    return context;
}

void Simbra_lua_responseHandler(void* context, ResponseCode code, void* data, uint32_t size)
{
    // Every kept payload is copied, since data is only promised for the call; codes reaching the
    // default case are ignored.
    ResponseContext& responses = *static_cast<ResponseContext*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint32_t expected = expectedSize(code);
    // The sizes are checked only when assertions are compiled in.
    assert(expected == ANY_SIZE || size == expected);
    switch (code) {
    case Simbra::RESPONSE_ERROR:
        // Error text is kept aside, not buffered, and each error replaces the previous one;
        // strnlen stops at size when no NUL comes first.
        responses.errorReason.assign(reinterpret_cast<const char*>(bytes),
                                     bytes != nullptr ? strnlen(reinterpret_cast<const char*>(bytes), size) : 0);
        return;
    case Simbra::RESPONSE_FAILURE_DESCRIPTION: {
        // The name is kept as text: only the answer itself is promised for the call.
        Simbra::FailureDescription description;
        std::memcpy(&description, bytes, sizeof(description));
        const char* name = description.name != nullptr ? description.name : "";
        const size_t nameBytes = std::strlen(name) + 1;
        // Layout: the 32-bit id, then the name with its NUL; e.g. id 7 and name "ab" give 4 + 3 =
        // 7 bytes.
        BufferedResponse response{code, std::vector<uint8_t>(sizeof(uint32_t) + nameBytes)};
        std::memcpy(response.data.data(), &description.id, sizeof(uint32_t));
        std::memcpy(response.data.data() + sizeof(uint32_t), name, nameBytes);
        responses.responses.push_back(std::move(response));
        return;
    }
    case Simbra::RESPONSE_JSON: {
        const char* text = reinterpret_cast<const char*>(bytes);
        const size_t length = text != nullptr ? strnlen(text, size) : 0;
        // The appended NUL lets replay hand the bytes to Lua as a C string.
        BufferedResponse response{code, std::vector<uint8_t>(text, text + length)};
        response.data.push_back('\0');
        responses.responses.push_back(std::move(response));
        return;
    }
    case Simbra::RESPONSE_IMAGE_INFO: {
        Simbra::ImageInfo info;
        std::memcpy(&info, bytes, sizeof(info));
        // Records the shape so the following line data can be checked; the break also buffers the
        // header itself.
        responses.imageStarted = true;
        responses.imageWidth = info.width;
        responses.imageRowsLeft = info.height;
        break;
    }
    case Simbra::RESPONSE_IMAGE_LINEDATA:
        assert(responses.imageStarted && responses.imageRowsLeft > 0);
        // Each row must be width times three bytes; e.g. width 100 gives 300.
        assert(size == static_cast<uint64_t>(responses.imageWidth) * BYTES_PER_PIXEL);
        --responses.imageRowsLeft;
        break;
    case Simbra::RESPONSE_TYPE_INT:
    case Simbra::RESPONSE_TYPE_UINT:
    case Simbra::RESPONSE_LIST_INT:
    case Simbra::RESPONSE_TYPE_FLOAT:
    case Simbra::RESPONSE_TYPE_BOOL:
        break;
    default:
        return;
    }
    responses.responses.push_back(BufferedResponse{code, std::vector<uint8_t>(bytes, bytes + size)});
}

int Simbra_lua_replay(lua_State* L, ResponseContext* context, int tableIndex)
{
    // Values are pushed in buffer order; failure descriptions and list ints fill the table at
    // tableIndex and push nothing, so the returned count covers pushed values only.
    const int top = lua_gettop(L);
    if (tableIndex != 0) {
        // Made absolute because the pushes below would shift a relative index.
        tableIndex = lua_absindex(L, tableIndex);
    }
    for (const BufferedResponse& response : context->responses) {
        switch (response.code) {
        case Simbra::RESPONSE_FAILURE_DESCRIPTION: {
            const lua_Integer id = readUInt32(response.data);
            const char* name = reinterpret_cast<const char*>(response.data.data()) + sizeof(uint32_t);
            luaL_checktype(L, tableIndex, LUA_TTABLE);
            lua_pushstring(L, name);
            // Maps both ways: table[id] = name and table[name] = id.
            lua_rawseti(L, tableIndex, id);
            lua_pushinteger(L, id);
            lua_setfield(L, tableIndex, name);
            break;
        }
        case Simbra::RESPONSE_TYPE_INT:
            lua_pushinteger(L, readInt32(response.data));
            break;
        case Simbra::RESPONSE_TYPE_UINT:
            lua_pushinteger(L, readUInt32(response.data));
            break;
        case Simbra::RESPONSE_LIST_INT:
            luaL_checktype(L, tableIndex, LUA_TTABLE);
            lua_pushinteger(L, readInt32(response.data));
            // Appended at position rawlen + 1.
            lua_rawseti(L, tableIndex, static_cast<lua_Integer>(lua_rawlen(L, tableIndex)) + 1);
            break;
        case Simbra::RESPONSE_TYPE_FLOAT: {
            float value;
            std::memcpy(&value, response.data.data(), sizeof(value));
            lua_pushnumber(L, value);
            break;
        }
        case Simbra::RESPONSE_JSON:
            pushDecodedJson(L, response.data);
            break;
        case Simbra::RESPONSE_TYPE_BOOL:
            lua_pushboolean(L, response.data[0] != 0);
            break;
        case Simbra::RESPONSE_IMAGE_INFO:
            replayImageInfo(L, context, response.data);
            break;
        case Simbra::RESPONSE_IMAGE_LINEDATA:
            // Copies a row into the image pushed for the last image header and advances the cursor
            // by its length.
            std::memcpy(context->imageDataPointer, response.data.data(), response.data.size());
            context->imageDataPointer += response.data.size();
            break;
        default:
            break;
        }
    }
    return lua_gettop(L) - top;
}

void Simbra_lua_doREPL(lua_State* L)
{
    int status;
    // The loop ends only when loadline reports the end of input; an error in one line is reported
    // and the prompt goes on.
    while ((status = loadline(L)) != -1) {
        if (status == LUA_OK) {
            status = docall(L);
        }
        if (status == LUA_OK) {
            l_print(L);
        } else {
            // Prints this file's name and line with the status before the message.
            std::printf("%s:%d: (%d)\n", baseName(__FILE__), __LINE__, status);
            std::fflush(stdout);
            Simbra_lua_report(L, status);
        }
    }
    lua_settop(L, 0);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void Simbra_lua_dumpStack(lua_State* L, int from)
{
    const int top = lua_gettop(L);
    std::printf("Dump Stack top = %d\n", top);
    // Walks from the top down to from, never below index 1; numbers are shown cut to int, other
    // values by type name.
    for (int index = top; index >= (from > 1 ? from : 1); --index) {
        std::printf("[%d] ", index);
        if (lua_type(L, index) == LUA_TNUMBER) {
            std::printf(" %d\n", static_cast<int>(lua_tointeger(L, index)));
        } else {
            std::printf(" {%s}\n", luaL_typename(L, index));
        }
    }
    std::fflush(stdout);
}

/*
 * Sets up six Lua global tables (HMI, SIM, Failures, UIDL, Screen, Util) whose C functions let a
 * test script drive and query the simulated HMI. Outside Util, each function first reads and
 * range-checks its arguments. It then calls begin to get a response context and a handler, passes
 * the handler to one SimbraCommandProcessor execute call, and hands the outcome to checkDone,
 * finish or finishOne. Menu indexes are shifted between Lua's count from 1 and the processor's
 * count from 0. The Util functions work on the host directly and send no request.
 * Simbra_lua_openTables must run before a script can reach any of these tables.
 */
#include "SimbraLua.h"

#include "FS.h"
#include "LogManager.h"
#include "SimbraArguments.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// The functions of the global tables. Each forwarding one keeps the answers in a context on
// the Lua stack (never in a C++ object of its own frame: a Lua error longjmps over it),
// calls one execute operation, which blocks until the application task has handled it,
// then turns the answers into Lua values. Arguments are read by position.

namespace {

using Simbra::SimbraCommandProcessor;
using KeyType = SimbraCommandProcessor::KeyType;

// The most key events one wheel call sends in either direction; Simbra_lua_wheelTurn cuts larger
// counts, positive or negative, down to it.
constexpr lua_Integer MAX_WHEEL_COUNT = 65534;
// Together with SCREEN_HEIGHT, the bounds that Screen.data checks a rectangle's top-left corner
// against.
constexpr lua_Integer SCREEN_WIDTH = 480;
constexpr lua_Integer SCREEN_HEIGHT = 272;

// Dereferences the processor singleton, so every request in this file goes to the same instance.
SimbraCommandProcessor& processor()
{
    return *SimbraCommandProcessor::getInstance();
}

// A request that was refused or timed out raises "<what>: <reason>", so that a test does
// not go on with values that never came.
int checkDone(lua_State* L, const ResponseContext* context, bool done, const char* what)
{
    // luaL_error longjmps and never returns, so a caller only goes on past checkDone when the
    // request was done.
    if (!done) {
        return luaL_error(L, "%s: %s", what,
                          context->errorReason.empty() ? "the request failed" : context->errorReason.c_str());
    }
    return 0;
}

// After the request: the values its answers make, on top of the stack.
int finish(lua_State* L, ResponseContext* context, bool done, const char* what, int tableIndex = 0)
{
    // Every refused request raises here, before any replay, so the caller never sees half-filled
    // answers.
    checkDone(L, context, done, what);
    // Returns the number of values the answers pushed; with a nonzero tableIndex, the answers are
    // given that stack slot as their target table.
    return Simbra_lua_replay(L, context, tableIndex);
}

// For requests that answer one value: nil when none came.
int finishOne(lua_State* L, ResponseContext* context, bool done, const char* what)
{
    // If two values come back, both are popped and nil is pushed instead; with one value it stays,
    // so the Lua caller always gets exactly one result from the top.
    const int count = finish(L, context, done, what);
    if (count != 1) {
        lua_pop(L, count);
        lua_pushnil(L);
    }
    return 1;
}

// The context is created on the Lua stack and the handler is pointed at it, so the answers land in
// that context while the execute call blocks.
ResponseContext* begin(lua_State* L, Simbra::ResponseHandler* handler)
{
    ResponseContext* context = Simbra_lua_newResponseContext(L);
    *handler = {Simbra_lua_responseHandler, context};
    return context;
}

uint32_t checkId(lua_State* L, int index)
{
    // Accepts 0 through UINT32_MAX; a negative id or a larger one raises an argument error instead
    // of wrapping in the cast below.
    const lua_Integer id = luaL_checkinteger(L, index);
    luaL_argcheck(L, id >= 0 && id <= static_cast<lua_Integer>(UINT32_MAX), index, "id out of range");
    return static_cast<uint32_t>(id);
}

// Failure ids are 16 bits wide: a larger id would be cut to another failure's.
uint32_t checkFailureId(lua_State* L, int index)
{
    const lua_Integer id = luaL_checkinteger(L, index);
    // For example, 65536 is refused here rather than being cut to failure 0.
    luaL_argcheck(L, id >= 0 && id <= static_cast<lua_Integer>(UINT16_MAX), index, "failure id out of range");
    return static_cast<uint32_t>(id);
}

// A float parameter takes only what a float holds: converting a larger double is undefined,
// and NaN or an infinity is no value the pump can show.
float checkFloatValue(lua_State* L, int index)
{
    const lua_Number value = luaL_checknumber(L, index);
    // The isfinite test comes first, so NaN and infinities are refused before fabs is compared
    // with FLT_MAX.
    luaL_argcheck(L, std::isfinite(value) && std::fabs(value) <= FLT_MAX, index, "value out of the float range");
    return static_cast<float>(value);
}

// Sends one key press at normal speed; it pushes no result, so the Lua call returns nothing.
int sendKey(lua_State* L, KeyType key, const char* what)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    checkDone(L, context, processor().executeKeyEvent(key, false, &handler), what);
    return 0;
}

// One request per step of the turn; a count of 0 sends nothing and still succeeds.
int generateKeyEvents(lua_State* L, const WheelTurn& turn, bool fast, const char* what)
{
    for (uint32_t i = 0; i < turn.count; ++i) {
        Simbra::ResponseHandler handler;
        ResponseContext* context = begin(L, &handler);
        checkDone(L, context, processor().executeKeyEvent(turn.key, fast, &handler), what);
        // Pops the context that begin left on the stack, so a turn of thousands of steps does not
        // grow the stack.
        lua_pop(L, 1);
    }
    return 0;
}

int generateWheelRightEvent(lua_State* L, bool fast, const char* what)
{
    // The optional first Lua argument gives the step count; a negative count turns the other way,
    // as worked out in Simbra_lua_wheelTurn.
    return generateKeyEvents(L, Simbra_lua_wheelTurn(L, KeyType::WheelRight), fast, what);
}

int generateWheelLeftEvent(lua_State* L, bool fast, const char* what)
{
    return generateKeyEvents(L, Simbra_lua_wheelTurn(L, KeyType::WheelLeft), fast, what);
}

// ---- HMI ------------------------------------------------------------------------------

int _hmi_key_enter(lua_State* L)
{
    // The key functions below differ only in the key they send and in the name used in error
    // messages.
    return sendKey(L, KeyType::Enter, "HMI.enter");
}
int _hmi_key_back(lua_State* L)
{
    return sendKey(L, KeyType::Back, "HMI.back");
}
int _hmi_key_longback(lua_State* L)
{
    return sendKey(L, KeyType::LongBack, "HMI.longback");
}
int _hmi_key_context(lua_State* L)
{
    return sendKey(L, KeyType::ContextMenu, "HMI.context");
}
int _hmi_key_lock(lua_State* L)
{
    return sendKey(L, KeyType::KeyLock, "HMI.lock");
}
int _hmi_wheel_right(lua_State* L)
{
    return generateWheelRightEvent(L, false, "HMI.right");
}
int _hmi_wheel_left(lua_State* L)
{
    return generateWheelLeftEvent(L, false, "HMI.left");
}
int _hmi_wheel_right_fast(lua_State* L)
{
    return generateWheelRightEvent(L, true, "HMI.rightFast");
}
int _hmi_wheel_left_fast(lua_State* L)
{
    return generateWheelLeftEvent(L, true, "HMI.leftFast");
}

int _hmi_screen_id(lua_State* L)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    finishOne(L, context, processor().executeGetCurrentScreenId(&handler), "HMI.screenId");
    // An answer of -1 means no screen; nil is pushed over it, and returning 1 hands the nil on top
    // to Lua.
    if (lua_isinteger(L, -1) && lua_tointeger(L, -1) == -1) {
        lua_pushnil(L);
    }
    return 1;
}

int _hmi_focus_id(lua_State* L)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    return finishOne(L, context, processor().executeGetCurrentFocusId(&handler), "HMI.focusId");
}

int _hmi_go_home(lua_State* L)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    checkDone(L, context, processor().executeHMInavigateToHome(&handler), "HMI.goHome");
    return 0;
}

int _hmi_go_to_screen(lua_State* L)
{
    const uint32_t screenId = checkId(L, 1);
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    checkDone(L, context, processor().executeHMInavigateToScreen(screenId, &handler), "HMI.goToScreen");
    return 0;
}

int _hmi_mm_item_is_bindable(lua_State* L)
{
    // Lua counts menu items from 1 and the processor counts from 0, so index 1 asks about item 0.
    const lua_Integer index = luaL_checkinteger(L, 1);
    luaL_argcheck(L, index >= 1, 1, "main-menu index counted from 1");
    // No menu has that many items.
    if (index - 1 > static_cast<lua_Integer>(UINT32_MAX)) {
        lua_pushboolean(L, false);
        return 1;
    }
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    return finishOne(L, context, processor().executeMainMenuItemIsVisible(static_cast<uint32_t>(index - 1), &handler),
                     "HMI.mmItemIsBindable");
}

int _hmi_mm_item_index(lua_State* L)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    finishOne(L, context, processor().executeMainMenuItemGetCurrentIndex(&handler), "HMI.mmItemIndex");
    // For example, an answer of 0 becomes 1 for Lua; -1, or any value that is not an integer,
    // becomes nil.
    const lua_Integer index = lua_tointeger(L, -1);
    if (!lua_isinteger(L, -1) || index == -1) {
        lua_pushnil(L);
    } else {
        lua_pushinteger(L, index + 1);
    }
    return 1;
}

int _hmi_get_visible_sub_menus(lua_State* L)
{
    // The empty table is created before the context, so its stack slot is known and finish can
    // fill it.
    lua_newtable(L);
    const int items = lua_gettop(L);
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    finish(L, context, processor().executeSubMenuGetVisibleItems(&handler), "HMI.getVisibleSubMenus", items);
    const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, items));
    // Turns each 0-based item index into a 1-based one: for example, {0, 2} becomes {1, 3}.
    for (lua_Integer i = 1; i <= count; ++i) {
        lua_rawgeti(L, items, i);
        lua_pushinteger(L, lua_tointeger(L, -1) + 1);
        lua_rawseti(L, items, i);
        lua_pop(L, 1);
    }
    // Copies the table to the top, since the context and the replay results lie above its slot.
    lua_pushvalue(L, items);
    return 1;
}

int _hmi_dump_parameter_service(lua_State* L)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    checkDone(L, context, processor().executeDumpParameterService(&handler), "HMI.dumpParameterService");
    return 0;
}

int _hmi_is_current_screen_pending(lua_State* L)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    return finishOne(L, context, processor().executeIsCurrentScreenPending(&handler), "HMI.isCurrentScreenPending");
}

int _hmi_is_context_menu_pending(lua_State* L)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    return finishOne(L, context, processor().executeIsContextMenuPending(&handler), "HMI.isContextMenuPending");
}

// Nil when the display shows the current screen whole, else what it still waits for.
int _hmi_unsettled(lua_State* L)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    return finishOne(L, context, processor().executeGetUnsettledReason(&handler), "HMI.unsettled");
}

const luaL_Reg HMI_FUNCTIONS[] = {{"enter", _hmi_key_enter},
                                  {"back", _hmi_key_back},
                                  {"longback", _hmi_key_longback},
                                  {"context", _hmi_key_context},
                                  {"right", _hmi_wheel_right},
                                  {"left", _hmi_wheel_left},
                                  {"rightFast", _hmi_wheel_right_fast},
                                  {"leftFast", _hmi_wheel_left_fast},
                                  {"lock", _hmi_key_lock},
                                  {"screenId", _hmi_screen_id},
                                  {"focusId", _hmi_focus_id},
                                  {"goHome", _hmi_go_home},
                                  {"goToScreen", _hmi_go_to_screen},
                                  {"mmItemIsBindable", _hmi_mm_item_is_bindable},
                                  {"mmItemIndex", _hmi_mm_item_index},
                                  {"getVisibleSubMenus", _hmi_get_visible_sub_menus},
                                  {"dumpParameterService", _hmi_dump_parameter_service},
                                  {"isCurrentScreenPending", _hmi_is_current_screen_pending},
                                  {"isContextMenuPending", _hmi_is_context_menu_pending},
                                  {"unsettled", _hmi_unsettled},
                                  {nullptr, nullptr}};

// ---- SIM ------------------------------------------------------------------------------

int _sim_set_parameter(lua_State* L)
{
    const uint32_t id = checkId(L, 1);
    Simbra::ResponseHandler handler;
    // Only Lua's integer subtype goes the integer way: 5 is sent as an integer, while 5.0 or the
    // string "5" goes through checkFloatValue as a float.
    if (lua_isinteger(L, 2)) {
        const int64_t value = lua_tointeger(L, 2);
        // The context is made after the value has been checked, so a bad argument raises before
        // any context is pushed.
        ResponseContext* context = begin(L, &handler);
        checkDone(L, context, processor().executeParameterSetInteger(id, value, &handler), "SIM.setParameter");
    } else {
        const float value = checkFloatValue(L, 2);
        ResponseContext* context = begin(L, &handler);
        checkDone(L, context, processor().executeParameterSet(id, value, &handler), "SIM.setParameter");
    }
    return 0;
}

int _sim_get_parameter(lua_State* L)
{
    const uint32_t id = checkId(L, 1);
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    // Exactly one value is expected; none, or more than one, raises instead of returning a guess.
    if (finish(L, context, processor().executeParameterGet(id, &handler), "SIM.getParameter") != 1) {
        return luaL_error(L, "SIM.getParameter: parameter %d has no value", static_cast<int>(id));
    }
    return 1;
}

const luaL_Reg SIM_FUNCTIONS[] = {
    {"setParameter", _sim_set_parameter}, {"getParameter", _sim_get_parameter}, {nullptr, nullptr}};

// ---- Failures -------------------------------------------------------------------------

int _failures_map(lua_State* L)
{
    // finish fills this table in place, so the script gets back whatever table the replay built
    // into it.
    lua_newtable(L);
    const int map = lua_gettop(L);
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    finish(L, context, processor().executeFailureMapAll(&handler), "Failures.map", map);
    lua_pushvalue(L, map);
    return 1;
}

int _failures_active(lua_State* L)
{
    lua_newtable(L);
    const int active = lua_gettop(L);
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    finish(L, context, processor().executeFailureListActive(&handler), "Failures.active", active);
    lua_pushvalue(L, active);
    return 1;
}

using FailureRequest = bool (SimbraCommandProcessor::*)(uint32_t, Simbra::ResponseHandler*);

int failureRequest(lua_State* L, FailureRequest request, const char* what)
{
    // The four failure functions below differ only in the processor method they name and in their
    // error label.
    const uint32_t id = checkFailureId(L, 1);
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    checkDone(L, context, (processor().*request)(id, &handler), what);
    return 0;
}

int _failures_set_error(lua_State* L)
{
    return failureRequest(L, &SimbraCommandProcessor::executeFailureActivateError, "Failures.setError");
}
int _failures_set_warning(lua_State* L)
{
    return failureRequest(L, &SimbraCommandProcessor::executeFailureActivateWarning, "Failures.setWarning");
}
int _failures_set_fatal(lua_State* L)
{
    return failureRequest(L, &SimbraCommandProcessor::executeFailureActivateFatal, "Failures.setFatal");
}
int _failures_clear(lua_State* L)
{
    return failureRequest(L, &SimbraCommandProcessor::executeFailureDeactivate, "Failures.clear");
}

const luaL_Reg FAILURES_FUNCTIONS[] = {{"map", _failures_map},
                                       {"active", _failures_active},
                                       {"setError", _failures_set_error},
                                       {"setWarning", _failures_set_warning},
                                       {"setFatal", _failures_set_fatal},
                                       {"clear", _failures_clear},
                                       {nullptr, nullptr}};

// ---- UIDL -----------------------------------------------------------------------------

// A screen the UIDL does not hold is nil; a request that failed otherwise (timed out)
// raises.
int _uidl_screen(lua_State* L)
{
    static const char NOT_IN_UIDL[] = "is not in the UIDL";
    const uint32_t screenId = checkId(L, 1);
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    // done is kept separately because the reason must be checked before finish, which would raise
    // on any failure.
    const bool done = processor().executeGetScreenDescription(screenId, &handler);
    const std::string& reason = context->errorReason;
    // The size of the mark without its terminating NUL; a reason ending in the mark means the UIDL
    // lacks the screen, and the function returns nil without raising.
    const size_t markLength = sizeof(NOT_IN_UIDL) - 1;
    if (!done && reason.size() >= markLength &&
        reason.compare(reason.size() - markLength, markLength, NOT_IN_UIDL) == 0) {
        lua_pushnil(L);
        return 1;
    }
    // Any other failure raises inside finish; a success that brings no single value also gives
    // nil.
    if (finish(L, context, done, "UIDL.screen") != 1) {
        lua_pushnil(L);
    }
    return 1;
}

using JsonRequest = bool (SimbraCommandProcessor::*)(Simbra::ResponseHandler*);

int jsonRequest(lua_State* L, JsonRequest request, const char* what)
{
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    // Raises on failure; without exactly one answer the script gets nil instead.
    if (finish(L, context, (processor().*request)(&handler), what) != 1) {
        lua_pushnil(L);
    }
    return 1;
}

int _uidl_all_uidl(lua_State* L)
{
    return jsonRequest(L, &SimbraCommandProcessor::executeGetUidlAsJson, "UIDL.allUIDL");
}
int _uidl_all_screens(lua_State* L)
{
    return jsonRequest(L, &SimbraCommandProcessor::executeGetAllScreenDescriptions, "UIDL.allScreens");
}
int _uidl_all_parameters(lua_State* L)
{
    return jsonRequest(L, &SimbraCommandProcessor::executeGetAllParameterDescriptions, "UIDL.allParameters");
}
int _uidl_all_cfunctions(lua_State* L)
{
    return jsonRequest(L, &SimbraCommandProcessor::executeGetAllCFunctDescriptions, "UIDL.allCFunctions");
}

const luaL_Reg UIDL_FUNCTIONS[] = {{"screen", _uidl_screen},
                                   {"allUIDL", _uidl_all_uidl},
                                   {"allScreens", _uidl_all_screens},
                                   {"allParameters", _uidl_all_parameters},
                                   {"allCFunctions", _uidl_all_cfunctions},
                                   {nullptr, nullptr}};

// ---- Screen ---------------------------------------------------------------------------

int _screen_save_to_file(lua_State* L)
{
    // The path is checked for embedded NUL bytes before it is passed to the processor.
    const char* path = Simbra_lua_checkPath(L, 1);
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    checkDone(L, context, processor().executeScreenSave(path, &handler), "Screen.saveTo");
    return 0;
}

int32_t clampToInt32(lua_Integer value)
{
    // Only clamps upward; callers pass only positive values here, so the lower end is never
    // reached.
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

int _screen_get_data(lua_State* L)
{
    const lua_Integer x = luaL_checkinteger(L, 1);
    const lua_Integer y = luaL_checkinteger(L, 2);
    const lua_Integer width = luaL_checkinteger(L, 3);
    const lua_Integer height = luaL_checkinteger(L, 4);
    // Only the top-left corner is checked against the screen; width and height only need to be
    // positive, so a rectangle may run past the right or bottom edge.
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT || width <= 0 || height <= 0) {
        return luaL_error(L, "Screen.data: rectangle %I,%I %Ix%I does not start inside the 480 x 272 screen", x, y,
                          width, height);
    }
    Simbra::ResponseHandler handler;
    ResponseContext* context = begin(L, &handler);
    // x and y are below 480 and 272 here, so their casts cannot wrap; a width of 5000000000, for
    // example, is sent as INT32_MAX.
    const bool done = processor().executeGetScreenData(static_cast<int32_t>(x), static_cast<int32_t>(y),
                                                       clampToInt32(width), clampToInt32(height), &handler);
    if (finish(L, context, done, "Screen.data") != 1) {
        return luaL_error(L, "Screen.data: no image came");
    }
    return 1;
}

const luaL_Reg SCREEN_FUNCTIONS[] = {{"saveTo", _screen_save_to_file}, {"data", _screen_get_data}, {nullptr, nullptr}};

// ---- Util -----------------------------------------------------------------------------

int _util_getcwd(lua_State* L)
{
    // With a null buffer and size 0, getcwd allocates a buffer just large enough; it is freed once
    // lua_pushstring has copied the text.
    char* directory = getcwd(nullptr, 0);
    if (directory == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Backslashes become forward slashes, so a script can join paths with '/' whatever separator
    // the host used.
    for (char* c = directory; *c != '\0'; ++c) {
        if (*c == '\\') {
            *c = '/';
        }
    }
    lua_pushstring(L, directory);
    std::free(directory);
    return 1;
}

int _util_mkdir(lua_State* L)
{
    // True only when a new directory was made; an existing one, or a missing parent, gives false.
    lua_pushboolean(L, mkdir(Simbra_lua_checkPath(L, 1), 0777) == 0);
    return 1;
}

int _util_file_exists(lua_State* L)
{
    FS_FILE* file = nullptr;
    // Exists means it can be opened for reading through the FS layer, so a file present but
    // unreadable reports false.
    const bool exists = FS_SIMBRA_FOpenEx(Simbra_lua_checkPath(L, 1), "rb", &file) == 0 && file != nullptr;
    if (exists) {
        FS_FClose(file);
    }
    lua_pushboolean(L, exists);
    return 1;
}

int _util_base_dir(lua_State* L)
{
    // A null base directory gives nil rather than an empty string.
    const char* directory = FS_File_getBaseDirectory();
    if (directory == nullptr) {
        lua_pushnil(L);
    } else {
        lua_pushstring(L, directory);
    }
    return 1;
}

int _util_report_dir(lua_State* L)
{
    lua_pushstring(L, Simbra::SimbraArguments::getInstance()->getReportDirectory().c_str());
    return 1;
}

int _util_test_file(lua_State* L)
{
    lua_pushstring(L, Simbra::SimbraArguments::getInstance()->getLuaTestscript().c_str());
    return 1;
}

int _util_test_dir(lua_State* L)
{
    // An empty report directory is logged at info level and given to Lua as nil.
    const std::string directory = Simbra::SimbraArguments::getInstance()->getLuaReportDirectory();
    if (directory.empty()) {
        HMI_LOG(LOG_LEVEL_INFO, "result directory is NULL");
        lua_pushnil(L);
    } else {
        lua_pushstring(L, directory.c_str());
    }
    return 1;
}

const luaL_Reg UTIL_FUNCTIONS[] = {{"getcwd", _util_getcwd},          {"mkdir", _util_mkdir},
                                   {"fileExists", _util_file_exists}, {"baseDir", _util_base_dir},
                                   {"reportDir", _util_report_dir},   {"testFile", _util_test_file},
                                   {"testDir", _util_test_dir},       {nullptr, nullptr}};

// Pairs a global's name with its null-terminated luaL_Reg list, for use by Simbra_lua_openTables.
struct GlobalTable
{
    const char* name;
    const luaL_Reg* functions;
};

const GlobalTable GLOBAL_TABLES[] = {{"HMI", HMI_FUNCTIONS},           {"SIM", SIM_FUNCTIONS},
                                     {"Failures", FAILURES_FUNCTIONS}, {"UIDL", UIDL_FUNCTIONS},
                                     {"Screen", SCREEN_FUNCTIONS},     {"Util", UTIL_FUNCTIONS}};

} // namespace

const char* Simbra_lua_checkPath(lua_State* L, int index)
{
    size_t length = 0;
    // Lua strings may hold NUL bytes; a C call would stop at the first one and use a shorter path
    // than the script passed.
    const char* path = luaL_checklstring(L, index, &length);
    luaL_argcheck(L, std::memchr(path, '\0', length) == nullptr, index, "path holds a NUL byte");
    return path;
}

WheelTurn Simbra_lua_wheelTurn(lua_State* L, KeyType direction)
{
    // The first argument is optional and defaults to one step.
    lua_Integer count = luaL_optinteger(L, 1, 1);
    KeyType key = direction;
    // A negative count turns the other way: -3 toward the right becomes 3 steps left.
    if (count < 0) {
        key = direction == KeyType::WheelRight ? KeyType::WheelLeft : KeyType::WheelRight;
        // The bound is compared before negating, so even the smallest lua_Integer is never
        // negated: -100000 gives 65534 steps.
        count = count < -MAX_WHEEL_COUNT ? MAX_WHEEL_COUNT : -count;
    }
    if (count > MAX_WHEEL_COUNT) {
        count = MAX_WHEEL_COUNT;
    }
    return WheelTurn{key, static_cast<uint32_t>(count)};
}

void Simbra_lua_openTables(lua_State* L)
{
    // Each table is filled with its functions and set as a global under its name; pushvalue
    // supplies the copy that setglobal pops, so the table itself remains on the stack.
    for (const GlobalTable& table : GLOBAL_TABLES) {
        lua_newtable(L);
        luaL_setfuncs(L, table.functions, 0);
        lua_pushvalue(L, -1);
        lua_setglobal(L, table.name);
    }
}

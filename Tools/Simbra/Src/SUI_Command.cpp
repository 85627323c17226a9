/*
 * Parses text command lines into CommandEvent records and runs them, either at once on the
 * caller's thread or later on a command task of its own fed by a queue capped at ten records. Each
 * command word selects a handler that checks its arguments and calls the installed CommandTarget,
 * or the processor's target when none is installed. SUI_Command_init must create the queue before
 * SUI_Command_addCommandEvent accepts records; until then that call returns false. The command
 * server is started last, so lines it delivers can already be queued.
 */
#include "SUI_Command.h"

#include "SUI_CommandServer.h"
#include "SUI_CommandTarget.h"

#include "RTOS.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

using Simbra::CommandTarget;
using Simbra::ResponseHandler;
using KeyType = CommandTarget::KeyType;
using NavigationFunction = CommandTarget::NavigationFunction;
using NavigationEventData = Hmi::Core::Application::Event::NavigationEventData;

namespace {

struct WordValue
{
    const char* word;
    uint32_t value;
};

const WordValue commandMap[] = {{"HELP", COMMAND_HELP},           {"INPUT", COMMAND_INPUT},
                                {"SAVE", COMMAND_SAVE},           {"WALK", COMMAND_WALK},
                                {"NAVIGATE", COMMAND_NAVIGATE},   {"FAILURE", COMMAND_FAILURE},
                                {"PARAMETER", COMMAND_PARAMETER}, {"DELAY", COMMAND_DELAY}};

// findPrefix takes the first word that begins the argument, so "PTKX" still means Enter; WHEELL
// and WHEELR differ in their last letter.
const WordValue buttonMap[] = {{"PTK", KeyType::Enter},         {"BACK", KeyType::Back},
                               {"CONT", KeyType::ContextMenu},  {"WHEELL", KeyType::WheelLeft},
                               {"WHEELR", KeyType::WheelRight}, {"LOCK", KeyType::KeyLock}};

const WordValue navigationMapping[] = {
    {"HOME", NavigationEventData::NavigateHome},          {"TO", NavigationEventData::NavigateToScreen},
    {"BACK", NavigationEventData::NavigateBack},          {"TO_MENU", NavigationEventData::NavigateBack2Menu},
    {"TO_ERROR", NavigationEventData::Navigate2ErrorScn}, {"TO_WARNING", NavigationEventData::Navigate2WarningScn}};

const char* const defaultScreenShotName = "screen_shot.png";
constexpr uint32_t mainMenuScreenId = 0;
constexpr int walkDelayMs = 1000;
constexpr int rangeDelayMs = 100;
// So that seconds × 1000 still fits the kernel's delay.
constexpr uint64_t maxDelaySeconds = 2147483;
constexpr unsigned int commandQueueRecords = 10;

const char* const missingInput =
    "Missing source for command INPUT, valid are PTK, BACK, CONT, WHEELL, WHEELR, LOCK (assume PTK)";
const char* const usageNavigate = "Missing arguments for command NAVIGATE, valid are HOME, ERROR, TO <screend id> ";
const char* const usageFailure = "Missing arguments for command FAILURE, valid are ADD <id> or REMOVE <id>";
const char* const usageParameter =
    "Missing arguments for command PARAMETER. Expecting PARAMETER <parameterId> SET <value> ";
const char* const usageDelay = "Missing arguments for command DELAY. Expecting DELAY <secondsToWait>";

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

#define SOURCE_FILE baseName(__FILE__)

// Every line is flushed at once: a client or a test reads the output while the task runs.
__attribute__((format(printf, 1, 2))) void say(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

std::atomic<CommandTarget*> installedTarget{nullptr};

CommandTarget& target()
{
    // The pointer is loaded once, so a target swapped in by another thread cannot change between
    // the null test and its use.
    CommandTarget* t = installedTarget;
    return t != nullptr ? *t : Simbra::processorCommandTarget();
}

const WordValue* findPrefix(const WordValue* table, size_t count, const char* text)
{
    for (size_t i = 0; i < count; ++i) {
        // Only the table word's length is compared, so "SAVEAS" matches SAVE; with several matches
        // the first in table order is taken.
        if (std::strncmp(text, table[i].word, std::strlen(table[i].word)) == 0) {
            return &table[i];
        }
    }
    return nullptr;
}

// Of the words that begin the text, the longest: "TO_MENU" is not "TO".
const WordValue* findLongestPrefix(const WordValue* table, size_t count, const char* text)
{
    const WordValue* best = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const size_t length = std::strlen(table[i].word);
        if (std::strncmp(text, table[i].word, length) == 0 && (best == nullptr || length > std::strlen(best->word))) {
            best = &table[i];
        }
    }
    return best;
}

// The whole word is one number (any base prefix) not above max.
bool parseNumber(const char* word, uint64_t max, uint64_t& value)
{
    // A leading digit is required because strtoull would accept spaces and a sign, turning "-1"
    // into the largest value. Base 0 reads "0x10" as 16 and "010" as 8, while "08" fails because
    // the parse stops at '8'.
    if (word[0] < '0' || word[0] > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(word, &end, 0);
    if (errno != 0 || *end != '\0' || parsed > max) {
        return false;
    }
    value = parsed;
    return true;
}

const char* firstArgument(const CommandEvent& event)
{
    return event.argumentCount > 0 ? event.arguments[0] : "";
}

void trace(const char* word, int line, const CommandEvent& event)
{
    say("%s:%d: %s [%d]'%s'\n", SOURCE_FILE, line, word, static_cast<int>(event.argumentCount), firstArgument(event));
}

// A screenshot name from the network is one plain file name in the working directory.
bool isPlainFileName(const char* name)
{
    // Refuses empty, ".", "..", any slash or backslash, and names that do not fit one command
    // word.
    return name[0] != '\0' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
        std::strpbrk(name, "/\\") == nullptr && std::strlen(name) < COMMAND_WORD_SIZE;
}

// The record carries a raw line. It is copied and terminated so the parse cannot read past it,
// then queued again as a typed record.
void handleSplit(const CommandEvent& event, ResponseHandler*)
{
    CommandEvent parsed;
    char line[COMMAND_LINE_SIZE];
    std::memcpy(line, event.line, sizeof(line));
    line[sizeof(line) - 1] = '\0';
    if (parseLine(line, &parsed)) {
        SUI_Command_addCommandEvent(&parsed);
    }
}

void handleInput(const CommandEvent& event, ResponseHandler* handler)
{
    trace("INPUT", __LINE__, event);
    KeyType key = KeyType::Enter;
    // With no argument the message is printed and Enter is still sent; an unknown source sends
    // nothing.
    if (event.argumentCount == 0) {
        say("%s\n", missingInput);
    } else {
        const WordValue* button = findPrefix(buttonMap, std::size(buttonMap), event.arguments[0]);
        if (button == nullptr) {
            say("%s:%d: INPUT: invalid source '%s', valid are PTK, BACK, CONT, WHEELL, WHEELR, LOCK\n", SOURCE_FILE,
                __LINE__, event.arguments[0]);
            return;
        }
        key = static_cast<KeyType>(button->value);
    }
    target().executeKeyEvent(key, false, handler);
}

void handleSave(const CommandEvent& event, ResponseHandler* handler)
{
    trace("SAVE", __LINE__, event);
    const char* name = event.argumentCount > 0 ? event.arguments[0] : defaultScreenShotName;
    if (!isPlainFileName(name)) {
        say("%s:%d: SAVE: refused file name '%s', expecting one plain file name\n", SOURCE_FILE, __LINE__, name);
        return;
    }
    target().executeScreenSave(name, handler);
}

void handleWalk(const CommandEvent& event, ResponseHandler* handler)
{
    trace("WALK", __LINE__, event);
    uint32_t items = 0;
    // Only the main menu's item count is read, and the task then waits one second per item: 5
    // items take about 5 seconds. A refused count ends the command at once.
    if (!target().executeGetScreenItemCount(mainMenuScreenId, items, handler)) {
        return;
    }
    for (uint32_t i = 0; i < items; ++i) {
        OS_Delay(walkDelayMs);
    }
}

void handleHelp(const CommandEvent& event, ResponseHandler*)
{
    trace("HELP", __LINE__, event);
    say("%s:%d:available commands:\n", SOURCE_FILE, __LINE__);
    for (const WordValue& command : commandMap) {
        say("\t'%s'\n", command.word);
    }
}

void handleNavigate(const CommandEvent& event, ResponseHandler*)
{
    trace("NAVIGATE", __LINE__, event);
    if (event.argumentCount == 0) {
        say("%s\n", usageNavigate);
        return;
    }
    NavigationFunction function = NavigationEventData::NavigateHome;
    // The longest match keeps "TO_MENU" from being taken as "TO". An unknown target is reported,
    // but the NavigateHome default is still posted.
    const WordValue* entry = findLongestPrefix(navigationMapping, std::size(navigationMapping), event.arguments[0]);
    if (entry == nullptr) {
        say("%s:%d: NAVIGATE: invalid navigation target '%s'\n", SOURCE_FILE, __LINE__, event.arguments[0]);
    } else {
        function = static_cast<NavigationFunction>(entry->value);
    }
    uint64_t id = 0;
    // The screen id is optional and stays 0 when absent; a given id that is not a number up to
    // UINT32_MAX stops the command before anything is posted.
    if (event.argumentCount > 1 && !parseNumber(event.arguments[1], UINT32_MAX, id)) {
        say("%s\n", usageNavigate);
        return;
    }
    target().postNavigation(function, static_cast<uint32_t>(id));
}

void handleFailure(const CommandEvent& event, ResponseHandler* handler)
{
    trace("FAILURE", __LINE__, event);
    uint64_t id = 0;
    // ADD and REMOVE must match exactly. Both require two arguments, so arguments[1] is parsed
    // only when it exists.
    const bool add = event.argumentCount >= 2 && std::strcmp(event.arguments[0], "ADD") == 0;
    const bool remove = event.argumentCount >= 2 && std::strcmp(event.arguments[0], "REMOVE") == 0;
    if ((!add && !remove) || !parseNumber(event.arguments[1], UINT32_MAX, id)) {
        say("%s\n", usageFailure);
        return;
    }
    if (add) {
        target().executeFailureActivateError(static_cast<uint32_t>(id), handler);
    } else {
        target().executeFailureDeactivate(static_cast<uint32_t>(id), handler);
    }
}

void runParameterRange(uint32_t id, uint64_t last, ResponseHandler* handler)
{
    // value is 64-bit so the inclusive loop ends even when last is UINT32_MAX. RANGE 3 writes 0,
    // 1, 2 and 3, 100 ms apart.
    for (uint64_t value = 0; value <= last; ++value) {
        if (!target().executeLocalParameterWrite(id, static_cast<uint32_t>(value), handler)) {
            say("%s:%d: PARAMETER RANGE: no local parameter %u, stopped at %llu\n", SOURCE_FILE, __LINE__,
                static_cast<unsigned>(id), static_cast<unsigned long long>(value));
            return;
        }
        OS_Delay(rangeDelayMs);
    }
}

void handleParameter(const CommandEvent& event, ResponseHandler* handler)
{
    trace("PARAMETER", __LINE__, event);
    uint64_t id = 0;
    uint64_t value = 0;
    // Syntax PARAMETER <id> SET|RANGE <value>: SET takes values up to 65535, RANGE up to
    // UINT32_MAX. arguments[2] is parsed only when three arguments exist.
    const bool set = event.argumentCount >= 3 && std::strcmp(event.arguments[1], "SET") == 0;
    const bool range = event.argumentCount >= 3 && std::strcmp(event.arguments[1], "RANGE") == 0;
    if ((!set && !range) || !parseNumber(event.arguments[0], UINT32_MAX, id) ||
        !parseNumber(event.arguments[2], set ? UINT16_MAX : UINT32_MAX, value)) {
        say("%s\n", usageParameter);
        return;
    }
    if (set) {
        target().executeParameterSet(static_cast<uint32_t>(id), static_cast<uint16_t>(value), handler);
    } else {
        runParameterRange(static_cast<uint32_t>(id), value, handler);
    }
}

void handleDelay(const CommandEvent& event, ResponseHandler*)
{
    trace("DELAY", __LINE__, event);
    uint64_t seconds = 0;
    if (event.argumentCount == 0 || !parseNumber(event.arguments[0], maxDelaySeconds, seconds)) {
        say("%s\n", usageDelay);
        return;
    }
    OS_Delay(static_cast<int>(seconds * 1000));
}

using CommandHandler = void (*)(const CommandEvent& event, ResponseHandler* handler);

// Indexed by CommandType; a table of constants, so a line runs before any set-up too.
const CommandHandler handlers[COMMAND_MAX] = {nullptr,    handleSplit,    handleInput,   handleSave,      handleWalk,
                                              handleHelp, handleNavigate, handleFailure, handleParameter, handleDelay};

void runRecord(const CommandEvent& event, ResponseHandler* handler)
{
    // The type comes from a queued record, so it is range-checked before it indexes the table;
    // slot 0 holds no handler.
    if (event.type <= COMMAND_NONE || event.type >= COMMAND_MAX) {
        say("%s:%d: dropped command record of type %u\n", SOURCE_FILE, __LINE__, static_cast<unsigned>(event.type));
        return;
    }
    handlers[event.type](event, handler);
}

// Cuts the next word from the text at `pos`. A word in double quotes runs to the
// closing quote; a backslash keeps the next character as it is.
enum class WordResult
{
    Word,
    End,
    TooLong,
    Unterminated,
    LoneBackslash
};

WordResult nextWord(const char* text, size_t& pos, char* word)
{
    // Only spaces separate words; a tab is kept as part of a word.
    while (text[pos] == ' ') {
        ++pos;
    }
    if (text[pos] == '\0') {
        return WordResult::End;
    }
    const bool quoted = text[pos] == '"';
    if (quoted) {
        ++pos;
    }
    size_t length = 0;
    for (;;) {
        char c = text[pos];
        if (c == '\0') {
            if (quoted) {
                return WordResult::Unterminated;
            }
            break;
        }
        // A closing quote ends the word even when text follows it: "ab"cd yields ab, then cd.
        if (quoted ? c == '"' : c == ' ') {
            if (quoted) {
                ++pos;
            }
            break;
        }
        if (c == '\\') {
            c = text[++pos];
            if (c == '\0') {
                return quoted ? WordResult::Unterminated : WordResult::LoneBackslash;
            }
        }
        // At most COMMAND_WORD_SIZE − 1 characters fit, leaving room for the terminator.
        if (length + 1 >= COMMAND_WORD_SIZE) {
            return WordResult::TooLong;
        }
        word[length++] = c;
        ++pos;
    }
    word[length] = '\0';
    return WordResult::Word;
}

CommandEvent queueBuffer[commandQueueRecords];
OS_Q commandQueue;
OS_TASK commandTask;
char commandTaskStack[16384];
std::atomic<bool> commandQueueReady{false};

} // namespace

void Simbra::SUI_Command_setTarget(CommandTarget* newTarget)
{
    installedTarget = newTarget;
}

bool parseLine(const char* line, CommandEvent* event)
{
    // The record is cleared first, so unused argument slots and the type read as empty even when
    // parsing fails.
    std::memset(event, 0, sizeof(*event));
    event->type = COMMAND_NONE;
    char text[COMMAND_LINE_SIZE];
    // snprintf cuts an overlong line to the buffer and turns a null line into an empty one.
    std::snprintf(text, sizeof(text), "%s", line != nullptr ? line : "");

    char command[COMMAND_WORD_SIZE] = "";
    size_t pos = 0;
    uint32_t words = 0;
    for (;;) {
        char word[COMMAND_WORD_SIZE];
        const WordResult result = nextWord(text, pos, word);
        if (result == WordResult::End) {
            break;
        }
        if (result == WordResult::Unterminated) {
            say("%s:%d:unterminated string\n", SOURCE_FILE, __LINE__);
            return false;
        }
        if (result == WordResult::LoneBackslash) {
            say("%s:%d:lone backslash at the end of the line\n", SOURCE_FILE, __LINE__);
            return false;
        }
        if (result == WordResult::TooLong) {
            say("%s:%d:word longer than %u bytes\n", SOURCE_FILE, __LINE__, COMMAND_WORD_SIZE - 1);
            return false;
        }
        // The first word is the command; every later word fills the next argument slot until
        // COMMAND_MAX_ARGUMENTS are taken.
        if (words == 0) {
            std::memcpy(command, word, sizeof(command));
        } else if (event->argumentCount == COMMAND_MAX_ARGUMENTS) {
            say("%s:%d:more than %u arguments\n", SOURCE_FILE, __LINE__, COMMAND_MAX_ARGUMENTS);
            return false;
        } else {
            std::memcpy(event->arguments[event->argumentCount++], word, COMMAND_WORD_SIZE);
        }
        ++words;
    }

    // An empty line leaves the command empty, which matches no word; it is reported as unknown and
    // runs HELP, like any other unknown command.
    const WordValue* entry = findPrefix(commandMap, std::size(commandMap), command);
    if (entry == nullptr) {
        say("UNKNOWN COMMAND '%s'\n", command);
        event->type = COMMAND_HELP;
    } else {
        event->type = static_cast<CommandType>(entry->value);
    }
    return true;
}

// Runs on the caller's thread with its handler, bypassing the queue and its task.
void SUI_Command_executeLine(const char* line, ResponseHandler* handler)
{
    CommandEvent event;
    if (parseLine(line, &event)) {
        runRecord(event, handler);
    }
}

bool SUI_Command_addCommandEvent(CommandEvent* event)
{
    // Refused before SUI_Command_init has created the queue.
    if (event == nullptr || !commandQueueReady) {
        return false;
    }
    // The kernel's queue takes any number of messages; the device's buffer held ten.
    if (OS_Q_GetMessageCnt(&commandQueue) >= static_cast<int>(commandQueueRecords)) {
        say("%s:%d: command queue full, record dropped\n", SOURCE_FILE, __LINE__);
        return false;
    }
    return OS_Q_Put(&commandQueue, event, sizeof(*event)) == 0;
}

void SUI_Command_exec()
{
    for (;;) {
        void* data = nullptr;
        // The record is copied out before OS_Q_Purge removes the message. The handler therefore
        // runs without occupying a queue slot, and SPLIT can queue a record from within it. A
        // message of any other size is dropped unread.
        const int size = OS_Q_GetPtr(&commandQueue, &data);
        CommandEvent event;
        const bool whole = size == static_cast<int>(sizeof(event));
        if (whole) {
            std::memcpy(&event, data, sizeof(event));
        }
        OS_Q_Purge(&commandQueue);
        if (whole) {
            // Queued records run without a response handler.
            runRecord(event, nullptr);
        }
    }
}

void SUI_Command_init()
{
    OS_Q_Create(&commandQueue, queueBuffer, sizeof(queueBuffer));
    // Set only after OS_Q_Create, so SUI_Command_addCommandEvent never puts into a queue that does
    // not exist yet.
    commandQueueReady = true;
    OS_CreateTask_DP(&commandTask, "Command Task", 200, SUI_Command_exec, commandTaskStack, sizeof(commandTaskStack),
                     2);
    SUI_CommandServer_init();
}

#ifndef SUI_COMMAND_H
#define SUI_COMMAND_H

#include "CO_Event.h"

#include <cstdint>

namespace Simbra {
struct ResponseHandler;
}

// One-line text commands (HELP, INPUT, SAVE, WALK, NAVIGATE, FAILURE, PARAMETER,
// DELAY) run through the command processor. Nothing in the program starts them.

enum CommandType : uint32_t
{
    COMMAND_NONE = 0,
    COMMAND_SPLIT = 1,
    COMMAND_INPUT = 2,
    COMMAND_SAVE = 3,
    COMMAND_WALK = 4,
    COMMAND_HELP = 5,
    COMMAND_NAVIGATE = 6,
    COMMAND_FAILURE = 7,
    COMMAND_PARAMETER = 8,
    COMMAND_DELAY = 9,
    COMMAND_MAX = 10
};

constexpr uint32_t COMMAND_LINE_SIZE = 1024;
constexpr uint32_t COMMAND_MAX_ARGUMENTS = 8;
constexpr uint32_t COMMAND_WORD_SIZE = 128;

struct CommandEvent
{
    CommandType type;
    union {
        char line[COMMAND_LINE_SIZE]; // the text of a COMMAND_SPLIT record
        struct
        {
            uint32_t argumentCount;
            char arguments[COMMAND_MAX_ARGUMENTS][COMMAND_WORD_SIZE];
        };
    };
};
static_assert(sizeof(CommandEvent) == 4 + 4 + COMMAND_MAX_ARGUMENTS * COMMAND_WORD_SIZE, "record layout");

namespace Simbra {

// What the commands drive. The program's target is the command processor and the
// application queue; tests install a recorder.
class CommandTarget
{
public:
    using KeyType = Hmi::Core::Application::Event::KeyEventData::KeyType_enum;
    using NavigationFunction = Hmi::Core::Application::Event::NavigationEventData::NavigationFuction_enum;

    virtual ~CommandTarget() = default;
    virtual bool executeKeyEvent(KeyType key, bool fast, ResponseHandler* handler) = 0;
    virtual bool executeScreenSave(const char* path, ResponseHandler* handler) = 0;
    // `count` is the number of the screen's items; the handler hears the answers too.
    virtual bool executeGetScreenItemCount(uint32_t screenId, uint32_t& count, ResponseHandler* handler) = 0;
    virtual bool executeFailureActivateError(uint32_t id, ResponseHandler* handler) = 0;
    virtual bool executeFailureDeactivate(uint32_t id, ResponseHandler* handler) = 0;
    virtual bool executeParameterSet(uint32_t id, uint16_t value, ResponseHandler* handler) = 0;
    virtual bool executeLocalParameterWrite(uint32_t id, uint32_t value, ResponseHandler* handler) = 0;
    virtual void postNavigation(NavigationFunction function, uint32_t id) = 0;
};

// Null brings back the program's target.
void SUI_Command_setTarget(CommandTarget* target);

} // namespace Simbra

// Sets up the command queue, the command task and the server task.
void SUI_Command_init();
// Parses the line and runs it at once on the calling thread.
void SUI_Command_executeLine(const char* line, Simbra::ResponseHandler* handler);
// Queues a copy of the record for the command task; false when it was not queued.
bool SUI_Command_addCommandEvent(CommandEvent* event);
// The command task: runs queued records in order, for ever.
void SUI_Command_exec();

// Splits a line into the record. False, after a message, when the line is refused as a
// whole (a word too long, too many arguments, an open quote, a lone backslash at its end):
// nothing of it may run then.
bool parseLine(const char* line, CommandEvent* event);

#endif

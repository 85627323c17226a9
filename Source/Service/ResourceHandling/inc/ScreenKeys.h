#ifndef SCREEN_KEYS_H
#define SCREEN_KEYS_H

#include <cstdint>

namespace UIDL {

// With a fixed type a number that is no screen type is still a value the look-ups and the
// screen factory can refuse.
enum ScreenType : int32_t
{
    SCREEN_TYPE_UNDEFINED = 0,
    SCREEN_TYPE_SUB_MENU = 1,
    SCREEN_TYPE_EDITOR_FULL = 2,
    SCREEN_TYPE_EDITOR_HALF = 3,
    SCREEN_TYPE_NOTIFICATION = 4,
    SCREEN_TYPE_STATUS = 5,
    SCREEN_TYPE_WELCOME = 6,
    SCREEN_TYPE_HOME = 7,
    SCREEN_TYPE_ERROR = 8,
    SCREEN_TYPE_ERROR_DETAILS = 9,
    SCREEN_TYPE_TEST = 10,
    SCREEN_TYPE_INFO = 11,
    SCREEN_TYPE_WARNING = 12,
    SCREEN_TYPE_WARNING_DETAILS = 13,
    SCREEN_TYPE_HOMELOCK = 14,
    SCREEN_TYPE_DOUBLEPUMPLOCK = 15,
    SCREEN_TYPE_HELP = 16,
    SCREEN_TYPE_DEFAULT_HELP = 17,
    SCREEN_TYPE_HELP_DYNAMIC = 18,
    SCREEN_TYPE_MAINMENU = 19,
    SCREEN_TYPE_DEBUG = 20,
    SCREEN_TYPE_MAXPOWER = 21,
    SCREEN_TYPE_PICTURES = 22,
    SCREEN_TYPE_SHOW_PICTURE = 23
};

struct ScreenTypeEntry_struct
{
    const char* name;
    ScreenType tag;
};

constexpr int SCREEN_TYPE_COUNT = 24;

// The value of a screen's "type" key for each screen type; row i carries type i.
extern const ScreenTypeEntry_struct ScreenTypeTable[SCREEN_TYPE_COUNT];

class ScreenKeys
{
public:
    static ScreenType getScreenType(const char* name);
    static const char* getScreenTypeName(ScreenType type);
};

} // namespace UIDL

#endif

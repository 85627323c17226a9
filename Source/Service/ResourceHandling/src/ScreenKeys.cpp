/*
 * Translates between the screen type names used in files and ScreenType tags through one shared
 * table, in both directions. Name lookup compares exact strings, starts at the second row, and
 * turns a null or unknown name into SCREEN_TYPE_UNDEFINED with a warning. Tag lookup returns the
 * first row whose tag matches.
 */
#include "ScreenKeys.h"

#include "LogManager.h"

#include <cstring>

namespace UIDL {

// Both lookups scan these rows in order, so a name or tag listed twice always resolves to its
// first row.
const ScreenTypeEntry_struct ScreenTypeTable[SCREEN_TYPE_COUNT] = {
    {"UNDEFINED", SCREEN_TYPE_UNDEFINED},
    {"screen_submenu", SCREEN_TYPE_SUB_MENU},
    {"editor_full", SCREEN_TYPE_EDITOR_FULL},
    {"editor_half", SCREEN_TYPE_EDITOR_HALF},
    {"notification", SCREEN_TYPE_NOTIFICATION},
    {"screen_status", SCREEN_TYPE_STATUS},
    {"screen_welcome", SCREEN_TYPE_WELCOME},
    {"screen_home", SCREEN_TYPE_HOME},
    {"screen_error", SCREEN_TYPE_ERROR},
    {"screen_error_details", SCREEN_TYPE_ERROR_DETAILS},
    {"screen_test", SCREEN_TYPE_TEST},
    {"screen_version", SCREEN_TYPE_INFO},
    {"screen_warning", SCREEN_TYPE_WARNING},
    {"screen_warning_details", SCREEN_TYPE_WARNING_DETAILS},
    {"screen_homelock", SCREEN_TYPE_HOMELOCK},
    {"screen_doublepumplock", SCREEN_TYPE_DOUBLEPUMPLOCK},
    {"screen_help", SCREEN_TYPE_HELP},
    {"screen_default_help", SCREEN_TYPE_DEFAULT_HELP},
    {"screen_help_dynamic", SCREEN_TYPE_HELP_DYNAMIC},
    {"mainmenu", SCREEN_TYPE_MAINMENU},
    {"screen_debug", SCREEN_TYPE_DEBUG},
    {"screen_maxpower", SCREEN_TYPE_MAXPOWER},
    {"screen_test_pictures", SCREEN_TYPE_PICTURES},
    {"screen_show_picture", SCREEN_TYPE_SHOW_PICTURE},
};

ScreenType ScreenKeys::getScreenType(const char* name)
{
    // Row 0 is no screen a file may ask for, so its name is as unexpected as any unknown one.
    for (int i = 1; name != nullptr && i < SCREEN_TYPE_COUNT; ++i) {
        // The match is exact and case-sensitive, so "Screen_home" finds no row and ends as
        // SCREEN_TYPE_UNDEFINED.
        if (std::strcmp(ScreenTypeTable[i].name, name) == 0) {
            return ScreenTypeTable[i].tag;
        }
    }
    HMI_LOG(LOG_LEVEL_WARNING, "Unexpected screen type: '%s'", name != nullptr ? name : "");
    return SCREEN_TYPE_UNDEFINED;
}

const char* ScreenKeys::getScreenTypeName(ScreenType type)
{
    for (const auto& row : ScreenTypeTable) {
        if (row.tag == type) {
            return row.name;
        }
    }
    // A tag with no row yields the name in the row indexed by SCREEN_TYPE_UNDEFINED, so callers
    // get a string back rather than nothing.
    return ScreenTypeTable[SCREEN_TYPE_UNDEFINED].name;
}

} // namespace UIDL

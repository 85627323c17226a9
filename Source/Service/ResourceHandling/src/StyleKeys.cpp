/*
 * Holds the style names in key order and maps a style key to the value that keyList stores for it.
 * The array index of each name is its key. replaceKey accepts the same key range, bounded by
 * __STYLE_KEYS_END__.
 */
#include "StyleKeys.h"

#include <cassert>

namespace Style {

// Order is meaning here: inserting or removing a name shifts the key of every later name by one.
// Any data indexed by those keys then points at a different name.
const char* const StyleNameTable[__STYLE_KEYS_END__] = {
    "cversion",
    "version",
    "date",
    "colors",
    "images",
    "MainMenuBackground1",
    "MainMenuBackground1Process",
    "MainMenuBackground1Warning",
    "MainMenuBackground1Error",
    "MainMenuBackground2",
    "MainMenuBackground2Process",
    "MainMenuBackground2Warning",
    "MainMenuBackground2Error",
    "MainMenuBackground3",
    "MainMenuBackground3Process",
    "MainMenuBackground3Warning",
    "MainMenuBackground3Error",
    "MainMenuBackground4",
    "MainMenuBackground4Process",
    "MainMenuBackground4Warning",
    "MainMenuBackground4Error",
    "MainMenuBackground5",
    "MainMenuBackground5Process",
    "MainMenuBackground5Warning",
    "MainMenuBackground5Error",
    "MainMenuScrollUpHint",
    "MainMenuScrollUpHintProcess",
    "MainMenuScrollUpHintWarning",
    "MainMenuScrollUpHintError",
    "MainMenuScrollDownHint",
    "MainMenuBackgroundImageDefault",
    "MainMenuBackgroundImageProcess",
    "MainMenuBackgroundImageWarning",
    "MainMenuBackgroundImageError",
    "MainMenuBackgroundImageWelcome",
    "SubMenuBreadcrumb",
    "SubMenuItemNavigationHint",
    "SubMenuListScrollUpHint",
    "SubMenuListScrollDownHint",
    "SelectionListScrollUpHint",
    "SelectionListScrollDownHint",
    "SelectionListActionHint",
    "SelectionListSelectionHint",
    "SliderIcon",
    "SliderHandle",
    "HelpPageScrollUpHint",
    "HelpPageScrollDownHint",
    "HomeScreenBackHint",
    "ContextHintSingle",
    "ContextHintDouble",
    "ContextMenuArrow",
    "LockIcon",
    "MainMenuLock",
    "FailuresErrorLeft",
    "FailuresErrorRight",
    "FailuresWarningLeft",
    "FailuresWarningRight",
};

uint32_t StyleKeys::replaceKey(uint32_t key) const
{
    // assert is compiled out under NDEBUG, so release builds index keyList without this check. A
    // key equal to __STYLE_KEYS_END__ is already out of range.
    assert(key < (uint32_t)__STYLE_KEYS_END__);
    return keyList[key];
}

} // namespace Style

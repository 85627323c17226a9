/*
 * Numbers the style file's keys so that code names them by enum while the file's KeyMap decides
 * how they are numbered. StyleKeys ties the enum to StyleNameTable through KeyMapTable.
 */
#ifndef STYLE_KEYS_H
#define STYLE_KEYS_H

#include "DA_KeyMapTable.h"

#include <cstdint>

// Keys of the style file: header keys, then one key per image slot.
namespace Style {

// The values run from 0 with no gaps, because they index StyleNameTable.
enum StyleKey_enum
{
    // KeyCVersion through KeyImages address the file's top-level parts; every key from
    // KeyMainMenuBackground1 on names an image slot.
    KeyCVersion = 0,
    KeyVersion = 1,
    KeyData = 2,
    KeyColors = 3,
    KeyImages = 4,
    // Most slot keys come in fours: a plain image, then its Process, Warning and Error variants.
    KeyMainMenuBackground1 = 5,
    KeyMainMenuBackground1Process = 6,
    KeyMainMenuBackground1Warning = 7,
    KeyMainMenuBackground1Error = 8,
    KeyMainMenuBackground2 = 9,
    KeyMainMenuBackground2Process = 10,
    KeyMainMenuBackground2Warning = 11,
    KeyMainMenuBackground2Error = 12,
    KeyMainMenuBackground3 = 13,
    KeyMainMenuBackground3Process = 14,
    KeyMainMenuBackground3Warning = 15,
    KeyMainMenuBackground3Error = 16,
    KeyMainMenuBackground4 = 17,
    KeyMainMenuBackground4Process = 18,
    KeyMainMenuBackground4Warning = 19,
    KeyMainMenuBackground4Error = 20,
    KeyMainMenuBackground5 = 21,
    KeyMainMenuBackground5Process = 22,
    KeyMainMenuBackground5Warning = 23,
    KeyMainMenuBackground5Error = 24,
    KeyMainMenuScrollUpHint = 25,
    KeyMainMenuScrollUpHintProcess = 26,
    KeyMainMenuScrollUpHintWarning = 27,
    KeyMainMenuScrollUpHintError = 28,
    // This key breaks the pattern of fours and has no state variants.
    KeyMainMenuScrollDownHint = 29,
    KeyMainMenuBackgroundImageDefault = 30,
    KeyMainMenuBackgroundImageProcess = 31,
    KeyMainMenuBackgroundImageWarning = 32,
    KeyMainMenuBackgroundImageError = 33,
    KeyMainMenuBackgroundImageWelcome = 34,
    KeySubMenuBreadcrumb = 35,
    KeySubMenuItemNavigationHint = 36,
    KeySubMenuListScrollUpHint = 37,
    KeySubMenuListScrollDownHint = 38,
    KeySelectionListScrollUpHint = 39,
    KeySelectionListScrollDownHint = 40,
    KeySelectionListActionHint = 41,
    KeySelectionListSelectionHint = 42,
    KeySliderIcon = 43,
    KeySliderHandle = 44,
    KeyHelpPageScrollUpHint = 45,
    KeyHelpPageScrollDownHint = 46,
    KeyHomeScreenBackHint = 47,
    KeyContextHintSingle = 48,
    KeyContextHintDouble = 49,
    KeyContextMenuArrow = 50,
    KeyLockIcon = 51,
    KeyMainMenuLock = 52,
    KeyFailuresErrorLeft = 53,
    KeyFailuresErrorRight = 54,
    KeyFailuresWarningLeft = 55,
    // A static_assert checks this key against StyleManager's last image slot, so a slot appended
    // here must also be appended there.
    KeyFailuresWarningRight = 56,
    // Sizes StyleNameTable; a new key goes in before it, and its name goes in at the same index.
    __STYLE_KEYS_END__ = 57
};

// Key names as the files' "KeyMap" writes them, indexed by StyleKey_enum.
extern const char* const StyleNameTable[__STYLE_KEYS_END__];

class StyleKeys : public Hmi::Core::Data::KeyMapTable<__STYLE_KEYS_END__, StyleNameTable>
{
public:
    uint32_t replaceKey(uint32_t key) const override;
};

} // namespace Style

#endif

/*
 * Keeps up to NUMBER_OF_SLOTS fonts in the static fontSlot table, each found by number and style.
 * A slot either owns a GUI_FONT built from SIF bytes cached in the resource system, or holds a
 * pointer to a font linked into the program. Loading takes the highest free slot. Unloading
 * deletes the SIF font, drops the cached file once no other slot names it, and falls back to a
 * built-in font if the freed font is current.
 */
#include "FontManager.h"

#include "FS_File.h"
#include "GUI.h"
#include "GUI_SIF.h"
#include "LogManager.h"

#include <cstring>

using Hmi::Core::Filesystem::File;

namespace Hmi {
namespace Core {
namespace Font {

// As a static array the table starts zero-initialised, and the constructor clears each loaded flag
// as well.
FontManager::FontSlot FontManager::fontSlot[FontManager::NUMBER_OF_SLOTS];

FontManager& FontManager::getInstance()
{
    static FontManager instance;
    return instance;
}

FontManager::FontManager()
{
    for (FontSlot& slot : fontSlot) {
        slot.loaded = false;
    }
}

// Searches run from the highest slot down, so a new font takes the highest free one.
int FontManager::findLoadedSlot(const int8_t& number, const FontStyle& style) const
{
    // Numbers are compared as stored bytes, so -1 and 255 address the same slot.
    const auto storedNumber = static_cast<uint8_t>(number);
    for (int i = NUMBER_OF_SLOTS - 1; i >= 0; --i) {
        if (fontSlot[i].loaded && fontSlot[i].fontNbr == storedNumber && fontSlot[i].fontStyle == style) {
            return i;
        }
    }
    return -1;
}

int FontManager::findFreeSlot() const
{
    for (int i = NUMBER_OF_SLOTS - 1; i >= 0; --i) {
        if (!fontSlot[i].loaded) {
            return i;
        }
    }
    return -1;
}

GUI_FONT* FontManager::fontOf(FontSlot& slot) const
{
    return slot.type == FontFile ? &slot.fontDefinition : slot.fontDefinitionPtr;
}

bool FontManager::loadFontFile(const char* path, const int8_t& number, const FontStyle& style)
{
    // A longer path could not be stored to release the cached file again.
    if (path == nullptr || std::strlen(path) > MAX_FILENAME_LENGTH || findLoadedSlot(number, style) >= 0) {
        return false;
    }
    const int index = findFreeSlot();
    if (index < 0) {
        return false;
    }
    // A file that is already cached, for example by another number, is reused.
    if (!File::isInResourceSystem(path) && !File::loadIntoResourceSystem(path)) {
        return false;
    }
    void* data = nullptr;
    unsigned int size = 0;
    File::getFileContentFromResourceSystem(path, data, size);
    if (data == nullptr) {
        return false;
    }
    FontSlot& slot = fontSlot[index];
    // The slot's font refers to the cached bytes, which is why they stay cached until unloadSlot
    // releases them.
    if (GUI_SIF_CreateFont(data, size, &slot.fontDefinition, &GUI_SIF_APIList_Prop_AA4_EXT) != 0) {
        HMI_LOG(LOG_LEVEL_ERROR, "Font file %s is no valid SIF font", path);
        return false;
    }
    // Fields are filled only after success and loaded is set last, so a failed load leaves the
    // slot free.
    std::strcpy(slot.filename, path);
    slot.fontNbr = static_cast<uint8_t>(number);
    slot.fontStyle = style;
    slot.type = FontFile;
    slot.fontDefinitionPtr = nullptr;
    slot.loaded = true;
    return true;
}

bool FontManager::addCFileFont(GUI_FONT* font, const int8_t& number, const FontStyle& style)
{
    if (font == nullptr || findLoadedSlot(number, style) >= 0) {
        return false;
    }
    const int index = findFreeSlot();
    if (index < 0) {
        return false;
    }
    FontSlot& slot = fontSlot[index];
    slot.filename[0] = '\0';
    slot.fontNbr = static_cast<uint8_t>(number);
    slot.fontStyle = style;
    slot.type = LinkedCFont;
    // Only the pointer is stored; unloading clears it without freeing the font.
    slot.fontDefinitionPtr = font;
    slot.loaded = true;
    return true;
}

bool FontManager::isFileUsedByAnotherSlot(const FontSlot& slot) const
{
    for (const FontSlot& other : fontSlot) {
        // Compares the stored path text of every other loaded file slot.
        if (&other != &slot && other.loaded && other.type == FontFile &&
            std::strcmp(other.filename, slot.filename) == 0) {
            return true;
        }
    }
    return false;
}

void FontManager::unloadSlot(FontSlot& slot)
{
    slot.loaded = false;
    if (slot.type == FontFile) {
        // The kit must never keep drawing with a font whose bytes are about to be freed.
        if (GUI_GetFont() == &slot.fontDefinition) {
            // GUI_Font16B_ASCII is a font built into the GUI library, so it stays valid after the
            // slot's font is deleted.
            GUI_SetFont(&GUI_Font16B_ASCII);
        }
        GUI_SIF_DeleteFont(&slot.fontDefinition);
        // Two numbers may share one file; its bytes go when the last of them does.
        if (!isFileUsedByAnotherSlot(slot)) {
            File::removeFromResourceSystem(slot.filename);
        }
    } else {
        slot.fontDefinitionPtr = nullptr;
    }
}

void FontManager::unloadFont(const int8_t& number, const FontStyle& style)
{
    const int index = findLoadedSlot(number, style);
    if (index >= 0) {
        unloadSlot(fontSlot[index]);
    }
}

void FontManager::unloadAllFonts()
{
    // Frees each loaded slot of either type. The cached file goes with the last slot that names
    // it.
    for (int i = NUMBER_OF_SLOTS - 1; i >= 0; --i) {
        if (fontSlot[i].loaded) {
            unloadSlot(fontSlot[i]);
        }
    }
}

bool FontManager::setFont(const int8_t& number, const FontStyle& style)
{
    const int index = findLoadedSlot(number, style);
    if (index < 0) {
        return false;
    }
    // A file font hands out the slot's own GUI_FONT; a linked font hands out its stored pointer.
    GUI_SetFont(fontOf(fontSlot[index]));
    return true;
}

const GUI_FONT* FontManager::getCurrentFontInfo() const
{
    return GUI_GetFont();
}

GUI_FONT* FontManager::getFontInfo(const int8_t& number, const FontStyle& style)
{
    const int index = findLoadedSlot(number, style);
    // The pointer stays valid only while the slot stays loaded.
    return index < 0 ? nullptr : fontOf(fontSlot[index]);
}

FontManager::FontStyle operator|(FontManager::FontStyle a, FontManager::FontStyle b)
{
    return static_cast<FontManager::FontStyle>(static_cast<int>(a) | static_cast<int>(b));
}

FontManager::FontStyle operator&(FontManager::FontStyle a, FontManager::FontStyle b)
{
    return static_cast<FontManager::FontStyle>(static_cast<int>(a) & static_cast<int>(b));
}

FontManager::FontStyle operator~(FontManager::FontStyle a)
{
    // Masked to the two style bits. ~FS_Bold is 1, which is FS_Italic. ~FS_Normal is 3, italic and
    // bold together, which has no enumerator of its own.
    return static_cast<FontManager::FontStyle>(~static_cast<int>(a) & 3);
}

FontManager::FontStyle& operator|=(FontManager::FontStyle& a, FontManager::FontStyle b)
{
    a = a | b;
    return a;
}

FontManager::FontStyle& operator&=(FontManager::FontStyle& a, FontManager::FontStyle b)
{
    a = a & b;
    return a;
}

} // namespace Font
} // namespace Core
} // namespace Hmi

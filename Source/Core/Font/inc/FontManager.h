#ifndef FONT_MANAGER_H
#define FONT_MANAGER_H

#include "GUI_Type.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Font {

// The fonts of the current language in a fixed table of slots, each addressed by a font
// number and a style. SIF files stay in the resource cache while their font is loaded.
// Application task only.
class FontManager
{
public:
    enum FontStyle
    {
        FS_Normal = 0,
        FS_Italic = 1,
        FS_Bold = 2
    };

    static constexpr unsigned int NUMBER_OF_SLOTS = 20;
    static constexpr unsigned int MAX_FILENAME_LENGTH = 256;

    static FontManager& getInstance();

    bool loadFontFile(const char* path, const int8_t& number, const FontStyle& style);
    bool addCFileFont(GUI_FONT* font, const int8_t& number, const FontStyle& style);
    void unloadFont(const int8_t& number, const FontStyle& style);
    void unloadAllFonts();
    bool setFont(const int8_t& number, const FontStyle& style);
    const GUI_FONT* getCurrentFontInfo() const;
    GUI_FONT* getFontInfo(const int8_t& number, const FontStyle& style);

private:
    enum FontType
    {
        LinkedCFont = 0,
        FontFile = 1
    };

    struct FontSlot
    {
        char filename[MAX_FILENAME_LENGTH + 1];
        uint8_t fontNbr;
        FontStyle fontStyle;
        bool loaded;
        FontType type;
        GUI_FONT fontDefinition;
        GUI_FONT* fontDefinitionPtr;
    };

    FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    int findLoadedSlot(const int8_t& number, const FontStyle& style) const;
    int findFreeSlot() const;
    GUI_FONT* fontOf(FontSlot& slot) const;
    void unloadSlot(FontSlot& slot);
    bool isFileUsedByAnotherSlot(const FontSlot& slot) const;

    static FontSlot fontSlot[NUMBER_OF_SLOTS];
};

FontManager::FontStyle operator|(FontManager::FontStyle a, FontManager::FontStyle b);
FontManager::FontStyle operator&(FontManager::FontStyle a, FontManager::FontStyle b);
FontManager::FontStyle operator~(FontManager::FontStyle a);
FontManager::FontStyle& operator|=(FontManager::FontStyle& a, FontManager::FontStyle b);
FontManager::FontStyle& operator&=(FontManager::FontStyle& a, FontManager::FontStyle b);

} // namespace Font
} // namespace Core
} // namespace Hmi

#endif

#ifndef TEXTURE_ENGINE_LINE_STATE_H
#define TEXTURE_ENGINE_LINE_STATE_H

#include "TextureEngineData.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class Image;

// One character or inline image of a line; lives only during one parser call.
struct TextureItem
{
    enum ItemType
    {
        Image = 0,
        Character = 1
    };

    ItemType type = Character;
    uint16_t width = 0;
    uint16_t height = 0;
    bool wordWrapItem = false; // the line may break here
    bool replaceItem = false;  // not drawn when the line breaks here
    uint16_t c = 0;
    Gui::Image* imageItem = nullptr;
};

// The layout state of one line: cursor, metrics of the fonts and images met so far and
// where (and how) the line ends when it does not fit.
struct EngineLineState
{
    void initForNewline(uint16_t x, uint16_t y);
    void setWrappingPosition(bool replace, TextureEngineData::LineOption mode);
    uint16_t getMaxLineHeight() const;
    uint16_t getMaxLineWidth() const;
    // The base line and font height that the line's height was taken from.
    uint8_t getMaxBaseLine() const { return wrappingActive ? maxFontBaseLineTillWordWrap : maxFontBaseLine; }
    uint8_t getMaxFontHeight() const { return wrappingActive ? maxFontHeightTillWordWrap : maxFontHeight; }

    uint16_t painterXPos = 0;
    uint16_t painterYPos = 0;
    uint8_t currentFontBaseLine = 0;
    uint8_t currentFontHeight = 0;
    uint8_t currentDotWidth = 0;
    uint8_t currentSpaceWidth = 0;
    uint8_t wordDotTruncationStringWidth = 1;
    uint8_t charDotTruncationStringWidth = 1;
    uint8_t maxFontBaseLine = 0;
    uint8_t maxFontHeight = 0;
    uint16_t maxImageHeight = 0;
    bool wrappingActive = false;
    // A separate flag because a break after the line's first item is recorded at index 0.
    bool wrappingPositionSet = false;
    uint16_t itemWrappingPosition = 0;
    bool replaceWrappingPosition = false;
    TextureEngineData::LineOption itemWrappingMode = TextureEngineData::LineOptionNone;
    uint8_t maxFontBaseLineTillWordWrap = 0;
    uint8_t maxFontHeightTillWordWrap = 0;
    uint16_t maxImageHeightTillWordWrap = 0;
    uint16_t painterXPosTillWordWrap = 0;
    bool final = false;
    bool wordEnd = false;
    bool waitForNewline = false;
    bool lastLineReached = false;
    bool lastLineReachedBeforePainting = false;
    uint16_t itemCounter = 0;
    FormatOption currentFormat;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

#ifndef TEXTURE_ENGINE_DATA_H
#define TEXTURE_ENGINE_DATA_H

#include "FontManager.h"
#include "GuiNamespace.h"
#include "Rect.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Gui {

class DynamicText;
class ITextureDynamicContentHandler;
class TextureDynamicContentObserver;

struct FormatOption
{
    bool used = true;
    int16_t fontNumber = 1;
    // 0 is the text's own colour, anything else an index of the style's colour table.
    int16_t colorNumber = 0;
    Font::FontManager::FontStyle style = Font::FontManager::FS_Normal;
    Alignment_enum alignment = AlignLeft | AlignTop;
};

// Everything the engine needs to lay out one text; owned by the widget that shows it.
class TextureEngineData
{
public:
    enum LineOption
    {
        LineOptionNone = 0,
        WordWrap = 1,
        CharDotTrunction = 2,
        WordDotTruncation = 4
    };

    TextureEngineData() = default;
    TextureEngineData(const TextureEngineData& other) = default;
    TextureEngineData& operator=(const TextureEngineData& other) = default;

    void setRect(const Entities::Rect& r) { rect = r; }
    const Entities::Rect& getRect() const { return rect; }
    void setText(const char* t) { text = t; }
    const char* getText() const { return text; }
    void setLineOption(const LineOption& option) { lineOption = option; }
    LineOption getLineOption() const { return lineOption; }
    bool isOptionSet(LineOption option) const { return (lineOption & option) != 0; }
    void setLinePitch(const uint8_t& pitch) { linePitch = pitch; }
    uint8_t getLinePitch() const { return linePitch; }
    void setParagraphLinePitch(const uint8_t& pitch) { paragraphLinePitch = pitch; }
    uint8_t getParagraphLinePitch() const { return paragraphLinePitch; }
    void setTransparentText(const bool& transparent) { transparentText = transparent; }
    bool isTransparentText() const { return transparentText; }
    void setTextColor(const Color& color) { userDefinedColor = color; }
    Color getTextColor() const { return userDefinedColor; }
    void setState(const GuiState& s) { state = s; }
    GuiState getState() const { return state; }
    void setFont(const unsigned short& number, const Font::FontManager::FontStyle& style);
    void setAlignment(const Alignment_enum& alignment) { defaultFormat.alignment = alignment; }
    Alignment_enum getAlignment() const { return defaultFormat.alignment; }
    const FormatOption& getDefaultFormat() const { return defaultFormat; }
    void setDynamicContentHandler(ITextureDynamicContentHandler* handler) { dynamicHandler = handler; }
    ITextureDynamicContentHandler* getDynamicContentHandler() const { return dynamicHandler; }
    // The handler belongs to a DynamicText that may go before the widget showing it: once
    // the widget stops showing it, neither keeps a pointer to the other.
    void dropDynamicContentHandler();
    // Forgets the handler without calling it, when it is the one shown: it is being destroyed.
    void forgetDynamicContentHandler(const ITextureDynamicContentHandler* handler);
    // Shows the dynamic text (nothing for null) and lets the observer follow its handler;
    // the handler shown before is dropped. True when the text brings a handler.
    bool bindDynamicText(DynamicText* text, TextureDynamicContentObserver* observer);

private:
    Entities::Rect rect;
    const char* text = nullptr;
    LineOption lineOption = LineOptionNone;
    uint8_t linePitch = 0;
    uint8_t paragraphLinePitch = 4;
    bool transparentText = false;
    Color userDefinedColor = 0;
    GuiState state = Enabled;
    FormatOption defaultFormat;
    ITextureDynamicContentHandler* dynamicHandler = nullptr;
};

// Where a page of a paged text starts, and the format in effect there.
class TextureEnginePageData
{
public:
    TextureEnginePageData() = default;
    TextureEnginePageData(const FormatOption& f, const char* t) : format(f), text(t) {}

    const FormatOption& getFormatOption() const { return format; }
    void setFormatOption(const FormatOption& f) { format = f; }
    const char* getText() const { return text; }
    void setText(const char* t) { text = t; }

private:
    FormatOption format;
    const char* text = nullptr;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

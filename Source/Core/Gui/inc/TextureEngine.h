#ifndef TEXTURE_ENGINE_H
#define TEXTURE_ENGINE_H

#include "FontManager.h"
#include "Size.h"
#include "TextureEngineControl.h"
#include "TextureEngineData.h"

#include <cstdint>
#include <list>

namespace Hmi {
namespace Core {
namespace Text {
class FormatedTextParser;
}

namespace Gui {

struct EngineLineState;
struct TextureItem;

// Lays out and paints one formatted text in a rectangle. Each line is parsed twice:
// measured first (where it wraps or is cut, how high it is), then painted from its
// start again. All layout state is shared by every engine: one text at a time, and a
// run completes before the next one starts.
class TextureEngine : public TextureEngineControl
{
public:
    enum FormatOptions : uint32_t
    {
        FONT_NUMBERING = 1,
        COLOR_NUMBERING = 2,
        BOLD_FORMATING = 4,
        ITALIC_FORMATING = 8,
        ALL = 0xFFFFFFFF
    };

    static constexpr const char* wordDotTruncationString = " ...";
    static constexpr const char* charDotTruncationString = "...";

    TextureEngine();
    TextureEngine(const TextureEngine&) = delete;
    TextureEngine& operator=(const TextureEngine&) = delete;

    void setData(TextureEngineData* textData);
    Entities::Size draw();
    bool drawPage(TextureEnginePageData& page);
    Entities::Size simulateTextHeight(const unsigned short& width);
    Entities::Size simulateTextDimensions();
    std::list<TextureEnginePageData> simulateTextPaging(const Entities::Size& pageSize);

    void tecDrawChar(unsigned short c) override;
    void tecDrawChar(unsigned short c, bool wordEnd, bool last) override;
    void tecDrawImage(const char* filename, const unsigned& len) override;
    void tecDrawImage(const char* filename, const unsigned& len, const unsigned short& x,
                      const unsigned short& y) override;
    void tecSetBoldFormat() override;
    void tecResetBoldFormat() override;
    void tecSetItalicFormat() override;
    void tecResetItalicFormat() override;
    void tecSetLineAlignmentLeft() override;
    void tecSetLineAlignmentCenter() override;
    void tecSetLineAlignmentRight() override;
    void tecSetFontColor(const short& color) override;
    void tecSetFontNumber(short number) override;
    void tecNewline() override;
    void tecParagraph(short pitch) override;
    void tecPosCursorX(short x) override;
    void tecPosCursor(short x, short y) override;

    virtual ~TextureEngine();

private:
    enum SimulationState
    {
        StateSimulation = 0,
        StatePainting = 1,
        StatePseudoPainting = 2
    };

    enum SimulationType
    {
        NoSim = 0,
        LinePreviewSim = 1,
        CompleteSim = 2,
        CompleteSimPaging = 3
    };

    void init();
    void reinitEngine(const FormatOption& format);
    void applyFormatOption(const FormatOption& format, uint32_t options);
    void startNextLineSim();
    void endNextLineSim();
    bool processItem(const TextureItem& item);
    bool processItemSimulation(const TextureItem& item);
    bool processItemPainting(const TextureItem& item, bool pseudo);
    void drawItem(const TextureItem& item, bool pseudo);
    void drawMarker(const char* marker, bool pseudo);
    int16_t getYOffsetForBaselineAlignment(const TextureItem& item) const;
    void handleLinebreak(uint16_t pitch);
    void handleLinebreakPreview(uint16_t pitch);
    void handleLinebreakComplete(uint16_t pitch);
    void handleLinebreakPaging(uint16_t pitch);
    void alignLine();
    void runLinePreview();
    void runCompleteSimulation();
    bool isInMainText(const char* position) const;
    Entities::Size drawResult() const;

    Font::FontManager& fontManager;

    // The working state of every engine at once: only the application task lays out and
    // draws texts (the GUI kit is not reentrant either).
    static TextureEngineData* data;
    static Entities::Rect rect;
    static Text::FormatedTextParser rtfParser;
    static EngineLineState drawData;
    static EngineLineState simulationData;
    static EngineLineState* cState;
    static SimulationState simulationState;
    static SimulationType simulatationType;
    static uint16_t compeleteSim_maxWidth;
    static std::list<TextureEnginePageData> pageList;
    // The main text of the run, and where the line being laid out starts with the format
    // in effect there: a page starts with its first line's own format.
    static const char* runText;
    // Where the paged text ends, found once a paging run: measured at every page break, it
    // made paging quadratic in the text.
    static const char* runTextEnd;
    static const char* lineStartPosition;
    static FormatOption lineStartFormat;
};

} // namespace Gui
} // namespace Core
} // namespace Hmi

#endif

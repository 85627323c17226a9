/*
 * Lays out and draws formatted text that a parser feeds in through the tec callbacks, one line at
 * a time, measuring each line before it is painted. All engine state is static, so every engine
 * shares one parser, one data pointer and one pair of line states. Each entry point sets the run
 * type, rect and text, then calls reinitEngine. In a line preview, each line is first measured
 * into simulationData with the parser state saved. At the break the parser rewinds and the same
 * items are painted into drawData, using the measured wrap position and height. Complete
 * simulations only measure, and paging pseudo-paints each measured line to decide where each page
 * begins.
 */
#include "TextureEngine.h"

#include "GUI.h"
#include "ITextureDynamicContentHandler.h"
#include "Image.h"
#include "RH_StyleManager.h"
#include "TE_FormatedTextParser.h"
#include "TextureEngineLineState.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>

namespace Hmi {
namespace Core {
namespace Gui {

using Entities::Rect;
using Entities::Size;
using Font::FontManager;

namespace {

// The largest int16_t. It is the open side of measuring rects and the cap for line positions.
constexpr int16_t MAX_EXTENT = 32767;
// Longer image names are cut to this length; the buffers hold one more byte for the terminator.
constexpr unsigned MAX_IMAGE_NAME_LENGTH = 256;
// Drawn in place of any character the current font does not contain.
constexpr uint16_t MISSING_GLYPH = 127;

uint8_t toByte(int value)
{
    // Widths are stored in a byte, so -3 stores 0 and 300 stores 255.
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Line positions stay inside the coordinate range: a huge pitch from a text must not wrap
// the next line back to the top.
uint16_t nextLineY(int top, int height, int pitch)
{
    // Example: top 32000, height 900 and pitch 10 give 32767 instead of a wrapped value.
    return static_cast<uint16_t>(std::min(top + height + pitch, int{MAX_EXTENT}));
}

} // namespace

// The maxima start from the current font, so a line with no items still has the font's height. All
// wrap bookkeeping is reset.
void EngineLineState::initForNewline(uint16_t x, uint16_t y)
{
    painterXPos = x;
    painterYPos = y;
    maxFontBaseLine = currentFontBaseLine;
    maxFontHeight = currentFontHeight;
    maxImageHeight = 0;
    maxFontBaseLineTillWordWrap = 0;
    maxFontHeightTillWordWrap = 0;
    maxImageHeightTillWordWrap = 0;
    painterXPosTillWordWrap = 0;
    itemWrappingPosition = 0;
    wrappingPositionSet = false;
    replaceWrappingPosition = false;
    itemWrappingMode = TextureEngineData::LineOptionNone;
    itemCounter = 0;
    wrappingActive = false;
    waitForNewline = false;
    lastLineReached = false;
}

void EngineLineState::setWrappingPosition(bool replace, TextureEngineData::LineOption mode)
{
    // With no item on the line yet there is nothing to break before, so the call is ignored.
    if (itemCounter == 0) {
        return;
    }
    replaceWrappingPosition = replace;
    // A replaced item, a space, is itself dropped at the break. Example: with itemCounter 5, a
    // space records position 5 and is never drawn. An image records 4, so item 4 is drawn and the
    // line breaks before the image.
    itemWrappingPosition = replace ? itemCounter : static_cast<uint16_t>(itemCounter - 1);
    itemWrappingMode = mode;
    wrappingPositionSet = true;
    // Extents so far are saved, so a wrapped line's height and width leave out the items past the
    // break.
    maxFontBaseLineTillWordWrap = maxFontBaseLine;
    maxFontHeightTillWordWrap = maxFontHeight;
    maxImageHeightTillWordWrap = maxImageHeight;
    painterXPosTillWordWrap = painterXPos;
}

uint16_t EngineLineState::getMaxLineHeight() const
{
    if (wrappingActive) {
        return std::max<uint16_t>(maxFontHeightTillWordWrap, maxImageHeightTillWordWrap);
    }
    return std::max<uint16_t>(maxFontHeight, maxImageHeight);
}

uint16_t EngineLineState::getMaxLineWidth() const
{
    return wrappingActive ? painterXPosTillWordWrap : painterXPos;
}

TextureEngineData* TextureEngine::data = nullptr;
Rect TextureEngine::rect;
Text::FormatedTextParser TextureEngine::rtfParser;
EngineLineState TextureEngine::drawData;
EngineLineState TextureEngine::simulationData;
// Selects the line state that the tec callbacks and applyFormatOption update: drawData while
// painting, simulationData while measuring.
EngineLineState* TextureEngine::cState = &TextureEngine::drawData;
TextureEngine::SimulationState TextureEngine::simulationState = TextureEngine::StateSimulation;
TextureEngine::SimulationType TextureEngine::simulatationType = TextureEngine::NoSim;
uint16_t TextureEngine::compeleteSim_maxWidth = 0;
// Collects the page starts found by simulateTextPaging.
std::list<TextureEnginePageData> TextureEngine::pageList;
const char* TextureEngine::runText = nullptr;
const char* TextureEngine::runTextEnd = nullptr;
// Parser position and format where the line being measured began; a new page restarts from here.
const char* TextureEngine::lineStartPosition = nullptr;
FormatOption TextureEngine::lineStartFormat;

TextureEngine::TextureEngine() : fontManager(FontManager::getInstance())
{
    rtfParser.setControl(this);
    init();
}

TextureEngine::~TextureEngine() = default;

void TextureEngine::init()
{
    simulatationType = NoSim;
}

void TextureEngine::setData(TextureEngineData* textData)
{
    data = textData;
}

// The shared parser may still name an engine that is gone: every run names its own.
void TextureEngine::reinitEngine(const FormatOption& format)
{
    rtfParser.setControl(this);
    rtfParser.init();
    rtfParser.setDynamicContentHandler(data->getDynamicContentHandler());
    rtfParser.setText(runText);
    // Results of the previous run are cleared before the first line is measured.
    compeleteSim_maxWidth = 0;
    pageList.clear();

    GUI_SetTextStyle(GUI_TS_NORMAL);
    GUI_SetTextMode(data->isTransparentText() ? GUI_TM_TRANS : GUI_TM_NORMAL);

    cState = &drawData;
    drawData.final = false;
    drawData.wordEnd = false;
    drawData.currentFormat = format;
    // cState is drawData here, so the font metrics land in drawData, which startNextLineSim then
    // copies.
    applyFormatOption(format, ALL);
    drawData.lastLineReachedBeforePainting = false;
    drawData.initForNewline(static_cast<uint16_t>(rect.left()), static_cast<uint16_t>(rect.top()));
    startNextLineSim();
}

void TextureEngine::applyFormatOption(const FormatOption& format, uint32_t options)
{
    EngineLineState& s = *cState;
    // Any font-related bit reloads the font and refreshes cState's metrics. The maxima only grow,
    // so a larger font mid-line makes the whole line taller.
    if ((options & (FONT_NUMBERING | BOLD_FORMATING | ITALIC_FORMATING)) != 0) {
        fontManager.setFont(static_cast<int8_t>(format.fontNumber & 0xFF), format.style);
        const GUI_FONT* font = GUI_GetFont();
        if (font != nullptr) {
            s.currentFontBaseLine = font->Baseline;
            s.currentFontHeight = font->YSize;
            s.currentDotWidth = toByte(GUI_GetCharDistX('.'));
            s.currentSpaceWidth = toByte(GUI_GetCharDistX(' '));
            s.wordDotTruncationStringWidth = toByte(GUI_GetStringDistX(wordDotTruncationString));
            s.charDotTruncationStringWidth = toByte(GUI_GetStringDistX(charDotTruncationString));
            s.maxFontBaseLine = std::max(s.maxFontBaseLine, s.currentFontBaseLine);
            s.maxFontHeight = std::max(s.maxFontHeight, s.currentFontHeight);
        }
    }
    if ((options & COLOR_NUMBERING) != 0) {
        // Colour number 0 means the data's own text colour; other numbers go through the style
        // manager.
        if (format.colorNumber != 0) {
            GUI_SetColor(Service::ResourceHandling::StyleManager::getInstance().getFormatedTextColor2Num(
                static_cast<uint16_t>(format.colorNumber)));
        } else {
            GUI_SetColor(data->getTextColor());
        }
    }
}

// The measuring state starts as a copy of drawData. The line's format, parser position and parser
// state are saved so endNextLineSim can rewind to them.
void TextureEngine::startNextLineSim()
{
    simulationState = StateSimulation;
    simulationData = drawData;
    cState = &simulationData;
    lineStartFormat = drawData.currentFormat;
    lineStartPosition = rtfParser.getInternalPosition();
    rtfParser.saveInternalState();
}

// Measuring may have changed font and colour, so drawData's format is reapplied before the parser
// replays the line.
void TextureEngine::endNextLineSim()
{
    simulationState = StatePainting;
    cState = &drawData;
    applyFormatOption(drawData.currentFormat, ALL);
    rtfParser.recoverInternalState();
}

bool TextureEngine::processItem(const TextureItem& item)
{
    bool broken = false;
    switch (simulationState) {
    case StatePainting:
        broken = processItemPainting(item, false);
        break;
    case StatePseudoPainting:
        broken = processItemPainting(item, true);
        break;
    case StateSimulation:
        if (simulatationType == CompleteSim) {
            // A complete measurement keeps no line start: after a break it resumes right
            // after the last place where the line could wrap.
            if (item.wordWrapItem) {
                rtfParser.saveInternalState();
            }
            broken = processItemSimulation(item);
            // Only a break at a recorded wrap place rewinds to the state saved at the last wrap
            // item. A forced break with mode None keeps the parser where it is.
            if (broken && cState->itemWrappingMode != TextureEngineData::LineOptionNone) {
                rtfParser.recoverInternalState();
            }
        } else {
            broken = processItemSimulation(item);
        }
        break;
    }
    // Every break, in any pass, goes through handleLinebreak with the data's line pitch.
    if (broken) {
        handleLinebreak(data->getLinePitch());
    }
    return broken;
}

bool TextureEngine::processItemSimulation(const TextureItem& item)
{
    EngineLineState& s = *cState;
    if (s.waitForNewline) {
        return false;
    }
    const TextureEngineData::LineOption option = data->getLineOption();
    // Example: right edge 100, pen at 90, item width 12 give room 10 and after -2, so the item
    // overflows.
    const int room = static_cast<int16_t>(rect.right() - static_cast<int16_t>(s.painterXPos));
    const int after = static_cast<int16_t>(room - item.width);
    bool broken = false;

    // A space or image is a place to wrap. It is recorded with word wrap on, or with word
    // truncation when the word marker still fits before it.
    if (item.wordWrapItem) {
        if (data->isOptionSet(TextureEngineData::WordWrap) ||
            (data->isOptionSet(TextureEngineData::WordDotTruncation) && room >= s.wordDotTruncationStringWidth)) {
            s.setWrappingPosition(item.replaceItem, option);
        }
    } else if (data->isOptionSet(TextureEngineData::CharDotTrunction)) {
        // With character truncation, an item that leaves less room than the marker needs decides
        // the cut here.
        if (after < s.charDotTruncationStringWidth) {
            if (s.final) {
                // The text ends here and fits: no cut, no marker.
                s.wrappingActive = false;
                s.waitForNewline = true;
            } else if (!s.wrappingPositionSet) {
                // The first item of a line has no place before it to cut at: it stays.
                s.setWrappingPosition(true, option);
                s.wrappingActive = s.wrappingPositionSet;
            }
        } else if (s.wordEnd && after < s.wordDotTruncationStringWidth && !s.final) {
            // Cut after this word: the item stays and "..." follows it.
            s.setWrappingPosition(true, option);
            s.replaceWrappingPosition = false;
            s.wrappingActive = s.wrappingPositionSet;
            s.waitForNewline = s.wrappingPositionSet;
        }
    }

    // On overflow the line ends at a recorded wrap place, or else just before this item if it is
    // not the first. With a truncation option set, the remaining items are skipped until the next
    // line break instead. Without one, the line breaks. A first item that is too wide stays on its
    // line.
    if (after < 0) {
        if (s.wrappingPositionSet) {
            s.wrappingActive = true;
        } else if (s.itemCounter > 0) {
            s.setWrappingPosition(false, TextureEngineData::LineOptionNone);
            s.wrappingActive = true;
            broken = true;
        }
        if (!broken) {
            if (data->isOptionSet(TextureEngineData::CharDotTrunction) ||
                data->isOptionSet(TextureEngineData::WordDotTruncation)) {
                s.waitForNewline = true;
            } else if (s.itemCounter > 0) {
                broken = true;
            }
        }
    }

    // The pen moves and the count grows in every case, so itemCounter matches the index the
    // painting pass will reach.
    s.painterXPos = static_cast<uint16_t>(s.painterXPos + item.width);
    ++s.itemCounter;
    return broken;
}

bool TextureEngine::processItemPainting(const TextureItem& item, bool pseudo)
{
    EngineLineState& s = *cState;
    if (s.waitForNewline) {
        return false;
    }
    // Painting replays the line's items in the same order, so itemCounter reaches the wrap index
    // measured in simulationData. There the line breaks or ends with the truncation marker.
    if (simulationData.wrappingActive && s.itemCounter == simulationData.itemWrappingPosition) {
        if (!simulationData.replaceWrappingPosition) {
            drawItem(item, pseudo);
        }
        const TextureEngineData::LineOption mode = simulationData.itemWrappingMode;
        if ((mode & TextureEngineData::WordWrap) != 0 || mode == TextureEngineData::LineOptionNone) {
            return true;
        }
        drawMarker((mode & TextureEngineData::CharDotTrunction) != 0 ? charDotTruncationString
                                                                     : wordDotTruncationString,
                   pseudo);
        // Items after the marker are skipped until the next line break resets the state.
        s.waitForNewline = true;
        return false;
    }
    drawItem(item, pseudo);
    return false;
}

// Pseudo painting moves the pen exactly as painting does but draws nothing; paging uses it to
// place the breaks.
void TextureEngine::drawItem(const TextureItem& item, bool pseudo)
{
    EngineLineState& s = *cState;
    const int x = static_cast<int16_t>(s.painterXPos);
    const int y = static_cast<int16_t>(s.painterYPos) + getYOffsetForBaselineAlignment(item);
    if (!pseudo) {
        if (item.type == TextureItem::Character) {
            GUI_DispCharAt(GUI_IsInFont(nullptr, item.c) ? item.c : MISSING_GLYPH, x, y);
        } else if (item.imageItem != nullptr) {
            item.imageItem->setPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
            item.imageItem->paint();
        }
    }
    s.painterXPos = static_cast<uint16_t>(s.painterXPos + item.width);
    ++s.itemCounter;
}

void TextureEngine::drawMarker(const char* marker, bool pseudo)
{
    EngineLineState& s = *cState;
    TextureItem dot;
    const int y = static_cast<int16_t>(s.painterYPos) + getYOffsetForBaselineAlignment(dot);
    for (const char* p = marker; *p != '\0'; ++p) {
        const auto c = static_cast<uint16_t>(*p);
        if (!pseudo) {
            GUI_DispCharAt(c, static_cast<int16_t>(s.painterXPos), y);
        }
        // The marker's width comes from the current font, one character at a time.
        s.painterXPos = static_cast<uint16_t>(s.painterXPos + GUI_GetCharDistX(c));
    }
}

// Characters of all fonts share one base line; the text block and each image are centred
// in a line made taller by an image.
int16_t TextureEngine::getYOffsetForBaselineAlignment(const TextureItem& item) const
{
    const int h = simulationData.getMaxLineHeight();
    if (item.type == TextureItem::Image) {
        return static_cast<int16_t>((h - item.height) / 2);
    }
    const int maxBaseLine = simulationData.getMaxBaseLine();
    const int baseLine = maxBaseLine < h ? (h - simulationData.getMaxFontHeight()) / 2 + maxBaseLine : maxBaseLine;
    return static_cast<int16_t>(baseLine - cState->currentFontBaseLine);
}

void TextureEngine::handleLinebreak(uint16_t pitch)
{
    // The run type decides what a break does; NoSim runs ignore breaks.
    switch (simulatationType) {
    case LinePreviewSim:
        handleLinebreakPreview(pitch);
        break;
    case CompleteSim:
        handleLinebreakComplete(pitch);
        break;
    case CompleteSimPaging:
        handleLinebreakPaging(pitch);
        break;
    case NoSim:
        break;
    }
}

void TextureEngine::handleLinebreakPreview(uint16_t pitch)
{
    if (simulationState == StateSimulation) {
        // The painting pass meets the same break again and uses the pitch then.
        endNextLineSim();
        // A measured line whose bottom passes the rect is not painted: runLinePreview stops on
        // lastLineReached, which cState now reads from drawData.
        const int bottom = drawData.painterYPos + simulationData.getMaxLineHeight() - 1;
        if (bottom > rect.bottom()) {
            drawData.lastLineReached = true;
            if (drawData.painterYPos == static_cast<uint16_t>(data->getRect().top())) {
                drawData.lastLineReachedBeforePainting = true;
            }
        }
        // The pen is moved by the measured width before the replay paints the line.
        alignLine();
        return;
    }
    // The measured height, not the painted one: it decided whether the line fitted.
    drawData.initForNewline(static_cast<uint16_t>(rect.left()),
                            nextLineY(drawData.painterYPos, simulationData.getMaxLineHeight(), pitch));
    startNextLineSim();
}

void TextureEngine::alignLine()
{
    const Alignment_enum alignment = simulationData.currentFormat.alignment;
    // Example: rect left 10, width 100, measured pen at 70 give a line width of 60. Centred starts
    // at x = 10 + 20 + 1 = 31, right-aligned at x = 50.
    const int lineWidth = simulationData.getMaxLineWidth() - rect.left();
    int x = drawData.painterXPos;
    if ((alignment & AlignVCenter) != 0) {
        x += (rect.width() - lineWidth) / 2 + 1;
    } else if ((alignment & AlignRight) != 0) {
        x += rect.width() - lineWidth;
    }
    drawData.painterXPos = static_cast<uint16_t>(x);
}

void TextureEngine::handleLinebreakComplete(uint16_t pitch)
{
    // Keeps the widest line for simulateTextDimensions. The next line is measured below, still in
    // the measuring state.
    compeleteSim_maxWidth = std::max(compeleteSim_maxWidth, simulationData.painterXPos);
    simulationData.initForNewline(static_cast<uint16_t>(rect.left()),
                                  nextLineY(simulationData.painterYPos, simulationData.getMaxLineHeight(), pitch));
}

void TextureEngine::handleLinebreakPaging(uint16_t pitch)
{
    if (simulationState == StateSimulation) {
        // Passing the line without drawing places its break exactly as painting would.
        endNextLineSim();
        simulationState = StatePseudoPainting;
        return;
    }
    assert(simulationState == StatePseudoPainting);
    const int height = simulationData.getMaxLineHeight();
    const int bottom = drawData.painterYPos + height - 1;
    // A line taller than the page stays on a page of its own; a line that starts inside an
    // argument text has no place in the main text to start a page at.
    const bool firstLineOfPage = drawData.painterYPos == static_cast<uint16_t>(rect.top());
    if (bottom > rect.bottom() && !firstLineOfPage && isInMainText(lineStartPosition)) {
        // The overflowing line moves to a new page: the parser rewinds to the line's start, the
        // format is restored, and the page is recorded. The line is then measured again at the
        // top.
        rtfParser.recoverInternalState();
        drawData.currentFormat = lineStartFormat;
        applyFormatOption(lineStartFormat, ALL);
        pageList.emplace_back(lineStartFormat, lineStartPosition);
        drawData.initForNewline(static_cast<uint16_t>(rect.left()), static_cast<uint16_t>(rect.top()));
    } else {
        drawData.initForNewline(static_cast<uint16_t>(rect.left()), nextLineY(drawData.painterYPos, height, pitch));
    }
    startNextLineSim();
}

bool TextureEngine::isInMainText(const char* position) const
{
    // Only positions inside the run text, its terminator included, count as main text.
    if (runText == nullptr || runTextEnd == nullptr || position == nullptr) {
        return false;
    }
    const auto p = reinterpret_cast<uintptr_t>(position);
    return p >= reinterpret_cast<uintptr_t>(runText) && p <= reinterpret_cast<uintptr_t>(runTextEnd);
}

// When the parser runs out while a line is being measured, the forced break starts painting it.
// When it runs out while painting, the text is done.
void TextureEngine::runLinePreview()
{
    rtfParser.startParsing();
    while (!cState->lastLineReached) {
        if (rtfParser.parseNext()) {
            continue;
        }
        if (simulationState != StateSimulation) {
            break;
        }
        // The text ended inside the measured line: paint it.
        handleLinebreak(data->getLinePitch());
    }
    if (drawData.lastLineReachedBeforePainting) {
        // Not even the first line fitted: the outline marks the overflow.
        GUI_DrawRect(rect.left(), rect.top(), rect.right(), rect.bottom());
    }
    rtfParser.endParsing();
}

void TextureEngine::runCompleteSimulation()
{
    rtfParser.startParsing();
    while (rtfParser.parseNext()) {
    }
    // The final break records the last line's width and moves the pen below it, so painterYPos
    // becomes the total height.
    handleLinebreak(0);
    rtfParser.endParsing();
}

Size TextureEngine::drawResult() const
{
    // The bottom edge reached, capped one past the rect's bottom. After a stop on a line that does
    // not fit, it is that unpainted line's top.
    const int lineBottom = drawData.lastLineReached ? simulationData.painterYPos
                                                    : simulationData.painterYPos + simulationData.getMaxLineHeight();
    const int y = std::min(lineBottom, rect.bottom() + 1);
    return Size(rect.width(), static_cast<int16_t>(y));
}

Size TextureEngine::draw()
{
    if (data == nullptr || data->getRect().width() == 0 || data->getRect().height() == 0) {
        return Size(0, 0);
    }
    simulatationType = LinePreviewSim;
    rect = data->getRect();
    runText = data->getText();
    reinitEngine(data->getDefaultFormat());
    runLinePreview();
    return drawResult();
}

// The page's start is used for this run only: the data keeps its whole text, from which
// the pages are found again.
bool TextureEngine::drawPage(TextureEnginePageData& page)
{
    if (data == nullptr || data->getRect().width() == 0 || data->getRect().height() == 0) {
        return false;
    }
    simulatationType = LinePreviewSim;
    rect = data->getRect();
    runText = page.getText();
    reinitEngine(page.getFormatOption());
    runLinePreview();
    return true;
}

Size TextureEngine::simulateTextHeight(const unsigned short& width)
{
    if (data == nullptr || width == 0) {
        return Size(0, 0);
    }
    // The column starts at 0 with the largest height, so the final pen y is the text's height.
    // Example: width 40000 is measured as 32767.
    const auto w = static_cast<int16_t>(std::min<int>(width, MAX_EXTENT));
    simulatationType = CompleteSim;
    rect = Rect(0, 0, w, MAX_EXTENT);
    runText = data->getText();
    reinitEngine(data->getDefaultFormat());
    runCompleteSimulation();
    return Size(w, static_cast<int16_t>(simulationData.painterYPos));
}

Size TextureEngine::simulateTextDimensions()
{
    if (data == nullptr) {
        return Size(0, 0);
    }
    simulatationType = CompleteSim;
    // With the largest width, lines break at explicit newlines unless one reaches MAX_EXTENT. The
    // widest line gives the width.
    rect = Rect(0, 0, MAX_EXTENT, MAX_EXTENT);
    runText = data->getText();
    reinitEngine(data->getDefaultFormat());
    runCompleteSimulation();
    return Size(static_cast<int16_t>(compeleteSim_maxWidth), static_cast<int16_t>(simulationData.painterYPos));
}

std::list<TextureEnginePageData> TextureEngine::simulateTextPaging(const Size& pageSize)
{
    if (data == nullptr || pageSize.width() <= 0 || pageSize.height() <= 0) {
        return {};
    }
    simulatationType = CompleteSimPaging;
    rect = Rect(0, 0, pageSize.width(), pageSize.height());
    runText = data->getText();
    // Only paging sets the text's end, which isInMainText checks.
    runTextEnd = runText != nullptr ? runText + std::strlen(runText) : nullptr;
    reinitEngine(data->getDefaultFormat());
    // The first page always starts at the text with the default format.
    pageList.emplace_back(data->getDefaultFormat(), runText);
    rtfParser.startParsing();
    for (;;) {
        if (rtfParser.parseNext()) {
            continue;
        }
        const bool lastLineMeasured = simulationState == StateSimulation;
        // The last line goes through the page check like every other.
        handleLinebreak(0);
        // A break while measuring starts pseudo painting of that line, so the loop runs once more.
        // A break while painting ends the last line.
        if (!lastLineMeasured) {
            break;
        }
    }
    rtfParser.endParsing();
    std::list<TextureEnginePageData> pages;
    // The swap leaves the shared list empty for the next run.
    pages.swap(pageList);
    return pages;
}

void TextureEngine::tecDrawChar(unsigned short c)
{
    TextureItem item;
    item.type = TextureItem::Character;
    item.c = c;
    item.height = cState->currentFontHeight;
    // A negative advance becomes width 0. A space is a wrap place and is dropped at a wrap.
    item.width = static_cast<uint16_t>(std::max(GUI_GetCharDistX(c), 0));
    item.wordWrapItem = c == ' ';
    item.replaceItem = c == ' ';
    processItem(item);
}

void TextureEngine::tecDrawChar(unsigned short c, bool wordEnd, bool last)
{
    // Hints from the parser that character truncation uses for the end of a word and of the text.
    cState->wordEnd = wordEnd;
    cState->final = last;
    tecDrawChar(c);
}

void TextureEngine::tecDrawImage(const char* filename, const unsigned& len)
{
    char name[MAX_IMAGE_NAME_LENGTH + 1];
    const unsigned n = std::min(len, MAX_IMAGE_NAME_LENGTH);
    std::memcpy(name, filename, n);
    name[n] = '\0';
    Image image(name);
    image.setState(data->getState());
    const Size size = image.getImageSize();

    TextureItem item;
    item.type = TextureItem::Image;
    item.width = static_cast<uint16_t>(std::max<int16_t>(size.width(), 0));
    item.height = static_cast<uint16_t>(std::max<int16_t>(size.height(), 0));
    item.wordWrapItem = true;
    item.replaceItem = false;
    // Points at the local Image, which exists only while processItem runs.
    item.imageItem = &image;
    if (!processItem(item) && item.height > cState->maxImageHeight) {
        cState->maxImageHeight = item.height;
    }
}

void TextureEngine::tecDrawImage(const char* filename, const unsigned& len, const unsigned short& x,
                                 const unsigned short& y)
{
    // Positioned images are drawn only while painting, so they take no room on the line and
    // measuring ignores them.
    if (simulationState != StatePainting) {
        return;
    }
    char name[MAX_IMAGE_NAME_LENGTH + 1];
    const unsigned n = std::min(len, MAX_IMAGE_NAME_LENGTH);
    std::memcpy(name, filename, n);
    name[n] = '\0';
    Image image(name);
    image.setState(data->getState());
    image.setPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    image.paint();
}

void TextureEngine::tecSetBoldFormat()
{
    // Format changes update the current pass's state, so measuring and painting each follow the
    // format from the line's start.
    cState->currentFormat.style |= FontManager::FS_Bold;
    applyFormatOption(cState->currentFormat, BOLD_FORMATING);
}

void TextureEngine::tecResetBoldFormat()
{
    cState->currentFormat.style &= ~FontManager::FS_Bold;
    applyFormatOption(cState->currentFormat, BOLD_FORMATING);
}

void TextureEngine::tecSetItalicFormat()
{
    cState->currentFormat.style |= FontManager::FS_Italic;
    applyFormatOption(cState->currentFormat, ITALIC_FORMATING);
}

void TextureEngine::tecResetItalicFormat()
{
    cState->currentFormat.style &= ~FontManager::FS_Italic;
    applyFormatOption(cState->currentFormat, ITALIC_FORMATING);
}

// Bit 64 centres a line and bit 2 right-aligns it; bit 4 is the widgets' vertical centring.
void TextureEngine::tecSetLineAlignmentLeft()
{
    Alignment_enum& a = cState->currentFormat.alignment;
    a = (a & ~(AlignRight | AlignVCenter)) | AlignLeft;
}

void TextureEngine::tecSetLineAlignmentCenter()
{
    Alignment_enum& a = cState->currentFormat.alignment;
    a = (a & ~(AlignLeft | AlignRight)) | AlignVCenter;
}

void TextureEngine::tecSetLineAlignmentRight()
{
    Alignment_enum& a = cState->currentFormat.alignment;
    a = (a & ~(AlignLeft | AlignVCenter)) | AlignRight;
}

void TextureEngine::tecSetFontColor(const short& color)
{
    cState->currentFormat.colorNumber = color;
    applyFormatOption(cState->currentFormat, COLOR_NUMBERING);
}

void TextureEngine::tecSetFontNumber(short number)
{
    cState->currentFormat.fontNumber = number;
    applyFormatOption(cState->currentFormat, FONT_NUMBERING);
}

void TextureEngine::tecNewline()
{
    handleLinebreak(data->getLinePitch());
}

void TextureEngine::tecParagraph(short pitch)
{
    // A negative pitch selects the data's paragraph pitch.
    handleLinebreak(pitch < 0 ? data->getParagraphLinePitch() : static_cast<uint16_t>(pitch));
}

void TextureEngine::tecPosCursorX(short x)
{
    // Cursor positions are relative to the rect's top-left corner.
    cState->painterXPos = static_cast<uint16_t>(rect.left() + x);
}

void TextureEngine::tecPosCursor(short x, short y)
{
    cState->painterXPos = static_cast<uint16_t>(rect.left() + x);
    cState->painterYPos = static_cast<uint16_t>(rect.top() + y);
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

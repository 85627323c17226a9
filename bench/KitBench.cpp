// Drawing through the GUI kit into frame buffer 0, each against the plain memory
// operation that moves the same bytes: fills, full-screen bitmaps, a page of text and a
// repaint of a screen built from the widgets.
//
// `kit_bench --repaints N` draws the screen N times outside Google Benchmark, for an
// instruction count of the repaint (callgrind, see bench.sh).

#include "AbstractList.h"
#include "BenchSupport.h"
#include "Button.h"
#include "FontManager.h"
#include "GUI.h"
#include "GUI_StreamedBitmap.h"
#include "GUI_Test.h"
#include "ITextureDynamicContentHandler.h"
#include "Label.h"
#include "SUI_FrameBuffer.h"
#include "ScrollTextBox.h"
#include "TextureEngine.h"
#include "TextureEngineData.h"
#include "VBoxLayoutWidget.h"
#include "WM.h"
#include "WindowManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Hmi::Core::Entities::Rect;
using Hmi::Core::Entities::Size;
using Hmi::Core::Font::FontManager;
using namespace Hmi::Core::Gui;

// Frame buffer 0 is treated as 480 by 272 pixels of 4 bytes: ScreenBytes = 130560 * 4 = 522240,
// the count each full-screen benchmark reports per iteration.
constexpr int Width = 480;
constexpr int Height = 272;
constexpr size_t ScreenPixels = static_cast<size_t>(Width) * Height;
constexpr size_t ScreenBytes = ScreenPixels * 4;

using Bytes = std::vector<uint8_t>;

// Little-endian: 0x1234 at offset 2 puts 0x34 at 2 and 0x12 at 3.
void put16(Bytes& b, size_t at, unsigned v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v)
{
    // Low half first, so the 32-bit value is little-endian as well.
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A picture with smooth gradients and flat bands, as the demo's artwork has both.
uint32_t pictureColor(int x, int y)
{
    // Rows fall in 34-line bands, eight over the 272 lines; odd bands are flat, e.g. band 1 gives
    // 0x203040 + 0x080808 = 0x283848.
    const int band = y / 34;
    if (band % 2 == 1) {
        return 0x203040u + static_cast<uint32_t>(band) * 0x080808u;
    }
    // Even bands vary per pixel: the low byte comes from x (x = 240 gives 127), the next byte from
    // y, and the top byte from x + y wrapped to 8 bits.
    return static_cast<uint32_t>((x * 255 / Width) | ((y * 255 / Height) << 8) | (((x + y) & 0xFF) << 16));
}

Bytes streamHeader(int format, int bytesPerLine, int bitsPerPixel)
{
    // Sixteen zero bytes, of which only bytes 2 to 11 are set here; the pixel data is appended
    // after them.
    Bytes b(16, 0);
    put16(b, 2, static_cast<unsigned>(format));
    put16(b, 4, Width);
    put16(b, 6, Height);
    put16(b, 8, static_cast<unsigned>(bytesPerLine));
    put16(b, 10, static_cast<unsigned>(bitsPerPixel));
    return b;
}

Bytes stream24()
{
    // Three bytes per pixel, the colour's low byte first, rows top to bottom with no padding (1440
    // bytes each).
    Bytes b = streamHeader(17, Width * 3, 24);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const uint32_t c = pictureColor(x, y);
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
        }
    }
    return b;
}

// RLE32: runs of equal pixels as repeats, the rest as literal groups, never across a row.
Bytes streamRle32()
{
    // Each pixel below is written as four little-endian bytes after its tag.
    Bytes b = streamHeader(15, Width * 4, 32);
    auto pixel = [&](uint32_t c) {
        for (int k = 0; k < 4; ++k) {
            b.push_back(static_cast<uint8_t>(c >> (8 * k)));
        }
    };
    for (int y = 0; y < Height; ++y) {
        int x = 0;
        while (x < Width) {
            int run = 1;
            // A run ends at the row's end, at 128 pixels, or at the first pixel unlike the run's
            // first.
            while (x + run < Width && run < 128 && pictureColor(x + run, y) == pictureColor(x, y)) {
                ++run;
            }
            if (run > 1) {
                // A repeat tag is 127 + run, so runs of 2 to 128 give tags 129 to 255, followed by
                // a single pixel.
                b.push_back(static_cast<uint8_t>(127 + run));
                pixel(pictureColor(x, y));
                x += run;
                continue;
            }
            int literal = 1;
            // A literal group stops before a pixel equal to its left neighbour, so that pair
            // starts a repeat in the next pass; it is also capped at 128 and at the row's end.
            while (x + literal < Width && literal < 128 &&
                   pictureColor(x + literal, y) != pictureColor(x + literal - 1, y)) {
                ++literal;
            }
            // A literal tag is count - 1, 0 to 127, which keeps it apart from the repeat tags; the
            // pixels follow in order.
            b.push_back(static_cast<uint8_t>(literal - 1));
            for (int i = 0; i < literal; ++i) {
                pixel(pictureColor(x + i, y));
            }
            x += literal;
        }
    }
    return b;
}

// A 24-bit bottom-up BMP of the picture.
Bytes bmp24()
{
    // Rows are padded to a multiple of 4 bytes; 480 * 3 = 1440 already is one, so no padding is
    // added.
    const size_t rowBytes = (Width * 3 + 3) & ~size_t{3};
    // A 14-byte file header and a 40-byte info header precede the pixels: 54 + 1440 * 272 = 391734
    // bytes.
    Bytes b(54 + rowBytes * Height, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Sets total size, pixel data offset, info header size, width, height, one plane and 24 bits
    // per pixel; the remaining header fields stay zero.
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, Width);
    put32(b, 22, Height);
    put16(b, 26, 1);
    put16(b, 28, 24);
    for (int y = 0; y < Height; ++y) {
        // A positive height means bottom-up storage, so picture row 0 goes to the last stored row.
        uint8_t* row = b.data() + 54 + rowBytes * static_cast<size_t>(Height - 1 - y);
        for (int x = 0; x < Width; ++x) {
            const uint32_t c = pictureColor(x, y);
            // The colour's top byte is stored first and its low byte last, the reverse of
            // stream24's order.
            row[3 * x] = static_cast<uint8_t>(c >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c);
        }
    }
    return b;
}

void startKit()
{
    // Shuts the kit down before GUI_Init, so each benchmark that calls this starts on a new
    // initialisation.
    GUI_TEST_Shutdown();
    // The configuration's start-up lines would come between the benchmark lines.
    std::fflush(stdout);
    // Sends stdout to /dev/null while GUI_Init runs; flushing first keeps earlier output from
    // being discarded with it.
    const int savedStdout = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    const int started = GUI_Init();
    // Flushed again before stdout is restored, so buffered start-up text still goes to /dev/null.
    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(devNull);
    close(savedStdout);
    // A nonzero result from GUI_Init ends the process.
    if (started != 0) {
        std::fprintf(stderr, "kit_bench: the GUI kit does not start\n");
        std::exit(1);
    }
}

// ---- 1: full-screen fill ------------------------------------------------------------

void BM_Fill_Kit(benchmark::State& state)
{
    startKit();
    GUI_COLOR color = 0x102030;
    for (auto _ : state) {
        // XOR with 0x010101 alternates the colour between 0x112131 and 0x102030, so each fill
        // writes values unlike the one before.
        GUI_SetColor(color ^= 0x010101);
        GUI_FillRect(0, 0, Width - 1, Height - 1);
        benchmark::ClobberMemory();
    }
    // Four bytes per screen pixel per iteration, the same figure as the memset below, so the two
    // rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ScreenBytes));
}
BENCHMARK(BM_Fill_Kit);

void BM_Fill_Memset(benchmark::State& state)
{
    // No startKit here: the fill writes frame buffer 0 directly, every byte alternating between
    // 0x21 and 0x20.
    unsigned* fb = SUI_getFrameBuffer0();
    int value = 0x20;
    for (auto _ : state) {
        std::memset(fb, value ^= 1, ScreenBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ScreenBytes));
}
BENCHMARK(BM_Fill_Memset);

// ---- 2: full-screen bitmaps ---------------------------------------------------------

void drawStreamed(benchmark::State& state, const Bytes& data)
{
    startKit();
    for (auto _ : state) {
        // The whole stream is drawn at the top left each iteration; a refusal stops the loop with
        // an error.
        if (GUI_DrawStreamedBitmapAuto(data.data(), static_cast<uint32_t>(data.size()), 0, 0) != GUI_STREAM_OK) {
            state.SkipWithError("the streamed bitmap was refused");
            break;
        }
        benchmark::ClobberMemory();
    }
    // Reported as the screen's bytes in frame buffer 0, not the stream's own size, so it lines up
    // with the memcpy.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ScreenBytes));
}

void BM_Bitmap24_Kit(benchmark::State& state)
{
    // The stream is built once, before the timed loop.
    drawStreamed(state, stream24());
}
BENCHMARK(BM_Bitmap24_Kit);

void BM_BitmapRLE32_Kit(benchmark::State& state)
{
    drawStreamed(state, streamRle32());
}
BENCHMARK(BM_BitmapRLE32_Kit);

void BM_BMP24_Kit(benchmark::State& state)
{
    startKit();
    const Bytes data = bmp24();
    for (auto _ : state) {
        // Any nonzero result counts as a refusal.
        if (GUI_BMP_Draw(data.data(), 0, 0) != 0) {
            state.SkipWithError("the BMP was refused");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ScreenBytes));
}
BENCHMARK(BM_BMP24_Kit);

// The bytes a full-screen picture becomes in frame buffer 0.
void BM_Bitmap_Memcpy(benchmark::State& state)
{
    std::vector<unsigned> picture(ScreenPixels);
    for (size_t i = 0; i < ScreenPixels; ++i) {
        // Each pixel is pictureColor with the top byte set to 0xFF; index i maps to x = i % 480
        // and y = i / 480.
        picture[i] = pictureColor(static_cast<int>(i % Width), static_cast<int>(i / Width)) | 0xFF000000u;
    }
    unsigned* fb = SUI_getFrameBuffer0();
    for (auto _ : state) {
        std::memcpy(fb, picture.data(), ScreenBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ScreenBytes));
}
BENCHMARK(BM_Bitmap_Memcpy);

// ---- 3: a page of text --------------------------------------------------------------

const char* const Paragraph =
    "The pump adapts its speed to the demand of the system and keeps the set pressure within a narrow band. "
    "When the demand falls, the speed follows it down and the energy used falls with it. Faults are reported "
    "with their code, the time they occurred and what to do about them; a fault that clears itself leaves an "
    "entry in the history. Settings changed on the display take effect at once and are kept over a power cut. ";

// The demo's regular font (1, normal) and its bold and title fonts, from the package.
class DemoFonts
{
public:
    DemoFonts()
    {
        // Each font file is copied from the demo package onto the scratch volume, which already
        // exists because the member is built before this body runs.
        for (const char* font : {"f1n.sif", "f1b.sif", "f2n.sif"}) {
            const std::string bytes = Bench::demoFile(font);
            if (bytes.empty()) {
                std::fprintf(stderr, "kit_bench: %s missing; build the demo packages first\n", font);
                std::exit(1);
            }
            volume.writeFile(std::string("\\resources\\") + font, bytes);
        }
        FontManager& fonts = FontManager::getInstance();
        // Unloads whatever an earlier benchmark loaded, then loads the three files under their
        // font numbers and styles.
        fonts.unloadAllFonts();
        fonts.loadFontFile("\\resources\\f1n.sif", 1, FontManager::FS_Normal);
        fonts.loadFontFile("\\resources\\f1b.sif", 1, FontManager::FS_Bold);
        fonts.loadFontFile("\\resources\\f2n.sif", 2, FontManager::FS_Normal);
    }
    // Fonts are unloaded here, before the volume member is destroyed and its folder removed.
    ~DemoFonts() { FontManager::getInstance().unloadAllFonts(); }

private:
    Bench::ScratchVolume volume;
};

void repaintAll()
{
    // Invalidates the desktop window and lets GUI_Exec carry out the pending paints.
    WM_InvalidateWindow(WM_GetDesktopWindow());
    GUI_Exec();
}

// One glyph of the SIF file: its coverage rows and where the page drew it.
struct PlacedGlyph
{
    uint32_t offset; // of the coverage rows in the file
    // Bytes per coverage row, two pixels per byte.
    unsigned rowBytes;
    unsigned rows;
    // Screen position taken from the recording line.
    int x, y;
};

unsigned u16(const uint8_t* p)
{
    // Little-endian 16-bit read: bytes 0x34 0x12 give 0x1234.
    return p[0] | p[1] << 8u;
}

// The glyphs with ink that a recording shows, looked up in the font file the way the
// reader does (ranges, then 16-byte records).
std::vector<PlacedGlyph> inkedGlyphs(const std::string& record, const std::string& sif)
{
    const auto* file = reinterpret_cast<const uint8_t*>(sif.data());
    // The number of code ranges is read at byte 14; the range table starts at byte 16 with 4 bytes
    // per range, first code then last.
    const unsigned numAreas = u16(file + 14);
    std::vector<PlacedGlyph> out;
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned code = 0;
        int x = 0;
        int y = 0;
        // Only lines of the form GUI_DispChar c=0x41 12,30 count; other lines of the recording are
        // skipped.
        if (std::sscanf(line.c_str(), "GUI_DispChar c=0x%x %d,%d", &code, &x, &y) != 3) {
            continue;
        }
        // The glyph records follow the range table, 16 bytes per code, the ranges one after
        // another.
        const uint8_t* records = file + 16 + 4 * numAreas;
        for (unsigned area = 0; area < numAreas; ++area) {
            const unsigned first = u16(file + 16 + 4 * area);
            const unsigned last = u16(file + 18 + 4 * area);
            if (code >= first && code <= last) {
                // Example: with ranges 0x20..0x7E and 0xA0..0xFF, code 0xA5 is found past the 95
                // records of the first range, at record 5 of the second.
                const uint8_t* r = records + 16 * (code - first);
                const unsigned xSize = u16(r);
                const unsigned ySize = u16(r + 2);
                // Record fields used here: width at 0, height at 2, and the coverage offset as two
                // 16-bit halves at 12 and 14.
                const uint32_t offset = u16(r + 12) | u16(r + 14) << 16;
                // Glyphs with no width or height are left out, and a code in no range yields
                // nothing.
                if (xSize != 0 && ySize != 0) {
                    // A glyph 7 pixels wide takes (7 + 1) / 2 = 4 bytes per row.
                    out.push_back(PlacedGlyph{offset, (xSize + 1) / 2, ySize, x, y});
                }
                break;
            }
            records += 16 * (last - first + 1);
        }
    }
    return out;
}

// A scroll text box over the whole display, its first page full of the regular font.
class TextPage
{
public:
    TextPage() : box(Rect(0, 0, Width, Height), nullptr)
    {
        for (int i = 0; i < 8; ++i) {
            text += Paragraph;
        }
        box.setFont(1, FontManager::FS_Normal);
        box.setTextColor(0xFFFFFF);
        box.setBackgroundColor(0x202020);
        box.setText(text.c_str());
        box.setVisible(true);
        // Activates the window manager and records one GUI_Exec, so glyphs holds every inked
        // character the first paint drew, with its position.
        WM_Activate();
        GUI_REC_Start();
        GUI_Exec();
        GUI_REC_Stop();
        // Glyph records are looked up in the file of font 1 normal, the one setFont selects above.
        glyphs = inkedGlyphs(GUI_REC_GetText(), Bench::demoFile("f1n.sif"));
    }

    std::vector<PlacedGlyph> glyphs;

private:
    // Declared before the box, so the text is built first and destroyed only after the box.
    std::string text; // the box borrows it
    ScrollTextBox box;
};

void BM_TextPage_Kit(benchmark::State& state)
{
    startKit();
    // Fonts before the page, whose constructor paints with them.
    DemoFonts fonts;
    TextPage page;
    GUI_REC_Start();
    repaintAll();
    GUI_REC_Stop();
    // A recorded repaint must draw as many inked glyphs as the first paint; otherwise the timing
    // would not cover the whole page.
    if (inkedGlyphs(GUI_REC_GetText(), Bench::demoFile("f1n.sif")).size() != page.glyphs.size()) {
        state.SkipWithError("a repaint does not draw the whole page");
        return;
    }
    for (auto _ : state) {
        repaintAll();
        benchmark::ClobberMemory();
    }
    state.counters["glyphs"] = static_cast<double>(page.glyphs.size());
    // kIsIterationInvariantRate multiplies the count by the iterations and divides by the time,
    // giving glyphs per second.
    state.counters["glyphs_per_s"] =
        benchmark::Counter(static_cast<double>(page.glyphs.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TextPage_Kit);

// The same glyphs' 4-bit coverage copied row by row into a 4-bit page.
void BM_TextPage_Memcpy(benchmark::State& state)
{
    startKit();
    // The font bytes stay in this string for the whole run, as the glyph offsets point into it.
    const std::string sif = Bench::demoFile("f1n.sif");
    const auto* file = reinterpret_cast<const uint8_t*>(sif.data());
    std::vector<PlacedGlyph> glyphs;
    {
        // The fonts and page live only long enough to collect the glyph positions; the timed loop
        // touches neither.
        DemoFonts fonts;
        glyphs = TextPage().glyphs;
    }
    // Two 4-bit pixels per byte: 240 bytes per row.
    constexpr unsigned PageRowBytes = Width / 2;
    // 64 rows past the screen height give room to glyphs that start near the bottom.
    std::vector<uint8_t> page4(PageRowBytes * (Height + 64));
    for (auto _ : state) {
        for (const PlacedGlyph& g : glyphs) {
            // Negative positions are clamped to 0, and the byte column is capped so the row fits:
            // x = 479 with a 4-byte row gives min(239, 236) = 236.
            uint8_t* dst = page4.data() + static_cast<size_t>(std::max(g.y, 0)) * PageRowBytes +
                std::min(static_cast<unsigned>(std::max(g.x, 0)) / 2, PageRowBytes - g.rowBytes);
            for (unsigned row = 0; row < g.rows; ++row) {
                std::memcpy(dst + row * PageRowBytes, file + g.offset + row * g.rowBytes, g.rowBytes);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
    state.counters["glyphs_per_s"] =
        benchmark::Counter(static_cast<double>(glyphs.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TextPage_Memcpy);

// ---- 4: a screen repainted through the window manager --------------------------------

constexpr unsigned ScreenBk = 0x302010;
constexpr unsigned RowBk = 0x404040;
constexpr unsigned SelectedRowBk = 0x00A0E0;

class Title : public AbstractWidget
{
public:
    // The title owns its label, drawn in font 2, and fills its own background.
    explicit Title(const char* text) : AbstractWidget(Rect(0, 0, 10, 30), nullptr), label(this)
    {
        label.setParent(this);
        label.setFont(2, FontManager::FS_Normal);
        label.setTextColor(0xFFFFFF);
        label.setText(text);
        enableAutofillBackground();
        setVisible(true);
    }
    // A fixed 30-pixel height, whatever width the layout offers.
    int16_t getPreferredHeightForWidth(int16_t) override { return 30; }
    // The label always covers the whole title and is resized with it.
    void resizeEvent() override { label.setRect(Rect(0, 0, getWidth(), getHeight())); }
    void paintEvent(LCD_RECT*) override { label.paint(); }

private:
    Label label;
};

class NameModel : public AbstractListModel
{
public:
    NameModel()
    {
        for (int i = 0; i < 10; ++i) {
            names.push_back("Operating mode " + std::to_string(i + 1));
        }
        // The names vector is complete before the items take pointers into its strings, and it is
        // not changed afterwards.
        items.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            items[i].itemName = names[i].c_str();
        }
        // The fourth item starts checked.
        items[3].isChecked = true;
    }
    // at throws on an index past the ten items.
    AbstractListItem& getItem(const uint16_t& index) override { return items.at(index); }
    uint16_t getNumberOfItems() override { return static_cast<uint16_t>(items.size()); }

private:
    std::vector<std::string> names;
    std::vector<AbstractListItem> items;
};

class NameList : public AbstractList
{
public:
    explicit NameList(AbstractWidget* owner) : label(owner)
    {
        // One label serves every row; listItemDelegate places and fills it anew for each.
        label.setParent(owner);
        label.setFont(1, FontManager::FS_Normal);
        label.setTextColor(0xFFFFFF);
        label.setTextMargin(4);
    }

protected:
    Rect listWidgetDelegate(const Rect& listRect) override
    {
        // Fills the whole list area with the row colour and hands the same rectangle back for the
        // rows.
        GUI_SetColor(RowBk);
        GUI_FillRect(listRect.left(), listRect.top(), listRect.right(), listRect.bottom());
        return listRect;
    }
    void listItemDelegate(const Rect& itemRect, const uint16_t&, const bool& selected,
                          const AbstractListItem& item) override
    {
        // Both drawing and background colours are set, so the fill and the label's text background
        // agree.
        const unsigned bk = selected ? SelectedRowBk : RowBk;
        GUI_SetColor(bk);
        GUI_SetBkColor(bk);
        GUI_FillRect(itemRect.left(), itemRect.top(), itemRect.right(), itemRect.bottom());
        // The shared label is moved onto this row, given its text and painted at once, before the
        // next row reuses it.
        label.setRect(itemRect);
        label.setText(item.itemName);
        label.paint();
    }

private:
    Label label;
};

class ListWidget : public AbstractWidget
{
public:
    // The model is declared before the list, so it exists when the list is given its address and
    // is destroyed after the list.
    ListWidget() : AbstractWidget(Rect(0, 0, 10, 170), nullptr), list(this)
    {
        list.setParent(this);
        list.setListModel(&model);
        // Ten rows, one per name of the model.
        list.setRows(10);
        setSizePolicy(ExpandingSize);
        setVisible(true);
    }
    int16_t getPreferredHeightForWidth(int16_t) override { return 170; }
    void resizeEvent() override { list.setRect(Rect(0, 0, getWidth(), getHeight())); }
    void paintEvent(LCD_RECT*) override { list.paint(); }

private:
    NameModel model;
    NameList list;
};

class Screen : public AbstractWidget
{
public:
    Screen() : AbstractWidget(Rect(0, 0, Width, Height), nullptr)
    {
        setBackgroundColor(ScreenBk);
        enableAutofillBackground();
        setVisible(true);
        // The layout sits 8 pixels in from the sides and 4 from the top and bottom: 464 by 264 at
        // (8, 4).
        auto* box = new VBoxLayoutWidget(Rect(8, 4, Width - 16, Height - 8), this);
        box->setBackgroundColor(ScreenBk);
        auto* button = new Button(Rect(0, 0, 200, 40), nullptr);
        button->setSizePolicy(FixedSize);
        button->setFrameSize(3);
        button->setFrameContentSpacing(1);
        button->setMarginX(8);
        button->setButtonRadius(6);
        button->setFrameRadius(8);
        button->setBackgroundColor(0x806000);
        button->setFrameColor(0x00C0FF);
        button->setFont(1, FontManager::FS_Bold);
        button->setTextColor(0xFFFFFF);
        button->setText("Confirm");
        button->setSelected(true);
        // Title, list and button are stacked in this order.
        box->addChild(new Title("Operating mode"));
        box->addChild(new ListWidget());
        box->addChild(button);
    }
    // Nothing of its own to draw beyond the autofilled background colour.
    void paintEvent(LCD_RECT*) override {}
};

// Kit, fonts and the screen, shown once.
class ScreenScene
{
public:
    ScreenScene()
    {
        // The kit is started in the body, after the window manager member has already been
        // constructed.
        startKit();
        fonts = std::make_unique<DemoFonts>();
        screen = std::make_unique<Screen>();
        // Activates the window manager and runs one update, so the screen is shown before any
        // timing.
        windows.activate();
        windows.update();
    }
    ~ScreenScene()
    {
        // The screen goes before the fonts its widgets draw with; the window manager member is
        // destroyed last.
        screen.reset();
        fonts.reset();
    }

    void repaint()
    {
        // Each repaint is forceCompleteRepaint then update; BM_ScreenRepaint, saveScreen and
        // --repaints all go through here.
        windows.forceCompleteRepaint();
        windows.update();
    }

private:
    WindowManager windows;
    std::unique_ptr<DemoFonts> fonts;
    std::unique_ptr<Screen> screen;
};

void BM_ScreenRepaint(benchmark::State& state)
{
    ScreenScene scene;
    // No byte counter: this benchmark is compared by time and, through --repaints, by instruction
    // count.
    for (auto _ : state) {
        scene.repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenRepaint);

// ---- 9: text layout over long texts ----------------------------------------------------

// Formatted text as translations hold it: plain sentences with bold and italic words, line
// and paragraph breaks, alignment changes and an argument, repeated to the size wanted.
std::string markupText(size_t bytes)
{
    // One block holds bold and italic words, a line break, an argument, paragraph breaks and
    // alignment switches around three copies of the paragraph.
    const std::string block = std::string("\\b{Pressure} ") + Paragraph + "\\line " +
        "\\i{Flow} \\arg1 and the set point " + Paragraph + "\\par \\c " + Paragraph + "\\l \\par ";
    std::string text;
    text.reserve(bytes + block.size());
    // Whole blocks are appended until the size is reached, then the text is cut to exactly bytes,
    // which can split a markup code at the end: range 10 gives 10240 bytes.
    while (text.size() < bytes) {
        text += block;
    }
    text.resize(bytes);
    return text;
}

class LayoutArguments : public ITextureDynamicContentHandler
{
public:
    // Always valid, never pending and never refreshing; the observer and paint state are ignored.
    bool isValid() const override { return true; }
    bool isDataPending() const override { return false; }
    // Every argument index gets the same text.
    std::string getArgumentText(unsigned short) override { return "12.5 m\xC2\xB3/h"; }
    void setObserver(TextureDynamicContentObserver*) override {}
    void setPaintActive(bool) override {}
    bool refreshParameters() override { return false; }
};

// What the markup fuzz target does with its input, on a text of range(0) KB: drawn,
// measured, paged and every page drawn.
void BM_TextLayout(benchmark::State& state)
{
    startKit();
    // The kit's built-in font fills all three slots, so this benchmark needs no package files; the
    // const_cast is for addCFileFont's parameter.
    auto* font = const_cast<GUI_FONT*>(&GUI_Font16B_ASCII);
    FontManager& fonts = FontManager::getInstance();
    // Clears fonts left by earlier benchmarks; the unload after the loop leaves none of these
    // registered.
    fonts.unloadAllFonts();
    fonts.addCFileFont(font, 1, FontManager::FS_Normal);
    fonts.addCFileFont(font, 1, FontManager::FS_Bold);
    fonts.addCFileFont(font, 2, FontManager::FS_Normal);
    const std::string text = markupText(static_cast<size_t>(state.range(0)) * 1024);
    LayoutArguments arguments;
    TextureEngineData box;
    box.setRect(Rect(10, 10, 200, 120));
    box.setText(text.c_str());
    box.setDynamicContentHandler(&arguments);
    TextureEngine engine;
    engine.setData(&box);
    size_t pages = 0;
    // Each iteration runs the whole text through draw, simulateTextHeight(150),
    // simulateTextDimensions, paging into 200 by 60 pages, and a draw of each page.
    for (auto _ : state) {
        engine.draw();
        engine.simulateTextHeight(150);
        engine.simulateTextDimensions();
        std::list<TextureEnginePageData> list = engine.simulateTextPaging(Size(200, 60));
        // Only the last iteration's page count is reported.
        pages = list.size();
        for (TextureEnginePageData& page : list) {
            engine.drawPage(page);
        }
        benchmark::ClobberMemory();
    }
    fonts.unloadAllFonts();
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["pages"] = static_cast<double>(pages);
    // Bytes per second over the markup text, so the 10, 100 and 1024 KB runs compare by
    // throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
// range(0) is the text size in KB.
BENCHMARK(BM_TextLayout)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// The frame the repaint leaves, for a look (bench.sh keeps it next to the results).
void saveScreen(const char* path)
{
    ScreenScene scene;
    scene.repaint();
    // Saves frame buffer contents after one complete repaint to the given path.
    SUI_saveScreenShot(path);
}

// Kept out of line so that callgrind can count inside it alone.
__attribute__((noinline)) void benchRepaintOnce(ScreenScene& scene)
{
    scene.repaint();
}

} // namespace

int main(int argc, char** argv)
{
    // The log is silenced before any mode, timed or not.
    Bench::silenceLog();
    // --repaints N builds the scene once and repaints N times without the benchmark library; atoi
    // gives 0 for a non-number, so nothing is repainted.
    if (argc == 3 && std::strcmp(argv[1], "--repaints") == 0) {
        ScreenScene scene;
        const int n = std::atoi(argv[2]);
        for (int i = 0; i < n; ++i) {
            benchRepaintOnce(scene);
        }
        return 0;
    }
    // --screenshot PATH saves one repainted frame and exits.
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        saveScreen(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    // Any argument the library does not know ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Drawing in place (the display's memory, told afterwards which rectangle changed) must
// leave exactly the pixels that the path through the device functions and memory hooks
// leaves: both paths draw every case here, on a patterned background, inside a window
// that another covers in its middle, at positions cut by every display edge.

#include "GUI_FontService.h"
#include "LCD.h"
#include "WmFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class KitInPlace : public WmTest
{
public:
    struct Case;

protected:
    static std::vector<unsigned> drawAll(const Case& c, bool inPlace);
};

using Bytes = std::vector<uint8_t>;

constexpr int W = 37; // odd: the 3-byte shuffle's groups of eight and the tail both run
constexpr int H = 9;

uint32_t art(int x, int y)
{
    return static_cast<uint32_t>((x * 7 + y * 31) & 0xFF) | static_cast<uint32_t>((x * y) & 0xFF) << 8 |
        static_cast<uint32_t>((255 - x * 5) & 0xFF) << 16;
}

void put(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) {
        // Fields wider than four bytes are zero above their low word.
        b.push_back(i < 4 ? static_cast<uint8_t>(v >> (8 * i)) : 0);
    }
}

Bytes rows24()
{
    Bytes b;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            put(b, art(x, y), 3);
        }
        put(b, 0, 2); // padding: BytesPerLine beyond the pixels
    }
    return b;
}

Bytes rows16()
{
    Bytes b;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            put(b, art(x, y) * 2654435761u >> 16, 2);
        }
    }
    return b;
}

// Runs and literal groups of every length up to the row, never across rows. RLE16 and
// RLE32 share the layout with 2 and 4 bytes a pixel. cutRow >= 0 ends the data halfway
// through that row.
Bytes runLength(int bytesPerPixel, int cutRow = -1)
{
    Bytes b;
    for (int y = 0; y < H; ++y) {
        if (y == cutRow) {
            b.push_back(130); // a run of 3 whose pixel never comes
            return b;
        }
        int x = 0;
        int k = y;
        while (x < W) {
            const int n = std::min(W - x, 1 + (k++ * 5) % 13);
            if (k % 2 == 0) {
                b.push_back(static_cast<uint8_t>(127 + n));
                put(b, art(x, y) | 0xAB000000u, bytesPerPixel); // the top byte is not a colour
            } else {
                b.push_back(static_cast<uint8_t>(n - 1));
                for (int i = 0; i < n; ++i) {
                    put(b, art(x + i, y) | 0x5A000000u, bytesPerPixel);
                }
            }
            x += n;
        }
    }
    return b;
}

Bytes bmp(int bpp, bool bottomUp, bool bitfields565)
{
    const uint32_t rowBytes = (W * bpp / 8 + 3) & ~3u;
    const uint32_t header = 14 + 40 + (bitfields565 ? 12 : 0);
    Bytes b;
    put(b, 'B' | 'M' << 8, 2);
    put(b, header + rowBytes * H, 4);
    put(b, 0, 4);
    put(b, header, 4);
    put(b, 40, 4);
    put(b, W, 4);
    put(b, static_cast<uint32_t>(bottomUp ? H : -H), 4);
    put(b, 1, 2);
    put(b, static_cast<uint32_t>(bpp), 2);
    put(b, bitfields565 ? 3 : 0, 4);
    put(b, 0, 20);
    if (bitfields565) {
        put(b, 0xF800, 4);
        put(b, 0x07E0, 4);
        put(b, 0x001F, 4);
    }
    for (int i = 0; i < H; ++i) {
        const int y = bottomUp ? H - 1 - i : i;
        const size_t start = b.size();
        for (int x = 0; x < W; ++x) {
            put(b, bpp == 16 ? art(x, y) * 2654435761u >> 16 : art(x, y) | 0x80000000u, bpp / 8);
        }
        b.resize(start + rowBytes, 0);
    }
    return b;
}

// A reader that ends after 'limit' bytes.
struct ShortReader
{
    const Bytes* data;
    size_t limit;
};

int readShort(void* p, const uint8_t** ppData, unsigned n, uint32_t off)
{
    const auto* r = static_cast<const ShortReader*>(p);
    if (off >= r->limit) {
        return 0;
    }
    const size_t k = std::min<size_t>(n, r->limit - off);
    std::memcpy(const_cast<uint8_t*>(*ppData), r->data->data() + off, k);
    return static_cast<int>(k);
}

// Coverage of 15 in every nibble value, 4 bits a pixel, and a 1-bit pattern.
Bytes coverage4()
{
    Bytes b;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < (W + 1) / 2; ++x) {
            b.push_back(static_cast<uint8_t>(((x + y) % 16) << 4 | (x * 3 + y) % 16));
        }
    }
    return b;
}

Bytes bits1()
{
    Bytes b;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < (W + 7) / 8; ++x) {
            b.push_back(static_cast<uint8_t>(0xA5 ^ (x * 37 + y * 11)));
        }
    }
    return b;
}

const Bytes data24 = rows24();
const Bytes data16 = rows16();
const Bytes rle16 = runLength(2);
const Bytes rle32 = runLength(4);
const Bytes rle32Cut = runLength(4, 5);
const Bytes bmp24 = bmp(24, true, false);
const Bytes bmp32 = bmp(32, false, false);
const Bytes bmp565 = bmp(16, true, true);
const Bytes bmp555 = bmp(16, false, false);
const Bytes glyph4 = coverage4();
const Bytes glyph1 = bits1();

GUI_BITMAP bitmap(const Bytes& b, const GUI_BITMAP_METHODS& kind, int bytesPerLine, int bpp)
{
    return GUI_BITMAP{W,       H,     static_cast<uint16_t>(bytesPerLine), static_cast<uint16_t>(bpp), b.data(),
                      nullptr, &kind, static_cast<uint32_t>(b.size())};
}

struct KitInPlace::Case
{
    const char* name;
    std::function<void(int x, int y)> draw;
};

const KitInPlace::Case cases[] = {
    {"24",
     [](int x, int y) {
         const GUI_BITMAP bm = bitmap(data24, GUI_BitmapMethods24, W * 3 + 2, 24);
         GUI_DrawBitmap(&bm, x, y);
     }},
    {"565",
     [](int x, int y) {
         const GUI_BITMAP bm = bitmap(data16, GUI_BitmapMethods565, W * 2, 16);
         GUI_DrawBitmap(&bm, x, y);
     }},
    {"M555",
     [](int x, int y) {
         const GUI_BITMAP bm = bitmap(data16, GUI_BitmapMethodsM555, W * 2, 16);
         GUI_DrawBitmap(&bm, x, y);
     }},
    {"444_16",
     [](int x, int y) {
         const GUI_BITMAP bm = bitmap(data16, GUI_BitmapMethods444_16, W * 2, 16);
         GUI_DrawBitmap(&bm, x, y);
     }},
    {"RLE16",
     [](int x, int y) {
         const GUI_BITMAP bm = bitmap(rle16, GUI_BitmapMethodsRLE16, W * 2, 16);
         GUI_DrawBitmap(&bm, x, y);
     }},
    {"RLE32",
     [](int x, int y) {
         const GUI_BITMAP bm = bitmap(rle32, GUI_BitmapMethodsRLE32, W * 4, 32);
         GUI_DrawBitmap(&bm, x, y);
     }},
    {"RLE32 cut in row 5",
     [](int x, int y) {
         const GUI_BITMAP bm = bitmap(rle32Cut, GUI_BitmapMethodsRLE32, W * 4, 32);
         GUI_DrawBitmap(&bm, x, y);
     }},
    {"BMP 24 bottom-up", [](int x, int y) { GUI_BMP_Draw(bmp24.data(), x, y); }},
    {"BMP 32 top-down", [](int x, int y) { GUI_BMP_Draw(bmp32.data(), x, y); }},
    {"BMP 565", [](int x, int y) { GUI_BMP_Draw(bmp565.data(), x, y); }},
    {"BMP 555", [](int x, int y) { GUI_BMP_Draw(bmp555.data(), x, y); }},
    {"BMP 24 from a reader that ends in row 4",
     [](int x, int y) {
         ShortReader r{&bmp24, bmp24.size() - 4 * ((W * 3 + 3) & ~3u) - 1};
         GUI_BMP_DrawEx(readShort, &r, x, y);
     }},
    {"coverage, transparent",
     [](int x, int y) {
         GUI_SetTextMode(GUI_TM_TRANS);
         GUI_SetColor(0x30C0F0);
         GUI_DrawCoverage4(x, y, W, H, (W + 1) / 2, glyph4.data());
     }},
    {"coverage, reversed",
     [](int x, int y) {
         GUI_SetTextMode(GUI_TM_TRANS | GUI_TM_REV);
         GUI_SetBkColor(0xF08010);
         GUI_DrawCoverage4(x, y, W, H, (W + 1) / 2, glyph4.data());
     }},
    {"character cells, normal text mode",
     [](int x, int y) {
         GUI_SetTextMode(GUI_TM_NORMAL);
         GUI_SetColor(0x30C0F0);
         GUI_SetBkColor(0x402010);
         for (int i = 0; i < 3; ++i) {
             GUI_DispCharAt(static_cast<uint16_t>("AgW"[i]), x + 9 * i, y);
         }
     }},
    {"1 bit a pixel",
     [](int x, int y) {
         GUI_SetTextMode(GUI_TM_TRANS);
         GUI_SetColor(0x10F040);
         GUI_DrawBitmap1(x, y, W, H, (W + 7) / 8, glyph1.data());
     }},
};

// Stripes, so that blended pixels meet more than one background, and one flat band,
// where a glyph finds the same background pixel after pixel.
void background(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        GUI_SetColor(y < y0 + 20 ? 0x204060 : art(y, y) ^ 0x5A5A5A);
        GUI_DrawHLine(y, x0, x1);
    }
}

const int positions[][2] = {{3, 3}, {-5, 40}, {470, 50}, {100, -4}, {150, 268}, {60, 25}, {45, 45}};

// Frame buffer 0 after every position of one case, drawn into window A; B covers A's middle.
std::vector<unsigned> KitInPlace::drawAll(const Case& c, bool inPlace)
{
    if (!inPlace) {
        LCD_SetDevFunc(0, LCD_DEVFUNC_MARKDIRTY, nullptr);
    }
    const WM_HWIN a = make("A", 0, 0, 480, 272, 0, 0x000000);
    make("B", 70, 30, 40, 20, a, 0x808080);
    behaviour(a).hook = [&c](WM_MESSAGE* m) {
        if (m->MsgId == WM_PAINT) {
            background(0, 0, 479, 271);
            for (const auto& p : positions) {
                c.draw(p[0], p[1]);
            }
        }
    };
    exec();
    const unsigned* fb = SUI_getFrameBuffer0();
    return std::vector<unsigned>(fb, fb + SUI_FRAMEBUFFER_PIXELS);
}

TEST_F(KitInPlace, LeavesThePixelsOfTheDeviceFunctions)
{
    for (const Case& c : cases) {
        SetUp();
        const std::vector<unsigned> inPlace = drawAll(c, true);
        SetUp();
        const std::vector<unsigned> throughDevice = drawAll(c, false);
        size_t differing = 0;
        size_t first = 0;
        for (size_t i = inPlace.size(); i-- > 0;) {
            if (inPlace[i] != throughDevice[i]) {
                ++differing;
                first = i;
            }
        }
        EXPECT_EQ(differing, 0u) << c.name << ": first at (" << first % Width << ", " << first / Width << ")";
        EXPECT_TRUE(beyondDisplayUntouched()) << c.name;
    }
}

// Whatever changed in place lies inside what the display was told.
TEST_F(KitInPlace, TellsTheDisplayWhatChanged)
{
    for (const Case& c : cases) {
        for (const auto& p : positions) {
            SetUp();
            c.draw(p[0], p[1]);
            const SUI_DirtyRecord record = SUI_takeDirtyRecord();
            for (const auto& [x, y] : changedPixels()) {
                ASSERT_TRUE(record.dirty) << c.name;
                const SUI_Rect& r = record.rect;
                EXPECT_TRUE(static_cast<unsigned>(x) >= r.x && static_cast<unsigned>(x) < r.x + r.w &&
                            static_cast<unsigned>(y) >= r.y && static_cast<unsigned>(y) < r.y + r.h)
                    << c.name << " at " << p[0] << "," << p[1] << ": (" << x << ", " << y << ") outside";
            }
        }
    }
}

} // namespace

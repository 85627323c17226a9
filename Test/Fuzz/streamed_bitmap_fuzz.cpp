// A streamed bitmap (".dta") over the input: info and drawing from memory and through
// a reader, and the typed bitmaps made over the data.

#include "FuzzImageReader.h"
#include "FuzzSupport.h"
#include "GUI.h"
#include "GUI_StreamedBitmap.h"

#include <memory>

namespace {

using CreateFunction = int (*)(GUI_BITMAP*, GUI_LOGPALETTE*, const void*, uint32_t);

// Each creator is tried on the same bytes in turn, whatever format the header names, so every
// typed bitmap decoder sees every input; all share the one signature of bitmap, palette, data and
// size.
const CreateFunction creators[] = {
    GUI_CreateBitmapFromStreamIDX,      GUI_CreateBitmapFromStreamRLE4,      GUI_CreateBitmapFromStreamRLE8,
    GUI_CreateBitmapFromStream565,      GUI_CreateBitmapFromStreamM565,      GUI_CreateBitmapFromStream555,
    GUI_CreateBitmapFromStreamM555,     GUI_CreateBitmapFromStreamRLE16,     GUI_CreateBitmapFromStreamRLEM16,
    GUI_CreateBitmapFromStreamRLE32,    GUI_CreateBitmapFromStreamAlpha,     GUI_CreateBitmapFromStreamRLEAlpha,
    GUI_CreateBitmapFromStream24,       GUI_CreateBitmapFromStream444_12,    GUI_CreateBitmapFromStreamM444_12,
    GUI_CreateBitmapFromStream444_12_1, GUI_CreateBitmapFromStreamM444_12_1, GUI_CreateBitmapFromStream444_16,
    GUI_CreateBitmapFromStreamM444_16,  GUI_CreateBitmapFromStreamA565,      GUI_CreateBitmapFromStreamAM565,
    GUI_CreateBitmapFromStreamA555,     GUI_CreateBitmapFromStreamAM555};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    Fuzz::startKitOnce();
    // Exactly the input's size, 4-byte aligned as the resource cache's blocks are.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(bytes.get(), data, size);
    // The library takes 32-bit sizes, so the input's size is cast once here and the same value
    // goes to every call below.
    const auto n = static_cast<uint32_t>(size);

    GUI_BITMAPSTREAM_INFO info;
    // Drawing from memory runs only when the header reads back with 0; the positions include a
    // negative x and a y far down the screen, so clipped draws are walked as well as plain ones.
    if (GUI_GetStreamedBitmapInfo(bytes.get(), n, &info) == 0) {
        GUI_DrawStreamedBitmapAuto(bytes.get(), n, 3, 4);
        GUI_DrawStreamedBitmapAuto(bytes.get(), n, -7, 250);
        GUI_DrawStreamedBitmap(bytes.get(), n, 10, 10);
    }
    // The same block again, this time reached only through Fuzz::copyImageSegment, so the
    // segment-by-segment reading code is exercised on the input too.
    Fuzz::ImageInput input{bytes.get(), size};
    if (GUI_GetStreamedBitmapInfoEx(Fuzz::copyImageSegment, &input, &info) == 0) {
        GUI_DrawStreamedBitmapExAuto(Fuzz::copyImageSegment, &input, 5, 6);
    }
    for (CreateFunction create : creators) {
        GUI_BITMAP bitmap;
        GUI_LOGPALETTE palette;
        // The bitmap and palette are left unset and only drawn when the creator returns 0, having
        // filled them.
        if (create(&bitmap, &palette, bytes.get(), n) == 0) {
            GUI_DrawBitmap(&bitmap, 1, 2);
        }
    }
    return 0;
}

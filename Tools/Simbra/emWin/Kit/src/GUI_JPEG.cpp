// JPEG through the TurboJPEG API: decompressed to RGB and drawn opaque.

#include "GUI_ImageSource.h"
#include "GUI_Private.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace GuiKit {

namespace {

// Caps the stream gathered for the reader-based calls at 16 MiB.
constexpr size_t MaxCompressedBytes = 16u << 20;
constexpr size_t GatherChunk = 4096;

// Lets unique_ptr call tjDestroy on every return path.
struct TjCloser
{
    void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjCloser>;

// Reads only the header. Fails on empty input or on a side outside 1 to MaxImageSide: 4096 passes,
// 4097 does not.
bool readInfo(tjhandle h, const uint8_t* data, size_t size, int& width, int& height)
{
    int subsamp = 0;
    int colorspace = 0;
    if (size == 0 ||
        tjDecompressHeader3(h, data, static_cast<unsigned long>(size), &width, &height, &subsamp, &colorspace) != 0) {
        return false;
    }
    return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide;
}

int drawJpeg(const uint8_t* data, size_t size, int x0, int y0)
{
    TjHandle h(tjInitDecompress());
    int width = 0;
    int height = 0;
    if (!h || !readInfo(h.get(), data, size, width, height)) {
        return 1;
    }
    // At most 4096 * 4096 * 3 = 50,331,648 bytes.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // Pitch 0 means width * 3 bytes a row. TJFLAG_STOPONWARNING turns decoder warnings into
    // failure.
    if (tjDecompress2(h.get(), data, static_cast<unsigned long>(size), rgb.data(), width, 0, height, TJPF_RGB,
                      TJFLAG_STOPONWARNING) != 0) {
        return 1;
    }
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            // Red goes in the low byte and blue in bits 16 to 23, with the top byte 0.
            row[static_cast<size_t>(x)] = p[3 * x] | p[3 * x + 1] << 8 | p[3 * x + 2] << 16;
        }
        drawAlphaRow(x0, y0 + y, row.data(), width);
    }
    return 0;
}

// The whole compressed stream through the reader, up to the cap.
bool gather(GUI_GET_DATA_FUNC* f, void* p, std::vector<uint8_t>& out)
{
    // Reads 4096-byte chunks at growing offsets until the reader returns 0. Example: a 10,000-byte
    // stream comes as 4096, 4096 and 1808, then 0, giving true. Reader errors, reaching the cap,
    // or no bytes at all give false.
    ReaderSource src(f, p);
    while (true) {
        const size_t have = out.size();
        // Even a stream that ends exactly at the cap fails, since the check comes before the next
        // read.
        if (have >= MaxCompressedBytes) {
            return false;
        }
        // Grows by a full chunk, then shrinks to what actually arrived.
        out.resize(have + GatherChunk);
        const long got = src.readSome(static_cast<uint32_t>(have), GatherChunk, out.data() + have);
        if (got < 0) {
            return false;
        }
        out.resize(have + static_cast<size_t>(got));
        if (got == 0) {
            return !out.empty();
        }
    }
}

} // namespace

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

int GUI_JPEG_Draw(const void* pFileData, int DataSize, int x0, int y0)
{
    Lock lock;
    recordCall("GUI_JPEG_Draw", "%d,%d", x0, y0);
    if (pFileData == nullptr || DataSize <= 0) {
        return 1;
    }
    return drawJpeg(static_cast<const uint8_t*>(pFileData), static_cast<size_t>(DataSize),
                    std::clamp(x0, -32768, 32767), std::clamp(y0, -32768, 32767));
}

int GUI_JPEG_DrawEx(GUI_GET_DATA_FUNC* pfGetData, void* p, int x0, int y0)
{
    Lock lock;
    recordCall("GUI_JPEG_Draw", "%d,%d", x0, y0);
    std::vector<uint8_t> data;
    if (!gather(pfGetData, p, data)) {
        return 1;
    }
    return drawJpeg(data.data(), data.size(), std::clamp(x0, -32768, 32767), std::clamp(y0, -32768, 32767));
}

int GUI_JPEG_GetInfo(const void* pFileData, int DataSize, GUI_JPEG_INFO* pInfo)
{
    Lock lock;
    TjHandle h(tjInitDecompress());
    int w = 0;
    int ht = 0;
    if (pFileData == nullptr || DataSize <= 0 || !h ||
        !readInfo(h.get(), static_cast<const uint8_t*>(pFileData), static_cast<size_t>(DataSize), w, ht)) {
        return 1;
    }
    if (pInfo != nullptr) {
        pInfo->XSize = w;
        pInfo->YSize = ht;
    }
    return 0;
}

int GUI_JPEG_GetInfoEx(GUI_GET_DATA_FUNC* pfGetData, void* p, GUI_JPEG_INFO* pInfo)
{
    Lock lock;
    std::vector<uint8_t> data;
    if (!gather(pfGetData, p, data)) {
        return 1;
    }
    // data.size() stays below 16 MiB plus one chunk, so it fits in int.
    return GUI_JPEG_GetInfo(data.data(), static_cast<int>(data.size()), pInfo);
}

} // extern "C"

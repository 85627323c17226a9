// GIF through giflib: the first image (or the one asked for), its transparent index
// from the graphic control extension, interlaced rows put in their places.

#include "GUI_ImageSource.h"
#include "GUI_Private.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace GuiKit {

namespace {

// The read position lives with the source so giflib's callback can pull bytes in order; off
// advances only by what readSome actually delivered.
struct Input
{
    ImageSource* src;
    uint32_t off;
};

// Loops because readSome may hand over fewer bytes than asked. It returns a short count at the end
// of the data or on a failure, and giflib treats that as a failed read. Example: len 10 with 6
// bytes left gives 6, then 0, so 6 is returned.
int readInput(GifFileType* gif, GifByteType* buf, int len)
{
    auto* in = static_cast<Input*>(gif->UserData);
    int done = 0;
    while (done < len) {
        const long got = in->src->readSome(in->off, static_cast<size_t>(len - done), buf + done);
        if (got <= 0) {
            break;
        }
        in->off += static_cast<uint32_t>(got);
        done += static_cast<int>(got);
    }
    return done;
}

// Owns the giflib handle opened over input_. gif_ stays null if the open failed, so callers check
// get() first. giflib keeps &input_ as UserData for readInput, so the object is neither copied nor
// moved.
class Gif
{
public:
    explicit Gif(ImageSource& src) : input_{&src, 0}
    {
        int error = 0;
        gif_ = DGifOpen(&input_, readInput, &error);
    }
    ~Gif()
    {
        if (gif_ != nullptr) {
            int error = 0;
            DGifCloseFile(gif_, &error);
        }
    }
    Gif(const Gif&) = delete;
    Gif& operator=(const Gif&) = delete;

    GifFileType* get() const { return gif_; }

private:
    Input input_;
    GifFileType* gif_ = nullptr;
};

// Consumes the compressed blocks of the current image without decoding them, so the next record
// type can be read. It takes the first block, then further blocks until giflib reports none.
bool skipImageData(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) {
        return false;
    }
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) != GIF_OK) {
            return false;
        }
    }
    return true;
}

// Moves to the descriptor of image `index`; the graphic control block before it is in gcb.
bool seekImage(GifFileType* gif, int index, GraphicsControlBlock& gcb)
{
    // Counts image descriptors from 0; extensions do not count.
    int current = 0;
    while (true) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK) {
            return false;
        }
        if (type == TERMINATE_RECORD_TYPE) {
            return false;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) {
                return false;
            }
            // ext[0] is the block length; a graphic control block needs 4 bytes. Shorter ones are
            // ignored, and gcb keeps what it held.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            }
            // The remaining sub-blocks of every extension are drained before the next record can
            // be read.
            while (ext != nullptr) {
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) {
                    return false;
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) {
            return false;
        }
        const GifImageDesc& d = gif->Image;
        // Every image is size-checked, including ones being skipped, so an oversized earlier frame
        // ends the search with failure.
        if (d.Width <= 0 || d.Height <= 0 || d.Width > MaxImageSide || d.Height > MaxImageSide) {
            return false;
        }
        if (current == index) {
            return true;
        }
        if (!skipImageData(gif)) {
            return false;
        }
        // Reset so the next image does not inherit the transparent index or delay of a control
        // block that belonged to this one.
        gcb = GraphicsControlBlock{0, false, 0, NO_TRANSPARENT_COLOR};
        ++current;
    }
}

// Draws only image 0, offset by its own Left/Top from x0,y0. Returns 0 on success and 1 on any
// failure; rows already drawn stay on screen if a later line fails.
int drawGif(ImageSource& src, int x0, int y0)
{
    Gif gif(src);
    GraphicsControlBlock gcb{0, false, 0, NO_TRANSPARENT_COLOR};
    if (gif.get() == nullptr || !seekImage(gif.get(), 0, gcb)) {
        return 1;
    }
    const GifImageDesc& d = gif.get()->Image;
    // The image's local colour map wins over the global one.
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif.get()->SColorMap;
    if (map == nullptr) {
        return 1;
    }
    const int width = d.Width;
    const int height = d.Height;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    std::vector<uint32_t> row(static_cast<size_t>(width));
    // Interlaced rows arrive in four passes.
    static const int passStart[] = {0, 4, 2, 1};
    static const int passStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = d.Interlace ? passStart[pass] : 0;
        const int step = d.Interlace ? passStep[pass] : 1;
        for (int y = start; y < height; y += step) {
            if (DGifGetLine(gif.get(), line.data(), width) != GIF_OK) {
                return 1;
            }
            for (int x = 0; x < width; ++x) {
                const int index = line[static_cast<size_t>(x)];
                // With no transparent colour, TransparentColor is NO_TRANSPARENT_COLOR (-1) and
                // matches no index. Indices past the map get the same 0xFF000000 as the
                // transparent one.
                if (index == gcb.TransparentColor || index >= map->ColorCount) {
                    row[static_cast<size_t>(x)] = 0xFF000000u;
                } else {
                    const GifColorType& c = map->Colors[index];
                    // Red goes in the low byte, blue in bits 16 to 23, and the top byte is 0.
                    row[static_cast<size_t>(x)] = c.Red | c.Green << 8 | c.Blue << 16;
                }
            }
            drawAlphaRow(x0 + d.Left, y0 + d.Top + y, row.data(), width);
        }
    }
    return 0;
}

// index counts images from 0. pInfo may be null, in which case only success is reported. Delay is
// the DelayTime of the control block before that image, or 0 when there is none.
int imageInfo(ImageSource& src, GUI_GIF_IMAGE_INFO* pInfo, int index)
{
    Gif gif(src);
    GraphicsControlBlock gcb{0, false, 0, NO_TRANSPARENT_COLOR};
    if (gif.get() == nullptr || index < 0 || !seekImage(gif.get(), index, gcb)) {
        return 1;
    }
    if (pInfo != nullptr) {
        const GifImageDesc& d = gif.get()->Image;
        pInfo->xPos = d.Left;
        pInfo->yPos = d.Top;
        pInfo->xSize = d.Width;
        pInfo->ySize = d.Height;
        pInfo->Delay = gcb.DelayTime;
    }
    return 0;
}

} // namespace

} // namespace GuiKit

using namespace GuiKit;

extern "C" {

int GUI_GIF_Draw(const void* pGIF, int NumBytes, int x0, int y0)
{
    Lock lock;
    recordCall("GUI_GIF_Draw", "%d,%d", x0, y0);
    if (pGIF == nullptr || NumBytes <= 0) {
        return 1;
    }
    MemorySource src(pGIF, static_cast<size_t>(NumBytes));
    // Positions are clamped to the 16-bit range before any offset is added.
    return drawGif(src, std::clamp(x0, -32768, 32767), std::clamp(y0, -32768, 32767));
}

int GUI_GIF_DrawEx(GUI_GET_DATA_FUNC* pfGetData, void* p, int x0, int y0)
{
    Lock lock;
    recordCall("GUI_GIF_Draw", "%d,%d", x0, y0);
    // A null reader makes every readSome return -1, so the open fails and 1 is returned.
    ReaderSource src(pfGetData, p);
    return drawGif(src, std::clamp(x0, -32768, 32767), std::clamp(y0, -32768, 32767));
}

int GUI_GIF_GetImageInfo(const void* pGIF, int NumBytes, GUI_GIF_IMAGE_INFO* pInfo, int Index)
{
    Lock lock;
    if (pGIF == nullptr || NumBytes <= 0) {
        return 1;
    }
    MemorySource src(pGIF, static_cast<size_t>(NumBytes));
    return imageInfo(src, pInfo, Index);
}

int GUI_GIF_GetImageInfoEx(GUI_GET_DATA_FUNC* pfGetData, void* p, GUI_GIF_IMAGE_INFO* pInfo, int Index)
{
    Lock lock;
    ReaderSource src(pfGetData, p);
    return imageInfo(src, pInfo, Index);
}

} // extern "C"

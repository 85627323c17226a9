// BMP, GIF and JPEG over the input through the kit's bounded calls, from memory and
// through a reader, as the image widget draws and measures them.

#include "FuzzImageReader.h"
#include "FuzzSupport.h"
#include "GUI.h"

#include <memory>

namespace {

// The image widget's guard before the length-less BMP calls: the data must hold the
// 54-byte headers and the file size they declare.
bool bmpFits(const uint8_t* b, size_t size)
{
    if (size < 54) {
        return false;
    }
    const uint32_t declared = b[2] | b[3] << 8 | b[4] << 16 | static_cast<uint32_t>(b[5]) << 24;
    return declared <= size;
}

void fromMemory(const uint8_t* data, size_t size)
{
    const int n = static_cast<int>(size);
    if (bmpFits(data, size)) {
        GUI_BMP_GetXSize(data);
        GUI_BMP_GetYSize(data);
        GUI_BMP_Draw(data, 3, 4);
    }
    GUI_JPEG_INFO jpeg;
    if (GUI_JPEG_GetInfo(data, n, &jpeg) == 0) {
        GUI_JPEG_Draw(data, n, 3, 4);
        GUI_JPEG_Draw(data, n, -7, 250);
    }
    GUI_GIF_IMAGE_INFO gif;
    if (GUI_GIF_GetImageInfo(data, n, &gif, 0) == 0) {
        GUI_GIF_GetImageInfo(data, n, &gif, 1);
        GUI_GIF_Draw(data, n, 3, 4);
        GUI_GIF_Draw(data, n, -7, 250);
    }
}

void throughReader(const uint8_t* data, size_t size)
{
    Fuzz::ImageInput input{data, size};
    if (GUI_BMP_GetXSizeEx(Fuzz::readImageSegment, &input) > 0) {
        GUI_BMP_GetYSizeEx(Fuzz::readImageSegment, &input);
        GUI_BMP_DrawEx(Fuzz::readImageSegment, &input, 5, 6);
    }
    GUI_JPEG_INFO jpeg;
    if (GUI_JPEG_GetInfoEx(Fuzz::readImageSegment, &input, &jpeg) == 0) {
        GUI_JPEG_DrawEx(Fuzz::readImageSegment, &input, 5, 6);
    }
    GUI_GIF_IMAGE_INFO gif;
    if (GUI_GIF_GetImageInfoEx(Fuzz::readImageSegment, &input, &gif, 0) == 0) {
        GUI_GIF_DrawEx(Fuzz::readImageSegment, &input, 5, 6);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    Fuzz::startKitOnce();
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(bytes.get(), data, size);
    fromMemory(bytes.get(), size);
    throughReader(bytes.get(), size);
    return 0;
}

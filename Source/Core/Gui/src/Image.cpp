/*
 * Draws a picture, chosen by file name or given as a bitmap in memory, and reports its size. The
 * format comes from the name's extension. The name is stored behind a reserved prefix slot in one
 * buffer, so a state other than Enabled can draw a variant whose name is a state prefix followed
 * by the same name. Painting and size lookup first try the resource system's cached bytes, then
 * stream the file under \resources in segments through the read callbacks; an attached bitmap is
 * drawn directly. A bounded rect overrides the measured size, and a placeholder square stands in
 * when no size can be read.
 */
#include "Image.h"

#include "FS_File.h"
#include "FS_FilePath.h"
#include "GUI.h"
#include "GUI_StreamedBitmap.h"
#include "LogManager.h"

#include <cstring>

namespace Hmi {
namespace Core {
namespace Gui {

using Entities::Point;
using Entities::Rect;
using Entities::Size;
using Filesystem::File;
using Filesystem::FilePath;

namespace {

// Upper bound on one answer from the read callback: a larger request is served with only this many
// bytes.
constexpr unsigned SEGMENT_SIZE = 480;
constexpr unsigned MAX_EXTENSION_LENGTH = 10;
constexpr unsigned BMP_HEADER_BYTES = 54;
const char* const RESOURCES_DIRECTORY = "\\resources";

// Shared by all images: only the application task paints.
char segmentBuffer[SEGMENT_SIZE];

struct ExtensionFormat
{
    const char* extension;
    Image::ImageFormat format;
};

// Compared exactly with the extension that fileExtension returns; any extension not listed gives
// UnknownFormat.
const ExtensionFormat extensionFormats[] = {
    {"dta", Image::SeggerStreamFormat}, {"bmp", Image::BmpFormat}, {"jpeg", Image::JPEGFormat},
    {"jpg", Image::JPEGFormat},         {"gif", Image::GIFFormat},
};

Image::ImageFormat formatOf(const char* name)
{
    char extension[MAX_EXTENSION_LENGTH + 1] = {};
    if (!File::fileExtension(name, extension, sizeof extension)) {
        return Image::UnknownFormat;
    }
    for (const ExtensionFormat& entry : extensionFormats) {
        if (std::strcmp(entry.extension, extension) == 0) {
            return entry.format;
        }
    }
    return Image::UnknownFormat;
}

// Read callback for the kit's streaming calls: it seeks to offset, reads up to SEGMENT_SIZE bytes
// into the shared buffer and points *ppData at it, so a request for 1000 bytes yields at most 480.
// The data stays valid only until the next call, and a failed seek returns 0 bytes.
int callbackReadImageFileSegment(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t offset)
{
    auto* file = static_cast<File*>(p);
    if (numBytes > SEGMENT_SIZE) {
        numBytes = SEGMENT_SIZE;
    }
    if (!file->seek(offset)) {
        return 0;
    }
    unsigned int count = 0;
    file->read(segmentBuffer, numBytes, &count);
    *ppData = reinterpret_cast<const uint8_t*>(segmentBuffer);
    return static_cast<int>(count);
}

// Variant for callers that supply the destination in *ppData: the bytes are read straight into
// that memory, with no cap and without the shared buffer.
int callbackCopyImageFileSegment(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t offset)
{
    auto* file = static_cast<File*>(p);
    if (!file->seek(offset)) {
        return 0;
    }
    unsigned int count = 0;
    file->read(reinterpret_cast<char*>(const_cast<uint8_t*>(*ppData)), numBytes, &count);
    return static_cast<int>(count);
}

// The kit's length-less BMP calls read a BMP in memory as far as its header's file size
// says: the cached bytes must hold the header and that much.
bool bmpFitsInCache(const void* data, unsigned int size)
{
    // Fewer bytes than a BMP header means the size field cannot be read.
    if (size < BMP_HEADER_BYTES) {
        return false;
    }
    const auto* b = static_cast<const uint8_t*>(data);
    // Bytes 2 to 5 hold the file size, little-endian: 36 10 00 00 reads as 0x1036 = 4150, so 4000
    // cached bytes fail the check.
    const uint32_t declared = b[2] | b[3] << 8 | b[4] << 16 | static_cast<uint32_t>(b[5]) << 24;
    return declared <= size;
}

// Opens "\resources" joined with the name; names from the package must be plain.
bool openResource(File& file, const char* name)
{
    const char* path = FilePath::create(RESOURCES_DIRECTORY, name);
    return path != nullptr && path[0] != '\0' && file.open(path, File::ReadOnly);
}

} // namespace

// Both name pointers start PREFIX_LENGTH bytes into the buffer, leaving room in front for a state
// prefix.
Image::Image()
    : GuiElement(), format(UnknownFormat), imageState(Enabled), imageCooridate(), boundSize(), isSizeBounded(false),
      externalBitmap(nullptr), filenameBuffer(), originFileNamePtr(filenameBuffer + PREFIX_LENGTH),
      stateFileNamePtr(filenameBuffer + PREFIX_LENGTH)
{}

Image::Image(const char* filename) : Image()
{
    setFilename(filename);
}

Image::Image(const Image& other) : GuiElement(other)
{
    copyFrom(other);
}

Image& Image::operator=(const Image& other)
{
    if (this != &other) {
        parent = other.parent;
        GuiElement::state = other.GuiElement::state;
        copyFrom(other);
    }
    return *this;
}

Image::~Image() = default;

// The name pointers must point into the copy's own buffer.
void Image::copyFrom(const Image& other)
{
    format = other.format;
    imageState = other.imageState;
    imageCooridate = other.imageCooridate;
    boundSize = other.boundSize;
    isSizeBounded = other.isSizeBounded;
    externalBitmap = other.externalBitmap;
    std::memcpy(filenameBuffer, other.filenameBuffer, sizeof filenameBuffer);
    // Each pointer is rebased by its offset: a state name 2 bytes into the other's buffer becomes
    // 2 bytes into this one.
    originFileNamePtr = filenameBuffer + (other.originFileNamePtr - other.filenameBuffer);
    stateFileNamePtr = filenameBuffer + (other.stateFileNamePtr - other.filenameBuffer);
}

void Image::clear()
{
    // Zeroing also blanks the prefix slot, so no state name from the previous file survives;
    // imageState is kept.
    std::memset(filenameBuffer, 0, sizeof filenameBuffer);
    originFileNamePtr = filenameBuffer + PREFIX_LENGTH;
    stateFileNamePtr = originFileNamePtr;
    externalBitmap = nullptr;
    format = UnknownFormat;
}

void Image::setFilename(const char* name)
{
    clear();
    if (name == nullptr) {
        return;
    }
    // Longer names are cut at MAX_NAME_LENGTH, and the format is read from the cut name.
    std::strncpy(originFileNamePtr, name, MAX_NAME_LENGTH);
    originFileNamePtr[MAX_NAME_LENGTH] = '\0';
    format = formatOf(originFileNamePtr);
    // A state name is needed only for a known format and a state other than Enabled; otherwise
    // setState builds it later.
    if (format != UnknownFormat && imageState != Enabled) {
        buildStateFilename();
    }
}

void Image::setExternalBitmap(const GUI_BITMAP* bitmap)
{
    // The names are cleared, so getFilenameToCurrentState returns null for a bitmap image.
    clear();
    externalBitmap = bitmap;
    format = CFileFormat;
}

void Image::buildStateFilename()
{
    const char* prefix = nullptr;
    switch (imageState) {
    case Disabled:
        prefix = DisabledPrependix;
        break;
    case Selected:
        prefix = SelectedPrependix;
        break;
    case SelectedDisabled:
        prefix = SelectedDisabledPrependix;
        break;
    default:
        stateFileNamePtr = originFileNamePtr;
        return;
    }
    // The prefix fills the slot in front of the name without a terminator, so the string reads on
    // into the name: prefix, then file name.
    std::memcpy(filenameBuffer, prefix, PREFIX_LENGTH);
    stateFileNamePtr = filenameBuffer;
    // The state name starts at the first non-space byte, so leading spaces in the slot are not
    // part of it.
    while (*stateFileNamePtr == ' ') {
        ++stateFileNamePtr;
    }
}

void Image::setState(const GuiState_enum& newState)
{
    imageState = newState;
    // Bitmap images have no names. Returning to Enabled leaves the built name in place, and
    // getFilenameToCurrentState ignores it while Enabled.
    if (format != CFileFormat && newState != Enabled) {
        buildStateFilename();
    }
}

GuiState Image::state() const
{
    return imageState;
}

const char* Image::getFilenameToCurrentState() const
{
    // The state name is used only when one was built and is non-empty; otherwise the plain name is
    // used, or null when there is none.
    if (imageState != Enabled && stateFileNamePtr != originFileNamePtr && *stateFileNamePtr != '\0') {
        return stateFileNamePtr;
    }
    return *originFileNamePtr != '\0' ? originFileNamePtr : nullptr;
}

void Image::setRect(const Rect& rect)
{
    imageCooridate = rect.upperLeftCorner();
    boundSize = rect.size();
    isSizeBounded = true;
}

Rect Image::getRect() const
{
    return Rect(imageCooridate, boundSize);
}

void Image::setPosition(const int16_t& x, const int16_t& y)
{
    setPosition(Point(x, y));
}

void Image::setPosition(const Point& position)
{
    imageCooridate = position;
    // A position drops the bound, so getSize measures the image again.
    boundSize = Size(0, 0);
    isSizeBounded = false;
}

Point Image::getPosition() const
{
    return imageCooridate;
}

bool Image::isValid() const
{
    return format != UnknownFormat;
}

Image::ImageFormat Image::getFormat() const
{
    return format;
}

Size Image::getSize() const
{
    return isSizeBounded ? boundSize : getImageSize();
}

Size Image::paint()
{
    return paint(imageCooridate.x(), imageCooridate.y());
}

Size Image::paint(const int16_t& x, const int16_t& y)
{
    const char* name = getFilenameToCurrentState();
    bool painted = false;
    if (format == UnknownFormat) {
        HMI_LOG(LOG_LEVEL_ERROR, "Image with unknown format: %s", name != nullptr ? name : "");
    } else if (format == CFileFormat) {
        if (externalBitmap != nullptr) {
            GUI_DrawBitmap(externalBitmap, x, y);
            painted = true;
        }
    } else if (name != nullptr) {
        // The cached copy is tried first; the file is opened only if that fails.
        painted = paintFromCache(name, x, y) || paintFromFile(name, x, y);
    }
    // Reached on an unknown format, a missing bitmap, a missing name or failure of both sources,
    // so an unknown format logs two messages.
    if (!painted) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to paint image: %s", name != nullptr ? name : "");
    }
    // The result is Size(0, 0) on every path; getSize gives the dimensions.
    return Size(0, 0);
}

bool Image::paintFromCache(const char* name, const int16_t& x, const int16_t& y) const
{
    void* data = nullptr;
    unsigned int size = 0;
    File::getFileContentFromResourceSystem(name, data, size);
    if (data == nullptr || size == 0) {
        return false;
    }
    switch (format) {
    case BmpFormat:
        // BMP is drawn from memory without a length, hence the check; JPEG and GIF are passed the
        // length.
        return bmpFitsInCache(data, size) && GUI_BMP_Draw(data, x, y) == 0;
    case JPEGFormat:
        return GUI_JPEG_Draw(data, static_cast<int>(size), x, y) == 0;
    case GIFFormat:
        return GUI_GIF_Draw(data, static_cast<int>(size), x, y) == 0;
    case SeggerStreamFormat:
        // A refused kind in the cache is drawn as nothing, without a message.
        GUI_DrawStreamedBitmapAuto(data, size, x, y);
        return true;
    default:
        return false;
    }
}

bool Image::paintFromFile(const char* name, const int16_t& x, const int16_t& y) const
{
    File file;
    if (!openResource(file, name)) {
        return false;
    }
    // Starts as failure, so a format without a streaming call reports false.
    int result = 1;
    switch (format) {
    case BmpFormat:
        result = GUI_BMP_DrawEx(callbackReadImageFileSegment, &file, x, y);
        break;
    case JPEGFormat:
        result = GUI_JPEG_DrawEx(callbackReadImageFileSegment, &file, x, y);
        break;
    case GIFFormat:
        result = GUI_GIF_DrawEx(callbackReadImageFileSegment, &file, x, y);
        break;
    case SeggerStreamFormat:
        // The streamed format uses the copy callback, which reads into memory that the kit
        // provides.
        result = GUI_DrawStreamedBitmapExAuto(callbackCopyImageFileSegment, &file, x, y);
        break;
    default:
        break;
    }
    file.close();
    return result == 0;
}

Size Image::getImageSize() const
{
    Size size;
    if (format == CFileFormat && externalBitmap != nullptr) {
        size = Size(static_cast<int16_t>(externalBitmap->XSize), static_cast<int16_t>(externalBitmap->YSize));
    } else if (format != UnknownFormat && format != CFileFormat) {
        const char* name = getFilenameToCurrentState();
        if (name != nullptr) {
            size = sizeFromCache(name);
            // An empty size from the cache, including a failed header read, falls back to the
            // file.
            if (size.isNull()) {
                size = sizeFromFile(name);
            }
        }
    }
    if (size.isNull()) {
        // When neither bitmap, cache nor file gives a size, the result is a PLACEHOLDER_GEOMETRY
        // square.
        size = Size(PLACEHOLDER_GEOMETRY, PLACEHOLDER_GEOMETRY);
    }
    return size;
}

Size Image::sizeFromCache(const char* name) const
{
    void* data = nullptr;
    unsigned int length = 0;
    File::getFileContentFromResourceSystem(name, data, length);
    if (data == nullptr || length == 0) {
        return Size();
    }
    switch (format) {
    case JPEGFormat: {
        GUI_JPEG_INFO info{};
        return GUI_JPEG_GetInfo(data, static_cast<int>(length), &info) == 0
            ? Size(static_cast<int16_t>(info.XSize), static_cast<int16_t>(info.YSize))
            : Size();
    }
    case GIFFormat: {
        GUI_GIF_IMAGE_INFO info{};
        return GUI_GIF_GetImageInfo(data, static_cast<int>(length), &info, 0) == 0
            ? Size(static_cast<int16_t>(info.xSize), static_cast<int16_t>(info.ySize))
            : Size();
    }
    case BmpFormat:
        if (!bmpFitsInCache(data, length)) {
            return Size();
        }
        return Size(static_cast<int16_t>(GUI_BMP_GetXSize(data)), static_cast<int16_t>(GUI_BMP_GetYSize(data)));
    case SeggerStreamFormat: {
        GUI_BITMAPSTREAM_INFO info{};
        return GUI_GetStreamedBitmapInfo(data, length, &info) == 0
            ? Size(static_cast<int16_t>(info.XSize), static_cast<int16_t>(info.YSize))
            : Size();
    }
    default:
        return Size();
    }
}

Size Image::sizeFromFile(const char* name) const
{
    File file;
    if (!openResource(file, name)) {
        return Size();
    }
    Size size;
    switch (format) {
    case JPEGFormat: {
        GUI_JPEG_INFO info{};
        if (GUI_JPEG_GetInfoEx(callbackReadImageFileSegment, &file, &info) == 0) {
            size = Size(static_cast<int16_t>(info.XSize), static_cast<int16_t>(info.YSize));
        }
        break;
    }
    case GIFFormat: {
        GUI_GIF_IMAGE_INFO info{};
        if (GUI_GIF_GetImageInfoEx(callbackReadImageFileSegment, &file, &info, 0) == 0) {
            size = Size(static_cast<int16_t>(info.xSize), static_cast<int16_t>(info.ySize));
        }
        break;
    }
    case BmpFormat:
        // Each dimension is read by its own call through the callback.
        size = Size(static_cast<int16_t>(GUI_BMP_GetXSizeEx(callbackReadImageFileSegment, &file)),
                    static_cast<int16_t>(GUI_BMP_GetYSizeEx(callbackReadImageFileSegment, &file)));
        break;
    case SeggerStreamFormat: {
        GUI_BITMAPSTREAM_INFO info{};
        if (GUI_GetStreamedBitmapInfoEx(callbackCopyImageFileSegment, &file, &info) == 0) {
            size = Size(static_cast<int16_t>(info.XSize), static_cast<int16_t>(info.YSize));
        }
        break;
    }
    default:
        break;
    }
    file.close();
    return size;
}

} // namespace Gui
} // namespace Core
} // namespace Hmi

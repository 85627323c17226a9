#ifndef SIMBRA_PNG_FILE_H
#define SIMBRA_PNG_FILE_H

#include <cstdint>
#include <string>

namespace Simbra {

// Rows of 8-bit R, G, B from the top, `width` pixels each, one right after another.
struct RgbPicture
{
    uint32_t width;
    uint32_t height;
    const uint8_t* pixels;
};

// The step at which writing a picture file stopped; `Written` when it did not.
enum class PngFileStep
{
    Written,
    CreateFile, // the path names no regular file or a link not to follow, or no new file can be made beside it
    CreatePng,  // libpng's write structure
    CreateInfo, // libpng's info structure
    EncodePng,  // libpng failed, as it does when a write of its output fails
    WriteFile,  // flushing, syncing, closing or renaming the new file
};

struct PngFileResult
{
    PngFileStep step;
    // Why it stopped: the system's error text or libpng's message.
    std::string reason;
};

// Writes the picture as an 8-bit RGB, non-interlaced PNG file. The path must name a
// regular file the writer may write, a character device, or none; a symbolic link is
// followed to the file it names, which must exist, but in a folder that is sticky and
// writable by all only when the link is the writer's or the folder owner's, as the system
// follows links. Anything else (a FIFO, a directory, a block device) is refused before it
// is opened. The picture goes to a new file in the same folder and replaces the old one,
// keeping its permission bits and group, only when it is whole and on the disk: after a
// failure the old file is as it was and no new file is left. A character device is
// written in place. Prints nothing.
PngFileResult writePngFile(const char* path, const RgbPicture& picture);

} // namespace Simbra

#endif

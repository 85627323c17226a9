#ifndef FS_FILE_READ_BUFFER_H
#define FS_FILE_READ_BUFFER_H

#include "FS_File.h"
#include "FS_IODevice.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Filesystem {

// Reads a file through a 256-byte window, so that many small reads cost few calls
// to the file system; in-place reads point into the window.
class FileReadBuffer : public IODevice
{
public:
    FileReadBuffer();
    FileReadBuffer(const char* path, bool* ok);

    bool setFile(const char* path);

    bool close() override;
    bool isOpen() const override;
    bool read(char* buffer, const unsigned int& length, unsigned int* count) override;
    // The pointer stays valid until the next operation on this object.
    bool readInline(const char** data, const unsigned int& length) override;
    bool skipBytes(const unsigned int& count) override;
    unsigned int pos() const override;
    bool seek(const unsigned int& position) override;
    bool clear() override;

private:
    static constexpr unsigned int FILE_BUFFER_SIZE = 256;

    unsigned int remaining() const { return bufferPtrEnd - bufferPtrStart; }
    void refill();
    unsigned int copyFromWindow(char* target, unsigned int length);
    bool segmentedRead(char* target, const unsigned int& length, unsigned int* count);

    File file;
    char buffer[FILE_BUFFER_SIZE];
    uint32_t bufferPtrStart;
    uint32_t bufferPtrEnd;
};

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#endif

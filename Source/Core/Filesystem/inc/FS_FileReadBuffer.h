#ifndef FS_FILE_READ_BUFFER_H
#define FS_FILE_READ_BUFFER_H

#include "FS_File.h"
#include "FS_IODevice.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Filesystem {

// Reads a file through a window of 4 KiB, so that many small reads cost few calls to
// the file system; in-place reads point into the window and keep their 256-byte limit.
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

    // For a reader that decodes in place and knows the device: the unread bytes of the
    // window, refilled first when it holds fewer than `wanted` (up to the window's size),
    // without advancing; and the advance over `count` of those bytes. Not virtual, so
    // that a read from the window costs no call.
    unsigned int peekBuffered(const char** data, unsigned int wanted)
    {
        if (remaining() < wanted) {
            refillFor(wanted);
        }
        *data = buffer + bufferPtrStart;
        return remaining();
    }
    void passBuffered(unsigned int count) { bufferPtrStart += count; }

private:
    // A whole resource map usually fits, so that a walk over it reads the file once;
    // 256 bytes cost a file-system call every few items.
    static constexpr unsigned int FILE_BUFFER_SIZE = 4096;
    static constexpr unsigned int INLINE_READ_LIMIT = 256;

    unsigned int remaining() const { return bufferPtrEnd - bufferPtrStart; }
    void refill();
    void refillFor(unsigned int wanted);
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

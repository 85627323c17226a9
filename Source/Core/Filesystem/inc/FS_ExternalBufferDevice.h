#ifndef FS_EXTERNAL_BUFFER_DEVICE_H
#define FS_EXTERNAL_BUFFER_DEVICE_H

#include "FS_IODevice.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Filesystem {

// Reads a block of memory that somebody else owns, such as a cached file's content.
class ExternalBufferDevice : public IODevice
{
public:
    ExternalBufferDevice();
    ExternalBufferDevice(char* memory, const unsigned int& size);

    bool close() override;
    bool isOpen() const override;
    bool read(char* buffer, const unsigned int& length, unsigned int* count) override;
    bool readInline(const char** data, const unsigned int& length) override;
    bool skipBytes(const unsigned int& count) override;
    unsigned int pos() const override;
    bool seek(const unsigned int& position) override;
    bool clear() override;

    // For a reader that decodes in place and knows the device: the rest of the memory
    // from the read position, without advancing, and the advance over `count` of those
    // bytes. Not virtual, so that a read costs no call.
    unsigned int peekBuffered(const char** data) const
    {
        *data = externalBufferPtr + bufferPtrStart;
        return remaining();
    }
    void passBuffered(unsigned int count) { bufferPtrStart += count; }

private:
    unsigned int remaining() const { return bufferPtrEnd - bufferPtrStart; }

    char* externalBufferPtr;
    uint32_t externalBufferSize;
    uint32_t bufferPtrStart;
    uint32_t bufferPtrEnd;
};

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#endif

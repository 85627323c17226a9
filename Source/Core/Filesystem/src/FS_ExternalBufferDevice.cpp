/*
 * Serves reads from a caller-supplied memory block. bufferPtrStart is the read position and
 * bufferPtrEnd is the end of the data. Reads either copy bytes or hand out pointers into the
 * block, and both advance the position. Seek and skip move the position within 0..bufferPtrEnd,
 * and close and clear only rewind it to 0.
 */
#include "FS_ExternalBufferDevice.h"

#include <cstring>

namespace Hmi {
namespace Core {
namespace Filesystem {

ExternalBufferDevice::ExternalBufferDevice()
    : externalBufferPtr(nullptr), externalBufferSize(0), bufferPtrStart(0), bufferPtrEnd(0)
{}

// A null block gets size 0, so every read, seek and skip works on an empty range.
ExternalBufferDevice::ExternalBufferDevice(char* memory, const unsigned int& size)
    : externalBufferPtr(memory), externalBufferSize(memory ? size : 0), bufferPtrStart(0),
      bufferPtrEnd(externalBufferSize)
{}

bool ExternalBufferDevice::close()
{
    bufferPtrStart = 0;
    return true;
}

bool ExternalBufferDevice::isOpen() const
{
    return true;
}

bool ExternalBufferDevice::read(char* buffer, const unsigned int& length, unsigned int* count)
{
    // Example: with 10 bytes left and length 16, 10 bytes are copied and counted, the position
    // still advances by 10, and false is returned.
    const unsigned int n = length < remaining() ? length : remaining();
    // Most reads are one marker byte: the library call of memcpy cost more than the copy.
    if (n == 1) {
        *buffer = externalBufferPtr[bufferPtrStart];
        bufferPtrStart += 1;
    } else if (n > 0) {
        std::memcpy(buffer, externalBufferPtr + bufferPtrStart, n);
        bufferPtrStart += n;
    }
    if (count) {
        *count = n;
    }
    return n == length;
}

bool ExternalBufferDevice::readInline(const char** data, const unsigned int& length)
{
    if (length > remaining()) {
        return false;
    }
    *data = externalBufferPtr + bufferPtrStart;
    bufferPtrStart += length;
    return true;
}

bool ExternalBufferDevice::skipBytes(const unsigned int& count)
{
    // A skip past 4 GiB must not wrap round to a valid position.
    if (count > bufferPtrEnd - bufferPtrStart) {
        return false;
    }
    return seek(pos() + count);
}

unsigned int ExternalBufferDevice::pos() const
{
    return bufferPtrStart;
}

bool ExternalBufferDevice::seek(const unsigned int& position)
{
    // A position equal to bufferPtrEnd is allowed, since it marks the end of the data.
    if (position > bufferPtrEnd) {
        return false;
    }
    bufferPtrStart = position;
    return true;
}

bool ExternalBufferDevice::clear()
{
    bufferPtrStart = 0;
    return true;
}

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#ifndef FS_IODEVICE_H
#define FS_IODEVICE_H

namespace Hmi {
namespace Core {
namespace Filesystem {

// The byte stream the resource readers read from.
class IODevice
{
public:
    enum OpenMode_enum
    {
        ReadOnly = 0,
        WriteOnly = 1,
        Append = 2,
        ReadWrite = 3
    };

    virtual ~IODevice() = default;

    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    // Copies up to `length` bytes; `count` (when given) receives how many. True only
    // when all `length` bytes were copied.
    virtual bool read(char* buffer, const unsigned int& length, unsigned int* count) = 0;
    // Points `data` at `length` bytes inside the device's own memory and advances,
    // without copying; false where the device cannot.
    virtual bool readInline(const char** data, const unsigned int& length) = 0;
    virtual bool skipBytes(const unsigned int& count) = 0;
    virtual unsigned int pos() const = 0;
    virtual bool seek(const unsigned int& position) = 0;
    virtual bool clear() = 0;
};

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#endif

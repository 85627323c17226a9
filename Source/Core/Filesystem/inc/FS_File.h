/*
 * Declares File, the IODevice over a handle of the flash file system, together with path-based
 * helpers. Instance calls work on the handle that open or checkAndOpen sets. The static calls take
 * a path and need no open File. Failures are kept in lastError for getError. Copying is deleted,
 * so no two objects share one handle.
 */
#ifndef FS_FILE_CLASS_H
#define FS_FILE_CLASS_H

#include "FS.h"
#include "FS_IODevice.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Filesystem {

// A file of the flash file system.
class File : public IODevice
{
public:
    // The numbers are given explicitly, so each code keeps its value.
    enum ErrorCode
    {
        NoError = 0,
        UnknownError = 1,
        NotAFile = 2,
        ReadFailure = 3,
        ToManyFilesOpen = 4,
        VolumeNotFound = 5,
        ReadOnlyVolume = 6,
        PathToLong = 7,
        EOFReached = 8,
        FileNotFound = 9,
        WriteFailure = 10
    };

    File();
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool close() override;
    bool isOpen() const override;
    bool read(char* buffer, const unsigned int& length, unsigned int* count) override;
    bool readInline(const char** data, const unsigned int& length) override;
    bool skipBytes(const unsigned int& count) override;
    unsigned int pos() const override;
    bool seek(const unsigned int& position) override;
    bool clear() override;
    // Write is virtual here and not part of IODevice, so only callers that hold a File can write.
    virtual bool write(const char* data, const unsigned int& length);

    bool open(const char* path, const OpenMode_enum& mode);
    // As open, and hands out the size; an empty file counts as not opened.
    bool checkAndOpen(const char* path, const OpenMode_enum& mode, unsigned int& fileSize);
    // Gives the size of the open file; the static size(path) needs no open handle.
    unsigned int filesize() const;
    bool seekToEnd();
    bool seekToStart();
    bool truncate(const unsigned int& size);
    bool flush();
    // Groups the writes up to endJournaling into one transaction of the file system.
    bool startJournaling();
    bool endJournaling();
    // Gives lastError as the last operation left it.
    ErrorCode getError() const;

    static bool exists(const char* path);
    static bool remove(const char* path);
    static unsigned int size(const char* path);
    // The destination comes first and the source second.
    static bool copy(const char* destination, const char* source);
    // The time arrives through the reference; the return value only reports success.
    static bool getCreateTimestamp(const char* path, uint32_t& timestamp);
    static bool getAccessTimestamp(const char* path, uint32_t& timestamp);
    static bool getModifyTimestamp(const char* path, uint32_t& timestamp);
    static bool setCreateTimestamp(const char* path, const uint32_t& timestamp);
    static bool setAccessTimestamp(const char* path, const uint32_t& timestamp);
    static bool setModifyTimestamp(const char* path, const uint32_t& timestamp);
    static bool isValidFilename(const char* name);
    // The extension is written into the caller's buffer of `size` bytes.
    static bool fileExtension(const char* path, char* buffer, const unsigned int& size);

    // Shortcuts to the resource cache, keyed by the path.
    static bool isInResourceSystem(const char* path);
    static bool loadIntoResourceSystem(const char* path);
    static void removeFromResourceSystem(const char* path);
    // The content pointer and the size come back through the references.
    static void getFileContentFromResourceSystem(const char* path, void*& data, unsigned int& size);

private:
    ErrorCode lastError;
    FS_FILE* fileHandle;
    uint32_t internal_pos;
    bool explicitJournalingActive;
};

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#endif

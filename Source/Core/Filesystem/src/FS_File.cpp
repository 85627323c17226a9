/*
 * Wraps one FS_FILE handle behind read, write, seek and skip, and keeps its own position in
 * internal_pos, which each successful transfer or seek updates. Each write runs in its own journal
 * transaction unless startJournaling has opened one that spans several calls. Failures are
 * recorded in lastError for getError. Static helpers work on paths directly, and the
 * resource-system calls forward to the MemoryManager singleton.
 */
#include "FS_File.h"

#include "MemoryManager.h"

#include <cassert>
#include <climits>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Filesystem {

namespace {

const char* const DEFAULT_VOLUME = "";
// Indexed directly by the OpenMode value, which is why open uses it only for modes below
// ReadWrite.
const char* const MODE_STRINGS[] = {"rb", "wb", "ab"};

enum TimeIndex
{
    TimeCreate = 0,
    TimeAccess = 1,
    TimeModify = 2
};

bool getTimestamp(const char* path, uint32_t& timestamp, TimeIndex index)
{
    unsigned value = 0;
    // On failure, timestamp keeps whatever value it had.
    if (!path || FS_GetFileTimeEx(path, &value, index) != 0) {
        return false;
    }
    timestamp = value;
    return true;
}

bool setTimestamp(const char* path, uint32_t timestamp, TimeIndex index)
{
    return path && FS_SetFileTimeEx(path, timestamp, index) == 0;
}

} // namespace

File::File() : lastError(NoError), fileHandle(nullptr), internal_pos(0), explicitJournalingActive(false) {}

File::~File()
{
    close();
}

bool File::open(const char* path, const OpenMode_enum& mode)
{
    // Closing first releases any handle from an earlier open, so one File can be reopened.
    close();
    internal_pos = 0;
    if (!path) {
        lastError = UnknownError;
        return false;
    }
    const char* modeString = nullptr;
    if (mode == ReadWrite) {
        // An existing file is opened for update and keeps its content; a missing file is created.
        modeString = exists(path) ? "r+b" : "w+b";
    } else if (mode >= ReadOnly && mode < ReadWrite) {
        modeString = MODE_STRINGS[mode];
    } else {
        lastError = UnknownError;
        return false;
    }
    FS_FILE* handle = nullptr;
    if (FS_FOpenEx(path, modeString, &handle) != 0) {
        lastError = UnknownError;
        return false;
    }
    fileHandle = handle;
    return isOpen();
}

bool File::checkAndOpen(const char* path, const OpenMode_enum& mode, unsigned int& fileSize)
{
    if (!open(path, mode)) {
        return false;
    }
    // fileSize is set before the check, so an empty file reports 0 and is closed again with false.
    fileSize = FS_GetFileSize(fileHandle);
    seekToStart();
    if (fileSize == 0) {
        close();
        return false;
    }
    return isOpen();
}

// False when data still buffered could not be stored.
bool File::close()
{
    // Nothing open counts as a successful close.
    if (!fileHandle) {
        return true;
    }
    const bool stored = FS_FClose(fileHandle) == 0;
    // The handle is dropped even when closing failed, so the File counts as closed either way.
    fileHandle = nullptr;
    if (!stored) {
        lastError = WriteFailure;
    }
    return stored;
}

bool File::isOpen() const
{
    return fileHandle != nullptr;
}

bool File::read(char* buffer, const unsigned int& length, unsigned int* count)
{
    if (!fileHandle) {
        if (count) {
            *count = 0;
        }
        // Without a handle, only a zero-length read succeeds.
        return length == 0;
    }
    const uint32_t got = length > 0 ? FS_FRead(buffer, 1, length, fileHandle) : 0;
    // A short read, at end of file or on error, sets UnknownError. The bytes that did arrive still
    // advance the position.
    if (got < length) {
        FS_FError(fileHandle);
        lastError = UnknownError;
    }
    internal_pos += got;
    if (count) {
        *count = got;
    }
    return got == length;
}

bool File::readInline(const char**, const unsigned int&)
{
    // File keeps no data in memory to point into, so inline reads always fail and callers must
    // copy with read.
    return false;
}

bool File::write(const char* data, const unsigned int& length)
{
    if (!fileHandle) {
        return false;
    }
    // Without an explicit transaction, each write becomes its own journal transaction. A
    // zero-length write still begins and ends one.
    if (!explicitJournalingActive) {
        FS_JOURNAL_Begin(DEFAULT_VOLUME);
    }
    const uint32_t written = length > 0 ? FS_FWrite(data, 1, length, fileHandle) : 0;
    if (!explicitJournalingActive) {
        FS_JOURNAL_End(DEFAULT_VOLUME);
    }
    if (written < length) {
        lastError = UnknownError;
    }
    internal_pos += written;
    return written == length;
}

bool File::skipBytes(const unsigned int& count)
{
    // A skip that would wrap past 4 GiB lands nowhere sensible.
    if (count > UINT_MAX - pos()) {
        return false;
    }
    return seek(pos() + count);
}

unsigned int File::pos() const
{
    return internal_pos;
}

bool File::seek(const unsigned int& position)
{
    // The file system takes signed 32-bit offsets.
    if (!fileHandle || position > static_cast<unsigned int>(INT32_MAX)) {
        return false;
    }
    if (FS_FSeek(fileHandle, static_cast<int32_t>(position), FS_SEEK_SET) != 0) {
        lastError = UnknownError;
        return false;
    }
    // internal_pos changes only after the file system has confirmed the seek.
    internal_pos = position;
    return true;
}

bool File::clear()
{
    // There is no buffer to drop, and the file position is kept.
    return true;
}

unsigned int File::filesize() const
{
    return fileHandle ? FS_GetFileSize(fileHandle) : 0;
}

bool File::seekToEnd()
{
    if (!fileHandle || FS_FSeek(fileHandle, 0, FS_SEEK_END) != 0) {
        return false;
    }
    // The position comes from the file system after seeking to the end, so it is the file's
    // length.
    const int32_t position = FS_FTell(fileHandle);
    assert(position >= 0);
    internal_pos = static_cast<uint32_t>(position);
    return true;
}

bool File::seekToStart()
{
    if (!fileHandle || FS_FSeek(fileHandle, 0, FS_SEEK_SET) != 0) {
        return false;
    }
    internal_pos = 0;
    return true;
}

bool File::truncate(const unsigned int& size)
{
    if (!fileHandle || FS_Truncate(fileHandle, size) != 0) {
        return false;
    }
    // The position counts as 0 afterwards; move the file there too so that the next
    // read or write happens where pos() says.
    return seekToStart();
}

bool File::flush()
{
    return fileHandle && FS_SyncFile(fileHandle) == 0;
}

bool File::startJournaling()
{
    // While the flag is set, write skips its own Begin and End. Each call must be paired with
    // endJournaling.
    FS_JOURNAL_Begin(DEFAULT_VOLUME);
    explicitJournalingActive = true;
    return true;
}

bool File::endJournaling()
{
    FS_JOURNAL_End(DEFAULT_VOLUME);
    explicitJournalingActive = false;
    return true;
}

File::ErrorCode File::getError() const
{
    return lastError;
}

bool File::exists(const char* path)
{
    FS_FILE* handle = nullptr;
    // Existence is tested by opening the file for reading, so a file that exists but cannot be
    // opened reports false.
    if (!path || FS_FOpenEx(path, "rb", &handle) != 0) {
        return false;
    }
    FS_FClose(handle);
    return true;
}

bool File::remove(const char* path)
{
    return path && FS_Remove(path) == 0;
}

unsigned int File::size(const char* path)
{
    FS_FILE* handle = nullptr;
    if (!path || FS_FOpenEx(path, "rb", &handle) != 0) {
        // A missing file and an empty one both give 0.
        return 0;
    }
    const uint32_t size = FS_GetFileSize(handle);
    FS_FClose(handle);
    return size;
}

bool File::copy(const char* destination, const char* source)
{
    // Takes the destination first but passes the source first to FS_CopyFile.
    return destination && source && FS_CopyFile(source, destination) == 0;
}

bool File::getCreateTimestamp(const char* path, uint32_t& timestamp)
{
    return getTimestamp(path, timestamp, TimeCreate);
}

bool File::getAccessTimestamp(const char* path, uint32_t& timestamp)
{
    return getTimestamp(path, timestamp, TimeAccess);
}

bool File::getModifyTimestamp(const char* path, uint32_t& timestamp)
{
    return getTimestamp(path, timestamp, TimeModify);
}

bool File::setCreateTimestamp(const char* path, const uint32_t& timestamp)
{
    return setTimestamp(path, timestamp, TimeCreate);
}

bool File::setAccessTimestamp(const char* path, const uint32_t& timestamp)
{
    return setTimestamp(path, timestamp, TimeAccess);
}

bool File::setModifyTimestamp(const char* path, const uint32_t& timestamp)
{
    return setTimestamp(path, timestamp, TimeModify);
}

bool File::isValidFilename(const char* name)
{
    if (!name) {
        return false;
    }
    // Accepts at most 256 characters: the check at index 256 must find the terminator, otherwise
    // the name is refused. An empty name passes.
    for (unsigned int i = 0; i < 257; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '\0') {
            return true;
        }
        const bool allowed = (c >= 'A' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return false;
}

bool File::fileExtension(const char* path, char* buffer, const unsigned int& size)
{
    if (!path || !buffer || size == 0) {
        return false;
    }
    // The first dot anywhere in path starts the extension. The text after it is cut to size - 1
    // characters, so "font.sif" with size 3 gives "si". Without a dot the buffer is emptied and
    // false is returned.
    const char* dot = std::strchr(path, '.');
    if (!dot) {
        buffer[0] = '\0';
        return false;
    }
    const size_t length = std::strlen(dot + 1);
    const size_t copied = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, dot + 1, copied);
    buffer[copied] = '\0';
    return true;
}

bool File::isInResourceSystem(const char* path)
{
    // This and the next three helpers only forward the path to the MemoryManager singleton.
    return Memory::MemoryManager::getInstance()->isLoaded(path);
}

bool File::loadIntoResourceSystem(const char* path)
{
    // Passes no output pointer. The content is fetched afterwards with
    // getFileContentFromResourceSystem.
    return Memory::MemoryManager::getInstance()->loadFile(path, nullptr);
}

void File::removeFromResourceSystem(const char* path)
{
    Memory::MemoryManager::getInstance()->unload(path);
}

void File::getFileContentFromResourceSystem(const char* path, void*& data, unsigned int& size)
{
    Memory::MemoryManager::getInstance()->getContent(path, data, size);
}

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

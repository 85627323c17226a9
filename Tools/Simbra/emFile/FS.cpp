// File and directory calls of the flash file-system API on host files.
#include "FS.h"
#include "FS_HostPath.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <stdio_ext.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr size_t COPY_CHUNK_SIZE = 64;
constexpr uint64_t NOMINAL_VOLUME_SIZE = 6u * 1024u * 1024u;

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

struct OpenMode
{
    int flags = 0;
    bool writes = false;
    bool truncates = false;
    bool appends = false;
};

bool parseMode(const char* mode, OpenMode& parsed)
{
    if (mode == nullptr) {
        return false;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r':
        parsed.flags = update ? O_RDWR : O_RDONLY;
        parsed.writes = update;
        return true;
    case 'w':
        parsed.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT;
        parsed.writes = parsed.truncates = true;
        return true;
    case 'a':
        parsed.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        parsed.writes = parsed.appends = true;
        return true;
    default:
        return false;
    }
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Only regular files: a FIFO or device would block or never end. The open itself does
// not block (O_NONBLOCK) and the file is not yet truncated: that waits until it is known
// to be regular and not `other` (a copy onto its own source would empty it). Inside the
// volume a link is never followed, and a file with further names is not written, as
// those names may lie outside the volume.
int openChecked(int directory, const char* name, const OpenMode& parsed, bool insideVolume, const struct stat* other,
                struct stat& status)
{
    const int fd =
        openat(directory, name, parsed.flags | O_NONBLOCK | O_CLOEXEC | (insideVolume ? O_NOFOLLOW : 0), 0666);
    if (fd < 0) {
        return -1;
    }
    int flags = -1;
    const bool usable = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        !(insideVolume && parsed.writes && status.st_nlink > 1) && !(other != nullptr && sameFile(status, *other)) &&
        (flags = fcntl(fd, F_GETFL)) >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    if (!usable) {
        close(fd);
        return -1;
    }
    return fd;
}

// `sizeBefore`: the file's size before the open truncated it.
int openRegularDescriptor(int directory, const char* name, const char* mode, bool insideVolume,
                          const struct stat* other = nullptr, uint64_t* sizeBefore = nullptr)
{
    OpenMode parsed;
    struct stat status;
    if (name == nullptr || !parseMode(mode, parsed)) {
        return -1;
    }
    const int fd = openChecked(directory, name, parsed, insideVolume, other, status);
    if (fd >= 0 && parsed.truncates && ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    if (fd >= 0 && sizeBefore != nullptr) {
        *sizeBefore = static_cast<uint64_t>(status.st_size);
    }
    return fd;
}

FS_FILE* openRegular(int directory, const char* name, const char* mode, bool insideVolume,
                     const struct stat* other = nullptr)
{
    const int fd = openRegularDescriptor(directory, name, mode, insideVolume, other);
    FS_FILE* file = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (file == nullptr && fd >= 0) {
        close(fd);
    }
    return file;
}

// The directory that holds the path's last component, reached from the anchor one
// component at a time without following a link; `leaf` gets the last component, or
// stays empty when the path names the anchor itself.
int openParent(const emFileHost::ResolvedPath& path, std::string& leaf)
{
    leaf.clear();
    int fd = open(path.anchor.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; fd >= 0 && i + 1 < path.components.size(); ++i) {
        const int next = openat(fd, path.components[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
        struct stat status;
        if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode))) {
            close(fd);
            fd = -1;
        }
    }
    if (fd >= 0 && !path.components.empty()) {
        leaf = path.components.back();
    }
    return fd;
}

// A volume name's parent directory and last component; false when the name leaves
// the volume, names its root, or a directory on the way is missing or a link.
bool openVolumeParent(const char* name, int& directory, std::string& leaf, bool* inVolume = nullptr)
{
    emFileHost::ResolvedPath path;
    if (!emFileHost::resolveVolumePath(name, path)) {
        return false;
    }
    directory = openParent(path, leaf);
    if (directory >= 0 && leaf.empty()) {
        close(directory);
        directory = -1;
    }
    if (inVolume != nullptr) {
        *inVolume = path.inVolume;
    }
    return directory >= 0;
}

bool addSizesBelow(const std::string& directory, uint64_t& total);

// What the volume holds, measured once and then kept up to date by the volume calls
// (writes, truncations, removals), so that each write can be held to the capacity
// without walking the volume. The host-path calls may change the volume unseen: they
// make it unknown. The free-space query always measures.
struct VolumeUsage
{
    using FileKey = std::pair<dev_t, ino_t>;

    // A file's size as counted, with what its handles still buffer: one record for all
    // its handles, since a truncation through one shortens the file for every other.
    struct TrackedFile
    {
        uint64_t size = 0;
        std::vector<FS_FILE*> handles;
    };

    struct Handle
    {
        FileKey file;
        bool appends = false;
        bool full = false;
        // Its buffer was dropped when another handle cut the file: its close must fail.
        bool lost = false;
    };

    std::mutex mutex;
    bool known = false;
    uint64_t used = 0;
    std::map<FileKey, TrackedFile> files;
    std::unordered_map<FS_FILE*, Handle> handles;
};

VolumeUsage& volumeUsage()
{
    static VolumeUsage usage;
    return usage;
}

void forgetUsage()
{
    VolumeUsage& usage = volumeUsage();
    std::lock_guard<std::mutex> lock(usage.mutex);
    usage.known = false;
}

// Files on the host plus what open volume handles still hold in their buffers.
void measureUsageLocked(VolumeUsage& usage)
{
    uint64_t total = 0;
    addSizesBelow(FS_File_getTargetDirectory(), total);
    for (const auto& tracked : usage.files) {
        const uint64_t size = tracked.second.size;
        struct stat status;
        if (fstat(fileno(tracked.second.handles.front()), &status) == 0 &&
            size > static_cast<uint64_t>(status.st_size)) {
            total += size - static_cast<uint64_t>(status.st_size);
        }
    }
    usage.used = total;
    usage.known = true;
}

uint64_t roomLocked(VolumeUsage& usage, bool measureAgain)
{
    if (!usage.known || measureAgain) {
        measureUsageLocked(usage);
    }
    return usage.used < NOMINAL_VOLUME_SIZE ? NOMINAL_VOLUME_SIZE - usage.used : 0;
}

// May a file of `size` bytes grow to `wanted` bytes? Gives the size it may reach.
uint64_t allowedSizeLocked(VolumeUsage& usage, uint64_t size, uint64_t wanted)
{
    if (wanted <= size) {
        return wanted;
    }
    const bool wasKnown = usage.known;
    uint64_t room = roomLocked(usage, false);
    // Measured earlier, the figure may miss files removed since: look again before
    // refusing.
    if (wanted - size > room && wasKnown) {
        room = roomLocked(usage, true);
    }
    return wanted - size > room ? size + room : wanted;
}

void reduceUsageLocked(VolumeUsage& usage, uint64_t bytes)
{
    usage.used = usage.used > bytes ? usage.used - bytes : 0;
}

VolumeUsage::TrackedFile& trackedFileLocked(VolumeUsage& usage, const VolumeUsage::Handle& handle)
{
    const auto found = usage.files.find(handle.file);
    assert(found != usage.files.end());
    return found->second;
}

// Before a file is cut, its other handles store what they buffered: flushed later, it
// would regrow the file past what the count holds. What cannot be stored now is dropped,
// never kept for a later flush, and that handle's close reports the loss.
void flushOtherHandlesLocked(VolumeUsage& usage, const VolumeUsage::TrackedFile& tracked, FS_FILE* cutting)
{
    for (FS_FILE* handle : tracked.handles) {
        if (handle != cutting && std::fflush(handle) != 0) {
            __fpurge(handle);
            const auto other = usage.handles.find(handle);
            if (other != usage.handles.end()) {
                other->second.lost = true;
            }
        }
    }
}

// The handle joins its file's record, or starts it; a "w" open empties the file only
// here, where the other handles can be flushed first.
bool trackVolumeFile(FS_FILE* file, const OpenMode& parsed, const struct stat& status)
{
    VolumeUsage& usage = volumeUsage();
    std::lock_guard<std::mutex> lock(usage.mutex);
    const VolumeUsage::FileKey key(status.st_dev, status.st_ino);
    const auto record = usage.files.emplace(key, VolumeUsage::TrackedFile());
    VolumeUsage::TrackedFile& tracked = record.first->second;
    if (record.second) {
        tracked.size = static_cast<uint64_t>(status.st_size);
    }
    if (parsed.truncates) {
        flushOtherHandlesLocked(usage, tracked, file);
        if (ftruncate(fileno(file), 0) != 0) {
            if (record.second) {
                usage.files.erase(record.first);
            }
            return false;
        }
        reduceUsageLocked(usage, tracked.size);
        tracked.size = 0;
    }
    tracked.handles.push_back(file);
    VolumeUsage::Handle& handle = usage.handles[file];
    handle.file = key;
    handle.appends = parsed.appends;
    return true;
}

// The handle's buffer reaches the host while the count is held, so that no truncation
// through another handle comes in between. False when it could not be stored.
bool untrackVolumeFile(FS_FILE* file)
{
    VolumeUsage& usage = volumeUsage();
    std::lock_guard<std::mutex> lock(usage.mutex);
    const auto found = usage.handles.find(file);
    if (found == usage.handles.end()) {
        return true;
    }
    const bool flushed = std::fflush(file) == 0 && !found->second.lost;
    const auto record = usage.files.find(found->second.file);
    std::vector<FS_FILE*>& handles = record->second.handles;
    handles.erase(std::find(handles.begin(), handles.end(), file));
    if (handles.empty()) {
        usage.files.erase(record);
    }
    usage.handles.erase(found);
    return flushed;
}

FS_FILE* openVolumeFile(const char* name, const char* mode, const struct stat* other = nullptr)
{
    OpenMode parsed;
    int directory = -1;
    std::string leaf;
    bool inVolume = true;
    if (!parseMode(mode, parsed) || !openVolumeParent(name, directory, leaf, &inVolume)) {
        return nullptr;
    }
    const Descriptor parent(directory);
    if (!inVolume || !parsed.writes) {
        return openRegular(parent.get(), leaf.c_str(), mode, true, other);
    }
    struct stat status;
    const int fd = openChecked(parent.get(), leaf.c_str(), parsed, true, other, status);
    FS_FILE* file = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (file == nullptr) {
        if (fd >= 0) {
            close(fd);
        }
        return nullptr;
    }
    if (!trackVolumeFile(file, parsed, status)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

FS_FILE* openHostFile(const char* hostPath, const char* mode, const struct stat* other = nullptr)
{
    OpenMode parsed;
    if (hostPath != nullptr && parseMode(mode, parsed) && parsed.writes) {
        forgetUsage();
    }
    return openRegular(AT_FDCWD, hostPath, mode, false, other);
}

// A removed entry gives its bytes back; one outside the volume, or of unknown size,
// makes the count unknown.
void countRemoval(const struct stat* removed, bool inVolume)
{
    VolumeUsage& usage = volumeUsage();
    std::lock_guard<std::mutex> lock(usage.mutex);
    if (removed != nullptr && inVolume) {
        reduceUsageLocked(usage, static_cast<uint64_t>(removed->st_size));
    } else {
        usage.known = false;
    }
}

// What a failed copy wrote goes again, unless another file has taken its name since.
void removeVolumeCopy(const char* name, const struct stat& written)
{
    int directory = -1;
    std::string leaf;
    bool inVolume = true;
    if (!openVolumeParent(name, directory, leaf, &inVolume)) {
        return;
    }
    const Descriptor parent(directory);
    struct stat status;
    if (fstatat(parent.get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(status, written) &&
        unlinkat(parent.get(), leaf.c_str(), 0) == 0) {
        countRemoval(&status, inVolume);
    }
}

void removeHostCopy(const char* path, const struct stat& written)
{
    struct stat status;
    if (lstat(path, &status) == 0 && sameFile(status, written)) {
        forgetUsage();
        unlink(path);
    }
}

// Where a copy goes: to a volume path or a host path.
struct Destination
{
    FS_FILE* (*open)(const char* name, const char* mode, const struct stat* other);
    void (*removeCopy)(const char* name, const struct stat& written);
};

const Destination VOLUME_DESTINATION = {openVolumeFile, removeVolumeCopy};
const Destination HOST_DESTINATION = {openHostFile, removeHostCopy};

bool copyStream(FS_FILE* in, FS_FILE* out)
{
    char chunk[COPY_CHUNK_SIZE];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof(chunk), in);
        if (got > 0 && FS_FWrite(chunk, 1, static_cast<uint32_t>(got), out) != got) {
            return false;
        }
        if (got < sizeof(chunk)) {
            return std::ferror(in) == 0;
        }
    }
}

// A failed copy leaves no partial file behind that could pass for a whole one; a
// destination it could not open is not its own and stays as it was.
int copyFile(FS_FILE* in, const Destination& destination, const char* name)
{
    if (in == nullptr) {
        return 1;
    }
    struct stat sourceStatus;
    FS_FILE* out = nullptr;
    if (name != nullptr && fstat(fileno(in), &sourceStatus) == 0) {
        out = destination.open(name, "wb", &sourceStatus);
    }
    struct stat written;
    const bool opened = out != nullptr && fstat(fileno(out), &written) == 0;
    const bool ok = opened && copyStream(in, out);
    std::fclose(in);
    const bool closed = out != nullptr && FS_FClose(out) == 0;
    if (opened && !(ok && closed)) {
        destination.removeCopy(name, written);
    }
    return ok && closed ? 0 : 1;
}

int removeHostPath(const char* path)
{
    forgetUsage();
    if (path == nullptr) {
        return -1;
    }
    if (unlink(path) == 0 || rmdir(path) == 0) {
        return 0;
    }
    return -1;
}

int makeHostDirectory(const char* path)
{
    return path != nullptr && mkdir(path, 0777) == 0 ? 0 : -1;
}

int removeHostDirectory(const char* path)
{
    forgetUsage();
    return path != nullptr && rmdir(path) == 0 ? 0 : -1;
}

bool isFileOrDirectory(mode_t mode)
{
    return S_ISREG(mode) || S_ISDIR(mode);
}

// Sums the sizes of the files below a directory; symbolic links are counted, never
// followed, so a link to a parent cannot make the walk endless.
bool addSizesBelow(const std::string& directory, uint64_t& total)
{
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) {
        return true;
    }
    bool ok = true;
    while (struct dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        const std::string path = directory + "/" + entry->d_name;
        if (path.size() >= PATH_MAX) {
            ok = false;
            break;
        }
        struct stat status;
        if (lstat(path.c_str(), &status) != 0) {
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            if (!addSizesBelow(path, total)) {
                ok = false;
                break;
            }
        } else {
            total += static_cast<uint64_t>(status.st_size);
        }
    }
    closedir(dir);
    return ok;
}

} // namespace

void emFileHost::forgetVolumeUsage()
{
    forgetUsage();
}

extern "C" {

int FS_FOpenEx(const char* pFileName, const char* pMode, FS_FILE** ppFile)
{
    assert(ppFile != NULL);
    FS_FILE* file = openVolumeFile(pFileName, pMode);
    if (file == nullptr) {
        return -1;
    }
    *ppFile = file;
    return 0;
}

// Buffered data reaches the host only now: a host that cannot take it fails the close.
int FS_FClose(FS_FILE* pFile)
{
    if (pFile == nullptr) {
        return 0;
    }
    const bool flushed = untrackVolumeFile(pFile);
    if (std::fclose(pFile) != 0 || !flushed) {
        forgetUsage();
        return -1;
    }
    return 0;
}

uint32_t FS_FRead(void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile)
{
    if (pFile == nullptr || pData == nullptr || Size == 0) {
        return 0;
    }
    return static_cast<uint32_t>(std::fread(pData, Size, N, pFile));
}

// A volume file grows only as far as the volume's capacity allows; like a full flash,
// the write then stores the whole items that fit and reports how many.
uint32_t FS_FWrite(const void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile)
{
    if (pFile == nullptr || pData == nullptr || Size == 0) {
        return 0;
    }
    VolumeUsage& usage = volumeUsage();
    std::lock_guard<std::mutex> lock(usage.mutex);
    const auto found = usage.handles.find(pFile);
    if (found == usage.handles.end()) {
        return static_cast<uint32_t>(std::fwrite(pData, Size, N, pFile));
    }
    VolumeUsage::Handle& handle = found->second;
    VolumeUsage::TrackedFile& file = trackedFileLocked(usage, handle);
    uint64_t start = file.size;
    if (!handle.appends) {
        const long position = std::ftell(pFile);
        if (position < 0) {
            return 0;
        }
        start = static_cast<uint64_t>(position);
    }
    uint64_t items = N;
    const uint64_t wanted = start + static_cast<uint64_t>(Size) * N;
    const uint64_t allowed = allowedSizeLocked(usage, file.size, wanted);
    if (allowed < wanted) {
        items = allowed > start ? (allowed - start) / Size : 0;
        handle.full = true;
    }
    const size_t written = items > 0 ? std::fwrite(pData, Size, static_cast<size_t>(items), pFile) : 0;
    const uint64_t reached = start + static_cast<uint64_t>(written) * Size;
    if (reached > file.size) {
        usage.used += reached - file.size;
        file.size = reached;
    }
    return static_cast<uint32_t>(written);
}

int FS_FError(FS_FILE* pFile)
{
    if (pFile == nullptr) {
        return 0;
    }
    VolumeUsage& usage = volumeUsage();
    std::lock_guard<std::mutex> lock(usage.mutex);
    const auto found = usage.handles.find(pFile);
    const bool full = found != usage.handles.end() && found->second.full;
    return full || std::ferror(pFile) != 0 ? 1 : 0;
}

int FS_SyncFile(FS_FILE* pFile)
{
    if (pFile == nullptr) {
        return 0;
    }
    return std::fflush(pFile) == 0 ? 0 : -1;
}

int FS_FSeek(FS_FILE* pFile, int32_t Offset, int Origin)
{
    static const int ORIGINS[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (pFile == nullptr || Origin < FS_SEEK_SET || Origin > FS_SEEK_END) {
        return -1;
    }
    return std::fseek(pFile, Offset, ORIGINS[Origin]) == 0 ? 0 : -1;
}

int32_t FS_FTell(FS_FILE* pFile)
{
    if (pFile == nullptr) {
        return -1;
    }
    const long position = std::ftell(pFile);
    return position >= 0 && position <= INT32_MAX ? static_cast<int32_t>(position) : -1;
}

uint32_t FS_GetFileSize(FS_FILE* pFile)
{
    if (pFile == nullptr) {
        return 0;
    }
    const long position = std::ftell(pFile);
    if (position < 0 || std::fseek(pFile, 0, SEEK_END) != 0) {
        return 0;
    }
    const long size = std::ftell(pFile);
    std::fseek(pFile, position, SEEK_SET);
    return size >= 0 && static_cast<unsigned long>(size) <= UINT32_MAX ? static_cast<uint32_t>(size) : 0;
}

// Data that cannot be flushed is dropped rather than kept for a later flush: the
// caller cuts the file back exactly because that write failed.
int FS_Truncate(FS_FILE* pFile, uint32_t NewSize)
{
    if (pFile == nullptr) {
        return -1;
    }
    const bool flushed = std::fflush(pFile) == 0;
    if (!flushed) {
        __fpurge(pFile);
    }
    VolumeUsage& usage = volumeUsage();
    std::lock_guard<std::mutex> lock(usage.mutex);
    const auto found = usage.handles.find(pFile);
    VolumeUsage::TrackedFile* file = found != usage.handles.end() ? &trackedFileLocked(usage, found->second) : nullptr;
    if (file != nullptr) {
        if (allowedSizeLocked(usage, file->size, NewSize) < NewSize) {
            return -1;
        }
        flushOtherHandlesLocked(usage, *file, pFile);
    }
    if (ftruncate(fileno(pFile), static_cast<off_t>(NewSize)) != 0) {
        return -1;
    }
    if (file != nullptr) {
        usage.used = usage.used + NewSize >= file->size ? usage.used + NewSize - file->size : 0;
        file->size = NewSize;
    }
    return flushed ? 0 : -1;
}

int FS_CopyFile(const char* sSource, const char* sDest)
{
    if (sSource == nullptr || sDest == nullptr) {
        return 1;
    }
    return copyFile(openVolumeFile(sSource, "rb"), VOLUME_DESTINATION, sDest);
}

int FS_Remove(const char* pName)
{
    int directory = -1;
    std::string leaf;
    bool inVolume = true;
    if (!openVolumeParent(pName, directory, leaf, &inVolume)) {
        return -1;
    }
    const Descriptor parent(directory);
    // The entry itself goes, whatever it is; nothing it points to is touched.
    struct stat status;
    const bool known = fstatat(parent.get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (unlinkat(parent.get(), leaf.c_str(), 0) == 0) {
        countRemoval(known ? &status : nullptr, inVolume);
        return 0;
    }
    return unlinkat(parent.get(), leaf.c_str(), AT_REMOVEDIR) == 0 ? 0 : -1;
}

int FS_MkDir(const char* pName)
{
    int directory = -1;
    std::string leaf;
    if (!openVolumeParent(pName, directory, leaf)) {
        return -1;
    }
    const Descriptor parent(directory);
    return mkdirat(parent.get(), leaf.c_str(), 0777) == 0 ? 0 : -1;
}

int FS_RmDir(const char* pName)
{
    int directory = -1;
    std::string leaf;
    if (!openVolumeParent(pName, directory, leaf)) {
        return -1;
    }
    const Descriptor parent(directory);
    return unlinkat(parent.get(), leaf.c_str(), AT_REMOVEDIR) == 0 ? 0 : -1;
}

int FS_GetFileTimeEx(const char* pName, unsigned* pTimeStamp, int Index)
{
    if (pTimeStamp == nullptr) {
        return -1;
    }
    *pTimeStamp = 0;
    int directory = -1;
    std::string leaf;
    if (Index < FS_FILETIME_CREATE || Index > FS_FILETIME_MODIFY || !openVolumeParent(pName, directory, leaf)) {
        return -1;
    }
    const Descriptor parent(directory);
    struct statx status;
    if (statx(parent.get(), leaf.c_str(), AT_SYMLINK_NOFOLLOW,
              STATX_TYPE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME, &status) != 0 ||
        !isFileOrDirectory(status.stx_mode)) {
        return -1;
    }
    struct statx_timestamp stamp = status.stx_mtime;
    if (Index == FS_FILETIME_ACCESS) {
        stamp = status.stx_atime;
    } else if (Index == FS_FILETIME_CREATE) {
        // File systems without a birth time give the last status change instead.
        stamp = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime;
    }
    *pTimeStamp = static_cast<unsigned>(stamp.tv_sec);
    return 0;
}

int FS_SetFileTimeEx(const char* pName, unsigned TimeStamp, int Index)
{
    int directory = -1;
    std::string leaf;
    if ((Index != FS_FILETIME_ACCESS && Index != FS_FILETIME_MODIFY) || !openVolumeParent(pName, directory, leaf)) {
        return -1;
    }
    const Descriptor parent(directory);
    struct stat status;
    if (fstatat(parent.get(), leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !isFileOrDirectory(status.st_mode)) {
        return -1;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = times[0];
    struct timespec& changed = Index == FS_FILETIME_ACCESS ? times[0] : times[1];
    changed.tv_sec = static_cast<time_t>(TimeStamp);
    changed.tv_nsec = 0;
    return utimensat(parent.get(), leaf.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -1;
}

uint32_t FS_GetVolumeFreeSpace(const char* /*pVolumeName*/)
{
    VolumeUsage& usage = volumeUsage();
    std::lock_guard<std::mutex> lock(usage.mutex);
    return static_cast<uint32_t>(roomLocked(usage, true));
}

// Each write is already durable on the host; there is no journal to keep.
int FS_JOURNAL_Begin(const char* /*pVolumeName*/)
{
    return 0;
}

int FS_JOURNAL_End(const char* /*pVolumeName*/)
{
    return 0;
}

int FS_SIMBRA_OpenVolumeDirectory(const char* pName)
{
    emFileHost::ResolvedPath path;
    if (!emFileHost::resolveVolumePath(pName, path)) {
        return -1;
    }
    std::string leaf;
    const Descriptor parent(openParent(path, leaf));
    if (parent.get() < 0) {
        return -1;
    }
    return openat(parent.get(), leaf.empty() ? "." : leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int FS_SIMBRA_OpenFileAt(int Directory, const char* pName, const char* pMode, uint64_t* pSizeBefore)
{
    OpenMode parsed;
    if (pName != nullptr && parseMode(pMode, parsed) && parsed.writes) {
        forgetUsage();
    }
    return openRegularDescriptor(Directory, pName, pMode, true, nullptr, pSizeBefore);
}

int FS_SIMBRA_FOpenEx(const char* pFileName, const char* pMode, FS_FILE** ppFile)
{
    assert(ppFile != NULL);
    FS_FILE* file = openHostFile(pFileName, pMode);
    if (file == nullptr) {
        return -1;
    }
    *ppFile = file;
    return 0;
}

int FS_SIMBRA_CopyFile(const char* sSource, const char* sDest)
{
    return sSource != nullptr && sDest != nullptr ? copyFile(openHostFile(sSource, "rb"), HOST_DESTINATION, sDest) : 1;
}

int FS_SIMBRA_Remove(const char* pName)
{
    return removeHostPath(pName);
}

int FS_SIMBRA_MkDir(const char* pName)
{
    return makeHostDirectory(pName);
}

int FS_SIMBRA_RmDir(const char* pName)
{
    return removeHostDirectory(pName);
}

void FS_SIMBRA_ForgetVolumeUsage(void)
{
    forgetUsage();
}

} // extern "C"

// File and directory calls of the flash file-system API on host files.
#include "FS.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t COPY_CHUNK_SIZE = 64;
constexpr uint64_t NOMINAL_VOLUME_SIZE = 6u * 1024u * 1024u;

int openHostFile(const char* hostPath, const char* mode, FS_FILE** ppFile)
{
    assert(ppFile != NULL);
    if (hostPath == nullptr || mode == nullptr) {
        return -1;
    }
    FILE* file = std::fopen(hostPath, mode);
    if (file == nullptr) {
        return -1;
    }
    // The host opens directories for reading; the flash file system does not.
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return -1;
    }
    *ppFile = file;
    return 0;
}

int copyHostFile(const char* source, const char* destination)
{
    FS_FILE* in = nullptr;
    if (openHostFile(source, "rb", &in) != 0) {
        return 1;
    }
    // Opening the destination truncates it: when both names reach the same file, the
    // source would be emptied and the copy pass as done.
    struct stat sourceStatus;
    struct stat destinationStatus;
    if (destination == nullptr || fstat(fileno(in), &sourceStatus) != 0 ||
        (stat(destination, &destinationStatus) == 0 && destinationStatus.st_dev == sourceStatus.st_dev &&
         destinationStatus.st_ino == sourceStatus.st_ino)) {
        std::fclose(in);
        return 1;
    }
    FS_FILE* out = nullptr;
    if (openHostFile(destination, "wb", &out) != 0) {
        std::fclose(in);
        return 1;
    }
    char chunk[COPY_CHUNK_SIZE];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof(chunk), in);
        if (got > 0 && std::fwrite(chunk, 1, got, out) != got) {
            ok = false;
            break;
        }
        if (got < sizeof(chunk)) {
            ok = std::ferror(in) == 0;
            break;
        }
    }
    std::fclose(in);
    if (std::fclose(out) != 0) {
        ok = false;
    }
    return ok ? 0 : 1;
}

int removeHostPath(const char* path)
{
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
    return path != nullptr && rmdir(path) == 0 ? 0 : -1;
}

bool creationTime(const char* path, time_t& seconds)
{
    struct statx status;
    if (statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_CTIME, &status) != 0) {
        return false;
    }
    // File systems without a birth time give the last status change instead.
    seconds = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_ctime.tv_sec;
    return true;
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

extern "C" {

int FS_FOpenEx(const char* pFileName, const char* pMode, FS_FILE** ppFile)
{
    return openHostFile(pFileName ? getAbsolutePath(pFileName) : nullptr, pMode, ppFile);
}

int FS_FClose(FS_FILE* pFile)
{
    if (pFile != nullptr) {
        std::fclose(pFile);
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

uint32_t FS_FWrite(const void* pData, uint32_t Size, uint32_t N, FS_FILE* pFile)
{
    if (pFile == nullptr || pData == nullptr || Size == 0) {
        return 0;
    }
    return static_cast<uint32_t>(std::fwrite(pData, Size, N, pFile));
}

int FS_FError(FS_FILE* pFile)
{
    return pFile != nullptr ? std::ferror(pFile) : 0;
}

int FS_SyncFile(FS_FILE* pFile)
{
    if (pFile != nullptr) {
        std::fflush(pFile);
    }
    return 0;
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

int FS_Truncate(FS_FILE* pFile, uint32_t NewSize)
{
    if (pFile == nullptr || std::fflush(pFile) != 0) {
        return -1;
    }
    return ftruncate(fileno(pFile), static_cast<off_t>(NewSize)) == 0 ? 0 : -1;
}

int FS_CopyFile(const char* sSource, const char* sDest)
{
    if (sSource == nullptr || sDest == nullptr) {
        return 1;
    }
    // Both names share the mapping buffer: keep the first before mapping the second.
    const char* mappedSource = getAbsolutePath(sSource);
    if (mappedSource == nullptr) {
        return 1;
    }
    const std::string source(mappedSource);
    return copyHostFile(source.c_str(), getAbsolutePath(sDest));
}

int FS_Remove(const char* pName)
{
    return removeHostPath(pName ? getAbsolutePath(pName) : nullptr);
}

int FS_MkDir(const char* pName)
{
    return makeHostDirectory(pName ? getAbsolutePath(pName) : nullptr);
}

int FS_RmDir(const char* pName)
{
    return removeHostDirectory(pName ? getAbsolutePath(pName) : nullptr);
}

int FS_GetFileTimeEx(const char* pName, unsigned* pTimeStamp, int Index)
{
    if (pTimeStamp == nullptr) {
        return -1;
    }
    *pTimeStamp = 0;
    const char* path = pName ? getAbsolutePath(pName) : nullptr;
    if (path == nullptr) {
        return -1;
    }
    time_t seconds = 0;
    struct stat status;
    switch (Index) {
    case FS_FILETIME_CREATE:
        if (!creationTime(path, seconds)) {
            return -1;
        }
        break;
    case FS_FILETIME_ACCESS:
    case FS_FILETIME_MODIFY:
        if (stat(path, &status) != 0) {
            return -1;
        }
        seconds = Index == FS_FILETIME_ACCESS ? status.st_atim.tv_sec : status.st_mtim.tv_sec;
        break;
    default:
        return -1;
    }
    *pTimeStamp = static_cast<unsigned>(seconds);
    return 0;
}

int FS_SetFileTimeEx(const char* pName, unsigned TimeStamp, int Index)
{
    if (Index != FS_FILETIME_ACCESS && Index != FS_FILETIME_MODIFY) {
        return -1;
    }
    const char* path = pName ? getAbsolutePath(pName) : nullptr;
    if (path == nullptr) {
        return -1;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = times[0];
    struct timespec& changed = Index == FS_FILETIME_ACCESS ? times[0] : times[1];
    changed.tv_sec = static_cast<time_t>(TimeStamp);
    changed.tv_nsec = 0;
    return utimensat(AT_FDCWD, path, times, 0) == 0 ? 0 : -1;
}

uint32_t FS_GetVolumeFreeSpace(const char* /*pVolumeName*/)
{
    uint64_t used = 0;
    if (!addSizesBelow(FS_File_getTargetDirectory(), used) || used >= NOMINAL_VOLUME_SIZE) {
        return 0;
    }
    return static_cast<uint32_t>(NOMINAL_VOLUME_SIZE - used);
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

int FS_SIMBRA_FOpenEx(const char* pFileName, const char* pMode, FS_FILE** ppFile)
{
    return openHostFile(pFileName, pMode, ppFile);
}

int FS_SIMBRA_CopyFile(const char* sSource, const char* sDest)
{
    return sSource != nullptr && sDest != nullptr ? copyHostFile(sSource, sDest) : 1;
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

} // extern "C"

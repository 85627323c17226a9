#include "FS_Dir.h"

#include "FS.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Hmi {
namespace Core {
namespace Filesystem {

// Implements Dir with the flash file system's calls for creating and removing directories, and
// POSIX calls for listing. setDir stores a path only after exist has opened it. parseEntry opens
// the listing on its first call and closes it at the end. endParsing, called from setDir and the
// destructor, closes a listing that was left unfinished.
Dir::Dir() : handle(nullptr) {}

Dir::Dir(const char* path) : handle(nullptr)
{
    setDir(path);
}

Dir::Dir(const char* path, bool& ok) : handle(nullptr)
{
    ok = setDir(path);
}

Dir::~Dir()
{
    endParsing();
}

char Dir::separator()
{
    return '\\';
}

bool Dir::create(const char* path)
{
    // A null path fails without calling FS_MkDir; only a return of 0 counts as success.
    return path && FS_MkDir(path) == 0;
}

bool Dir::remove(const char* path)
{
    return path && FS_RmDir(path) == 0;
}

bool Dir::exist(const char* path)
{
    const int fd = path ? FS_SIMBRA_OpenVolumeDirectory(path) : -1;
    if (fd < 0) {
        return false;
    }
    // The descriptor was needed only for the test, so it is closed at once.
    close(fd);
    return true;
}

bool Dir::setDir(const char* path)
{
    // An unfinished listing is dropped even when the new path is refused; currentDir then keeps
    // the old path, and the next parseEntry starts that listing again.
    endParsing();
    if (!exist(path)) {
        return false;
    }
    currentDir = path;
    return true;
}

const char* Dir::getDir() const
{
    return currentDir.c_str();
}

bool Dir::parseEntry(char** name, bool* isDirectory)
{
    if (!handle) {
        if (currentDir.empty()) {
            return false;
        }
        const int fd = FS_SIMBRA_OpenVolumeDirectory(currentDir.c_str());
        handle = fd >= 0 ? fdopendir(fd) : nullptr;
        if (!handle) {
            // On success fdopendir takes over the descriptor, so only a failed fdopendir leaves it
            // to close here.
            if (fd >= 0) {
                close(fd);
            }
            return false;
        }
    }
    // The host lists "." and ".." wherever it likes, not only first.
    struct dirent* entry = nullptr;
    do {
        entry = readdir(handle);
    } while (entry && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0));
    if (!entry) {
        // Closing at the end makes the next call start again from the first entry.
        endParsing();
        return false;
    }
    struct stat status;
    // A link is listed as what it is, never as the folder it may point to.
    if (fstatat(dirfd(handle), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // The handle stays open, so the next call goes on with the following entry.
        return false;
    }
    if (name) {
        *name = entry->d_name;
    }
    if (isDirectory) {
        *isDirectory = S_ISDIR(status.st_mode);
    }
    return true;
}

void Dir::endParsing()
{
    if (handle) {
        closedir(handle);
        handle = nullptr;
    }
}

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#include "FS_Dir.h"

#include "FS.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace Hmi {
namespace Core {
namespace Filesystem {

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
    return path && FS_MkDir(path) == 0;
}

bool Dir::remove(const char* path)
{
    return path && FS_RmDir(path) == 0;
}

bool Dir::exist(const char* path)
{
    const char* hostPath = path ? getAbsolutePath(path) : nullptr;
    struct stat status;
    return hostPath && stat(hostPath, &status) == 0 && S_ISDIR(status.st_mode);
}

bool Dir::setDir(const char* path)
{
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
        const char* hostPath = getAbsolutePath(currentDir.c_str());
        handle = hostPath ? opendir(hostPath) : nullptr;
        if (!handle) {
            return false;
        }
    }
    // The host lists "." and ".." wherever it likes, not only first.
    struct dirent* entry = nullptr;
    do {
        entry = readdir(handle);
    } while (entry && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0));
    if (!entry) {
        endParsing();
        return false;
    }
    struct stat status;
    if (fstatat(dirfd(handle), entry->d_name, &status, 0) != 0) {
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

#ifndef FS_DIR_H
#define FS_DIR_H

#include <dirent.h>
#include <string>

namespace Hmi {
namespace Core {
namespace Filesystem {

// A directory of the flash file system: test, creation, removal and listing.
class Dir
{
public:
    Dir();
    explicit Dir(const char* path);
    Dir(const char* path, bool& ok);
    virtual ~Dir();
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;

    static char separator();
    static bool create(const char* path);
    static bool remove(const char* path);
    // Whether the directory is there; creates and removes nothing.
    static bool exist(const char* path);

    bool setDir(const char* path);
    const char* getDir() const;

    // The next entry of the directory, "." and ".." left out; `name` stays valid until
    // the next call. False at the end of the listing (which ends it) and for an entry
    // whose status cannot be read (the listing goes on).
    bool parseEntry(char** name, bool* isDirectory);
    void endParsing();

private:
    std::string currentDir;
    DIR* handle;
};

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#endif

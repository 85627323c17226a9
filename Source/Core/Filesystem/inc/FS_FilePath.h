#ifndef FS_FILE_PATH_H
#define FS_FILE_PATH_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Filesystem {

// A flash path in a fixed buffer, '\' as separator. A path that would not fit leaves
// the object empty rather than cut; callers test isEmpty().
class FilePath
{
public:
    static constexpr unsigned int MAX_PATH_LENGTH = 255;

    FilePath();
    explicit FilePath(const char* path);
    FilePath(const char* path, const char* filename);

    void clear();
    bool isEmpty() const;
    bool exists() const;

    void setPath(const char* path);
    // With a directory part, `name` must be one plain component (isPlainComponent);
    // an empty name drops the file name.
    void setFilename(const char* name);
    void setFilepath(const char* text);

    const char* getFilepath() const;
    const char* getFilename() const;
    const char* getFileExtension() const;

    unsigned int extractBaseName(char* buffer, const unsigned int& size) const;
    unsigned int extractFileExtension(char* buffer, const unsigned int& size) const;
    unsigned int extractPath(char* buffer, const unsigned int& size) const;

    // Joins a directory and one plain component into a buffer shared by all callers,
    // valid until the next call; the empty text when the name is not plain or the
    // result would not fit, null for null arguments.
    static const char* create(const char* directory, const char* name);
    static bool isSeparator(char c);
    // True for a name that stays inside the folder it is joined to: not empty, no
    // separator, not "." or "..", and short enough for a path. Every name read from a
    // package file passes this before it is joined to a folder.
    static bool isPlainComponent(const char* name);

private:
    void fixSeparators();
    void analyse();

    char filepath[MAX_PATH_LENGTH + 1];
    int32_t filenameIndex;
    int32_t pathEndIndex;
};

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#endif

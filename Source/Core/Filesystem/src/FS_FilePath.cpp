/*
 * Holds one path in the fixed filepath buffer with two indices: pathEndIndex marks the last
 * separator and filenameIndex the first character of the file name, each -1 when absent. setPath
 * replaces the directory and keeps the name, and setFilename does the reverse. setFilepath
 * replaces everything and recomputes both indices with analyse. Each setter clears the whole path
 * on null, invalid or too long input, and converts both separator kinds to Dir::separator.
 */
#include "FS_FilePath.h"

#include "FS_Dir.h"
#include "APP_Application.h"
#include "FS_File.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Filesystem {

namespace {

bool endsWithSeparator(const char* text, size_t length)
{
    return length > 0 && FilePath::isSeparator(text[length - 1]);
}

size_t copyLength(const char* text, size_t length, char* buffer, unsigned int size)
{
    // Returns 0 both when the buffer is too small and when length is 0. In the first case nothing
    // is written.
    if (length + 1 > size) {
        return 0;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return length;
}

} // namespace

FilePath::FilePath()
{
    clear();
}

FilePath::FilePath(const char* path)
{
    clear();
    setPath(path);
}

// The file name is set only if the directory was accepted.
FilePath::FilePath(const char* path, const char* filename)
{
    clear();
    setPath(path);
    if (!isEmpty()) {
        setFilename(filename);
    }
}

void FilePath::clear()
{
    filepath[0] = '\0';
    filenameIndex = -1;
    pathEndIndex = -1;
}

bool FilePath::isEmpty() const
{
    return filepath[0] == '\0';
}

bool FilePath::exists() const
{
    return !isEmpty() && File::exists(filepath);
}

void FilePath::setPath(const char* path)
{
    if (!path) {
        clear();
        return;
    }
    const size_t pathLength = std::strlen(path);
    // A separator is appended unless path already ends in one.
    const size_t added = endsWithSeparator(path, pathLength) ? 0 : 1;
    const char* name = getFilename();
    const size_t nameLength = name ? std::strlen(name) : 0;
    const size_t limit = name ? MAX_PATH_LENGTH - 1 : MAX_PATH_LENGTH;
    if (pathLength + added + nameLength > limit) {
        clear();
        return;
    }

    // Built in a scratch buffer because name points into filepath, which a direct copy would
    // overwrite before it is read. Example: "old/a.sif" with setPath("fonts") gives "fonts/a.sif",
    // pathEndIndex 5 and filenameIndex 6.
    char text[MAX_PATH_LENGTH + 1];
    std::memcpy(text, path, pathLength);
    if (added) {
        text[pathLength] = Dir::separator();
    }
    std::memcpy(text + pathLength + added, name ? name : "", nameLength + 1);
    std::memcpy(filepath, text, pathLength + added + nameLength + 1);
    fixSeparators();
    // pathEndIndex is the index of the separator that ends the new directory.
    pathEndIndex = static_cast<int32_t>(pathLength + added - 1);
    filenameIndex = nameLength > 0 ? pathEndIndex + 1 : -1;
}

void FilePath::setFilename(const char* name)
{
    if (!name) {
        clear();
        return;
    }
    // With no directory part, the name becomes the whole path and is analysed as such.
    if (isEmpty() || pathEndIndex < 0) {
        setFilepath(name);
        return;
    }
    const size_t nameLength = std::strlen(name);
    // An empty name cuts the path back to its directory and keeps the trailing separator.
    if (nameLength == 0) {
        filepath[pathEndIndex + 1] = '\0';
        filenameIndex = -1;
        return;
    }
    const size_t directoryLength = static_cast<size_t>(pathEndIndex) + 1;
    // A name holding a separator, or one that is "." or "..", clears the whole path.
    if (!isPlainComponent(name) || directoryLength + nameLength > MAX_PATH_LENGTH) {
        clear();
        return;
    }
    std::memcpy(filepath + directoryLength, name, nameLength + 1);
    filenameIndex = static_cast<int32_t>(directoryLength);
}

void FilePath::setFilepath(const char* text)
{
    if (!text || std::strlen(text) > MAX_PATH_LENGTH) {
        clear();
        return;
    }
    std::memcpy(filepath, text, std::strlen(text) + 1);
    fixSeparators();
    analyse();
}

const char* FilePath::getFilepath() const
{
    return filepath;
}

const char* FilePath::getFilename() const
{
    return filenameIndex >= 0 ? filepath + filenameIndex : nullptr;
}

const char* FilePath::getFileExtension() const
{
    const char* name = getFilename();
    // The first dot of the name starts the extension, so "a.tar.gz" yields "tar.gz". The pointer
    // is into filepath and changes with the next setter.
    const char* dot = name ? std::strchr(name, '.') : nullptr;
    return dot ? dot + 1 : nullptr;
}

unsigned int FilePath::extractBaseName(char* buffer, const unsigned int& size) const
{
    const char* name = getFilename();
    if (!name || !buffer) {
        return 0;
    }
    const char* dot = std::strchr(name, '.');
    // A name such as ".hidden" gives an empty base name and returns 0.
    const size_t length = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    return static_cast<unsigned int>(copyLength(name, length, buffer, size));
}

unsigned int FilePath::extractFileExtension(char* buffer, const unsigned int& size) const
{
    const char* extension = getFileExtension();
    if (!extension || !buffer) {
        return 0;
    }
    return static_cast<unsigned int>(copyLength(extension, std::strlen(extension), buffer, size));
}

unsigned int FilePath::extractPath(char* buffer, const unsigned int& size) const
{
    // Copies the directory without its trailing separator: "fonts/a.sif" gives "fonts" and returns
    // 5. size must hold pathEndIndex characters plus the terminator.
    if (pathEndIndex < 0 || !buffer || static_cast<unsigned int>(pathEndIndex) + 1 > size) {
        return 0;
    }
    return static_cast<unsigned int>(copyLength(filepath, static_cast<size_t>(pathEndIndex), buffer, size));
}

const char* FilePath::create(const char* directory, const char* name)
{
    // One buffer for every caller: application task only (services on other threads
    // build their paths in a FilePath of their own).
    static char joined[MAX_PATH_LENGTH + 2];
    assert(Application::Application::mayUseApplicationTaskState());
    if (!directory || !name) {
        return nullptr;
    }
    // Each call overwrites the previous result. An invalid name or a join that is too long returns
    // this emptied buffer; only null arguments return nullptr.
    joined[0] = '\0';
    const size_t directoryLength = std::strlen(directory);
    const size_t added = endsWithSeparator(directory, directoryLength) ? 0 : 1;
    const size_t nameLength = std::strlen(name);
    if (!isPlainComponent(name) || directoryLength + added + nameLength >= MAX_PATH_LENGTH + 1) {
        return joined;
    }
    std::memcpy(joined, directory, directoryLength);
    if (added) {
        joined[directoryLength] = Dir::separator();
    }
    std::memcpy(joined + directoryLength + added, name, nameLength + 1);
    return joined;
}

bool FilePath::isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool FilePath::isPlainComponent(const char* name)
{
    // Rejects an empty name, ".", "..", any name with a separator, and any name longer than
    // MAX_PATH_LENGTH characters, where the scan stops.
    if (!name || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return false;
    }
    size_t length = 0;
    for (; name[length] != '\0'; ++length) {
        if (isSeparator(name[length]) || length >= MAX_PATH_LENGTH) {
            return false;
        }
    }
    return true;
}

void FilePath::fixSeparators()
{
    for (char* c = filepath; *c; ++c) {
        if (isSeparator(*c)) {
            *c = Dir::separator();
        }
    }
}

void FilePath::analyse()
{
    const char* last = std::strrchr(filepath, Dir::separator());
    // Examples: "fonts/a.sif" gives 5 and 6, "fonts/" gives 5 and -1, and "a.sif" gives -1 and 0.
    pathEndIndex = last ? static_cast<int32_t>(last - filepath) : -1;
    const int32_t nameStart = pathEndIndex + 1;
    filenameIndex = filepath[nameStart] != '\0' ? nameStart : -1;
}

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

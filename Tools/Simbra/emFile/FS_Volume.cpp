// Where the volume lies on the host and how volume paths become host paths.
#include "FS.h"
#include "FS_HostPath.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Host paths of up to 1023 characters fit, with room left for the terminator; getAbsolutePath
// refuses longer ones rather than cutting them short.
constexpr size_t PATH_BUFFER_SIZE = 1024;
const char* const DEFAULT_VOLUME_SUBDIRECTORY = "/target";
const char* const DEFAULT_PACKAGE_SOURCE_DIRECTORY = "../simbra_update_source";

// The directories are set lazily by lockedState on first use, unless
// FS_File_setTargetBaseDirectory came first; the mutex guards every field.
struct VolumeState
{
    std::mutex mutex;
    bool isSet = false;
    std::string baseDirectory;
    std::string targetDirectory;
    std::string packageSourceDirectory = DEFAULT_PACKAGE_SOURCE_DIRECTORY;
};

// A function-local static, so the state is constructed on the first call, whichever file's code
// reaches it first.
VolumeState& state()
{
    static VolumeState volumeState;
    return volumeState;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string withSlashes(std::string text)
{
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    return text;
}

std::string currentDirectory()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string(".");
}

// The caller holds s.mutex. With a null base the working directory is used, and with a null
// subdirectory "/target". For example, "/home/x" plus "/vol/" becomes "/home/x/vol": one trailing
// separator is dropped and backslashes turn into slashes. baseDirectory itself is kept as given.
void setDirectoriesLocked(VolumeState& s, const char* baseDirectory, const char* volumeSubdirectory)
{
    s.baseDirectory = baseDirectory ? baseDirectory : currentDirectory();
    std::string target = s.baseDirectory + (volumeSubdirectory ? volumeSubdirectory : DEFAULT_VOLUME_SUBDIRECTORY);
    if (!target.empty() && isSeparator(target.back())) {
        target.pop_back();
    }
    s.targetDirectory = withSlashes(target);
    s.isSet = true;
}

// The mutex stays held through `lock` until the caller's lock object goes out of scope, so the
// returned reference may only be used while it lives.
VolumeState& lockedState(std::unique_lock<std::mutex>& lock)
{
    VolumeState& s = state();
    lock = std::unique_lock<std::mutex>(s.mutex);
    if (!s.isSet) {
        setDirectoriesLocked(s, nullptr, nullptr);
    }
    return s;
}

// The two roots a path may lead to, copied so that no lock is held while it is resolved.
void copyRoots(std::string& target, std::string& packageSource)
{
    std::unique_lock<std::mutex> lock;
    const VolumeState& s = lockedState(lock);
    target = s.targetDirectory;
    packageSource = s.packageSourceDirectory;
}

// A path reduced lexically: how far it climbs above its start, then where it goes down.
struct NormalizedPath
{
    size_t levelsUp = 0;
    std::vector<std::string> components;
};

// The path is split on either separator. A ".." with nothing left to remove counts as a climb
// above the start, and empty and "." parts vanish. So "a/../../b/./c" gives levelsUp 1 and [b, c].
// A leading separator only yields an empty first part, so absolute names are read relative to the
// start. `start <= size` lets the last part, even an empty one, be examined.
NormalizedPath normalize(const std::string& path)
{
    NormalizedPath result;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) {
            ++end;
        }
        const std::string component = path.substr(start, end - start);
        if (component == "..") {
            if (result.components.empty()) {
                ++result.levelsUp;
            } else {
                result.components.pop_back();
            }
        } else if (!component.empty() && component != ".") {
            result.components.push_back(component);
        }
        start = end + 1;
    }
    return result;
}

bool startsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix)
{
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// Only the package source directory may lie outside the volume.
bool mayLeaveVolume(const NormalizedPath& name, const std::string& packageSourceDirectory)
{
    const NormalizedPath source = normalize(packageSourceDirectory);
    return source.levelsUp > 0 && name.levelsUp == source.levelsUp && startsWith(name.components, source.components);
}

// The volume directory climbed up `levels` times, lexically, so that the host path
// does not depend on the volume directory existing.
std::string climb(const std::string& directory, size_t levels)
{
    const bool absolute = !directory.empty() && directory[0] == '/';
    NormalizedPath path = normalize(directory);
    for (size_t i = 0; i < levels; ++i) {
        if (!path.components.empty()) {
            path.components.pop_back();
        } else if (!absolute) {
            ++path.levelsUp;
        }
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < path.levelsUp; ++i) {
        result += "../";
    }
    for (const auto& component : path.components) {
        result += component + "/";
    }
    if (result.empty()) {
        result = "./";
    }
    if (result.size() > 1) {
        result.pop_back();
    }
    return result;
}

// Every component gets a leading '/', and an empty list gives "".
std::string join(const std::vector<std::string>& components)
{
    std::string result;
    for (const auto& component : components) {
        result += "/" + component;
    }
    return result;
}

} // namespace

extern "C" {

void FS_File_setTargetBaseDirectory(const char* baseDirectory, const char* volumeSubdirectory)
{
    VolumeState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        setDirectoriesLocked(s, baseDirectory, volumeSubdirectory);
    }
    // It is called only after the lock's scope has closed, once the new roots are in place.
    emFileHost::forgetVolumeUsage();
}

void FS_File_setPackageSourceDirectory(const char* packageSourceDirectory)
{
    VolumeState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A null argument stores an empty directory, through which no volume path may leave the
    // volume.
    s.packageSourceDirectory = packageSourceDirectory ? packageSourceDirectory : "";
}

const char* FS_File_getBaseDirectory(void)
{
    std::unique_lock<std::mutex> lock;
    // The pointer refers to the string held in the shared state; it stays valid until the
    // directories are set again.
    return lockedState(lock).baseDirectory.c_str();
}

const char* FS_File_getTargetDirectory(void)
{
    std::unique_lock<std::mutex> lock;
    return lockedState(lock).targetDirectory.c_str();
}

char* getAbsolutePath(const char* name)
{
    // Per thread, so concurrent callers do not overwrite each other's result; a caller's own next
    // call does.
    thread_local char pathBuffer[PATH_BUFFER_SIZE];
    if (name == nullptr) {
        return nullptr;
    }
    std::string target;
    std::string packageSource;
    copyRoots(target, packageSource);

    const std::string text(name);
    const NormalizedPath path = normalize(text);
    // Names that climb above the volume root are refused unless they lead into the package source
    // directory.
    if (path.levelsUp > 0 && !mayLeaveVolume(path, packageSource)) {
        return nullptr;
    }
    std::string host = path.levelsUp > 0 ? climb(target, path.levelsUp) : target;
    // A climb that ends at the host root is cleared, so that join's leading '/' does not double
    // it.
    if (host == "/") {
        host.clear();
    }
    host += join(path.components);
    // The trailing '/' marks a directory: the volume root itself ("" or "a/.."), or a name written
    // with a trailing separator such as "dir/".
    if (path.components.empty() || text.empty() || isSeparator(text.back())) {
        host += "/";
    }
    if (host.size() >= sizeof(pathBuffer)) {
        return nullptr;
    }
    std::memcpy(pathBuffer, host.c_str(), host.size() + 1);
    return pathBuffer;
}

} // extern "C"

namespace emFileHost {

// getAbsolutePath runs only to apply the same refusals (leaving the volume, too long) and
// overwrites this thread's buffer. For example, with target "/home/x/target",
// "../simbra_update_source/pkg/a.bin" gets the anchor "/home/x/simbra_update_source" and the
// components [pkg, a.bin].
bool resolveVolumePath(const char* name, ResolvedPath& resolved)
{
    // The same names as the mapped host paths: none that would not fit.
    if (name == nullptr || getAbsolutePath(name) == nullptr) {
        return false;
    }
    std::string target;
    std::string packageSource;
    copyRoots(target, packageSource);
    const NormalizedPath path = normalize(name);
    resolved.components = path.components;
    resolved.inVolume = path.levelsUp == 0;
    if (resolved.inVolume) {
        resolved.anchor = target.empty() ? "/" : target;
        return true;
    }
    // The roots were copied anew above, so the check is repeated against this copy.
    if (!mayLeaveVolume(path, packageSource)) {
        return false;
    }
    // The package source directory itself is configured and may be reached through
    // links; below it, as below the volume root, none are followed.
    const NormalizedPath source = normalize(packageSource);
    std::string anchor = climb(target, path.levelsUp);
    if (anchor == "/") {
        anchor.clear();
    }
    anchor += join(source.components);
    resolved.anchor = anchor.empty() ? "/" : anchor;
    // mayLeaveVolume has just proved that the components begin with the source's components, so
    // erasing that many stays in range.
    resolved.components.erase(resolved.components.begin(),
                              resolved.components.begin() + static_cast<std::ptrdiff_t>(source.components.size()));
    return true;
}

} // namespace emFileHost

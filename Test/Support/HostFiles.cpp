/*
 * Wraps standard streams, filesystem and stat so that each failure comes back as an empty result
 * instead of an error.
 */
#include "HostFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace HostFiles {

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> names(const std::string& folder)
{
    std::set<std::string> found;
    std::error_code error;
    // The error_code overload makes a missing folder give an empty set instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        found.insert(entry.path().filename().string());
    }
    return found;
}

mode_t permissions(const std::string& path)
{
    struct stat status = {};
    // The mask keeps permission, setuid, setgid and sticky bits, so mode 0100644 gives 0644.
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace HostFiles

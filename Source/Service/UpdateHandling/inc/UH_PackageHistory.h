#ifndef UH_PACKAGE_HISTORY_H
#define UH_PACKAGE_HISTORY_H

#include "FS_Dir.h"
#include "FS_FilePath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// The order in which the installed packages were used, kept in the modification
// timestamps of the files of one directory: a counter 1..n, n the most recent,
// 0 for a file taken out of the history.
class PackageHistory
{
public:
    static constexpr uint32_t NEVER_OLDEST = 0xFFFFFFFFu;

    PackageHistory();
    virtual ~PackageHistory();

    void setPath(const char* path);
    void addPackageDownload(const char* filename);
    void setNewestPackageInHistory(const char* filename);
    void deletePackageFromHistory(const char* filename);
    // Valid until the next call; null when the directory holds no file.
    const char* getOldestPackageFromHistory();
    void logHistory();

private:
    struct Stamp
    {
        std::string name;
        uint32_t timestamp;
    };

    // The directory's files in byte order of their names, so that ties resolve the
    // same way on every host; subdirectories and unreadable stamps are left out.
    std::vector<Stamp> listStamps();
    const char* pathOf(const char* filename) const;
    bool readStamp(const char* filename, uint32_t& timestamp) const;
    void writeStamp(const char* filename, uint32_t timestamp) const;
    void decreaseStampsAbove(uint32_t value);

    Core::Filesystem::FilePath baseFilePath;
    Core::Filesystem::Dir dir;
    std::string oldest;
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

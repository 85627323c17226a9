/*
 * Keeps the order of downloaded packages in one folder by using each file's modification timestamp
 * as a rank number, not as a time. An added file gets one more than the highest rank among the
 * other files. Moving a file to newest, or removing it from the history, closes the gap by
 * lowering every rank above its old one by one. listStamps reads the folder again on every call,
 * so ranks always come from the file system. getOldestPackageFromHistory returns the file with the
 * lowest rank other than NEVER_OLDEST, and its name stays valid until the next call.
 */
#include "UH_PackageHistory.h"

#include "FS_File.h"
#include "LogManager.h"

#include <algorithm>
#include <cstring>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

using Core::Filesystem::File;
using Core::Filesystem::FilePath;

PackageHistory::PackageHistory() = default;

PackageHistory::~PackageHistory() = default;

void PackageHistory::setPath(const char* path)
{
    baseFilePath.setFilepath(path);
    dir.setDir(path);
}

void PackageHistory::addPackageDownload(const char* filename)
{
    // The file's own rank is ignored, so if the others hold ranks 1 and 2, it gets 3.
    uint32_t highest = 0;
    for (const Stamp& stamp : listStamps()) {
        if (stamp.name != filename) {
            highest = std::max(highest, stamp.timestamp);
        }
    }
    writeStamp(filename, highest + 1);
}

void PackageHistory::setNewestPackageInHistory(const char* filename)
{
    uint32_t own = 0;
    readStamp(filename, own);
    uint32_t highest = 0;
    for (const Stamp& stamp : listStamps()) {
        highest = std::max(highest, stamp.timestamp);
    }
    // Example with a=1, b=2, c=3 and a made newest: own is 1 and highest is 3, so a becomes 4, and
    // lowering everything above 1 gives b=1, c=2, a=3.
    if (highest == own && highest != 0) {
        HMI_LOG(LOG_LEVEL_INFO, "%s - Nothing to do since file has highest timestamp: %zu", "setNewestPackageInHistory",
                static_cast<size_t>(highest));
        return;
    }
    writeStamp(filename, highest + 1);
    decreaseStampsAbove(own);
}

void PackageHistory::deletePackageFromHistory(const char* filename)
{
    uint32_t own = 0;
    readStamp(filename, own);
    // Example with a=1, b=2, c=3 and b deleted: b becomes 0, and c drops to 2.
    writeStamp(filename, 0);
    decreaseStampsAbove(own);
}

const char* PackageHistory::getOldestPackageFromHistory()
{
    const Stamp* found = nullptr;
    const std::vector<Stamp> stamps = listStamps();
    for (const Stamp& stamp : stamps) {
        // Ties keep the first match in sorted name order, because the comparison is strict. found
        // points into the local vector, so the name is copied into oldest before that vector goes
        // away.
        if (stamp.timestamp != NEVER_OLDEST && (found == nullptr || stamp.timestamp < found->timestamp)) {
            found = &stamp;
        }
    }
    if (found == nullptr) {
        return nullptr;
    }
    oldest = found->name;
    return oldest.c_str();
}

void PackageHistory::logHistory()
{
    HMI_LOG(LOG_LEVEL_INFO, "Log History:");
    for (const Stamp& stamp : listStamps()) {
        HMI_LOG(LOG_LEVEL_INFO, "  %s \t %zu", stamp.name.c_str(), static_cast<size_t>(stamp.timestamp));
    }
    const char* name = getOldestPackageFromHistory();
    HMI_LOG(LOG_LEVEL_INFO, "  Oldest package: %s", name ? name : "NULL");
}

std::vector<PackageHistory::Stamp> PackageHistory::listStamps()
{
    std::vector<std::string> names;
    char* name = nullptr;
    bool isDirectory = false;
    // Parsing is ended before and after the walk, so a listing never continues a walk left open
    // earlier.
    dir.endParsing();
    while (dir.parseEntry(&name, &isDirectory)) {
        if (!isDirectory) {
            names.emplace_back(name);
        }
    }
    dir.endParsing();
    // Sorting the names gives a stable order for ties. A file whose stamp cannot be read is left
    // out of the list.
    std::sort(names.begin(), names.end());

    std::vector<Stamp> stamps;
    for (const std::string& file : names) {
        uint32_t timestamp = 0;
        if (readStamp(file.c_str(), timestamp)) {
            stamps.push_back({file, timestamp});
        }
    }
    return stamps;
}

const char* PackageHistory::pathOf(const char* filename) const
{
    return FilePath::create(baseFilePath.getFilepath(), filename);
}

bool PackageHistory::readStamp(const char* filename, uint32_t& timestamp) const
{
    const char* path = pathOf(filename);
    return path != nullptr && path[0] != '\0' && File::getModifyTimestamp(path, timestamp);
}

// The history only orders clean-ups, so a stamp that does not hold is logged and
// the update goes on.
void PackageHistory::writeStamp(const char* filename, uint32_t timestamp) const
{
    const char* path = pathOf(filename);
    uint32_t readBack = 0;
    // The stamp is read back and compared, so a file system that rejects or alters the value
    // counts as a failure.
    const bool ok = path != nullptr && path[0] != '\0' && File::setModifyTimestamp(path, timestamp) &&
        File::getModifyTimestamp(path, readBack) && readBack == timestamp;
    if (!ok) {
        HMI_LOG(LOG_LEVEL_ERROR, "Setting timestamp failed.");
    }
}

void PackageHistory::decreaseStampsAbove(uint32_t value)
{
    // Only ranks above value drop by one: with value 2, ranks 1, 3, 4 become 1, 2, 3.
    for (const Stamp& stamp : listStamps()) {
        if (stamp.timestamp > value) {
            writeStamp(stamp.name.c_str(), stamp.timestamp - 1);
        }
    }
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

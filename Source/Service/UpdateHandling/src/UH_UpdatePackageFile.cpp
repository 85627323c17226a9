/*
 * Reads a package description: each entry gives a resource file name, its size and a file id. All
 * reads fill one shared currentEntry, so a reference returned by getEntryAt or getNext holds only
 * until the next read. containsFilename and getPackageDataSize walk every entry by index, skipping
 * entries that fail to read.
 */
#include "UH_UpdatePackageFile.h"

#include <cstring>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

using namespace Generic;

UpdatePackageFile::UpdatePackageFile() = default;

UpdatePackageFile::UpdatePackageFile(const char* filepath)
{
    setFilepath(filepath, true);
}

bool UpdatePackageFile::readPackageEntry()
{
    // All three keys are read even after one fails; the entry is valid only if every read
    // succeeded.
    bool ok = readString(KeyFilename, currentEntry.filename, sizeof(currentEntry.filename));
    ok = readUInt(KeySize, currentEntry.fileSize) && ok;
    ok = readUInt(KeyId, currentEntry.id) && ok;
    currentEntry.valid = ok;
    return ok;
}

PackageEntry& UpdatePackageFile::getEntryAt(uint32_t index)
{
    if (!moveTo(index) || !readPackageEntry()) {
        // A failed move or read marks the shared entry invalid rather than returning stale values
        // as valid.
        currentEntry.valid = false;
    }
    return currentEntry;
}

PackageEntry& UpdatePackageFile::getNext()
{
    // Nothing is read from an invalid file or past the last entry.
    if (!valid || atEnd() || !selectNextEntry() || !readPackageEntry()) {
        currentEntry.valid = false;
    }
    return currentEntry;
}

bool UpdatePackageFile::containsFilename(const char* name)
{
    if (!valid || name == nullptr) {
        return false;
    }
    // Moves the reader's position and overwrites the shared entry on each step.
    for (uint32_t i = 0; i < numOfEntries; ++i) {
        const PackageEntry& entry = getEntryAt(i);
        if (entry.valid && std::strcmp(entry.filename, name) == 0) {
            return true;
        }
    }
    return false;
}

// Summed in 64 bits: the sizes come from the file.
uint64_t UpdatePackageFile::getPackageDataSize()
{
    uint64_t sum = 0;
    if (!valid) {
        return 0;
    }
    // Entries that fail to read add nothing, so the sum can be smaller than the package's real
    // size.
    for (uint32_t i = 0; i < numOfEntries; ++i) {
        const PackageEntry& entry = getEntryAt(i);
        if (entry.valid) {
            sum += entry.fileSize;
        }
    }
    return sum;
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#ifndef UH_UPDATE_PACKAGE_FILE_H
#define UH_UPDATE_PACKAGE_FILE_H

#include "UH_AbstractPackageFile.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// One resource file of a package description.
struct PackageEntry
{
    uint32_t id = 0;
    char filename[AbstractPackageFile::NAME_BUFFER_SIZE] = {};
    uint32_t fileSize = 0;
    bool valid = false;
};

// A package description (".uipd"). Every read returns the one current entry, which
// the next read overwrites.
class UpdatePackageFile : public AbstractPackageFile
{
public:
    UpdatePackageFile();
    explicit UpdatePackageFile(const char* filepath);

    bool readPackageEntry() override;
    PackageEntry& getEntryAt(uint32_t index);
    PackageEntry& getNext();
    bool containsFilename(const char* name);
    uint64_t getPackageDataSize();

private:
    PackageEntry currentEntry;
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

#ifndef UH_UPDATE_PACKAGE_LIST_FILE_H
#define UH_UPDATE_PACKAGE_LIST_FILE_H

#include "UH_AbstractPackageFile.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// One installable package of the package list.
struct PackageListEntry
{
    using TranslationFiles = std::list<std::pair<std::string, std::string>>;

    PackageListEntry();
    // Only the validity: the other fields keep what they hold.
    void clear();

    uint32_t interpreterVersion;
    uint32_t id;
    char filename[AbstractPackageFile::NAME_BUFFER_SIZE];
    uint32_t packageSize;
    std::string uidlFilename;
    std::string styleFilename;
    std::string cfpFilename;
    TranslationFiles translationFiles;
    std::string bootLogoFilename;
    std::string packageDownloadLogoFilename;
    int32_t brandId;
    bool valid;
};

// The package list ("\UiPackageList.uipl"). Every read returns the one current
// entry, which the next read overwrites.
class UpdatePackageListFile : public AbstractPackageFile
{
public:
    static constexpr unsigned int ISO_BUFFER_SIZE = 16;

    UpdatePackageListFile();
    explicit UpdatePackageListFile(const char* filepath);

    bool readPackageEntry() override;
    PackageListEntry& getEntryAt(uint32_t index);

private:
    bool readTranslationFiles();

    PackageListEntry currentEntry;
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

#ifndef UH_UPDATE_HANDLER_H
#define UH_UPDATE_HANDLER_H

#include "FailureId.h"
#include "UH_PackageHistory.h"
#include "UH_UpdatePackageFile.h"
#include "UH_UpdatePackageListFile.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// Chooses the package for the unit's brand at boot and installs what of it is
// missing from the pump controller, making room by removing the least recently
// used packages.
class UpdateHandler
{
public:
    enum UpdateResourceState_enum
    {
        ResourceStateUnknown = 0,
        ResourceStateAvailable = 1,
        ResourceStateNotAvailable = 2
    };

    static constexpr uint16_t MAX_PACKAGE_CLEANUPS = 50;
    static constexpr uint32_t fileSystemSpaceReserve = 512000;
    static constexpr uint32_t thisInterpreterVersion = 1;
    static constexpr uint32_t MAX_DOWNLOAD_ATTEMPTS = 4;
    static constexpr int RETRY_DELAY_MS = 1000;

    // Seams for tests; null restores the real one (the direct link's file request,
    // OS_Delay, the volume's free space).
    using FileFetch = bool (*)(const char* filepath, uint32_t fileId, uint32_t maxSize);
    using Delay = void (*)(int milliseconds);
    using FreeSpaceQuery = uint32_t (*)();
    static void setFileFetch(FileFetch fetch);
    static void setDelay(Delay delay);
    static void setFreeSpaceQuery(FreeSpaceQuery query);

    UpdateHandler();
    virtual ~UpdateHandler();
    UpdateHandler(const UpdateHandler&) = delete;
    UpdateHandler& operator=(const UpdateHandler&) = delete;

    bool initialize(int16_t brandId);
    bool isUpdateRequired() const;
    bool startUpdate(void (*progressCallback)(uint32_t done, uint32_t total));
    const PackageListEntry& getCurrentPackage() const;
    void setUiResourcesState(UpdateResourceState_enum state);

private:
    bool createDirectories();
    void removeLeftoverTemporaryDescription();
    bool choosePackage(UpdatePackageListFile& list, int16_t brandId);
    bool findEntry(UpdatePackageListFile& list, int32_t brandId, bool* brandSeen, bool* versionSeen);

    bool checkDescriptionSpace();
    bool downloadDescription();
    bool openDownloadedDescription();
    bool descriptionIsUsable();
    void refuseDownloadedDescription();
    uint64_t countMissingResources(uint32_t& count);
    bool downloadResources(uint32_t total, void (*progressCallback)(uint32_t, uint32_t));

    bool checkForFreeSpace(uint64_t spaceRequired);
    void cleanupOldestPackage();
    void removePackage(const char* filePath);
    std::set<std::string> namesOfInstalledPackages();
    bool performPostUpdateJobs();
    bool installDownloadedDescription();
    // A file of another size than `declaredSize` (when given) is damaged: one larger is
    // not copied, one that arrived of another size is removed; the attempt fails.
    bool downloadFile(uint32_t fileId, const char* filepath, std::optional<uint32_t> declaredSize = std::nullopt);
    bool hasDeclaredSize(const char* filepath, uint32_t declaredSize);
    void handleUpdateError(Level_enum level, FailureIdConstants id);

    PackageListEntry currentPackageListEntry;
    UpdatePackageFile packageDescriptionFile;
    PackageHistory packageHistory;
    bool flagUpdateRequired;
    // Set only by this run's download, so that a temporary description left by an
    // interrupted install is never taken for the chosen package's.
    bool descriptionDownloaded;
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

/*
 * Picks the UI package for a brand from the package list and checks whether its description is
 * already installed in "\package". If not, it fetches the description into a temporary file, then
 * each resource that is missing or has the wrong size into "\resources". It then copies the
 * description into "\package" and records it in the package history. Fetching, delays and
 * free-space queries go through replaceable file-scope function pointers. When space runs short,
 * the oldest packages in the history are deleted, together with every resource file that no
 * remaining description names. initialize must run first, because it selects
 * currentPackageListEntry, which startUpdate and performPostUpdateJobs rely on.
 */
#include "UH_UpdateHandler.h"

#include "BSP.h"
#include "DirectCfpCom.h"
#include "FH_FailureHandler.h"
#include "FS.h"
#include "FS_Dir.h"
#include "FS_File.h"
#include "LogManager.h"
#include "RTOS.h"
#include "UH_PlainJoin.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

using Core::Filesystem::Dir;
using Core::Filesystem::File;
using FailureHandling::FailureHandler;

namespace {
// Paths from the volume root: descriptions live in "\package" and resources in "\resources". The
// temporary description sits beside them until it is installed or refused.
const char* const packageDirectory = "\\package";
const char* const resourceDirectory = "\\resources";
const char* const settingsDirectory = "\\settings";
const char* const packageListPath = "\\UiPackageList.uipl";
const char* const temporaryDescriptionPath = "\\TempTargetDescription.uipd";

bool realFileFetch(const char* filepath, uint32_t fileId, uint32_t maxSize)
{
    return Communication::DirectCfpCom::getInstance().requestFileBlocking(filepath, fileId, maxSize);
}

void realDelay(int milliseconds)
{
    OS_Delay(milliseconds);
}

uint32_t realFreeSpace()
{
    return FS_GetVolumeFreeSpace("");
}

// Shared by every handler; the setters below replace them, and null restores the real function.
UpdateHandler::FileFetch fileFetch = realFileFetch;
UpdateHandler::Delay delay = realDelay;
UpdateHandler::FreeSpaceQuery freeSpace = realFreeSpace;
} // namespace

void UpdateHandler::setFileFetch(FileFetch fetch)
{
    fileFetch = fetch ? fetch : realFileFetch;
}

void UpdateHandler::setDelay(Delay newDelay)
{
    delay = newDelay ? newDelay : realDelay;
}

void UpdateHandler::setFreeSpaceQuery(FreeSpaceQuery query)
{
    freeSpace = query ? query : realFreeSpace;
}

// An update counts as required until initialize finds a usable installed description.
UpdateHandler::UpdateHandler() : flagUpdateRequired(true), descriptionDownloaded(false) {}

UpdateHandler::~UpdateHandler()
{
    packageDescriptionFile.close();
}

bool UpdateHandler::isUpdateRequired() const
{
    return flagUpdateRequired;
}

const PackageListEntry& UpdateHandler::getCurrentPackage() const
{
    return currentPackageListEntry;
}

// Does nothing; the state passed by handleUpdateError is ignored.
void UpdateHandler::setUiResourcesState(UpdateResourceState_enum /*state*/) {}

// --- choosing the package ------------------------------------------------------------

bool UpdateHandler::initialize(int16_t brandId)
{
    // On failure the file system is set up again once with BSP_InitFS(false), and creation is
    // retried.
    bool directoriesExist = createDirectories();
    if (!directoriesExist) {
        BSP_InitFS(false);
        directoriesExist = createDirectories();
    }
    if (!directoriesExist) {
        handleUpdateError(LevelFatalFileError, HMI_UPDATE_DIRECTORY_CREATION_FAILED);
        // The history path is set on this path as well as on success.
        packageHistory.setPath(packageDirectory);
        return false;
    }
    // Done before any package is chosen, so a stale temporary description cannot be taken for the
    // chosen package's download.
    removeLeftoverTemporaryDescription();

    packageHistory.setPath(packageDirectory);
    currentPackageListEntry.clear();
    bool chosen = false;
    {
        // The list object exists only inside this block.
        UpdatePackageListFile list(packageListPath);
        if (list.isValid()) {
            chosen = choosePackage(list, brandId);
        }
    }
    if (!chosen) {
        // Ensures no entry stays selected when nothing matched.
        currentPackageListEntry.clear();
        handleUpdateError(LevelFatalError, HMI_NO_SUPPORTED_PACKAGE_FOUND);
        return false;
    }

    const std::string installed = joinPlain(packageDirectory, currentPackageListEntry.filename);
    packageDescriptionFile.setFilepath(installed.c_str(), true);
    // Short-circuit order: validity, then the entries, then the history update. Any failure keeps
    // flagUpdateRequired true, and initialize still returns true because a package was chosen.
    if (packageDescriptionFile.isValid() && descriptionIsUsable() && performPostUpdateJobs()) {
        flagUpdateRequired = false;
    } else {
        // Installed again from the package source: a damaged one is never taken as installed.
        packageDescriptionFile.close();
    }
    return true;
}

bool UpdateHandler::createDirectories()
{
    bool ok = true;
    // Each directory is created only if missing and then checked again. Dir::exist comes first in
    // the && so every directory is tried even after an earlier one fails.
    for (const char* directory : {packageDirectory, resourceDirectory, settingsDirectory}) {
        if (!Dir::exist(directory)) {
            Dir::create(directory);
        }
        ok = Dir::exist(directory) && ok;
    }
    return ok;
}

// A temporary description left by an interrupted install may belong to another
// package; it must never be installed under the chosen package's name.
void UpdateHandler::removeLeftoverTemporaryDescription()
{
    if (File::exists(temporaryDescriptionPath)) {
        HMI_LOG(LOG_LEVEL_INFO, "Update- Remove leftover temporary description file: %s", temporaryDescriptionPath);
        File::remove(temporaryDescriptionPath);
    }
}

bool UpdateHandler::choosePackage(UpdatePackageListFile& list, int16_t brandId)
{
    bool brandSeen = false;
    bool versionSeen = false;
    if (findEntry(list, brandId, &brandSeen, &versionSeen)) {
        return true;
    }
    // Both reports are made before falling back. A missing interpreter version is reported as
    // fatal, yet the default brand is still searched.
    if (!brandSeen) {
        FailureHandler::reportFailure(HMI_BRAND_NOT_FOUND_IN_UIPL, LevelError);
    }
    if (!versionSeen) {
        FailureHandler::reportFailure(HMI_UPDATE_NO_SUPPORTED_INTERPRETER_VERSION, LevelFatalError);
    }
    const int16_t defaultBrand = 1;
    // Brand 5 with no match is searched again as brand 1, without tracking flags. A request that
    // is already for brand 1 is not searched twice.
    return brandId != defaultBrand && findEntry(list, defaultBrand, nullptr, nullptr);
}

bool UpdateHandler::findEntry(UpdatePackageListFile& list, int32_t brandId, bool* brandSeen, bool* versionSeen)
{
    // The first matching entry wins, so the list order decides between duplicates.
    for (uint32_t i = 0; i < list.getNumOfEntires(); ++i) {
        const PackageListEntry& entry = list.getEntryAt(i);
        // The flags are recorded for every entry, including invalid ones, and only when the caller
        // passed pointers.
        if (brandSeen && entry.brandId == brandId) {
            *brandSeen = true;
        }
        if (versionSeen && entry.interpreterVersion == thisInterpreterVersion) {
            *versionSeen = true;
        }
        // The description name becomes a path in "\package".
        if (entry.valid && entry.interpreterVersion == thisInterpreterVersion && entry.brandId == brandId &&
            !joinPlain(packageDirectory, entry.filename).empty()) {
            // Copied, so the choice survives the list being read further or closed.
            currentPackageListEntry = entry;
            return true;
        }
    }
    return false;
}

// --- installing ----------------------------------------------------------------------

bool UpdateHandler::startUpdate(void (*progressCallback)(uint32_t done, uint32_t total))
{
    HMI_LOG(LOG_LEVEL_INFO, "Start update");
    // The description must fit before it is fetched; the resources are checked only after it has
    // been read.
    if (!checkDescriptionSpace()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Update- Not enough space left to store description file");
        handleUpdateError(LevelFatalFileError, HMI_UPDATE_CLEAN_UP_FAILED);
        return false;
    }
    if (!downloadDescription()) {
        handleUpdateError(LevelFatalError, HMI_UPDATE_GETTING_PACKAGE_FILE_FAILED);
        return false;
    }
    if (!openDownloadedDescription()) {
        refuseDownloadedDescription();
        return false;
    }
    uint32_t missingCount = 0;
    // Counts and sizes the resources still needed; the result sizes the space check.
    const uint64_t missingBytes = countMissingResources(missingCount);
    // The counting walk reads every entry again, so a file that became unreadable during it is
    // refused here.
    if (!packageDescriptionFile.isValid()) {
        refuseDownloadedDescription();
        return false;
    }
    HMI_LOG(LOG_LEVEL_INFO, "Check for free space for getting missing resources files: %lu",
            static_cast<unsigned long>(missingBytes));
    if (!checkForFreeSpace(missingBytes)) {
        handleUpdateError(LevelFatalFileError, HMI_UPDATE_CLEAN_UP_FAILED);
        return false;
    }
    // The resources fetched are the ones countMissingResources counted, so missingCount is the
    // total shown by the progress callback.
    if (!downloadResources(missingCount, progressCallback)) {
        handleUpdateError(LevelFatalError, HMI_UPDATE_GETTING_PACKAGE_RESOURCE_FILE_FAILED);
        return false;
    }
    // The file can still turn out damaged half-way through a walk.
    if (!packageDescriptionFile.isValid()) {
        refuseDownloadedDescription();
        return false;
    }
    // Installs the temporary description into "\package" and records it in the history.
    return performPostUpdateJobs();
}

// The description is not installed, so the next start tries again; what other
// packages installed stays.
void UpdateHandler::refuseDownloadedDescription()
{
    // Closed before removal so the temporary file is not in use. descriptionDownloaded is reset so
    // performPostUpdateJobs cannot install a file that is gone.
    packageDescriptionFile.close();
    File::remove(temporaryDescriptionPath);
    descriptionDownloaded = false;
    handleUpdateError(LevelFatalFileError, HMI_UPDATE_PACKAGE_FILE_INVALID);
}

// In 64 bits: the size comes from the file, and a huge one must fail the check
// rather than wrap past it.
bool UpdateHandler::checkDescriptionSpace()
{
    if (!currentPackageListEntry.valid) {
        return false;
    }
    // fileSystemSpaceReserve is added here and again in checkForFreeSpace: a 10000-byte
    // description with reserve R needs more than 10000 + 2R free.
    const uint64_t space = static_cast<uint64_t>(currentPackageListEntry.packageSize) + fileSystemSpaceReserve;
    HMI_LOG(LOG_LEVEL_INFO, "Check for free space for getting package des. file: %lu (filesize + buffer)",
            static_cast<unsigned long>(space));
    return checkForFreeSpace(space);
}

bool UpdateHandler::downloadDescription()
{
    HMI_LOG(LOG_LEVEL_INFO, "Update- Get description file: %s-%lu", temporaryDescriptionPath,
            static_cast<unsigned long>(currentPackageListEntry.id));
    // No declared size: the fetch is capped at UINT32_MAX and its result alone decides success.
    descriptionDownloaded = downloadFile(currentPackageListEntry.id, temporaryDescriptionPath);
    return descriptionDownloaded;
}

bool UpdateHandler::openDownloadedDescription()
{
    packageDescriptionFile.setFilepath(temporaryDescriptionPath, true);
    return packageDescriptionFile.isValid() && descriptionIsUsable();
}

// Checked before anything is downloaded, and for the installed description at every
// start: a file that does not read whole, or an entry naming no plain file for
// "\resources", makes the description unusable. An entry that reads whole but lacks a
// value is skipped by every walk, so the package goes without its file.
bool UpdateHandler::descriptionIsUsable()
{
    // Stops at the first entry read from a file that has become invalid. The final isValid then
    // makes the whole check fail.
    for (uint32_t i = 0; i < packageDescriptionFile.getNumOfEntires(); ++i) {
        const PackageEntry& entry = packageDescriptionFile.getEntryAt(i);
        if (!packageDescriptionFile.isValid()) {
            break;
        }
        if (!entry.valid) {
            HMI_LOG(LOG_LEVEL_WARNING, "Update- Description entry %lu is not valid and is skipped",
                    static_cast<unsigned long>(i));
            continue;
        }
        // An empty join means the name cannot become a plain path in "\resources".
        if (joinPlain(resourceDirectory, entry.filename).empty()) {
            HMI_LOG(LOG_LEVEL_ERROR, "Update- Description entry %lu cannot be used", static_cast<unsigned long>(i));
            return false;
        }
    }
    return packageDescriptionFile.isValid();
}

uint64_t UpdateHandler::countMissingResources(uint32_t& count)
{
    uint64_t bytes = 0;
    count = 0;
    for (uint32_t i = 0; i < packageDescriptionFile.getNumOfEntires(); ++i) {
        const PackageEntry& entry = packageDescriptionFile.getEntryAt(i);
        if (!entry.valid) {
            continue;
        }
        const std::string path = joinPlain(resourceDirectory, entry.filename);
        if (!File::exists(path.c_str())) {
            ++count;
            // A missing file counts its full declared size.
            bytes += entry.fileSize;
            continue;
        }
        const uint32_t size = File::size(path.c_str());
        if (size != entry.fileSize) {
            ++count;
            // A wrong-sized file counts only the difference: 800 bytes on disk against 1000
            // declared adds 200.
            bytes += size > entry.fileSize ? size - entry.fileSize : entry.fileSize - size;
        }
    }
    return bytes;
}

bool UpdateHandler::downloadResources(uint32_t total, void (*progressCallback)(uint32_t, uint32_t))
{
    uint32_t done = 0;
    for (uint32_t i = 0; i < packageDescriptionFile.getNumOfEntires(); ++i) {
        // Taken by value, unlike the other walks, so the fields used below are a copy of the
        // file's shared current entry.
        const PackageEntry entry = packageDescriptionFile.getEntryAt(i);
        if (!entry.valid) {
            continue;
        }
        const std::string path = joinPlain(resourceDirectory, entry.filename);
        // The same test as countMissingResources, so the files fetched here are the ones counted
        // there.
        if (File::exists(path.c_str()) && File::size(path.c_str()) == entry.fileSize) {
            continue;
        }
        const bool ok = downloadFile(entry.id, path.c_str(), entry.fileSize);
        // A failed fetch is counted and reported to the callback too, so the caller sees the last
        // attempt before the false return.
        ++done;
        if (progressCallback != nullptr) {
            progressCallback(done, total);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool UpdateHandler::downloadFile(uint32_t fileId, const char* filepath, std::optional<uint32_t> declaredSize)
{
    // Up to MAX_DOWNLOAD_ATTEMPTS tries, waiting RETRY_DELAY_MS after each failure, including the
    // last.
    for (uint32_t attempt = 0; attempt < MAX_DOWNLOAD_ATTEMPTS; ++attempt) {
        if (fileFetch(filepath, fileId, declaredSize.value_or(UINT32_MAX)) &&
            (!declaredSize || hasDeclaredSize(filepath, *declaredSize))) {
            return true;
        }
        delay(RETRY_DELAY_MS);
    }
    return false;
}

// A resource cut short would pass for whole: every later start would take the package
// as installed without it.
bool UpdateHandler::hasDeclaredSize(const char* filepath, uint32_t declaredSize)
{
    const uint32_t size = File::size(filepath);
    if (size == declaredSize) {
        return true;
    }
    HMI_LOG(LOG_LEVEL_ERROR, "Update- %s holds %lu bytes, not the %lu its description declares", filepath,
            static_cast<unsigned long>(size), static_cast<unsigned long>(declaredSize));
    // Removed so the next attempt, or the next start's size check, finds it missing rather than
    // short.
    File::remove(filepath);
    return false;
}

// --- space ---------------------------------------------------------------------------

bool UpdateHandler::checkForFreeSpace(uint64_t spaceRequired)
{
    // The strict comparison below fails when free space equals the requirement. Example: 5000
    // required and 5000 free fails; 5001 free passes.
    const uint64_t required = spaceRequired + fileSystemSpaceReserve;
    uint64_t available = freeSpace();
    uint16_t cleanups = 0;
    // Each round removes one package from the history and queries the space again, at most
    // MAX_PACKAGE_CLEANUPS times. A round with nothing to remove still counts.
    while (available < required && cleanups < MAX_PACKAGE_CLEANUPS) {
        cleanupOldestPackage();
        ++cleanups;
        available = freeSpace();
        HMI_LOG(LOG_LEVEL_INFO, "Update- Check again after cleanup. FreeSpace: %lu  Required: %lu",
                static_cast<unsigned long>(available), static_cast<unsigned long>(required));
    }
    return available > required;
}

void UpdateHandler::cleanupOldestPackage()
{
    const char* oldest = packageHistory.getOldestPackageFromHistory();
    if (oldest == nullptr) {
        HMI_LOG(LOG_LEVEL_INFO, "Update- Oldest package is NULL (no other packages installed to remove");
        return;
    }
    // Copied before the history entry is deleted, so the name is still available for the path
    // built afterwards.
    const std::string name = oldest;
    HMI_LOG(LOG_LEVEL_INFO, "Update- Cleanup oldest package: %s", name.c_str());
    packageHistory.deletePackageFromHistory(name.c_str());
    removePackage(joinPlain(packageDirectory, name).c_str());
}

void UpdateHandler::removePackage(const char* filePath)
{
    if (filePath == nullptr) {
        HMI_LOG(LOG_LEVEL_INFO, "Update- removePackage(NULL)");
    } else {
        HMI_LOG(LOG_LEVEL_INFO, "Update- removePackage(%s)", filePath);
        File::remove(filePath);
    }

    // Collected after the description is removed, so its resources stay only if another
    // description, or the temporary one, still names them.
    const std::set<std::string> kept = namesOfInstalledPackages();
    // The names are gathered during the walk and deleted after it ends, so no file is removed
    // while the directory is being read.
    std::set<std::string> unnamed;
    Dir resources(resourceDirectory);
    char* name = nullptr;
    bool isDirectory = false;
    while (resources.parseEntry(&name, &isDirectory)) {
        // Only files are candidates; subdirectories of "\resources" are never deleted.
        if (!isDirectory && kept.count(name) == 0) {
            unnamed.insert(name);
        }
    }
    for (const std::string& file : unnamed) {
        const std::string path = joinPlain(resourceDirectory, file);
        File::remove(path.c_str());
        HMI_LOG(LOG_LEVEL_INFO, "     Delete: %s", path.c_str());
    }
}

// The names every installed description holds, each description read once. While
// a package is being installed its temporary description counts as installed, so
// that the clean-ups of its own resource step keep what it already has.
std::set<std::string> UpdateHandler::namesOfInstalledPackages()
{
    std::set<std::string> names;
    auto collect = [&names](const char* path) {
        // A separate reader per description, so reading here does not touch
        // packageDescriptionFile.
        UpdatePackageFile description;
        description.setFilepath(path, true);
        // A description that becomes unreadable stops its walk; the names read before that point
        // are still kept.
        for (uint32_t i = 0; description.isValid() && i < description.getNumOfEntires(); ++i) {
            const PackageEntry& entry = description.getEntryAt(i);
            if (entry.valid) {
                names.insert(entry.filename);
            }
        }
    };
    Dir packages(packageDirectory);
    char* name = nullptr;
    bool isDirectory = false;
    // The names are collected first and the files opened only after the directory walk ends.
    std::set<std::string> descriptions;
    while (packages.parseEntry(&name, &isDirectory)) {
        if (!isDirectory) {
            descriptions.insert(name);
        }
    }
    for (const std::string& description : descriptions) {
        collect(joinPlain(packageDirectory, description).c_str());
    }
    if (File::exists(temporaryDescriptionPath)) {
        collect(temporaryDescriptionPath);
    }
    return names;
}

// --- after the install ---------------------------------------------------------------

bool UpdateHandler::performPostUpdateJobs()
{
    HMI_LOG(LOG_LEVEL_INFO, "Update- performPostUpdateJobs()");
    // Requires a package chosen by initialize.
    assert(currentPackageListEntry.valid);
    // Closed before the temporary file is copied and removed.
    packageDescriptionFile.close();
    // Only a description fetched in this run is installed. For one already installed, the package
    // just becomes the newest in the history.
    if (descriptionDownloaded && File::exists(temporaryDescriptionPath)) {
        return installDownloadedDescription();
    }
    packageHistory.setNewestPackageInHistory(currentPackageListEntry.filename);
    return true;
}

// A failed copy must not leave half a description in "\package", where the next
// start would take it for the installed package.
bool UpdateHandler::installDownloadedDescription()
{
    const std::string destination = joinPlain(packageDirectory, currentPackageListEntry.filename);
    // File::copy takes the destination first and the source second.
    const bool copied = !destination.empty() && File::copy(destination.c_str(), temporaryDescriptionPath);
    // A partial copy is removed, but only when the destination is not a directory.
    if (!copied && !destination.empty() && !Dir::exist(destination.c_str())) {
        File::remove(destination.c_str());
    }
    // The temporary file is removed whether or not the copy worked, so the next start fetches it
    // again.
    if (!File::remove(temporaryDescriptionPath)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Update- Unable to remove temporary description file: %s", temporaryDescriptionPath);
    }
    descriptionDownloaded = false;
    if (!copied) {
        HMI_LOG(LOG_LEVEL_ERROR, "Update- Unable to install description file: %s", destination.c_str());
        handleUpdateError(LevelFatalFileError, HMI_UPDATE_PACKAGE_FILE_INVALID);
        return false;
    }
    packageHistory.addPackageDownload(currentPackageListEntry.filename);
    return true;
}

void UpdateHandler::handleUpdateError(Level_enum level, FailureIdConstants id)
{
    // Only while a description is open: the temporary description is deleted together with every
    // resource that no installed description names.
    if (packageDescriptionFile.isValid()) {
        packageDescriptionFile.close();
        descriptionDownloaded = false;
        removePackage(temporaryDescriptionPath);
    }
    setUiResourcesState(ResourceStateNotAvailable);
    FailureHandler::reportFailure(id, level);
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

/*
 * A singleton that holds the file paths of the active UI package configuration, built from one
 * package list entry. setConfig clears the old state and joins each resource name to its folder as
 * one plain component, then picks the settings file for the local or remote pump. isValid checks
 * that the required files exist. cacheImageFiles walks the package description that the
 * configuration names and loads its image resources into the memory manager. The translation
 * lookups answer from the singleton's ISO-code-to-file pairs.
 */
#include "UH_RuntimeConfigurationHandler.h"

#include "FS_File.h"
#include "FS_FilePath.h"
#include "LogManager.h"
#include "MemoryManager.h"
#include "UH_PlainJoin.h"
#include "UH_UpdatePackageFile.h"

#include <cstring>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

using Core::Filesystem::File;
using Core::Filesystem::FilePath;

namespace {
const char* const packageDirectory = "\\package";
const char* const resourceDirectory = "\\resources";
const char* const settingsDirectory = "\\settings";

// Exact, case-sensitive: these are the formats the resource cache serves images from.
bool isCachedExtension(const char* extension)
{
    if (extension == nullptr) {
        return false;
    }
    // For example, "PNG" does not match "png" and is not cached.
    for (const char* cached : {"dta", "gif", "jpeg", "png"}) {
        if (std::strcmp(extension, cached) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

RuntimeConfigurationHandler& RuntimeConfigurationHandler::getInstance()
{
    static RuntimeConfigurationHandler instance;
    return instance;
}

RuntimeConfigurationHandler::RuntimeConfigurationHandler() : brandId(0), config(ConfigLocalPump) {}

void RuntimeConfigurationHandler::setConfig(const PackageListEntry& entry, RuntimeConfig_enum newConfig)
{
    // clear also empties the memory manager's cache, so images from a previous configuration are
    // dropped. An invalid entry returns with the cleared paths and leaves config unchanged.
    clear();
    if (!entry.valid) {
        return;
    }
    // A refused name leaves its path empty, so that isValid() fails.
    styleFilepath = joinPlain(resourceDirectory, entry.styleFilename);
    cfpFilepath = joinPlain(resourceDirectory, entry.cfpFilename);
    uidlFilepath = joinPlain(resourceDirectory, entry.uidlFilename);
    uipdFilepath = joinPlain(packageDirectory, entry.filename);
    // An empty logo name stays an empty path without going through joinPlain.
    bootLogoFilePath = entry.bootLogoFilename.empty() ? "" : joinPlain(resourceDirectory, entry.bootLogoFilename);
    packageDownloadFilePath = entry.packageDownloadLogoFilename.empty()
        ? ""
        : joinPlain(resourceDirectory, entry.packageDownloadLogoFilename);
    // The brand id is cut down to 16 bits.
    brandId = static_cast<uint16_t>(entry.brandId);
    settingsFilepath =
        FilePath::create(settingsDirectory, newConfig == ConfigRemotePump ? "rsettings.dat" : "lsettings.dat");
    for (const auto& translation : entry.translationFiles) {
        // A refused translation name is stored as empty and its ISO code stays listed, so isValid
        // fails on it later.
        const bool plain = !joinPlain(resourceDirectory, translation.second).empty();
        translationFiles.emplace_back(translation.first, plain ? translation.second : std::string());
    }
    config = newConfig;
}

void RuntimeConfigurationHandler::clear()
{
    Core::Memory::MemoryManager::getInstance()->clear();
    uipdFilepath.clear();
    uidlFilepath.clear();
    styleFilepath.clear();
    cfpFilepath.clear();
    translationFiles.clear();
    settingsFilepath.clear();
}

bool RuntimeConfigurationHandler::isValid() const
{
    // Only the four package paths and the translations must exist; the logo paths are not checked.
    for (const std::string* path : {&uipdFilepath, &uidlFilepath, &styleFilepath, &cfpFilepath}) {
        if (!checkFile(path->c_str())) {
            return false;
        }
    }
    if (settingsFilepath.empty()) {
        return false;
    }
    for (const auto& translation : translationFiles) {
        // A refused name was stored empty.
        const std::string path =
            translation.second.empty() ? std::string() : joinPlain(resourceDirectory, translation.second);
        if (!checkFile(path.c_str())) {
            return false;
        }
    }
    return true;
}

void RuntimeConfigurationHandler::cacheImageFiles(void (*progressCallback)(uint32_t index, uint32_t count))
{
    UpdatePackageFile description(uipdFilepath.c_str());
    // The description counts as not valid if it could not be opened or failed its whole-file
    // check.
    if (!description.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Invalid package file path");
        return;
    }
    const uint32_t count = description.getNumOfEntires();
    // The loop stops early once the description is no longer valid.
    for (uint32_t i = 0; i < count && description.isValid(); ++i) {
        if (progressCallback != nullptr) {
            // Progress is 1-based and reported before each entry, including skipped ones: 1 of
            // count up to count of count.
            progressCallback(i + 1, count);
        }
        const PackageEntry& entry = description.getEntryAt(i);
        if (!entry.valid) {
            continue;
        }
        const std::string path = joinPlain(resourceDirectory, entry.filename);
        if (path.empty()) {
            continue;
        }
        FilePath filePath;
        filePath.setFilepath(path.c_str());
        if (!isCachedExtension(filePath.getFileExtension())) {
            continue;
        }
        // The file is loaded from its full path and cached under the bare entry name.
        if (!Core::Memory::MemoryManager::getInstance()->loadFile(path.c_str(), entry.filename)) {
            HMI_LOG(LOG_LEVEL_ERROR, "Error by caching file: %s", path.c_str());
        }
    }
}

std::string RuntimeConfigurationHandler::getTranslationFileToISO(const char* isoCode)
{
    if (isoCode == nullptr) {
        return "";
    }
    for (const auto& translation : getInstance().translationFiles) {
        // The first pair with a matching code wins. The result is empty when no pair matches or
        // the name was refused.
        if (translation.first == isoCode) {
            return translation.second;
        }
    }
    return "";
}

std::list<std::string> RuntimeConfigurationHandler::getAvailableTransaltionISOs()
{
    std::list<std::string> isoCodes;
    for (const auto& translation : getInstance().translationFiles) {
        isoCodes.push_back(translation.first);
    }
    return isoCodes;
}

bool RuntimeConfigurationHandler::checkFile(const char* filepath)
{
    return filepath != nullptr && filepath[0] != '\0' && File::exists(filepath);
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

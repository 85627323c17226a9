#ifndef UH_RUNTIME_CONFIGURATION_HANDLER_H
#define UH_RUNTIME_CONFIGURATION_HANDLER_H

#include "UH_UpdatePackageListFile.h"

#include <cstdint>
#include <list>
#include <string>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// The paths of the package chosen at boot, checked before the HMI is built from them.
class RuntimeConfigurationHandler
{
public:
    enum RuntimeConfig_enum
    {
        ConfigLocalPump = 0,
        ConfigRemotePump = 1
    };

    using TranslationFiles = PackageListEntry::TranslationFiles;

    static RuntimeConfigurationHandler& getInstance();

    void setConfig(const PackageListEntry& entry, RuntimeConfig_enum config);
    // Empties the resource cache too: whatever was cached belongs to the package before.
    void clear();
    bool isValid() const;
    void cacheImageFiles(void (*progressCallback)(uint32_t index, uint32_t count));

    const std::string& getStyleFilepath() const { return styleFilepath; }
    const std::string& getCfpFilepath() const { return cfpFilepath; }
    const std::string& getUidlFilepath() const { return uidlFilepath; }
    const TranslationFiles& getTranslationFilenames() const { return translationFiles; }
    const std::string& getBootUpImage() const { return bootLogoFilePath; }
    const std::string& getPackageDownloadImage() const { return packageDownloadFilePath; }
    const std::string& getSettingsFilepath() const { return settingsFilepath; }
    const std::string& getUipdFilepath() const { return uipdFilepath; }
    uint16_t getBrandId() const { return brandId; }

    // The locale's hooks (Locale::setGetTrFilenameToIsoHook and
    // setGetAllAvailableTranslationISOsHook).
    static std::string getTranslationFileToISO(const char* isoCode);
    static std::list<std::string> getAvailableTransaltionISOs();

    static bool checkFile(const char* filepath);

private:
    RuntimeConfigurationHandler();

    std::string uipdFilepath;
    std::string uidlFilepath;
    std::string styleFilepath;
    std::string cfpFilepath;
    std::string bootLogoFilePath;
    std::string packageDownloadFilePath;
    uint16_t brandId;
    TranslationFiles translationFiles;
    std::string settingsFilepath;
    RuntimeConfig_enum config;
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

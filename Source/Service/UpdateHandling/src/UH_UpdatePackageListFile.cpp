/*
 * Reads the package list: each entry names a description file with its size, id, interpreter
 * version and brand, along with the UIDL, style and CFP file names. It also holds optional boot
 * and download image names and a list of translation files. All reads fill one shared currentEntry
 * through getEntryAt, and an entry is valid only when every required field and the translation
 * list read successfully.
 */
#include "UH_UpdatePackageListFile.h"

#include "DA_CursorKeeper.h"

namespace Hmi {
namespace Service {
namespace UpdateHandling {

using namespace Generic;

// Brand -1 and valid false until a read succeeds.
PackageListEntry::PackageListEntry()
    : interpreterVersion(0), id(0), filename{}, packageSize(0), brandId(-1), valid(false)
{}

void PackageListEntry::clear()
{
    // Only marks the entry invalid; the other fields keep their values.
    valid = false;
}

UpdatePackageListFile::UpdatePackageListFile() = default;

UpdatePackageListFile::UpdatePackageListFile(const char* filepath)
{
    setFilepath(filepath, true);
}

PackageListEntry& UpdatePackageListFile::getEntryAt(uint32_t index)
{
    if (!moveTo(index) || !readPackageEntry()) {
        currentEntry.valid = false;
    }
    return currentEntry;
}

bool UpdatePackageListFile::readPackageEntry()
{
    PackageListEntry& e = currentEntry;
    bool ok = readUInt(KeyInterpreterVersion, e.interpreterVersion);
    ok = readString(KeyDescription, e.filename, sizeof(e.filename)) && ok;
    ok = readUInt(KeySize, e.packageSize) && ok;
    ok = readUInt(KeyId, e.id) && ok;

    std::string* const requiredNames[] = {&e.uidlFilename, &e.styleFilename, &e.cfpFilename};
    const GenericKey_enum requiredKeys[] = {KeyUidl, KeyStyle, KeyCfp};
    // Every name is read, but one is stored only if all reads so far succeeded; after a failure
    // the later names keep their old values.
    for (size_t i = 0; i < 3; ++i) {
        char name[NAME_BUFFER_SIZE] = {};
        ok = readString(requiredKeys[i], name, sizeof(name)) && ok;
        if (ok) {
            *requiredNames[i] = name;
        }
    }

    // Optional: a missing image name keeps what the entry held before.
    char image[NAME_BUFFER_SIZE] = {};
    if (readString(KeyBootupImage, image, sizeof(image))) {
        e.bootLogoFilename = image;
    }
    if (readString(KeyPackageDownloadImage, image, sizeof(image))) {
        e.packageDownloadLogoFilename = image;
    }

    // The brand id and the translation list are required too; either failing makes the entry
    // invalid.
    ok = readInt(KeyBrandId, e.brandId) && ok;
    ok = readTranslationFiles() && ok;
    e.valid = ok;
    return ok;
}

// Every element must be an array of exactly an ISO code and a file name.
bool UpdatePackageListFile::readTranslationFiles()
{
    Core::Data::CursorKeeper keeper(msgPackReader);
    currentEntry.translationFiles.clear();
    const uint32_t position = msgPackReader.getSubArrayPosition(static_cast<uint32_t>(KeyTranslation));
    size_t count = 0;
    // Position 0 means the key is absent, so an entry without a translation array is invalid.
    bool ok = position != 0 && msgPackReader.setLexerPosition(position) && msgPackReader.streamArrayValue(count);
    for (size_t i = 0; ok && i < count; ++i) {
        size_t items = 0;
        char iso[ISO_BUFFER_SIZE] = {};
        char file[NAME_BUFFER_SIZE] = {};
        // A pair such as an ISO code and a file name is accepted. An element with three items
        // stops the walk, and the pairs already read stay in translationFiles.
        ok = msgPackReader.streamArrayValue(items) && items == 2 && msgPackReader.streamStringValue(iso, sizeof(iso)) &&
            msgPackReader.streamStringValue(file, sizeof(file));
        if (ok) {
            currentEntry.translationFiles.emplace_back(iso, file);
        }
    }
    return ok;
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

/*
 * Opens a MessagePack package file, checks it as a whole and then walks its entries one at a time
 * for the derived readers. setFilepath closes any earlier file, opens the device, checks the
 * version banner and loads the key-string map. It then finds the top-level array, skips every
 * entry once to prove the whole file reads, rewinds, and reads the first entry through the derived
 * readPackageEntry. After that, moveTo reaches an entry by rewinding when it has to go back and by
 * skipping entries forward. Any failed skip marks the file damaged, so isValid turns false and the
 * entry count drops to zero.
 */
#include "UH_AbstractPackageFile.h"

#include "DA_VersionBanner.h"
#include "FS_File.h"
#include "LogManager.h"

#include <algorithm>
#include <cstring>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

AbstractPackageFile::AbstractPackageFile() : valid(false), numOfEntries(0), currentEntryIndex(0), fileBytes(0) {}

AbstractPackageFile::~AbstractPackageFile()
{
    close();
}

bool AbstractPackageFile::setFilepath(const char* filepath, bool debugOutputEnabled)
{
    // Closing first means a failed open leaves the object invalid with zero entries, not half on
    // the previous file.
    close();
    if (!openDevice(filepath)) {
        HMI_LOG(LOG_LEVEL_INFO, "Set package file: Unable to set file to msgpack reader");
        return false;
    }
    if (!readVersion(debugOutputEnabled)) {
        HMI_LOG(LOG_LEVEL_INFO, "Set package file: unable to read version infos");
        return false;
    }
    // A file read before may have numbered the keys differently.
    keyMap.clear();
    if (!msgPackReader.setKeyMapAndMapToFile(&keyMap)) {
        HMI_LOG(LOG_LEVEL_INFO, "Set package file: unable to set key-string map");
        return false;
    }
    // The order matters: posToStart counts the entries and stands on the first one,
    // entriesSkipWhole walks all of them, the second posToStart rewinds, and readPackageEntry
    // reads entry 0. valid is set only after all four steps pass.
    if (!posToStart() || !entriesSkipWhole() || !posToStart() || !readPackageEntry()) {
        HMI_LOG(LOG_LEVEL_INFO, "Set package file: Check of package file failed");
        markDamaged();
        return false;
    }
    valid = true;
    return true;
}

bool AbstractPackageFile::openDevice(const char* filepath)
{
    if (filepath == nullptr || !fileReadBuffer.setFile(filepath) || !msgPackReader.setDevice(&fileReadBuffer)) {
        return false;
    }
    // posToStart uses this size to reject an entry count that the file cannot hold.
    fileBytes = Core::Filesystem::File::size(filepath);
    return true;
}

bool AbstractPackageFile::readVersion(bool debugOutputEnabled)
{
    return Core::Data::readVersionBanner(msgPackReader, {"PACKAGE FILE", "UIPL", "UIPL"}, debugOutputEnabled);
}

void AbstractPackageFile::close()
{
    fileReadBuffer.close();
    // Detaching both the device and the key map means a reader left over after close has nothing
    // to read from.
    msgPackReader.setDevice(nullptr);
    msgPackReader.setKeyMap(nullptr);
    valid = false;
    numOfEntries = 0;
    currentEntryIndex = 0;
    fileBytes = 0;
}

bool AbstractPackageFile::isValid() const
{
    return valid;
}

uint32_t AbstractPackageFile::getNumOfEntires() const
{
    return numOfEntries;
}

bool AbstractPackageFile::atEnd() const
{
    // With zero entries this is true at once.
    return currentEntryIndex >= numOfEntries;
}

bool AbstractPackageFile::posToStart()
{
    numOfEntries = 0;
    currentEntryIndex = 0;
    Core::Data::MsgPackValueTypes type = Core::Data::MSG_PACK_UNKNOWN;
    size_t count = 0;
    if (!msgPackReader.gotoDataPosition() || !msgPackReader.streamPeekValueType(type) ||
        type != Core::Data::MSG_PACK_ARRAY || !msgPackReader.streamArrayValue(count)) {
        return false;
    }
    // Every entry takes at least one byte.
    const size_t left = fileBytes - std::min<size_t>(msgPackReader.getLexerPosition(), fileBytes);
    if (count > left) {
        HMI_LOG(LOG_LEVEL_ERROR, "Package file damaged: %lu entries claimed, %lu bytes left",
                static_cast<unsigned long>(count), static_cast<unsigned long>(left));
        return false;
    }
    numOfEntries = static_cast<uint32_t>(count);
    return true;
}

// One pass before the file counts as valid, so that a file cut short is refused as a
// whole instead of walked in part. An entry that is no map still skips whole: it only
// reads as not valid.
bool AbstractPackageFile::entriesSkipWhole()
{
    for (uint32_t i = 0; i < numOfEntries; ++i) {
        if (!msgPackReader.streamSkipNextTag()) {
            HMI_LOG(LOG_LEVEL_ERROR, "Package file damaged: entry %lu of %lu cannot be read",
                    static_cast<unsigned long>(i), static_cast<unsigned long>(numOfEntries));
            return false;
        }
    }
    return true;
}

void AbstractPackageFile::markDamaged()
{
    valid = false;
    numOfEntries = 0;
    currentEntryIndex = 0;
}

bool AbstractPackageFile::selectNextEntry()
{
    if (!msgPackReader.streamSkipNextTag()) {
        markDamaged();
        return false;
    }
    ++currentEntryIndex;
    return true;
}

bool AbstractPackageFile::moveTo(uint32_t index)
{
    // If index is already the current index, nothing is read or skipped and the call returns true.
    if (!valid || index >= numOfEntries) {
        return false;
    }
    // The reader only streams forward, so going back means rewinding to entry 0 and skipping
    // forward again. For example, from 5 to 2 this rewinds and then skips twice.
    if (currentEntryIndex > index && !posToStart()) {
        markDamaged();
        return false;
    }
    while (currentEntryIndex < index) {
        if (!selectNextEntry()) {
            return false;
        }
    }
    return true;
}

bool AbstractPackageFile::readUInt(Generic::GenericKey_enum key, uint32_t& field)
{
    // The value is read into a local, so field keeps its old value when the key is missing or has
    // the wrong type.
    unsigned int value = 0;
    if (!msgPackReader.getMapUIntValue(static_cast<uint32_t>(key), value)) {
        return false;
    }
    field = value;
    return true;
}

bool AbstractPackageFile::readInt(Generic::GenericKey_enum key, int32_t& field)
{
    int value = 0;
    if (!msgPackReader.getMapIntValue(static_cast<uint32_t>(key), value)) {
        return false;
    }
    field = value;
    return true;
}

bool AbstractPackageFile::readString(Generic::GenericKey_enum key, char* field, size_t size)
{
    // Read aside: a read that breaks off half-way must not leave a torn name behind.
    char text[NAME_BUFFER_SIZE] = {};
    // If size is larger than the local buffer the call is refused, so the reader never writes past
    // text. The caller's field must hold the text and its terminator.
    if (size > sizeof(text) || !msgPackReader.getMapStringValue(static_cast<uint32_t>(key), text, size)) {
        return false;
    }
    std::memcpy(field, text, std::strlen(text) + 1);
    return true;
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

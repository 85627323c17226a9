#ifndef UH_ABSTRACT_PACKAGE_FILE_H
#define UH_ABSTRACT_PACKAGE_FILE_H

#include "DA_MsgPackReader.h"
#include "FS_FileReadBuffer.h"
#include "GenericKeys.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// Walks a package list or package description file entry by entry. The file is
// untrusted: a file that cannot be decoded leaves the reader not valid, an entry
// that cannot be decoded comes back marked not valid. A file is damaged, and never
// valid, when its "Data" claims more entries than its bytes can hold or when any
// entry is not a whole map: walks then end at the count, not at a claim.
class AbstractPackageFile
{
public:
    static constexpr unsigned int NAME_BUFFER_SIZE = 256;

    AbstractPackageFile();
    virtual ~AbstractPackageFile();
    AbstractPackageFile(const AbstractPackageFile&) = delete;
    AbstractPackageFile& operator=(const AbstractPackageFile&) = delete;

    virtual bool setFilepath(const char* filepath, bool debugOutputEnabled);
    // Decodes the entry map at the cursor into the current entry; the cursor stays.
    virtual bool readPackageEntry() = 0;

    void close();
    bool isValid() const;
    uint32_t getNumOfEntires() const;
    bool atEnd() const;
    bool posToStart();
    // An entry that cannot be skipped makes the reader damaged: not valid and with
    // no entries, so that every walk over it ends there.
    bool selectNextEntry();

protected:
    // Walks to entry `index`, rewinding only for a smaller index; false when the
    // reader cannot stand on it.
    bool moveTo(uint32_t index);
    bool readUInt(Generic::GenericKey_enum key, uint32_t& field);
    bool readInt(Generic::GenericKey_enum key, int32_t& field);
    // A string that does not fit `size` bytes with its terminator is a failed read
    // and leaves `field` unchanged.
    bool readString(Generic::GenericKey_enum key, char* field, size_t size);

    Core::Data::MsgPackReader msgPackReader;
    Core::Filesystem::FileReadBuffer fileReadBuffer;
    Generic::GenericKeys keyMap;
    bool valid;
    uint32_t numOfEntries;
    uint32_t currentEntryIndex;

private:
    bool openDevice(const char* filepath);
    bool readVersion(bool debugOutputEnabled);
    bool entriesSkipWhole();
    void markDamaged();

    uint32_t fileBytes;
};

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

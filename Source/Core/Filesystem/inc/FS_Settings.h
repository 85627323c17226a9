#ifndef FS_SETTINGS_H
#define FS_SETTINGS_H

#include "FS_File.h"

#include <cstdint>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Filesystem {

enum SettingsError_enum
{
    SettingsNoError = 0,
    SettingsNoFileSet = 1,
    SettingsIncompatibleEndieness = 2,
    SettingsUnsupportedSettingsVersion = 3,
    SettingsIncompatibleDataBoundary = 4,
    SettingsUnableToReadHeader = 5,
    SettingsUnableToWriteHeader = 6,
    SettingsKeyNotFound = 7,
    SettingsFailureOnWritingData = 8
};

struct SettingsHeader_struct
{
    uint8_t endieness;
    uint32_t version;
    uint32_t dataBoundary;
    uint16_t reserved1;
    uint16_t reserved2;
};

// Fixed-size records of type T under 32-bit keys in one file. A 16-byte header pins
// the record size, so a file of another record type is refused. Each change is one
// journal transaction. The error code keeps the last failure; nothing resets it.
template <typename T> class Settings
{
public:
    static constexpr unsigned int HEADER_SIZE = 16;
    static constexpr unsigned int KEY_SIZE = 4;
    static constexpr unsigned int RECORD_SIZE = KEY_SIZE + sizeof(T);

    Settings() : error(SettingsNoError), classHeader{0, 1, static_cast<uint32_t>(sizeof(T)), 0, 0} {}

    virtual ~Settings()
    {
        if (file.isOpen()) {
            file.flush();
            file.close();
        }
    }

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool setFilename(const char* path)
    {
        close();
        if (!path) {
            return false;
        }
        const bool existed = File::exists(path);
        if (!file.open(path, IODevice::ReadWrite)) {
            return false;
        }
        if (existed) {
            if (!checkHeader()) {
                file.close();
                return false;
            }
            return true;
        }
        if (!writeHeader()) {
            // A file without its header would be refused on every later start; as
            // nothing else can hold it yet, take it away so the next try starts clean.
            file.close();
            File::remove(path);
            return false;
        }
        return true;
    }

    bool read(const uint32_t& key, T& value)
    {
        if (!file.isOpen()) {
            error = SettingsNoFileSet;
            return false;
        }
        bool ok = false;
        if (findKey(key)) {
            unsigned char image[sizeof(T)];
            ok = file.read(reinterpret_cast<char*>(image), sizeof(T), nullptr);
            if (ok) {
                std::memcpy(static_cast<void*>(&value), image, sizeof(T));
            }
        } else {
            error = SettingsKeyNotFound;
        }
        file.seek(HEADER_SIZE);
        return ok;
    }

    bool write(const uint32_t& key, const T& value)
    {
        if (!file.isOpen()) {
            error = SettingsNoFileSet;
            return false;
        }
        file.startJournaling();
        const bool ok = findKey(key) ? writeValue(value) && file.flush() : appendRecord(key, value);
        file.endJournaling();
        if (!ok) {
            error = SettingsFailureOnWritingData;
        }
        return ok;
    }

    bool flush() { return file.isOpen() && file.flush(); }

    bool close()
    {
        if (file.isOpen()) {
            file.close();
        }
        return true;
    }

    bool isOpen() const { return file.isOpen(); }
    SettingsError_enum getLastError() const { return error; }

private:
    static void putLittleEndian(unsigned char* out, uint32_t value, unsigned int bytes)
    {
        for (unsigned int i = 0; i < bytes; ++i) {
            out[i] = static_cast<unsigned char>(value >> (8 * i));
        }
    }

    static uint32_t getLittleEndian(const unsigned char* in, unsigned int bytes)
    {
        uint32_t value = 0;
        for (unsigned int i = 0; i < bytes; ++i) {
            value |= static_cast<uint32_t>(in[i]) << (8 * i);
        }
        return value;
    }

    bool checkHeader()
    {
        unsigned char bytes[HEADER_SIZE];
        bool ok = file.seek(0) && file.read(reinterpret_cast<char*>(bytes), HEADER_SIZE, nullptr);
        if (!ok) {
            error = SettingsUnableToReadHeader;
        } else if (bytes[0] != classHeader.endieness) {
            error = SettingsIncompatibleEndieness;
            ok = false;
        } else if (getLittleEndian(bytes + 4, 4) != classHeader.version) {
            error = SettingsUnsupportedSettingsVersion;
            ok = false;
        } else if (getLittleEndian(bytes + 8, 4) != classHeader.dataBoundary) {
            error = SettingsIncompatibleDataBoundary;
            ok = false;
        }
        file.seek(HEADER_SIZE);
        return ok;
    }

    bool writeHeader()
    {
        unsigned char bytes[HEADER_SIZE] = {};
        bytes[0] = classHeader.endieness;
        putLittleEndian(bytes + 4, classHeader.version, 4);
        putLittleEndian(bytes + 8, classHeader.dataBoundary, 4);
        putLittleEndian(bytes + 12, classHeader.reserved1, 2);
        putLittleEndian(bytes + 14, classHeader.reserved2, 2);

        file.startJournaling();
        bool ok = file.seek(0) && file.write(reinterpret_cast<const char*>(bytes), HEADER_SIZE);
        ok = ok && file.flush();
        file.endJournaling();
        if (!ok) {
            error = SettingsUnableToWriteHeader;
        }
        return ok;
    }

    // Leaves the file at the key's value when found.
    bool findKey(uint32_t key)
    {
        if (!file.seek(HEADER_SIZE)) {
            return false;
        }
        unsigned char bytes[KEY_SIZE];
        while (file.read(reinterpret_cast<char*>(bytes), KEY_SIZE, nullptr)) {
            if (getLittleEndian(bytes, KEY_SIZE) == key) {
                return true;
            }
            if (!file.skipBytes(classHeader.dataBoundary)) {
                return false;
            }
        }
        return false;
    }

    bool writeValue(const T& value)
    {
        unsigned char image[sizeof(T)];
        std::memcpy(image, static_cast<const void*>(&value), sizeof(T));
        return file.write(reinterpret_cast<const char*>(image), sizeof(T));
    }

    // A new record goes behind the last whole one, so that bytes left over from an
    // interrupted write cannot shift it; a failed write is cut off again for the same
    // reason.
    bool appendRecord(uint32_t key, const T& value)
    {
        const unsigned int size = file.filesize();
        const unsigned int whole = size < HEADER_SIZE ? 0 : (size - HEADER_SIZE) / RECORD_SIZE;
        const unsigned int end = HEADER_SIZE + whole * RECORD_SIZE;
        if (!file.seek(end)) {
            return false;
        }
        unsigned char bytes[KEY_SIZE];
        putLittleEndian(bytes, key, KEY_SIZE);
        // Written data must reach the file at once: the program ends without running
        // destructors, so nothing would flush it later.
        if (file.write(reinterpret_cast<const char*>(bytes), KEY_SIZE) && writeValue(value) && file.flush()) {
            return true;
        }
        file.truncate(end);
        return false;
    }

    File file;
    SettingsError_enum error;
    SettingsHeader_struct classHeader;
};

} // namespace Filesystem
} // namespace Core
} // namespace Hmi

#endif

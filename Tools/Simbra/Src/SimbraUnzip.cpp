// Package archives on libarchive: its ZIP reader handles PKWARE and WinZip AES
// passwords, which Debian's minizip cannot.

#include "SimbraUnzip.h"

#include "LogManager.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace Simbra {

namespace {

constexpr size_t NAME_BUFFER_SIZE = 512;
constexpr size_t CHUNK_SIZE = 8192;

struct ArchiveCloser
{
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Zip slip: a name that is absolute or climbs with ".." would write outside the target.
bool staysInsideTarget(const char* name)
{
    if (isSeparator(name[0])) {
        return false;
    }
    const char* component = name;
    for (const char* p = name;; ++p) {
        if (*p == '\0' || isSeparator(*p)) {
            if (p - component == 2 && component[0] == '.' && component[1] == '.') {
                return false;
            }
            if (*p == '\0') {
                return true;
            }
            component = p + 1;
        }
    }
}

// Copies the entry name into the fixed buffer; a name that does not fit is refused
// rather than cut, so that no unterminated or shortened name is ever used.
bool readEntryName(archive_entry* entry, char (&name)[NAME_BUFFER_SIZE])
{
    const char* stored = archive_entry_pathname(entry);
    if (stored == nullptr) {
        HMI_LOG(LOG_LEVEL_ERROR, "Archive entry without a readable name");
        return false;
    }
    const size_t length = std::strlen(stored);
    if (length >= NAME_BUFFER_SIZE) {
        HMI_LOG(LOG_LEVEL_ERROR, "Archive entry name too long (%zu characters)", length);
        return false;
    }
    std::memcpy(name, stored, length + 1);
    return true;
}

bool copyEntryData(archive* a, FILE* target, const char* name)
{
    char chunk[CHUNK_SIZE];
    for (;;) {
        const la_ssize_t got = archive_read_data(a, chunk, sizeof(chunk));
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            HMI_LOG(LOG_LEVEL_ERROR, "Cannot read archive entry %s: %s", name, archive_error_string(a));
            return false;
        }
        if (std::fwrite(chunk, 1, static_cast<size_t>(got), target) != static_cast<size_t>(got)) {
            HMI_LOG(LOG_LEVEL_ERROR, "Cannot write %s", name);
            return false;
        }
    }
}

bool extractFile(archive* a, const char* name, const char* targetName)
{
    FilePtr target(std::fopen(targetName, "wb"));
    if (!target) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot create %s", targetName);
        return false;
    }
    if (!copyEntryData(a, target.get(), name)) {
        return false;
    }
    return std::fclose(target.release()) == 0;
}

bool extractEntry(archive* a, archive_entry* entry, const char* targetDirectory)
{
    char name[NAME_BUFFER_SIZE];
    if (!readEntryName(entry, name)) {
        return false;
    }
    if (!staysInsideTarget(name)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s points outside the target directory", name);
        return false;
    }
    char targetName[NAME_BUFFER_SIZE];
    if (!getTargetFileName(targetName, sizeof(targetName), name, targetDirectory)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Target name of archive entry %s too long", name);
        return false;
    }
    const size_t length = std::strlen(name);
    if (length > 0 && name[length - 1] == '/') {
        // Parents are not created and an existing directory is fine.
        mkdir(targetName, 0777);
        return true;
    }
    return extractFile(a, name, targetName);
}

} // namespace

bool getTargetFileName(char* buffer, size_t bufferSize, const char* name, const char* directory)
{
    const size_t directoryLength = std::strlen(directory);
    const size_t nameLength = std::strlen(name);
    if (bufferSize <= directoryLength + nameLength) {
        return false;
    }
    std::memcpy(buffer, directory, directoryLength);
    std::memcpy(buffer + directoryLength, name, nameLength + 1);
    return true;
}

bool unzipFile(const char* zipFileName, const char* targetDirectory, const char* password)
{
    const size_t directoryLength = std::strlen(targetDirectory);
    if (directoryLength == 0 || targetDirectory[directoryLength - 1] != '/') {
        return false;
    }
    ArchivePtr a(archive_read_new());
    if (!a || archive_read_support_format_zip(a.get()) != ARCHIVE_OK) {
        return false;
    }
    if (password != nullptr && password[0] != '\0' && archive_read_add_passphrase(a.get(), password) != ARCHIVE_OK) {
        return false;
    }
    if (archive_read_open_filename(a.get(), zipFileName, CHUNK_SIZE) != ARCHIVE_OK) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot open archive %s: %s", zipFileName, archive_error_string(a.get()));
        return false;
    }
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF) {
            return true;
        }
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            HMI_LOG(LOG_LEVEL_ERROR, "Cannot read archive %s: %s", zipFileName, archive_error_string(a.get()));
            return false;
        }
        if (!extractEntry(a.get(), entry, targetDirectory)) {
            return false;
        }
    }
}

} // namespace Simbra

// Package archives on libarchive: its ZIP reader handles PKWARE and WinZip AES
// passwords, which Debian's minizip cannot.

#include "SimbraUnzip.h"

#include "FS.h"
#include "LogManager.h"
#include "SimbraDescriptor.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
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

// What the rest of the extraction may still write: the volume's free space as the flash
// file system reports it, plus what overwritten files gave back.
struct Budget
{
    uint64_t bytesLeft = 0;
};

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

// A link stored in the archive would point whoever reads the package at anything on the
// host, and a device has no place in a package: only files and directories are unpacked.
// A name ending in '/' is always a directory here: libarchive types it so.
bool isFileOrDirectory(archive_entry* entry)
{
    const auto type = archive_entry_filetype(entry);
    return type == AE_IFREG || type == AE_IFDIR;
}

bool isLink(int directory, const char* component)
{
    struct stat status;
    return fstatat(directory, component, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

enum class Walk
{
    Opened,
    MeetsLink,
    Failed
};

// Opens the directory that holds the entry's last component, walking down from the target
// one component at a time without following a link: a link already in the target could
// otherwise lead the write anywhere. No open waits, not even on a FIFO in a directory's
// place. `path` is split in place; `last` points into it.
Walk openParentDirectory(int target, char* path, Descriptor& parent, const char*& last)
{
    size_t length = std::strlen(path);
    while (length > 0 && path[length - 1] == '/') {
        path[--length] = '\0';
    }
    parent.reset(dup(target));
    if (!parent.isOpen() || length == 0) {
        return Walk::Failed;
    }
    char* component = path;
    for (char* slash = std::strchr(component, '/'); slash != nullptr; slash = std::strchr(component, '/')) {
        *slash = '\0';
        if (*component != '\0') {
            const int next =
                openat(parent.get(), component, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (next < 0) {
                return isLink(parent.get(), component) ? Walk::MeetsLink : Walk::Failed;
            }
            parent.reset(next);
        }
        component = slash + 1;
    }
    last = component;
    return Walk::Opened;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// Copies the entry's data, stopping when it grows past the size the entry declares or past
// what the volume can still take.
bool copyEntryData(archive* a, archive_entry* entry, int target, const char* name, Budget& budget)
{
    const bool sizeDeclared = archive_entry_size_is_set(entry) != 0;
    const uint64_t declared = sizeDeclared ? static_cast<uint64_t>(archive_entry_size(entry)) : 0;
    uint64_t written = 0;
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
        const auto size = static_cast<uint64_t>(got);
        if (sizeDeclared && written + size > declared) {
            HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s holds more data than its declared %llu bytes", name,
                    static_cast<unsigned long long>(declared));
            return false;
        }
        if (size > budget.bytesLeft) {
            HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s does not fit the volume's free space; extraction stopped", name);
            return false;
        }
        if (!writeAll(target, chunk, static_cast<size_t>(size))) {
            HMI_LOG(LOG_LEVEL_ERROR, "Cannot write %s", name);
            return false;
        }
        written += size;
        budget.bytesLeft -= size;
    }
}

// What stands in the way of an entry's file, for the log; the file itself is not touched.
void logRefusedFile(int parent, const char* last, const char* name, const char* targetName)
{
    struct stat status;
    if (fstatat(parent, last, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot create %s", targetName);
    } else if (S_ISLNK(status.st_mode)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s points outside the target directory", name);
    } else if (!S_ISREG(status.st_mode)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s names something in the target directory that is no regular file",
                name);
    } else if (status.st_nlink > 1) {
        HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s names a file with another name, maybe outside the target directory",
                name);
    } else {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot create %s", targetName);
    }
}

// The file is opened as the volume opens its own: a FIFO would stop the start for good,
// and writing through a second name of a file would change that file wherever its other
// name lies. Such a name gets a new file instead, and the other name keeps the old
// content; the old content stays on disk, so nothing counts as freed.
int openEntryFile(int parent, const char* last, uint64_t& replaced)
{
    struct stat status;
    if (fstatat(parent, last, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 1) {
        replaced = 0;
        FS_SIMBRA_ForgetVolumeUsage();
        if (unlinkat(parent, last, 0) != 0) {
            return -1;
        }
        return openat(parent, last, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    return FS_SIMBRA_OpenFileAt(parent, last, "wb", &replaced);
}

// A file whose extraction failed is removed: a partial file would pass for a whole one.
bool extractFile(archive* a, archive_entry* entry, int parent, const char* last, const char* name,
                 const char* targetName, Budget& budget)
{
    uint64_t replaced = 0;
    Descriptor file(openEntryFile(parent, last, replaced));
    if (!file.isOpen()) {
        logRefusedFile(parent, last, name, targetName);
        return false;
    }
    budget.bytesLeft += replaced;
    bool ok = copyEntryData(a, entry, file.get(), name, budget);
    if (close(file.release()) != 0 && ok) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot write %s", name);
        ok = false;
    }
    if (!ok) {
        unlinkat(parent, last, 0);
    }
    return ok;
}

bool extractEntry(archive* a, archive_entry* entry, int target, const char* targetDirectory, Budget& budget)
{
    char name[NAME_BUFFER_SIZE];
    if (!readEntryName(entry, name)) {
        return false;
    }
    if (!isFileOrDirectory(entry)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s is neither a file nor a directory", name);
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
    const bool isDirectory = length > 0 && name[length - 1] == '/';
    char path[NAME_BUFFER_SIZE];
    std::memcpy(path, name, length + 1);
    Descriptor parent;
    const char* last = nullptr;
    switch (openParentDirectory(target, path, parent, last)) {
    case Walk::MeetsLink:
        HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s points outside the target directory", name);
        return false;
    case Walk::Failed:
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot create %s", targetName);
        return false;
    case Walk::Opened:
        break;
    }
    if (isDirectory) {
        if (isLink(parent.get(), last)) {
            HMI_LOG(LOG_LEVEL_ERROR, "Archive entry %s points outside the target directory", name);
            return false;
        }
        // Parents are not created and an existing directory is fine.
        mkdirat(parent.get(), last, 0777);
        return true;
    }
    return extractFile(a, entry, parent.get(), last, name, targetName, budget);
}

// The archive named at start must be a regular file: the open of a FIFO would wait for
// a writer, and with it the start, for good; a folder or device holds no archive.
int openArchiveFile(const char* zipFileName)
{
    Descriptor file(open(zipFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot open archive %s: %s", zipFileName, std::strerror(errno));
        return -1;
    }
    struct stat status;
    if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Archive %s is no regular file", zipFileName);
        return -1;
    }
    const int flags = fcntl(file.get(), F_GETFL);
    if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot open archive %s: %s", zipFileName, std::strerror(errno));
        return -1;
    }
    return file.release();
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
    // Declared before the archive, so that it is closed only once libarchive let go of it.
    const Descriptor archiveFile(openArchiveFile(zipFileName));
    if (!archiveFile.isOpen()) {
        return false;
    }
    ArchivePtr a(archive_read_new());
    if (!a || archive_read_support_format_zip(a.get()) != ARCHIVE_OK) {
        return false;
    }
    if (password != nullptr && password[0] != '\0' && archive_read_add_passphrase(a.get(), password) != ARCHIVE_OK) {
        return false;
    }
    if (archive_read_open_fd(a.get(), archiveFile.get(), CHUNK_SIZE) != ARCHIVE_OK) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot open archive %s: %s", zipFileName, archive_error_string(a.get()));
        return false;
    }
    const Descriptor target(open(targetDirectory, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!target.isOpen()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Cannot open the target directory %s", targetDirectory);
        return false;
    }
    Budget budget;
    budget.bytesLeft = FS_GetVolumeFreeSpace("");
    for (unsigned int entries = 0;; ++entries) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF) {
            return true;
        }
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            HMI_LOG(LOG_LEVEL_ERROR, "Cannot read archive %s: %s", zipFileName, archive_error_string(a.get()));
            return false;
        }
        if (entries == MAX_ARCHIVE_ENTRIES) {
            const char* name = archive_entry_pathname(entry);
            HMI_LOG(LOG_LEVEL_ERROR, "Archive %s holds more than %u entries; extraction stopped at entry %.200s",
                    zipFileName, MAX_ARCHIVE_ENTRIES, name != nullptr ? name : "");
            return false;
        }
        if (!extractEntry(a.get(), entry, target.get(), targetDirectory, budget)) {
            return false;
        }
    }
}

} // namespace Simbra

#ifndef SIMBRA_UNZIP_H
#define SIMBRA_UNZIP_H

#include <cstddef>

namespace Simbra {

// No real package comes near this many entries; it bounds the work a hostile archive causes.
constexpr unsigned int MAX_ARCHIVE_ENTRIES = 4096;

// Unpacks every entry of a ZIP archive below targetDirectory, which must end in '/'.
// The archive must be a regular file, opened without waiting: a FIFO, a folder or a
// device gets an ERROR line naming it, and nothing is unpacked (false).
// Entries are taken in archive order; a directory must come before the files in it.
// An empty password opens the entries without one. False, with an ERROR line naming the
// entry, at the first entry that fails; entries written before stay on disk, the failing
// file is removed. An entry fails when it is neither a file nor a directory (a link, a
// device), when its name leaves the target (absolute, "..", or a path that meets a
// symbolic link below the target, which is never followed), when its data grows past the
// size it declares, when the bytes written by the whole run would exceed the volume's
// free space as FS_GetVolumeFreeSpace reports it at the start (files it overwrites count
// as freed), and past MAX_ARCHIVE_ENTRIES entries. A file of the target with a second
// name is not written through: the entry's name gets a new file, the other name keeps
// the old content, and nothing counts as freed for it.
bool unzipFile(const char* zipFileName, const char* targetDirectory, const char* password);

// Writes directory + name into buffer; false, buffer untouched, when they do not fit.
bool getTargetFileName(char* buffer, size_t bufferSize, const char* name, const char* directory);

} // namespace Simbra

#endif

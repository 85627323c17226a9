#ifndef SIMBRA_UNZIP_H
#define SIMBRA_UNZIP_H

#include <cstddef>

namespace Simbra {

// Unpacks every entry of a ZIP archive below targetDirectory, which must end in '/'.
// Entries are taken in archive order; a directory must come before the files in it.
// An empty password opens the entries without one. False at the first entry that
// fails; entries written before stay on disk.
bool unzipFile(const char* zipFileName, const char* targetDirectory, const char* password);

// Writes directory + name into buffer; false, buffer untouched, when they do not fit.
bool getTargetFileName(char* buffer, size_t bufferSize, const char* name, const char* directory);

} // namespace Simbra

#endif

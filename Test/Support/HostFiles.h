#ifndef TEST_SUPPORT_HOST_FILES_H
#define TEST_SUPPORT_HOST_FILES_H

#include <set>
#include <string>
#include <sys/types.h>

// Host files as a test reads and makes them, without the code under test.
namespace HostFiles {

// The file's bytes; empty when it cannot be read.
std::string read(const std::string& path);
void write(const std::string& path, const std::string& bytes);
// The names in the folder.
std::set<std::string> names(const std::string& folder);
// The permission bits of the file the path leads to; 0 when there is none.
mode_t permissions(const std::string& path);

} // namespace HostFiles

#endif

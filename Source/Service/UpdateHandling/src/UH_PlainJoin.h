#ifndef UH_PLAIN_JOIN_H
#define UH_PLAIN_JOIN_H

#include "FS_FilePath.h"
#include "LogManager.h"

#include <string>

namespace Hmi {
namespace Service {
namespace UpdateHandling {

// Names from package files are untrusted: they are joined to a folder only as one
// plain component. The empty text, and an ERROR line with the name, otherwise.
inline std::string joinPlain(const char* directory, const char* name)
{
    const char* joined = Core::Filesystem::FilePath::create(directory, name);
    if (joined == nullptr || joined[0] == '\0') {
        HMI_LOG(LOG_LEVEL_ERROR, "Refused file name from package file: %s", name ? name : "NULL");
        return "";
    }
    return joined;
}

inline std::string joinPlain(const char* directory, const std::string& name)
{
    return joinPlain(directory, name.c_str());
}

} // namespace UpdateHandling
} // namespace Service
} // namespace Hmi

#endif

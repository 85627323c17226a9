#ifndef FS_HOST_PATH_H
#define FS_HOST_PATH_H

// Inside the file-system emulation only: where a volume path lies on the host.

#include <string>
#include <vector>

namespace emFileHost {

// A volume path as a host directory to start from and the components below it
// (never empty, "." or ".."). The start is the volume root, or the package source
// directory for the names that lead there.
struct ResolvedPath
{
    std::string anchor;
    std::vector<std::string> components;
    bool inVolume = true;
};

bool resolveVolumePath(const char* name, ResolvedPath& resolved);

// The volume root changed: what is known of its usage is void.
void forgetVolumeUsage();

} // namespace emFileHost

#endif

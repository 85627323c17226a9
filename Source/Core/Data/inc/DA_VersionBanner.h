#ifndef DA_VERSION_BANNER_H
#define DA_VERSION_BANNER_H

#include "DA_MsgPackReader.h"

namespace Hmi {
namespace Core {
namespace Data {

// How a kind of resource file names itself in its version banner.
struct VersionBannerNames
{
    const char* title;    // "<title> INFO"
    const char* revision; // "<revision> revision:       <the file's own revision>"
    const char* error;    // "Error on reading <error> version informations"
};

// Reads the version entries of a resource file and, where logBanner is set, logs them as
// a banner with the generator revision and interpreter version. When they cannot be read
// only the error line is logged. The cursor stays where it was.
bool readVersionBanner(MsgPackReader& reader, const VersionBannerNames& names, bool logBanner = true);

} // namespace Data
} // namespace Core
} // namespace Hmi

#endif

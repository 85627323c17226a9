/*
 * Reads three version texts (interpreter, document, generator) from the reader and, when asked,
 * logs them as a framed banner. Each text goes into a zero-filled buffer of VERSION_TEXT_SIZE
 * bytes, and `names` supplies the words for the error line and the banner lines.
 */
#include "DA_VersionBanner.h"

#include "LogManager.h"

#include <cstddef>

namespace Hmi {
namespace Core {
namespace Data {

namespace {
// Room for the longest version text the package tools write.
constexpr size_t VERSION_TEXT_SIZE = 75;
} // namespace

bool readVersionBanner(MsgPackReader& reader, const VersionBannerNames& names, bool logBanner)
{
    char interpreterVersion[VERSION_TEXT_SIZE] = {};
    char documentVersion[VERSION_TEXT_SIZE] = {};
    char generatorVersion[VERSION_TEXT_SIZE] = {};
    // All three buffers are filled by one call; on failure, only the error naming names.error is
    // logged.
    if (!reader.getVersion(interpreterVersion, documentVersion, generatorVersion, VERSION_TEXT_SIZE)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error on reading %s version informations", names.error);
        return false;
    }
    // The outcome does not depend on logging: a good read returns true with or without the banner.
    if (!logBanner) {
        return true;
    }
    HMI_LOG(LOG_LEVEL_INFO, "==========");
    HMI_LOG(LOG_LEVEL_INFO, "%s INFO", names.title);
    HMI_LOG(LOG_LEVEL_INFO, "%s revision:       %s", names.revision, documentVersion);
    HMI_LOG(LOG_LEVEL_INFO, "Generator revision:  %s", generatorVersion);
    HMI_LOG(LOG_LEVEL_INFO, "Interpreter version: %s", interpreterVersion);
    HMI_LOG(LOG_LEVEL_INFO, "==========");
    return true;
}

} // namespace Data
} // namespace Core
} // namespace Hmi

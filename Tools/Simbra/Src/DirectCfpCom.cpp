/*
 * Answers the communication service's blocking requests with fixed values, and fetches files
 * through CFP::DynamicClient.
 */
#include "DirectCfpCom.h"

#include "CfpDynamicClient.h"

namespace Hmi {
namespace Service {
namespace Communication {

DirectCfpCom& DirectCfpCom::getInstance()
{
    static DirectCfpCom instance;
    return instance;
}

bool DirectCfpCom::requestBrandIdBlocking()
{
    return true;
}

uint16_t DirectCfpCom::requestLanguageIdBlocking()
{
    return 7;
}

uint16_t DirectCfpCom::requestBrightnessBlocking()
{
    return 80;
}

bool DirectCfpCom::requestInitialConfigurationDoneBlocking()
{
    return false;
}

// Inverts cfpGetFile, which returns true whenever nothing was copied.
bool DirectCfpCom::requestFileBlocking(const char* filepath, uint32_t fileId, uint32_t maxSize)
{
    return !CFP::DynamicClient::inst().cfpGetFile(filepath, fileId, maxSize);
}

} // namespace Communication
} // namespace Service
} // namespace Hmi

#ifndef DIRECT_CFP_COM_H
#define DIRECT_CFP_COM_H

#include <cstdint>

namespace Hmi {
namespace Service {
namespace Communication {

// The display unit's direct link to the pump controller. The simulated controller
// answers every request at once; files come from the package source (CFP::DynamicClient).
class DirectCfpCom
{
public:
    static DirectCfpCom& getInstance();

    // The boot hands this result to the update handler as the brand id, so "true"
    // is brand 1.
    bool requestBrandIdBlocking();
    uint16_t requestLanguageIdBlocking();
    uint16_t requestBrightnessBlocking();
    bool requestInitialConfigurationDoneBlocking();
    // True when the file with that id was copied whole to `filepath`; one larger than
    // `maxSize` bytes is refused.
    bool requestFileBlocking(const char* filepath, uint32_t fileId, uint32_t maxSize = UINT32_MAX);

private:
    DirectCfpCom() = default;
};

} // namespace Communication
} // namespace Service
} // namespace Hmi

#endif

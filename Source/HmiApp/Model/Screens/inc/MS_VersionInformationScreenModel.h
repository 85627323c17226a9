#ifndef MS_VERSION_INFORMATION_SCREEN_MODEL_H
#define MS_VERSION_INFORMATION_SCREEN_MODEL_H

#include "MS_AbstractScreenModel.h"
#include "PS_Parameter.h"
#include "PS_ParameterObserver.h"
#include "UidlKeys.h"

#include <cstdint>
#include <string>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// The software versions of the pump's controllers, the HMI and its package, read once
// when the screen opens. The page is repainted when the last answer is in.
class VersionInformationScreenModel : public AbstractScreenModel, public Service::ParameterService::ParameterObserver
{
public:
    using Parameter = Service::ParameterService::Parameter;

    static constexpr uint32_t swVersion = 1;

    explicit VersionInformationScreenModel(uint32_t screenId);
    ~VersionInformationScreenModel() override;

    void dataReceived(const Parameter& parameter) override;
    // The page in text markup, rebuilt on every call.
    const char* getText();
    void initParameterIds() {}
    uint16_t getPendingResponses() const { return pendingResponses; }

    // "v" and the byte pairs of bytes 2, 1, 0 (bundle: 3, 2, 1, 0); a nibble above 9 prints
    // as its decimal number.
    static std::string V2S_Vers(uint32_t value);
    static std::string V2S_BundleVersion(uint32_t value);
    // The twelve bytes as characters, most significant first; a zero byte ends the id.
    static std::string V2S_HwId(uint32_t low, uint32_t mid, uint32_t high);
    // The package description's file name without folder, dot and extension.
    static std::string packageName(const std::string& uipdFilepath);

private:
    struct ParameterRow
    {
        UIDL::UIDLKey_enum key;
        Parameter VersionInformationScreenModel::*field;
    };
    static const ParameterRow parameterRows[];

    void registerAllParameter();
    void requestAllParameter();

    Parameter bundleVersion;
    Parameter systemControllerVersion;
    Parameter motorControllerVersion;
    Parameter torvaneSensorVersion;
    Parameter ifModuleVersion;
    uint32_t hmiSoftwareVersion;
    Parameter parameterSetOfSystemControllerVersion;
    Parameter parameterSetOfMotorControllerVersion;
    Parameter parameterSetOfSystemControllerVariant;
    Parameter parameterSetOfMotorControllerVariant;
    Parameter hardwareIdOfMotorControllerLow;
    Parameter hardwareIdOfMotorControllerMid;
    Parameter hardwareIdOfMotorControllerHigh;
    uint16_t pendingResponses;
    // Grows with its content: a long package name cannot overrun it.
    std::string buffer;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

#ifndef MS_MAX_POWER_SCREEN_MODEL_H
#define MS_MAX_POWER_SCREEN_MODEL_H

#include "MS_AbstractScreenModel.h"
#include "PS_ExtendedParameter.h"
#include "PS_ParameterObserver.h"

#include <cstdint>
#include <string>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

// While this model exists the unit runs at maximum power consumption. Every second the
// test parameter is counted up and a wheel step is posted, so the unit sees activity.
class MaxPowerScreenModel : public AbstractScreenModel, public Service::ParameterService::ParameterObserver
{
public:
    using Parameter = Service::ParameterService::Parameter;

    static const char* const defaultText;

    explicit MaxPowerScreenModel(uint32_t screenId);
    ~MaxPowerScreenModel() override;

    void dataReceived(const Parameter& parameter) override;
    const char* getTText() const { return ttext.c_str(); }

private:
    void writeNextTestValue(const Parameter& received);

    Service::ParameterService::ExtendedParameter test;
    std::string ttext;
};

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

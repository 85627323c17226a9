#ifndef ME_HOME_MODEL_H
#define ME_HOME_MODEL_H

#include "DynamicText.h"
#include "ME_EditorElementModel.h"
#include "PS_Parameter.h"
#include "PS_ParameterPoller.h"

#include <cstdint>

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

// An element of the home screen: besides its own value it follows whether the pump is
// switched off by an override and whether an external source gives the set point.
// Built over NumericModel and ShowImageModel.
template <typename BaseModel> class HomeModel : public BaseModel
{
public:
    using Parameter = Service::ParameterService::Parameter;
    using ElementType_enum = EditorElementModel::ElementType_enum;

    static constexpr Service::ParameterService::ParameterPoller::PollingTime_enum extraPollingTime =
        Service::ParameterService::ParameterPoller::PollingTime2S;
    // Override values that mean the pump stands switched off.
    static constexpr uint32_t stateOffOverride1 = 7;
    static constexpr uint32_t stateOffOverride2 = 8;

    HomeModel(const uint32_t& position, ElementType_enum type, Widget::AbstractModel* parent);
    ~HomeModel() override = default;

    bool isPending() override;
    bool isSelectable() const override;
    void processData(const Parameter& parameter) override;

    bool isSetPointSourceIdExternal() const;
    bool isStateOffActive() const;
    Core::Gui::DynamicText* getExternalControlHintString() { return &extCtrlHintStr; }
    void disableOffState();

    const Parameter& getActiveInfluenceOverride() const { return activeInfluenceOverride; }
    const Parameter& getManualMotorOff() const { return manualMotorOff; }
    const Parameter& getSetPointSourceId() const { return setPointSourceId; }

private:
    void initExternalControl();
    void initStateOffParameter();
    void followParameter(Parameter& extra);

    Parameter activeInfluenceOverride;
    Parameter manualMotorOff;
    Parameter setPointSourceId;
    Core::Gui::DynamicText extCtrlHintStr;
};

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

#endif

/*
 * Adds to a numeric or image home element an external-control hint, a setpoint source parameter,
 * an active-influence-override parameter and a manual-motor-off parameter. Each extra read from
 * the UIDL is followed: registered for every request, requested once and polled. `processData`
 * takes the answers for them before passing every answer on to the base. The element is not
 * selectable while the setpoint source is non-zero, and it counts as in the off state when the
 * override holds one of two values. `disableOffState` writes the motor-off switch and resets the
 * element's parameter to its minimum.
 */
#include "ME_HomeModel.h"

#include "CO_DataContainer.h"
#include "LogManager.h"
#include "ME_NumericModel.h"
#include "ME_ShowImageModel.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlDynamicTextFactory.h"
#include "RH_UidlReader.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Core::Container::DataContainer;
using Service::ParameterService::ParameterFactory;
using Service::ParameterService::ParameterRegistry;
using Service::ResourceHandling::UidlDynamicTextFactory;
using Service::ResourceHandling::UidlReader;

template <typename BaseModel>
HomeModel<BaseModel>::HomeModel(const uint32_t& position, ElementType_enum type, Widget::AbstractModel* parent)
    : BaseModel(position, type, parent), activeInfluenceOverride(), manualMotorOff(), setPointSourceId(),
      extCtrlHintStr()
{
    // If the map cannot be entered, every extra stays invalid and the element behaves as its base.
    if (!this->getUidlReader().enterMap(position)) {
        return;
    }
    initExternalControl();
    initStateOffParameter();
}

template <typename BaseModel> void HomeModel<BaseModel>::followParameter(Parameter& extra)
{
    // Every answer, a written one included, comes back through `processData`.
    this->registerParameterConsumer(extra, ParameterRegistry::AllRequests, ParameterRegistry::AllReceiveModes);
    this->parameterService.requestParameter(extra, true);
    this->registerForParameterPolling(extra, extraPollingTime);
}

template <typename BaseModel> void HomeModel<BaseModel>::initExternalControl()
{
    UidlReader& reader = this->getUidlReader();
    unsigned int id = 0;
    const bool hint = UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyExtCtrHint, UIDL::KeyExtCtrHintActive,
                                                             extCtrlHintStr) &&
        extCtrlHintStr.isValid();
    // Both the hint text and the setpoint id are needed; without either, the setpoint source is
    // not followed.
    if (!hint || !reader.getMapUIntValue(static_cast<uint32_t>(UIDL::KeySetpointSourceId), id)) {
        HMI_LOG(LOG_LEVEL_WARNING, "Ext ctrl hint text or parameter not provided in UIDL");
        return;
    }
    setPointSourceId = ParameterFactory::createParameter(id);
    if (!setPointSourceId.isValid()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Failure creating parameter for setpoint source id");
        return;
    }
    followParameter(setPointSourceId);
}

template <typename BaseModel> void HomeModel<BaseModel>::initStateOffParameter()
{
    UidlReader& reader = this->getUidlReader();
    uint32_t id = 0;
    if (reader.getDefaultParameterId(UIDL::KeyActiveInfluenceOverride, id)) {
        activeInfluenceOverride = ParameterFactory::createParameter(id);
        if (activeInfluenceOverride.isValid()) {
            followParameter(activeInfluenceOverride);
        }
    } else {
        HMI_LOG(LOG_LEVEL_WARNING, "Parameter active influence override not provided in UIDL");
    }
    // The motor-off parameter is not followed; it is only written by `disableOffState`.
    if (reader.getDefaultParameterId(UIDL::KeyManualMotorOff, id)) {
        manualMotorOff = ParameterFactory::createParameter(id);
        if (!manualMotorOff.isValid()) {
            HMI_LOG(LOG_LEVEL_ERROR, "Failure creating parameter for manual motor off");
        }
    } else {
        HMI_LOG(LOG_LEVEL_WARNING, "Parameter manual motor off not provided in UIDL");
    }
}

template <typename BaseModel> bool HomeModel<BaseModel>::isPending()
{
    if (BaseModel::isPending()) {
        return true;
    }
    // The element waits for the followed extras and for the hint text as well as for the base.
    if ((activeInfluenceOverride.isValid() && activeInfluenceOverride.isPending()) ||
        (setPointSourceId.isValid() && setPointSourceId.isPending())) {
        return true;
    }
    return extCtrlHintStr.isValid() && !extCtrlHintStr.isReady();
}

template <typename BaseModel> bool HomeModel<BaseModel>::isSetPointSourceIdExternal() const
{
    // Any non-zero setpoint source counts as external.
    return setPointSourceId.isValid() && setPointSourceId.getValue().asUInt() != 0;
}

template <typename BaseModel> bool HomeModel<BaseModel>::isSelectable() const
{
    return !isSetPointSourceIdExternal() && BaseModel::isSelectable();
}

template <typename BaseModel> bool HomeModel<BaseModel>::isStateOffActive() const
{
    if (!activeInfluenceOverride.isValid()) {
        return false;
    }
    const uint32_t value = activeInfluenceOverride.getValue().asUInt();
    return value == stateOffOverride1 || value == stateOffOverride2;
}

template <typename BaseModel> void HomeModel<BaseModel>::processData(const Parameter& received)
{
    // An override answer redraws this element; a setpoint answer makes the parent redraw.
    if (received.isValid() && !received.isPending()) {
        if (activeInfluenceOverride.isValid() && received.compare(activeInfluenceOverride)) {
            activeInfluenceOverride.setValue(received.getValue());
            this->sendModelEvent(Core::Gui::UpdateEvent);
        } else if (setPointSourceId.isValid() && received.compare(setPointSourceId)) {
            setPointSourceId.setValue(received.getValue());
            // The screen decides again which element may keep the selection.
            if (this->parent != nullptr) {
                this->parent->sendModelEvent(Core::Gui::UpdateEvent);
            }
        }
    }
    // Every answer still reaches the base, which handles its own parameter.
    BaseModel::processData(received);
}

template <typename BaseModel> void HomeModel<BaseModel>::disableOffState()
{
    if (!manualMotorOff.isValid()) {
        return;
    }
    // The motor-off switch is written directly first. Then the element's parameter goes to its
    // minimum and is written directly; `setParameterValue` alone would write it only for an
    // immediate parameter.
    manualMotorOff.setValue(DataContainer(DataContainer::UInt32, 1));
    manualMotorOff.setPending(false);
    this->parameterService.setParameter(manualMotorOff, true);
    this->setParameterValue(this->parameter.getMinValue());
    this->parameterService.setParameter(this->parameter, true);
}

// The template's members are defined in this file, so only these two bases can be used.
template class HomeModel<NumericModel>;
template class HomeModel<ShowImageModel>;

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

/*
 * Base of the editor elements. It reads an element's title, refresh tag, parameter, info box,
 * action and activation from the UIDL map at its position, registers the parameter and requests
 * its value. Answers flow through `dataReceived`, then `processData`, then `setParameterValue`,
 * then the `parameterDataReceived` hook that subclasses override. Layout events reach the parent
 * only once nothing is pending, and `layoutEventsSent` counts them so that `dataReceived` does not
 * send a second one for the same change. An immediate parameter is written on every
 * `setParameterValue`.
 */
#include "ME_EditorElementModel.h"

#include "FH_FailureHandler.h"
#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterReference.h"
#include "PS_ParameterReferenceFactory.h"
#include "PS_ParameterService.h"
#include "RH_UidlDynamicTextFactory.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Core::Container::DataContainer;
using Core::Gui::ModelEventType_enum;
using Service::FailureHandling::FailureHandler;
using Service::ParameterService::ParameterFactory;
using Service::ParameterService::ParameterPoller;
using Service::ParameterService::ParameterReference;
using Service::ParameterService::ParameterReferenceFactory;
using Service::ParameterService::ParameterRegistry;
using Service::ResourceHandling::UidlDynamicTextFactory;
using Service::ResourceHandling::UidlReader;

// Reads no UIDL and sets no error; the element has no parameter until a subclass gives it one.
EditorElementModel::EditorElementModel(ElementType_enum type, Widget::AbstractModel* parent)
    : parameterService(Service::ParameterService::ParameterService::getInstance()), uidlAction(), infoBoxModel(),
      parent(parent), parameter(), titleStr(), uidlActivation(), type(type), immediateParameter(false),
      pollingEnabled(false), refresh(false)
{}

EditorElementModel::EditorElementModel(const uint32_t& uidlPosition, ElementType_enum type,
                                       Widget::AbstractModel* parent)
    : EditorElementModel(type, parent)
{
    UidlReader& reader = getUidlReader();
    // Positions come from the screen's item array of a package file: anything but a map
    // there is bad input, not a broken invariant.
    if (!reader.enterMap(uidlPosition)) {
        setError(HMI_MODEL_EDITOR_ELEMENT_INVALID_UIDL_POS);
        return;
    }
    UidlDynamicTextFactory::getDynamicText(reader, UIDL::KeyTTitle, UIDL::KeyTTitleActiveText, titleStr);
    reader.getMapBoolValue(static_cast<uint32_t>(UIDL::KeyRefreshTag), refresh);
    readParameter(reader);
    infoBoxModel.collectUidlInfoBoxData(reader, UIDL::KeyTInfo, UIDL::KeyTInfoActiveText, UIDL::KeyTInfoDisabled);
    uidlAction = reader.getUidlAction();
    uidlActivation = reader.getUidlActivation();
    // With an activation, the element's pending flag follows the activation's first request.
    // Without one, the element starts ready.
    if (uidlActivation.isValid()) {
        uidlActivation.setParent(this);
        uidlActivation.request();
        setPending(uidlActivation.isPending());
    } else {
        setPending(false);
    }
}

EditorElementModel::~EditorElementModel() = default;

// A missing parameter reference returns false without an error; only a reference that yields no
// valid parameter sets one.
bool EditorElementModel::readParameter(UidlReader& reader)
{
    ParameterReference reference;
    ParameterReferenceFactory::getParameterReferenceData(reader, reference);
    if (!reference.isValid()) {
        return false;
    }
    ParameterFactory::createExtendedParameter(reference, parameter);
    if (!parameter.isValid()) {
        setError(HMI_MODEL_EELEMENT_PARAM_INVALID);
        return false;
    }
    immediateParameter = reference.immediate;
    // After this the parameter is invalid, so `isPending` and `saveParameter` ignore it.
    if (!ParameterReferenceFactory::injectRequestArguments(reader, parameter)) {
        parameter.setInvalid();
        HMI_LOG(LOG_LEVEL_ERROR, "Could not parse request arguments for parameter %lu. Invalidating parameter.",
                static_cast<unsigned long>(parameter.getParameterId()));
        return false;
    }
    // Only read requests are registered, and then the value is requested once.
    registerParameterConsumer(parameter, ParameterRegistry::ReadRequestsOnly, ParameterRegistry::AllReceiveModes);
    parameterService.requestParameter(parameter, true);
    return true;
}

bool EditorElementModel::isPending()
{
    // An element with neither activation nor valid parameter is never pending.
    if (uidlActivation.isValid() && uidlActivation.isPending()) {
        return true;
    }
    return parameter.isValid() && parameter.isPending();
}

void EditorElementModel::sendModelEvent(ModelEventType_enum event)
{
    Widget::AbstractModel::sendModelEvent(event);
    // Every event reaches the element's own listeners, but only layout events are counted and
    // forwarded.
    if (event != Core::Gui::LayoutEvent) {
        return;
    }
    ++layoutEventsSent;
    // The parent is told only once nothing here is pending, so it lays out after the last value
    // has come.
    if (parent != nullptr && !isPending()) {
        parent->sendModelEvent(event);
    }
}

Service::ResourceHandling::UidlAction* EditorElementModel::getUidlAction()
{
    return &uidlAction;
}

void EditorElementModel::saveParameter(bool direct)
{
    // Without a valid parameter nothing is stored and no failure is reported.
    if (parameter.isValid() && !parameterService.setParameter(parameter, direct)) {
        FailureHandler::reportFailure(HMI_UNABLE_STORING_EDITOR_PARAMETER, LevelError);
    }
}

void EditorElementModel::parameterDataReceived(const Parameter&) {}

void EditorElementModel::dataReceived(const Parameter& received)
{
    if (!received.isValid() || received.isPending()) {
        return;
    }
    // Answers are processed only while the element waits or polls; otherwise they are dropped.
    const bool wasPending = isPending();
    const uint32_t layoutEventsBefore = layoutEventsSent;
    if (wasPending || pollingEnabled) {
        processData(received);
    }
    // Checks the change from pending to ready. `setParameterValue` already sends a layout event
    // when a pending parameter gets its value, which raises the counter.
    if (wasPending && !isPending()) {
        // The first value already announced the change from pending to ready: a second
        // layout event would lay the screen out twice.
        if (layoutEventsSent == layoutEventsBefore) {
            sendModelEvent(Core::Gui::LayoutEvent);
        }
    } else if (pollingEnabled && !isPending()) {
        sendModelEvent(Core::Gui::UpdateEvent);
    }
}

void EditorElementModel::processData(const Parameter& received)
{
    // Only an answer for the element's own parameter changes its value.
    if (received.compare(parameter)) {
        setParameterValue(received.getValue());
    }
    // Once ready, the value is clamped, so 120 with a maximum of 100 becomes 100. The clamp uses
    // `parameter.setValue`, not `setParameterValue`, so an immediate parameter is not written
    // again.
    if (!isPending()) {
        DataContainer value = parameter.getValue();
        value.limitContainer(parameter.getMinValue(), parameter.getMaxValue());
        parameter.setValue(value);
        parameterDataReceived(received);
    }
}

void EditorElementModel::setParameterValue(const DataContainer& value)
{
    // The pending state is read before the value is set, so the layout event comes with the first
    // value after pending only.
    const bool wasPending = parameter.isPending();
    parameter.setValue(value);
    if (immediateParameter) {
        parameterService.setParameter(parameter, true);
    }
    if (wasPending) {
        sendModelEvent(Core::Gui::LayoutEvent);
    }
}

bool EditorElementModel::isActivationStateEnabled() const
{
    const auto& enable = uidlActivation.getEnable();
    // Without an activation, or without its enable part, the element counts as enabled.
    if (!uidlActivation.isValid() || !enable.isValid()) {
        return true;
    }
    return enable.isEnabled();
}

bool EditorElementModel::isActivationStateVisible() const
{
    const auto& visible = uidlActivation.getVisible();
    if (!uidlActivation.isValid() || !visible.isValid()) {
        return true;
    }
    return visible.isEnabled();
}

UidlReader& EditorElementModel::getUidlReader()
{
    return UidlReader::getInstance();
}

Widget::InfoBoxModel* EditorElementModel::getInfoBoxModel()
{
    // The info text variant is chosen again on each call from the current enable state.
    infoBoxModel.setStringDataTypeUsage(isActivationStateEnabled() ? Widget::InfoBoxModel::StringDataUsageEnabled
                                                                   : Widget::InfoBoxModel::StringDataUsageDisabled);
    return &infoBoxModel;
}

void EditorElementModel::setPollingEnabled(ParameterPoller::PollingTime_enum time)
{
    // The flag is set even without a valid parameter, so `dataReceived` then processes answers as
    // when polling.
    pollingEnabled = true;
    if (parameter.isValid()) {
        registerForParameterPolling(parameter, time);
    }
}

void EditorElementModel::setPollingDisabled()
{
    pollingEnabled = false;
    // Deregisters without checking the parameter.
    deregisterForParameterPolling(parameter);
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

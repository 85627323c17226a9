/*
 * Drives a power test page. While the model lives, power management runs at maximum consumption,
 * and a test parameter named by the UIDL is polled every second. Each answer writes the answer
 * plus one back to the parameter, wrapping to its minimum past its maximum. It then posts a
 * wheel-right key release event and updates the widget.
 */
#include "MS_MaxPowerScreenModel.h"

#include "APP_Application.h"
#include "CO_Event.h"
#include "DA_CursorKeeper.h"
#include "LogManager.h"
#include "PM_PowerManagement.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterReference.h"
#include "PS_ParameterService.h"
#include "UidlKeys.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Core::Application::Event;
using Core::Container::DataContainer;
using Service::ParameterService::ParameterFactory;
using Service::ParameterService::ParameterPoller;
using Service::ParameterService::ParameterReference;
using Service::ParameterService::ParameterRegistry;
using Service::PowerManagement::PowerManagement;
using Service::ResourceHandling::UidlReader;

const char* const MaxPowerScreenModel::defaultText =
    "The HMI consumes maximum power at the moment to support temperature measurements...";

namespace {

int64_t asInteger(const DataContainer& value)
{
    // Signed types go through nativeInt and the others through nativeUInt. Both are widened to 64
    // bits, so the comparison with the maximum uses one scale.
    return value.isSignedInteger() ? static_cast<int64_t>(value.nativeInt()) : static_cast<int64_t>(value.nativeUInt());
}

} // namespace

MaxPowerScreenModel::MaxPowerScreenModel(uint32_t screenId) : AbstractScreenModel(screenId), ParameterObserver()
{
    PowerManagement::getInstance().setMaxPowerConsumtion(true);
    UidlReader& reader = getUidlReader();
    const Core::Data::CursorKeeper keeper(reader);
    uint32_t id = 0;
    // Without the key, test is not created here, and the validity check below decides whether
    // polling starts.
    if (reader.getDefaultParameterId(UIDL::KeyMaxPowerTest, id)) {
        const ParameterReference reference(static_cast<int32_t>(id));
        ParameterFactory::createExtendedParameter(reference, test);
    }
    if (test.isValid()) {
        registerParameterConsumer(test, ParameterRegistry::ReadRequestsOnly, ParameterRegistry::AllReceiveModes);
        registerForParameterPolling(test, ParameterPoller::PollingTime1S);
    } else {
        HMI_LOG(LOG_LEVEL_ERROR, "Parameter invalid. ");
    }
    // If no translation is found, the built-in English text is shown.
    if (!reader.getTranslatedString(UIDL::KeyTText, ttext)) {
        ttext = defaultText;
    }
}

// The mode ends before anything of the model is gone.
MaxPowerScreenModel::~MaxPowerScreenModel()
{
    PowerManagement::getInstance().setMaxPowerConsumtion(false);
}

void MaxPowerScreenModel::dataReceived(const Parameter& parameter)
{
    if (parameter.isValid()) {
        writeNextTestValue(parameter);
    }
    // The key event and the widget update happen even when the answer is invalid and nothing was
    // written.
    Event wheel(Event::KeyReleaseEvent);
    wheel.keyEventData = {Event::KeyEventData::WheelRight, false, 0};
    Core::Application::Application::getInstance().postEvent(wheel);
    updateWidget();
}

// The received value plus one, as an integer of the test parameter's type; above its
// maximum it starts again at its minimum.
void MaxPowerScreenModel::writeNextTestValue(const Parameter& received)
{
    // Example: answer 5 with maximum 10 writes 6. Answer 10 gives 11, which is above 10, so the
    // minimum is written instead.
    const int64_t next = asInteger(received.getValue()) + 1;
    if (next > asInteger(test.getMaxValue())) {
        test.setValue(test.getMinValue());
    } else {
        test.setValue(DataContainer(test.getDataType(), static_cast<unsigned int>(next)));
    }
    Service::ParameterService::ParameterService::getInstance().setParameter(test, true);
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

/*
 * Runs a single-selection list that, when an item is checked, may copy a fixed set of default
 * values into ten target parameters chosen by a channel. The constructor registers a read of the
 * channel parameter, and `takeChannel` sets `channel` from its answer, which arrives through
 * `dataReceived` or is fetched blocking by `checkItemAt`. `checkItemAt` compares the value before
 * and after the base's check and hands the result to `loadDefaultParameter`. That method finds the
 * usage and signal values, either in the list's own parameter or in the transaction queue, and
 * decides whether `loadAllDefaultsChannel1` runs. `loadAllDefaultsChannel1` copies each source in
 * `AnalogInput_GetDefaultMapping` into the target at the same index. The static `usageTypeChanged`
 * is shared by every instance.
 */
#include "ME_AnalogSingleSelectionListModel.h"

#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"

namespace Hmi {
namespace App {
namespace Model {
namespace Element {

using Service::ParameterService::ParameterFactory;
using Service::ParameterService::ParameterService;

// Ten target ids for channel 1, paired index by index with the sources in
// `AnalogInput_GetDefaultMapping`.
const uint32_t AnalogInput_GetConfigChannel1Mapping[10] = {2047, 2048, 2049, 2050, 2051, 2052, 2053, 2054, 2055, 2056};
// Ten target ids for channel 2, paired with the same sources.
const uint32_t AnalogInput_GetConfigChannel2Mapping[10] = {2072, 2073, 2074, 2075, 2076, 2077, 2078, 2079, 2080, 2081};
// Source ids read in `loadAllDefaultsChannel1`; entry i is written to the channel's target i.
const uint32_t AnalogInput_GetDefaultMapping[10] = {2035, 2036, 2037, 2038, 2039, 2040, 2041, 2042, 2043, 2044};

// The flag is static, so it outlives the list that set it. Only a list whose own parameter is the
// usage id sets or clears it. Until then, another list's next check still counts as a usage
// change.
bool AnalogSingleSelectionListModel::usageTypeChanged = false;

namespace {

constexpr uint32_t channelParameterId = 2067;
constexpr uint32_t reloadParameterId = 2068;
constexpr uint32_t defaultSignalRequestId = 2029;
constexpr uint32_t defaultSignalAnswerId = 2030;
constexpr uint32_t defaultsSignalId = 2033;
constexpr uint32_t defaultsUsageId = 2034;

// A read of `id` that hands `raw` to the pump in its request.
void requestCarrying(uint32_t id, unsigned int raw)
{
    // An id the factory cannot resolve sends nothing.
    EditorElementModel::Parameter request = ParameterFactory::createParameter(id);
    if (!request.isValid()) {
        return;
    }
    // The raw value travels as the request's data, not as a written value.
    request.setAlignedData(raw);
    ParameterService::getInstance().requestParameter(request, true);
}

} // namespace

AnalogSingleSelectionListModel::AnalogSingleSelectionListModel(const uint32_t& uidlPosition,
                                                               Widget::AbstractModel* parent)
    : SingleSelectionListModel(uidlPosition, parent), channel(0)
{
    // The answer is taken in `dataReceived`, or blocking in `checkItemAt` if no answer has come by
    // then.
    channelParameter = ParameterFactory::createParameter(channelParameterId);
    registerParameterConsumerAndRead(channelParameter, Service::ParameterService::ParameterRegistry::ReadRequestsOnly,
                                     Service::ParameterService::ParameterRegistry::AllReceiveModes);
    // An invalid channel parameter never gets an answer, so the channel is settled at once instead
    // of waiting.
    if (!channelParameter.isValid()) {
        takeChannel();
    }
}

// Once per list: the answer, or 0 when there was none.
void AnalogSingleSelectionListModel::takeChannel()
{
    // Clearing pending makes the checks in `dataReceived` and `checkItemAt` fail from now on, so
    // the channel is taken only once.
    channelParameter.setPending(false);
    // The cast keeps the low byte only; a raw value of 258 becomes channel 2.
    channel = static_cast<uint8_t>(channelParameter.getAlignedRawData());
    // A channel other than 1 or 2 is logged but kept. `loadAllDefaultsChannel1` then loads
    // nothing, while `loadDefaultParameter` uses the second id set.
    if (channel != 1 && channel != 2) {
        HMI_LOG(LOG_LEVEL_ERROR, "Invalid Channel %d", static_cast<int>(channel));
    }
}

void AnalogSingleSelectionListModel::dataReceived(const Parameter& received)
{
    // Only the first settled answer that matches the still pending channel parameter is consumed
    // here. Every other answer goes to the base list.
    if (channelParameter.isValid() && channelParameter.isPending() && !received.isPending() &&
        channelParameter.compare(received)) {
        channelParameter.setValue(received.getValue());
        takeChannel();
        return;
    }
    SingleSelectionListModel::dataReceived(received);
}

bool AnalogSingleSelectionListModel::checkItemAt(const uint16_t& index)
{
    // If the user checks before the answer has come, block for it so `loadDefaultParameter` sees
    // the real channel.
    if (channelParameter.isValid() && channelParameter.isPending()) {
        ParameterService::getInstance().requestParameterBlocking(channelParameter, true);
        takeChannel();
    }
    // `changed` is true only when the base's check altered the value; checking the item that is
    // already checked gives false.
    const Core::Container::DataContainer before = getParameterValue();
    const bool result = SingleSelectionListModel::checkItemAt(index);
    const bool changed = !(getParameterValue() == before);
    // Runs after every check, whether the value changed or not.
    loadDefaultParameter(changed);
    return result;
}

void AnalogSingleSelectionListModel::loadDefaultParameter(bool changed)
{
    // Channel 1 picks the first id set; any other channel, 0 included, picks the second.
    const bool first = channel == 1;
    const uint32_t usageId = first ? 2046 : 2071;
    const uint32_t signalId = first ? 2045 : 2070;
    const uint32_t checkId = first ? 2032 : 2088;
    ParameterService& service = ParameterService::getInstance();

    // When this list edits the usage itself, its own value is the usage and its change state goes
    // into the static flag. Otherwise the usage comes from the transaction queue.
    if (parameter.getParameterId() == usageId) {
        usageType = parameter;
        usageTypeChanged = changed;
    } else {
        usageType = service.getParameterInTransactionQueue(usageId);
    }
    // A reload needs this list to edit `reloadParameterId` with raw value 1.
    const bool reload = parameter.getParameterId() == reloadParameterId && parameter.getAlignedRawData() == 1;
    if (parameter.getParameterId() == signalId) {
        signalType = parameter;
    } else {
        signalType = service.getParameterInTransactionQueue(signalId);
    }

    // Any of three triggers loads defaults: this list's value changed, a usage change is still
    // flagged, or a reload.
    if (changed || usageTypeChanged || reload) {
        if (!usageType.isValid()) {
            return;
        }
        // With a known signal the defaults load at once, without asking for a default signal.
        if (signalType.isValid()) {
            loadAllDefaultsChannel1();
            return;
        }
        // A raw usage of 0 asks for no default signal and loads nothing.
        if (usageType.getAlignedRawData() == 0) {
            return;
        }
        // The default signal for the usage is requested, then read blocking from the answer id and
        // written to `signalType` as a non-direct set. If any step fails, the defaults still load
        // with `signalType` as the factory created it.
        signalType = ParameterFactory::createParameter(signalId);
        requestCarrying(defaultSignalRequestId, usageType.getAlignedRawData());
        Parameter answer = ParameterFactory::createParameter(defaultSignalAnswerId);
        if (answer.isValid() && service.requestParameterBlocking(answer, true) && signalType.isValid()) {
            signalType.setAlignedData(answer.getAlignedRawData());
            signalType.setPending(false);
            service.setParameter(signalType, false);
        }
        loadAllDefaultsChannel1();
    } else if (usageType.isValid() && signalType.isValid()) {
        Parameter check = ParameterFactory::createParameter(checkId);
        if (check.isValid() && service.requestParameterBlocking(check, true) && check.isValid() &&
            check.getAlignedRawData() != 0) {
            loadAllDefaultsChannel1();
        }
    }
}

void AnalogSingleSelectionListModel::loadAllDefaultsChannel1()
{
    // Only channels 1 and 2 have targets; any other channel returns before anything is sent.
    const uint32_t* targets = nullptr;
    if (channel == 1) {
        targets = AnalogInput_GetConfigChannel1Mapping;
    } else if (channel == 2) {
        targets = AnalogInput_GetConfigChannel2Mapping;
    } else {
        return;
    }
    ParameterService& service = ParameterService::getInstance();
    // The signal and usage carriers go out before the ten source reads.
    requestCarrying(defaultsSignalId, signalType.getAlignedRawData());
    requestCarrying(defaultsUsageId, usageType.getAlignedRawData());
    // For example, on channel 2 with i = 0 the raw data of source 2035 is copied into target 2072.
    for (size_t i = 0; i < 10; ++i) {
        Parameter target;
        // A zero target id creates no target, but the source is still read.
        if (targets[i] != 0) {
            target = ParameterFactory::createParameter(targets[i]);
        }
        Parameter source = ParameterFactory::createParameter(AnalogInput_GetDefaultMapping[i]);
        // A target is written only after a successful blocking source read, with pending cleared
        // and a non-direct set.
        if (source.isValid() && service.requestParameterBlocking(source, true) && target.isValid()) {
            target.setAlignedData(source.getAlignedRawData());
            target.setPending(false);
            service.setParameter(target, false);
        }
    }
}

} // namespace Element
} // namespace Model
} // namespace App
} // namespace Hmi

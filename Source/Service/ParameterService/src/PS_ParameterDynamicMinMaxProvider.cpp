/*
 * Builds and reads the parameters that supply a dynamic minimum and maximum for another parameter,
 * as described by a ParameterReference. The constructor creates each present limit through
 * ParameterFactory, copies its request arguments from the reference and reads it synchronously
 * through ParameterService. isPending reports whether any present limit still waits for its value,
 * and refreshBlocking reads the valid limits again.
 */
#include "PS_ParameterDynamicMinMaxProvider.h"

#include "LogManager.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterReference.h"
#include "PS_ParameterService.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

namespace {
const char* limitName(bool isMin)
{
    return isMin ? "minimum" : "maximum";
}

bool copyArguments(Parameter& limit, const ParameterReference::DynamicMinMaxReference& ref)
{
    // A missing argument in the reference marks the copy as failed, yet the remaining slots are
    // still filled.
    bool ok = true;
    limit.setNumOfReadArgsAndInit(ref.getNumOfReadArgs());
    for (uint8_t i = 0; i < ref.getNumOfReadArgs(); ++i) {
        const Parameter::RequestArg_struct* arg = ref.getReadArgument(i);
        ok = ok && arg != nullptr;
        if (arg != nullptr) {
            limit.setRequestArgument(i, *arg, false);
        }
    }
    limit.setNumOfWriteArgsAndInit(ref.getNumOfWriteArgs());
    for (uint8_t i = 0; i < ref.getNumOfWriteArgs(); ++i) {
        const Parameter::RequestArg_struct* arg = ref.getWriteArgument(i);
        ok = ok && arg != nullptr;
        if (arg != nullptr) {
            limit.setRequestArgument(i, *arg, true);
        }
    }
    return ok;
}
} // namespace

ParameterDynamicMinMaxProvider::ParameterDynamicMinMaxProvider(const ParameterReference& ref)
{
    if (ref.hasDynamicMinParameter()) {
        buildLimit(dynMinParameter, ref, true);
    }
    if (ref.hasDynamicMaxParameter()) {
        buildLimit(dynMaxParameter, ref, false);
    }
}

ParameterDynamicMinMaxProvider::~ParameterDynamicMinMaxProvider() = default;

void ParameterDynamicMinMaxProvider::buildLimit(Parameter& limit, const ParameterReference& ref, bool isMin)
{
    const ParameterReference::DynamicMinMaxReference& limitRef = isMin ? ref.dynamicMinRef : ref.dynamicMaxRef;
    limit = ParameterFactory::createParameter(limitRef.getId());
    // An id the factory cannot resolve leaves the limit invalid and unread.
    if (!limit.isValid()) {
        return;
    }
    if (!copyArguments(limit, limitRef)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Argument requests for dynamic %s parameter %lu was unsuccessful.", limitName(isMin),
                static_cast<unsigned long>(limit.getParameterId()));
        return;
    }
    // Reached only when every argument was copied; a failed read is logged and the limit stays
    // pending.
    readLimit(limit, isMin);
}

bool ParameterDynamicMinMaxProvider::readLimit(Parameter& limit, bool isMin)
{
    if (ParameterService::getInstance().requestParameterBlocking(limit, true)) {
        return true;
    }
    HMI_LOG(LOG_LEVEL_ERROR, "Blocking request for dynamic %s parameter %lu was unsuccessful.", limitName(isMin),
            static_cast<unsigned long>(limit.getParameterId()));
    return false;
}

bool ParameterDynamicMinMaxProvider::isPending() const
{
    return (hasDynamicMinValue() && dynMinParameter.isPending()) ||
        (hasDynamicMaxValue() && dynMaxParameter.isPending());
}

bool ParameterDynamicMinMaxProvider::refreshBlocking()
{
    bool ok = true;
    if (hasDynamicMinValue() && dynMinParameter.isValid()) {
        // readLimit comes first so it runs even after an earlier failure; the result is false if
        // either read fails.
        ok = readLimit(dynMinParameter, true) && ok;
    }
    if (hasDynamicMaxValue() && dynMaxParameter.isValid()) {
        ok = readLimit(dynMaxParameter, false) && ok;
    }
    return ok;
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

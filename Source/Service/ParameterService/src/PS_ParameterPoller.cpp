/*
 * Schedules periodic reads of parameters for observers, as the polling part of the
 * ParameterService. A parameter is first offered to its type's handler for subscription, recorded
 * in handlerPollingMap by parameter id. Only when the handler is missing or refuses is the
 * parameter polled by timer, in internalPollingMap keyed by polling time. In the timer map, at
 * most one entry per parameter is active: the fastest one. Only that entry triggers reads, and
 * deregistration passes activity to the next fastest entry. pollingSchedulerTick must be called at
 * a fixed rate; it counts ticks and asks the service for each due parameter.
 */
#include "PS_ParameterPoller.h"

#include "FH_FailureHandler.h"
#include "LogManager.h"
#include "PS_ParameterService.h"

#include <cassert>
#include <cstdint>
#include <vector>

namespace Hmi {
namespace Service {
namespace ParameterService {

using FailureHandling::FailureHandler;

namespace {
// The poller is only ever a base of the service.
ParameterService& serviceOf(ParameterPoller* poller)
{
    return *static_cast<ParameterService*>(poller);
}
} // namespace

ParameterPoller::ParameterPoller() : pollingCounter(0) {}

ParameterPoller::~ParameterPoller() = default;

ParameterPoller::PollingTime_enum ParameterPoller::getPollingTime2Number(uint16_t pollingTimeSec)
{
    // The enum value i stands for 1 << (i - 1) seconds. For example, 8 seconds returns 4, provided
    // 4 lies in the loop's range. A count that is not a power of two, such as 3 or 0, returns
    // PollingTimeInvalid.
    for (uint16_t i = PollingTime1S; i <= PollingTime512S; ++i) {
        if (pollingTimeSec == (1u << (i - 1))) {
            return static_cast<PollingTime_enum>(i);
        }
    }
    return PollingTimeInvalid;
}

void ParameterPoller::clearPollingMaps()
{
    internalPollingMap.clear();
    handlerPollingMap.clear();
    pollingCounter = 0;
}

bool ParameterPoller::registerForPolling(ParameterObserver* observer, Parameter& parameter, PollingTime_enum pTime)
{
    assert(observer);
    assert(pTime != PollingTimeMaxIndex);
    assert(pTime != PollingTimeInvalid);
    if (!parameter.isValid()) {
        return false;
    }
    // The short-circuit makes timer polling the fallback. It is used only when the handler path
    // returns false, either because there is no handler for the type or because the handler
    // refused the subscription.
    const bool registered =
        handlerPollingRegistration(observer, parameter) || internalPollingRegistration(observer, parameter, pTime);
    if (!registered) {
        return false;
    }
    // The first value comes at once, not after a period.
    serviceOf(this).requestParameter(parameter, true);
    return true;
}

bool ParameterPoller::handlerPollingRegistration(ParameterObserver* observer, Parameter& parameter)
{
    const uint32_t id = parameter.getParameterId();
    const auto range = handlerPollingMap.equal_range(id);
    // Only the first observer of an id causes a subscription at the handler. Later observers are
    // just added to the map.
    if (range.first == range.second) {
        AbstractParameterHandler* handler = serviceOf(this).getHandler2ParameterType(parameter.getParameterType());
        if (handler == nullptr) {
            FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER, LevelWarning);
            return false;
        }
        if (!handler->subscribeParameter(parameter)) {
            return false;
        }
    }
    // The same observer registering twice gets no second entry, but the call still counts as
    // success.
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.observer == observer) {
            return true;
        }
    }
    // The range was taken before this emplace, so the loop above did not see the new entry.
    handlerPollingMap.emplace(id, PollingData{parameter, observer, true});
    return true;
}

bool ParameterPoller::internalPollingRegistration(ParameterObserver* observer, Parameter& parameter,
                                                  PollingTime_enum addPollingTime)
{
    const uint32_t id = parameter.getParameterId();
    bool active = true;
    // The multimap iterates in ascending polling time, so the first entry found for the id is its
    // fastest one and, by the invariant, the only active one.
    for (auto& entry : internalPollingMap) {
        PollingData& pData = entry.second;
        if (pData.parameter.getParameterId() != id) {
            continue;
        }
        assert(pData.active == true);
        // A faster existing entry keeps its activity, so the new entry is inactive. A slower
        // existing entry loses its activity to the new entry. For example, an existing 4 with a
        // new 2 leaves 2 active.
        if (entry.first < addPollingTime) {
            active = false;
        } else if (entry.first > addPollingTime) {
            pData.active = false;
        } else if (pData.observer == observer) {
            return true;
        } else {
            // Same period but a different observer: the earlier entry stays active. Emplace places
            // equal keys after the existing ones, so the earlier entry also stays first.
            active = false;
        }
        break;
    }
    internalPollingMap.emplace(addPollingTime, PollingData{parameter, observer, active});
    return true;
}

void ParameterPoller::deregisterForPolling(ParameterObserver* observer, const Parameter& parameter)
{
    // handlerPollingDeregistration returns false only when the id has no handler entries. In that
    // case the parameter can only be in the timer map.
    if (!handlerPollingDeregistration(observer, parameter)) {
        internalPollingDeregistration(observer, parameter);
    }
}

bool ParameterPoller::handlerPollingDeregistration(ParameterObserver* observer, const Parameter& parameter)
{
    const uint32_t id = parameter.getParameterId();
    auto range = handlerPollingMap.equal_range(id);
    if (range.first == range.second) {
        return false;
    }
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.observer == observer) {
            handlerPollingMap.erase(it);
            break;
        }
    }
    // The handler is unsubscribed only when the last observer of the id is gone.
    if (handlerPollingMap.count(id) != 0) {
        return true;
    }
    AbstractParameterHandler* handler = serviceOf(this).getHandler2ParameterType(parameter.getParameterType());
    if (handler == nullptr) {
        FailureHandler::reportFailure(HMI_PARAMETER_SERVICE_UNKNOWN_HANDLER, LevelWarning);
    } else {
        handler->unsubscribeParameter(parameter);
    }
    // Returns true even if this observer had no entry, because the id was still handler-polled.
    return true;
}

// Walks the id's entries fastest first: the observer's go, the first of another
// observer becomes active, and the walk stops once both happened.
bool ParameterPoller::internalPollingDeregistration(ParameterObserver* observer, const Parameter& parameter)
{
    const uint32_t id = parameter.getParameterId();
    bool erased = false;
    bool activated = false;
    // Because the map iterates fastest first, the first entry of another observer that is reached
    // is the fastest one left, so it is the one that becomes active.
    for (auto it = internalPollingMap.begin(); it != internalPollingMap.end();) {
        if (it->second.parameter.getParameterId() != id) {
            ++it;
            continue;
        }
        if (it->second.observer == observer) {
            it = internalPollingMap.erase(it);
            erased = true;
        } else {
            if (!activated) {
                it->second.active = true;
                activated = true;
            }
            ++it;
        }
        if (erased && activated) {
            break;
        }
    }
    // Returns false when no other observer polls the id. The caller ignores this result.
    return activated;
}

// Marks the fastest remaining entry of the id as active. An entry that is already active is simply
// set again.
void ParameterPoller::activateFirstOf(uint32_t parameterId)
{
    for (auto& entry : internalPollingMap) {
        if (entry.second.parameter.getParameterId() == parameterId) {
            entry.second.active = true;
            return;
        }
    }
}

void ParameterPoller::deregisterForPolling(ParameterObserver* observer)
{
    // The parameters are collected first because handlerPollingDeregistration erases from
    // handlerPollingMap, which would break a walk over that map.
    std::vector<Parameter> subscribed;
    for (const auto& entry : handlerPollingMap) {
        if (entry.second.observer == observer) {
            subscribed.push_back(entry.second.parameter);
        }
    }
    for (const Parameter& parameter : subscribed) {
        handlerPollingDeregistration(observer, parameter);
    }
    for (auto it = internalPollingMap.begin(); it != internalPollingMap.end();) {
        if (it->second.observer != observer) {
            ++it;
            continue;
        }
        const uint32_t id = it->second.parameter.getParameterId();
        it = internalPollingMap.erase(it);
        // Erasing may have removed the active entry, so the fastest entry that remains for the id
        // is made active.
        activateFirstOf(id);
    }
}

void ParameterPoller::pollingSchedulerTick()
{
    // The counter is unsigned 32-bit, so it wraps to 0 after its maximum.
    const uint32_t previous = pollingCounter;
    ++pollingCounter;
    // Due entries are taken first: a read may change the maps through an observer.
    std::vector<Parameter> due;
    for (const auto& entry : internalPollingMap) {
        // Entries with PollingTime500MS are taken on every tick, without looking at their active
        // flag.
        if (entry.first == PollingTime500MS) {
            due.push_back(entry.second.parameter);
            continue;
        }
        // An entry is due when its bit turns from 0 to 1. For value 2 the bit is 2, which turns on
        // at the steps 1→2, 5→6 and 9→10, so the entry is due every fourth tick. Value i is due
        // every 2^i ticks.
        const uint32_t bit = 1u << (entry.first - 1);
        if ((previous & bit) == 0 && (pollingCounter & bit) != 0 && entry.second.active) {
            due.push_back(entry.second.parameter);
        }
    }
    for (Parameter& parameter : due) {
        serviceOf(this).requestParameter(parameter, true);
    }
}

void ParameterPoller::logPollingMaps()
{
    // Observer addresses are printed as numbers, cast through uintptr_t.
    HMI_LOG(LOG_LEVEL_INFO, "Internal polling map; Size: %lu", static_cast<unsigned long>(internalPollingMap.size()));
    for (const auto& entry : internalPollingMap) {
        HMI_LOG(LOG_LEVEL_INFO, "  P-Time: %lu   Observer: %lu  Parameter-Id:  %lu  P-Type: %lu  Active: %lu",
                static_cast<unsigned long>(entry.first),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(entry.second.observer)),
                static_cast<unsigned long>(entry.second.parameter.getParameterId()),
                static_cast<unsigned long>(entry.second.parameter.getParameterType()),
                static_cast<unsigned long>(entry.second.active));
    }
    HMI_LOG(LOG_LEVEL_INFO, "Handler polling map; Size: %lu", static_cast<unsigned long>(handlerPollingMap.size()));
    for (const auto& entry : handlerPollingMap) {
        HMI_LOG(LOG_LEVEL_INFO, "  Observer: %lu   Parameter-Id:  %lu   P-Id: %lu  P-Type: %lu",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(entry.second.observer)),
                static_cast<unsigned long>(entry.first),
                static_cast<unsigned long>(entry.second.parameter.getParameterId()),
                static_cast<unsigned long>(entry.second.parameter.getParameterType()));
    }
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

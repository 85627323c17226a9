/*
 * Tracks which observers consume which parameter ids, and passes each new answer to them.
 * observerMap maps a parameter id to entries that hold the observer, bit sets of answer types and
 * modes, and the last value the observer was given. An observer's callback may register or
 * deregister observers while the map is being walked. To handle this, informDepth counts nested
 * passes. During a pass, new registrations wait in tempObserverMap and removals only null the
 * observer pointer. finishInforming applies both changes when the outermost pass ends.
 */
#include "PS_ParameterRegistry.h"

#include "LogManager.h"
#include "PS_ParameterObserver.h"

#include <cassert>
#include <cstdint>

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Container::DataContainer;

namespace {
// Bits tested against an entry's type and mode. A type with bit 1 receives read answers and bit 2
// write answers; a mode with bit 1 receives normal answers and bit 2 answers during a transaction.
constexpr uint8_t readBit = 1;
constexpr uint8_t writeBit = 2;
constexpr uint8_t normalBit = 1;
constexpr uint8_t transactionBit = 2;
} // namespace

ParameterRegistry::ParameterRegistry() : informDepth(0), flagObserverDeleted(false), flagTempObserverAdded(false) {}

ParameterRegistry::~ParameterRegistry() = default;

void ParameterRegistry::clearRegistry()
{
    // Clearing during a pass would invalidate the range that the pass is walking.
    assert(informDepth == 0);
    observerMap.clear();
    tempObserverMap.clear();
    flagObserverDeleted = false;
    flagTempObserverAdded = false;
}

void ParameterRegistry::registerParameterConsumer(ParameterObserver* observer, const Parameter& parameter,
                                                  RegisterType_enum type, ReceiveMode_enum mode)
{
    assert(observer);
    const uint32_t id = parameter.getParameterId();
    const auto range = observerMap.equal_range(id);
    // Registering again for the same id only replaces type and mode, so no duplicate entry is
    // created.
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.observer == observer) {
            it->second.type = type;
            it->second.mode = mode;
            return;
        }
    }
    // No value has been delivered yet, so flagDataInitialized is false, which makes the first
    // answer news whatever its value.
    const RegisteredObserver entry{DataContainer(DataContainer::MaxIndexDataType, 0), observer,
                                   static_cast<uint8_t>(type), static_cast<uint8_t>(mode), false};
    if (isObserverInformLoopRunning()) {
        tempObserverMap.emplace(id, entry);
        flagTempObserverAdded = true;
    } else {
        observerMap.emplace(id, entry);
    }
}

void ParameterRegistry::dropRegistration(ObserverMap::iterator entry)
{
    // During a pass the entry stays in place with a null observer. Erasing it could invalidate the
    // iterator of the running loop.
    if (isObserverInformLoopRunning()) {
        entry->second.observer = nullptr;
        flagObserverDeleted = true;
    } else {
        observerMap.erase(entry);
    }
}

void ParameterRegistry::deregisterParameterConsumer(ParameterObserver* observer, const Parameter& parameter)
{
    const uint32_t id = parameter.getParameterId();
    const auto range = observerMap.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.observer == observer) {
            dropRegistration(it);
            break;
        }
    }
    // The side map is never walked while informing, so its entries go at once.
    if (flagTempObserverAdded) {
        const auto temp = tempObserverMap.equal_range(id);
        for (auto it = temp.first; it != temp.second; ++it) {
            if (it->second.observer == observer) {
                tempObserverMap.erase(it);
                break;
            }
        }
    }
}

void ParameterRegistry::deregisterParameterConsumer(ParameterObserver* observer)
{
    for (auto it = observerMap.begin(); it != observerMap.end();) {
        // The next iterator is taken first because dropRegistration may erase the current entry.
        auto next = std::next(it);
        if (it->second.observer == observer) {
            dropRegistration(it);
        }
        it = next;
    }
    // The flag is set only between a registration made during a pass and the end of that pass, so
    // otherwise the side map is empty.
    if (flagTempObserverAdded) {
        for (auto it = tempObserverMap.begin(); it != tempObserverMap.end();) {
            it = it->second.observer == observer ? tempObserverMap.erase(it) : std::next(it);
        }
    }
}

bool ParameterRegistry::isNews(const RegisteredObserver& entry, const Parameter& parameter)
{
    // A pending answer is never news. An invalid answer always is. Otherwise an answer is news
    // when its value differs from the stored one or when nothing has been delivered yet.
    if (parameter.isPending()) {
        return false;
    }
    return !parameter.isValid() || parameter.getValue() != entry.data || !entry.flagDataInitialized;
}

void ParameterRegistry::observerInformRegisteredObserver(const Parameter& parameter, bool transactionInProgress,
                                                         bool writeResponse)
{
    // Nested calls, made from inside dataReceived, raise the depth. The deferred changes are
    // applied only when it returns to 0.
    ++informDepth;
    const uint8_t typeBit = writeResponse ? writeBit : readBit;
    const uint8_t modeBit = transactionInProgress ? transactionBit : normalBit;
    // A confirmed write changed the value at the pump behind the back of observers that
    // take read answers only: what they last heard is no longer what the pump holds, so
    // their next answer is news whatever its value. Otherwise an element that wrote a
    // value would miss the pump's change back to the one it heard before.
    const bool confirmedWrite = writeResponse && !transactionInProgress && parameter.isValid();
    // Nothing is erased from or added to observerMap until the outermost pass ends,
    // so the range stays valid whatever the observers do.
    const auto range = observerMap.equal_range(parameter.getParameterId());
    for (auto it = range.first; it != range.second; ++it) {
        RegisteredObserver& entry = it->second;
        if (!isNews(entry, parameter)) {
            continue;
        }
        // The flag is set for every entry that found the answer new, including entries that are
        // not delivered to because of their type or mode.
        entry.flagDataInitialized = true;
        if ((entry.type & typeBit) != 0 && (entry.mode & modeBit) != 0 && entry.observer != nullptr) {
            entry.data = parameter.getValue();
            entry.observer->dataReceived(parameter);
        } else if (confirmedWrite && (entry.type & writeBit) == 0 && parameter.getValue() != entry.data) {
            entry.flagDataInitialized = false;
        }
    }
    --informDepth;
    if (informDepth == 0) {
        finishInforming();
    }
}

void ParameterRegistry::finishInforming()
{
    if (flagObserverDeleted) {
        for (auto it = observerMap.begin(); it != observerMap.end();) {
            // Entries are erased only here, after the outermost pass, when no iterator into
            // observerMap is in use.
            it = it->second.observer == nullptr ? observerMap.erase(it) : std::next(it);
        }
        flagObserverDeleted = false;
    }
    if (flagTempObserverAdded) {
        for (auto& entry : tempObserverMap) {
            // Entries added during a pass join the main map only now, so they receive nothing from
            // the pass in which they were registered.
            observerMap.emplace(entry.first, entry.second);
        }
        tempObserverMap.clear();
        flagTempObserverAdded = false;
    }
}

void ParameterRegistry::logMap(const ObserverMap& map)
{
    for (const auto& entry : map) {
        HMI_LOG(LOG_LEVEL_INFO, "  P-Id: %lu  Observer: %lu   Reg-Type: %lu", static_cast<unsigned long>(entry.first),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(entry.second.observer)),
                static_cast<unsigned long>(entry.second.type));
    }
}

void ParameterRegistry::logObserverList()
{
    HMI_LOG(LOG_LEVEL_INFO, "Internal parameter observer list; Size: %lu",
            static_cast<unsigned long>(observerMap.size()));
    logMap(observerMap);
    HMI_LOG(LOG_LEVEL_INFO, "Internal temporary parameter observer list; Size: %u",
            static_cast<unsigned int>(tempObserverMap.size()));
    // The temporary map is printed as well; it is empty except during a pass.
    logMap(tempObserverMap);
    HMI_LOG(LOG_LEVEL_INFO, " ");
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

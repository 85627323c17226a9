/*
 * Holds cached values for parameters registered as cachable, in one of two stores picked by each
 * id's cache class: screen-based or global. The registration map decides both whether a value may
 * be stored and which store a lookup searches, so clearing the registrations hides values that are
 * still held. Each store can be cleared and size-limited on its own.
 */
#include "PS_ParameterCache.h"

#include "LogManager.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Container::DataContainer;

ParameterCache::ParameterCache() : screenCacheSize(NumOfMaxCache), globalCacheSize(NumOfMaxCache) {}

ParameterCache::~ParameterCache() = default;

void ParameterCache::addCachableParameterId(uint32_t parameterId, Parameter::CacheType_enum type)
{
    // NotCachable and any other class are ignored; registering an id again replaces its class.
    if (type == Parameter::ScreenBasedCachable || type == Parameter::GlobalCachable) {
        cachableParameterIdMap[parameterId] = type;
    }
}

bool ParameterCache::isCachable(uint32_t parameterId) const
{
    return cachableParameterIdMap.count(parameterId) != 0;
}

bool ParameterCache::fillUpFromCache(Parameter& parameter) const
{
    const auto recorded = cachableParameterIdMap.find(parameter.getParameterId());
    if (recorded == cachableParameterIdMap.end()) {
        return false;
    }
    // The store follows the registered class, so a value held under the other class is not found.
    const Cache& cache = recorded->second == Parameter::ScreenBasedCachable ? screenCache : globalCache;
    const auto value = cache.find(parameter.getParameterId());
    if (value == cache.end()) {
        return false;
    }
    // setValue casts to the parameter's type and clears its pending flag.
    parameter.setValue(value->second);
    return true;
}

bool ParameterCache::cacheParameterValue(const DataContainer& data, uint32_t parameterId)
{
    const auto recorded = cachableParameterIdMap.find(parameterId);
    if (recorded == cachableParameterIdMap.end()) {
        HMI_LOG(LOG_LEVEL_TRACE, "PC: Try to cache parameter but isnt cachable; PID: %lu",
                static_cast<unsigned long>(parameterId));
        return false;
    }
    if (recorded->second == Parameter::ScreenBasedCachable) {
        HMI_LOG(LOG_LEVEL_TRACE, "PC: Cache parameter data in screen cache; PID: %lu",
                static_cast<unsigned long>(parameterId));
        screenCache[parameterId] = data;
    } else {
        HMI_LOG(LOG_LEVEL_TRACE, "PC: Cache parameter data in global cache; PID: %lu",
                static_cast<unsigned long>(parameterId));
        globalCache[parameterId] = data;
    }
    return true;
}

void ParameterCache::clearScreenCache()
{
    screenCache.clear();
}

void ParameterCache::clearGlobalCache()
{
    globalCache.clear();
}

void ParameterCache::clearCompleteCache()
{
    clearScreenCache();
    clearGlobalCache();
}

void ParameterCache::clearCachableParameterList()
{
    cachableParameterIdMap.clear();
}

void ParameterCache::setScreenCacheSize(uint32_t size)
{
    // The limit is applied only here; cacheParameterValue adds entries without checking it.
    screenCacheSize = size;
    limitCache(screenCache, size);
}

void ParameterCache::setGlobalCacheSize(uint32_t size)
{
    globalCacheSize = size;
    limitCache(globalCache, size);
}

void ParameterCache::limitCache(Cache& cache, uint32_t size)
{
    // Drops entries from the front of the store's iteration order until at most size remain; a
    // size of 0 empties the store.
    while (cache.size() > size) {
        cache.erase(cache.begin());
    }
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

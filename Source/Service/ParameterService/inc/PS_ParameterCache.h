#ifndef PS_PARAMETER_CACHE_H
#define PS_PARAMETER_CACHE_H

#include "CO_DataContainer.h"
#include "PS_Parameter.h"

#include <cstdint>
#include <map>

namespace Hmi {
namespace Service {
namespace ParameterService {

// The last answered values of parameters that the UIDL marks cachable, per screen or
// for the whole run. A base of the parameter service; application task only.
class ParameterCache
{
public:
    static constexpr uint32_t NumOfMaxCache = 25;

    ParameterCache();
    virtual ~ParameterCache();
    ParameterCache(const ParameterCache&) = delete;
    ParameterCache& operator=(const ParameterCache&) = delete;

    void addCachableParameterId(uint32_t parameterId, Parameter::CacheType_enum type);
    bool isCachable(uint32_t parameterId) const;
    bool fillUpFromCache(Parameter& parameter) const;
    bool cacheParameterValue(const Core::Container::DataContainer& data, uint32_t parameterId);
    void clearScreenCache();
    void clearGlobalCache();
    void clearCompleteCache();
    void clearCachableParameterList();
    void setScreenCacheSize(uint32_t size);
    void setGlobalCacheSize(uint32_t size);

private:
    using Cache = std::map<uint32_t, Core::Container::DataContainer>;

    static void limitCache(Cache& cache, uint32_t size);

    Cache screenCache;
    Cache globalCache;
    std::map<uint32_t, Parameter::CacheType_enum> cachableParameterIdMap;
    uint32_t screenCacheSize;
    uint32_t globalCacheSize;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

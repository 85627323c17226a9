/*
 * Exercises ParameterCache through its public calls. An id must be recorded as screen-based or
 * global cachable before a value for it is stored. A lookup fills a request Parameter from
 * whichever cache holds the id. One table of steps runs in order against a single cache, so each
 * step sees what earlier steps left, and the captured log is checked for the cache messages at the
 * end. A second test covers trimming the screen cache to a size and clearing everything.
 */
#include "LogCapture.h"
#include "PS_ParameterCache.h"

#include <gtest/gtest.h>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterCache;

namespace {
// Lookup key: a CAN-open parameter of the given id and type with value 0.
Parameter request(uint32_t id, DataContainer::DataType_enum type = DataContainer::UInt16)
{
    return Parameter(id, 0, type, Parameter::CanOpenParameter);
}

bool cached(const ParameterCache& cache, uint32_t id, unsigned int* value = nullptr)
{
    Parameter p = request(id);
    // value is written only when the id was found; otherwise the caller's 0 stays.
    const bool found = cache.fillUpFromCache(p);
    if (found && value) {
        *value = p.getValue().asUInt();
    }
    return found;
}
} // namespace

TEST(ParameterCacheTest, EdgeCases)
{
    struct Step
    {
        const char* what;
        void (*act)(ParameterCache&);
        uint32_t id;
        bool found;
        unsigned int value;
    };
    // Order matters: step five finds id 3 gone only because step four cleared the screen cache,
    // and the float 7.9 reads back as 7 through asUInt.
    const Step steps[] = {
        {"unrecorded id is not cached",
         [](ParameterCache& c) { EXPECT_FALSE(c.cacheParameterValue(DataContainer(1), 3)); }, 3, false, 0},
        {"recorded screen id",
         [](ParameterCache& c) {
             c.addCachableParameterId(3, Parameter::ScreenBasedCachable);
             EXPECT_TRUE(c.cacheParameterValue(DataContainer(DataContainer::UInt16, 30), 3));
         },
         3, true, 30},
        {"not-cachable type is ignored", [](ParameterCache& c) { c.addCachableParameterId(4, Parameter::NotCachable); },
         4, false, 0},
        {"global id survives a screen clear",
         [](ParameterCache& c) {
             c.addCachableParameterId(5, Parameter::GlobalCachable);
             c.cacheParameterValue(DataContainer(DataContainer::UInt16, 50), 5);
             c.clearScreenCache();
         },
         5, true, 50},
        {"screen id is gone after the clear", [](ParameterCache&) {}, 3, false, 0},
        {"another type is converted", [](ParameterCache& c) { c.cacheParameterValue(DataContainer(7.9f), 3); }, 3, true,
         7},
        {"re-recorded id: the stored value stays where it is",
         [](ParameterCache& c) { c.addCachableParameterId(3, Parameter::GlobalCachable); }, 3, false, 0},
        {"later values go to the other cache",
         [](ParameterCache& c) {
             // After id 3 was re-recorded as global, new values land in the global cache, so the
             // screen clear that follows leaves 33 reachable.
             c.cacheParameterValue(DataContainer(DataContainer::UInt16, 33), 3);
             c.clearScreenCache();
         },
         3, true, 33},
        {"forgetting the ids keeps the values unreachable", [](ParameterCache& c) { c.clearCachableParameterList(); },
         5, false, 0},
    };
    LogCapture log;
    ParameterCache cache;
    for (const Step& step : steps) {
        step.act(cache);
        unsigned int value = 0;
        EXPECT_EQ(cached(cache, step.id, &value), step.found) << step.what;
        if (step.found) {
            EXPECT_EQ(value, step.value) << step.what;
        }
    }
    EXPECT_TRUE(log.contains("PC: Try to cache parameter but isnt cachable; PID: 3"));
    EXPECT_TRUE(log.contains("PC: Cache parameter data in screen cache; PID: 3"));
    EXPECT_TRUE(log.contains("PC: Cache parameter data in global cache; PID: 5"));
}

TEST(ParameterCacheTest, SettingASizeTrimsTheSmallestIds)
{
    ParameterCache cache;
    for (uint32_t id : {3u, 7u, 9u}) {
        cache.addCachableParameterId(id, Parameter::ScreenBasedCachable);
        cache.cacheParameterValue(DataContainer(DataContainer::UInt16, id), id);
    }
    // Of ids 3, 7 and 9, only the smallest, 3, loses its value, and it stays recorded as cachable.
    cache.setScreenCacheSize(2);
    EXPECT_FALSE(cached(cache, 3));
    EXPECT_TRUE(cached(cache, 7));
    EXPECT_TRUE(cached(cache, 9));
    EXPECT_TRUE(cache.isCachable(3));
    cache.clearCompleteCache();
    EXPECT_FALSE(cached(cache, 9));
}

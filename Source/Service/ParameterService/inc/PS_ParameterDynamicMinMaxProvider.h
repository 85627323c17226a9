#ifndef PS_PARAMETER_DYNAMIC_MIN_MAX_PROVIDER_H
#define PS_PARAMETER_DYNAMIC_MIN_MAX_PROVIDER_H

#include "PS_Parameter.h"

namespace Hmi {
namespace Service {
namespace ParameterService {

class ParameterReference;

// The two parameters whose values serve as an extended parameter's limits; id 0 marks
// a limit that is not dynamic. Read when built and on each refresh, never observed.
class ParameterDynamicMinMaxProvider
{
public:
    explicit ParameterDynamicMinMaxProvider(const ParameterReference& ref);
    virtual ~ParameterDynamicMinMaxProvider();
    ParameterDynamicMinMaxProvider(const ParameterDynamicMinMaxProvider&) = delete;
    ParameterDynamicMinMaxProvider& operator=(const ParameterDynamicMinMaxProvider&) = delete;

    bool hasDynamicMinValue() const { return dynMinParameter.getParameterId() != 0; }
    bool hasDynamicMaxValue() const { return dynMaxParameter.getParameterId() != 0; }
    unsigned int getDynamicMinRawValue() const { return dynMinParameter.getAlignedRawData(); }
    unsigned int getDynamicMaxRawValue() const { return dynMaxParameter.getAlignedRawData(); }
    bool isPending() const;
    bool refreshBlocking();

    // Tests set the limit values without a handler.
    Parameter& minParameterForTest() { return dynMinParameter; }
    Parameter& maxParameterForTest() { return dynMaxParameter; }

private:
    void buildLimit(Parameter& limit, const ParameterReference& ref, bool isMin);
    bool readLimit(Parameter& limit, bool isMin);

    Parameter dynMinParameter;
    Parameter dynMaxParameter;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

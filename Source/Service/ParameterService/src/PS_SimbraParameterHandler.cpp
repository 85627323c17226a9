/*
 * Simulated parameter handler that keeps values in a file-level map, creating each entry on first
 * use with the factory's default value, and answers reads, writes and injected values at once
 * through its response queue. Restore points copy the whole map into a deque and are addressed by
 * index, so restoring replaces the map with an earlier snapshot.
 */
#include "PS_SimbraParameterHandler.h"

#include "PS_ParameterFactory.h"

#include <deque>
#include <map>

namespace Hmi {
namespace Service {
namespace ParameterService {

using Core::Container::DataContainer;

namespace {

using ParameterMap = std::map<uint32_t, Parameter>;

ParameterMap parameterMap;
std::deque<ParameterMap> restorePoints;

} // namespace

SimbraParameterHandler& SimbraParameterHandler::getInstance()
{
    static SimbraParameterHandler instance;
    return instance;
}

// Returns null for ids the factory cannot make valid; the pointer refers into a std::map, whose
// elements stay in place when others are added.
Parameter* SimbraParameterHandler::getParameterById(uint32_t id)
{
    const auto found = parameterMap.find(id);
    if (found != parameterMap.end()) {
        return &found->second;
    }
    Parameter created = ParameterFactory::createParameter(id);
    // An id the UIDL does not define would become a value of no type.
    if (!created.isValid()) {
        return nullptr;
    }
    const DataContainer defaultValue = ParameterFactory::getDefaultValue2Parameter(created);
    // The default is applied only when the factory knows one.
    if (defaultValue.getType() != DataContainer::InvalidDataType) {
        created.setValue(defaultValue);
    }
    return &parameterMap.emplace(id, created).first->second;
}

bool SimbraParameterHandler::requestParameter(const Parameter& parameter)
{
    Parameter* stored = getParameterById(parameter.getParameterId());
    if (stored == nullptr) {
        return false;
    }
    addReadResponseParameter(*stored);
    flushResponseQueue();
    return true;
}

bool SimbraParameterHandler::writeParameter(const Parameter& parameter)
{
    Parameter* stored = getParameterById(parameter.getParameterId());
    if (stored == nullptr) {
        return false;
    }
    stored->setValue(parameter.getValue());
    addWriteResponseParameter(*stored);
    flushResponseQueue();
    return true;
}

uint32_t SimbraParameterHandler::createRestorePoint()
{
    // The index is the deque position, so points are numbered 0, 1, 2 in creation order and stay
    // valid because none is ever removed.
    const uint32_t point = static_cast<uint32_t>(restorePoints.size());
    restorePoints.push_back(parameterMap);
    return point;
}

void SimbraParameterHandler::setRestorePoint(uint32_t point)
{
    // Unknown indices are ignored; the snapshot stays stored and can be restored again.
    if (point >= restorePoints.size()) {
        return;
    }
    parameterMap = restorePoints[point];
    flushResponseQueue();
}

// Stores the value like a write but reports it as a read response.
bool SimbraParameterHandler::injectParameter(const Parameter& parameter)
{
    Parameter* stored = getParameterById(parameter.getParameterId());
    if (stored == nullptr) {
        return false;
    }
    stored->setValue(parameter.getValue());
    addReadResponseParameter(*stored);
    flushResponseQueue();
    return true;
}

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

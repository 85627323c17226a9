#ifndef PS_LOCAL_PARAMETER_HANDLER_H
#define PS_LOCAL_PARAMETER_HANDLER_H

#include "FS_Settings.h"
#include "PS_AbstractParameterHandler.h"

#include <cstdint>

namespace Hmi {
namespace Service {
namespace ParameterService {

// Local parameters kept in a settings record file, one 32-bit data word per id.
// Answers inside its calls, on the calling task.
class LocalParameterHandler : public AbstractParameterHandler
{
public:
    struct LocalParameterEntry
    {
        uint32_t dataType;
        uint32_t userData;
        uint32_t rawData;
    };
    static_assert(sizeof(LocalParameterEntry) == 12, "record payload");

    static LocalParameterHandler& getInstance();

    bool setFilename(const char* path);
    void closeFile();

    bool isBlocked() const override { return false; }
    bool isOnline() const override;
    bool worksAsynchronous() const override { return false; }
    bool requestParameter(const Parameter& parameter) override;
    bool writeParameter(const Parameter& parameter) override;
    bool subscribeParameter(const Parameter&) override { return false; }
    bool unsubscribeParameter(const Parameter&) override { return false; }
    void flushWriteQueue() override {}
    void discardWriteQueue() override {}

    bool requestParameterBlocking(Parameter& parameter);
    bool writeParameterBlocking(const Parameter& parameter);

private:
    LocalParameterHandler() = default;

    // The record's value, or the UIDL default when there is none or it cannot be a value.
    Core::Container::DataContainer storedValue(const Parameter& parameter);
    bool writeRecord(const Parameter& parameter);

    Core::Filesystem::Settings<LocalParameterEntry> settings;
    Parameter pendingParameter;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

#ifndef PS_ABSTRACT_PARAMETER_HANDLER_H
#define PS_ABSTRACT_PARAMETER_HANDLER_H

#include "PS_Parameter.h"

#include <atomic>

namespace Hmi {
namespace Service {
namespace ParameterService {

class ParameterService;

// The source of the parameters of one or more kinds. The service calls it on the
// application task; it answers on any thread through the add*Response calls and
// flushResponseQueue. A handler that takes a read must answer it: a value with the
// pending flag clear, or the flag still set for "no value".
class AbstractParameterHandler
{
public:
    AbstractParameterHandler();
    virtual ~AbstractParameterHandler();
    AbstractParameterHandler(const AbstractParameterHandler&) = delete;
    AbstractParameterHandler& operator=(const AbstractParameterHandler&) = delete;

    virtual bool isBlocked() const = 0;
    virtual bool isOnline() const = 0;
    virtual bool worksAsynchronous() const = 0;
    virtual bool requestParameter(const Parameter& parameter) = 0;
    virtual bool writeParameter(const Parameter& parameter) = 0;
    virtual bool subscribeParameter(const Parameter& parameter) = 0;
    virtual bool unsubscribeParameter(const Parameter& parameter) = 0;
    virtual void flushWriteQueue() = 0;
    virtual void discardWriteQueue() = 0;

    void connectToService(ParameterService* parameterService);
    void disconnectFromService();

    // Any thread; silent while not connected.
    void addReadResponseParameter(const Parameter& parameter);
    void addWriteResponseParameter(const Parameter& parameter);
    void flushResponseQueue();

protected:
    // Written on the application task, read by the answering threads.
    std::atomic<ParameterService*> service;
};

} // namespace ParameterService
} // namespace Service
} // namespace Hmi

#endif

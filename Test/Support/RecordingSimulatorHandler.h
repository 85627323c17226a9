#ifndef TEST_SUPPORT_RECORDING_SIMULATOR_HANDLER_H
#define TEST_SUPPORT_RECORDING_SIMULATOR_HANDLER_H

#include "SimulatorParameterHandler.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A pump-simulation handler on a client of its own that keeps the answers meant for
// the parameter service instead of handing them on. Quiet answers are kept too,
// unless a receiver for them is given: then they travel as the command processor's
// signal to that receiver.
class RecordingSimulatorHandler : public Hmi::Service::ParameterService::SimulatorParameterHandler
{
public:
    using Parameter = Hmi::Service::ParameterService::Parameter;

    struct Answer
    {
        Parameter parameter;
        int responseType;
    };

    RecordingSimulatorHandler(TcpClient& client, uint16_t port,
                              Hmi::Core::Application::ApplicationNotifier* quietReceiver = nullptr)
        : SimulatorParameterHandler(client, port), passQuietOn(quietReceiver != nullptr)
    {
        if (passQuietOn) {
            luaEventReceiver = quietReceiver;
        }
    }

    std::vector<Answer> answers() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return recorded;
    }

    bool waitForAnswers(size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(5)) const
    {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (answers().size() < count) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

protected:
    void deliverAnswer(const Parameter& parameter, int responseType) override
    {
        if (passQuietOn && (responseType == REQUEST_TYPE_READ_QUIET || responseType == REQUEST_TYPE_WRITE_QUIET)) {
            SimulatorParameterHandler::deliverAnswer(parameter, responseType);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        recorded.push_back({parameter, responseType});
    }

private:
    const bool passQuietOn;
    mutable std::mutex mutex;
    std::vector<Answer> recorded;
};

#endif

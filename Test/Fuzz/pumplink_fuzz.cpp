// The pump link's messages over the input, as the link's receive thread hands them to
// the parameter handler: whole, then cut in two as a socket may deliver them. A line
// end after each input ends what it left open, so that inputs do not reach into each
// other. The handler's client connects to a port where nothing listens and waits an
// hour before trying again, so nothing but the input arrives.

#include "FuzzSupport.h"
#include "SimulatorParameterHandler.h"
#include "TcpClient.h"

#include <chrono>
#include <string>

using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::SimulatorParameterHandler;

namespace {

class Handler : public SimulatorParameterHandler
{
public:
    explicit Handler(TcpClient& client) : SimulatorParameterHandler(client, 1) {}

protected:
    // Answers are read back as the service would read them, and go no further.
    void deliverAnswer(const Parameter& answer, int) override { answer.getValue().asString(); }
};

Handler& handler()
{
    static TcpClient client(std::chrono::hours(1), [](const std::string&) {});
    static Handler instance(client);
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    const std::string input(reinterpret_cast<const char*>(data), size);
    handler().handleReceive(input);
    handler().handleReceive("\n");
    const size_t half = size / 2;
    handler().handleReceive(input.substr(0, half));
    handler().handleReceive(input.substr(half));
    handler().handleReceive("\n");
    return 0;
}

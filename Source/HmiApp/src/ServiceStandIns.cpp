/*
 * Gives fixed answers: both control function id queries return -1, and no short-term process is
 * active. One atomic flag, false at start, records whether initial configuration is done; the
 * welcome screen is shown while it is false.
 */
#include "ServiceStandIns.h"

#include <atomic>

namespace Hmi {
namespace App {
namespace StandIn {

namespace {
std::atomic<bool> initialConfigurationDone{false};
} // namespace

int32_t getControlFunctionIdActive()
{
    return -1;
}

int32_t getActiveControlFunctionId(bool)
{
    return -1;
}

void setupInitialConfigurationDoneThroughDirectCfp(bool done)
{
    initialConfigurationDone = done;
}

bool showWelcomeScreen()
{
    return !initialConfigurationDone;
}

bool setInitialConfigurationDone(bool done)
{
    initialConfigurationDone = done;
    return true;
}

bool isShortTermProcessActive()
{
    return false;
}

} // namespace StandIn
} // namespace App
} // namespace Hmi

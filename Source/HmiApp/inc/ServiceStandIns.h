#ifndef SERVICE_STAND_INS_H
#define SERVICE_STAND_INS_H

#include <cstdint>

namespace Hmi {
namespace App {
// Stand-ins for the control-function, welcome, status and notification handlers,
// which are not in the build yet; the boot and the navigation call them here, and
// each call moves to its handler when that lands.
namespace StandIn {

// Before the control-function handler's init() both ids are -1.
int32_t getControlFunctionIdActive();
int32_t getActiveControlFunctionId(bool controlModeActive);

// The initial-configuration flag the pump controller gave at boot; the welcome
// screen is to be shown while it is false.
void setupInitialConfigurationDoneThroughDirectCfp(bool done);
bool showWelcomeScreen();
bool setInitialConfigurationDone(bool done);

bool isShortTermProcessActive();

} // namespace StandIn
} // namespace App
} // namespace Hmi

#endif

#ifndef SIMBRA_STAND_INS_H
#define SIMBRA_STAND_INS_H

// Stand-ins for the neighbours that the start-up and the window call but that are not
// built yet: the HMI application, the scripting task, the failure handler's entry for
// pump failures, and the application queue. Each goes when the real one lands.

#include <cstdint>
#include <string>
#include <vector>

bool HMI_Main();
void SUI_CommandLua_init();

namespace Simbra {

namespace StandIn {

struct ExternalFailureInputData
{
    ExternalFailureInputData(uint8_t type, uint16_t failureId, uint8_t status, uint8_t location, uint32_t timestamp)
        : type(type), status(status), location(location), failureId(failureId), timestamp(timestamp)
    {}
    uint8_t type;
    uint8_t status;
    uint8_t location;
    uint16_t failureId;
    uint32_t timestamp;
};

// Records the report; tests read the records back.
void scuFailureReport(const ExternalFailureInputData& data);
std::vector<ExternalFailureInputData> scuFailureReports();
void clearScuFailureReports();

} // namespace StandIn
} // namespace Simbra

#endif

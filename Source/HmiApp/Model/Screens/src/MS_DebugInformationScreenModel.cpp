/*
 * Debug page model: the eleven parameters in parameterRows are registered as observed and, where
 * valid, polled every second. Each answer is stored in its member, and only the fused volume
 * flow's answer, which the table places last, triggers a repaint. getText then renders all values
 * into one markup page: heartbeats as prefixed hex, mode and process state as bare hex, and the
 * rest through the locale, with a volume flow unit where it applies.
 */
#include "MS_DebugInformationScreenModel.h"

#include "LO_Locale.h"
#include "MS_ParameterRows.h"

#include <cstdio>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Core::Localization::Locale;
using Service::ParameterService::ParameterPoller;

// Registration and polling order: the fused volume flow comes last in every round.
const DebugInformationScreenModel::ParameterRow DebugInformationScreenModel::parameterRows[] = {
    {UIDL::KeyHeartbeatStateOfSystemController, &DebugInformationScreenModel::heartbeatSystemController},
    {UIDL::KeyHeartbeatStateOfMotorController, &DebugInformationScreenModel::heartbeatMotorController},
    {UIDL::KeyHeartbeatStateOfTorvaneSensor, &DebugInformationScreenModel::heartbeatTorvaneSensor},
    {UIDL::KeyHeartbeatStateOfIfModule, &DebugInformationScreenModel::heartbeatIfModule},
    {UIDL::KeyHeartbeatStateOfHmi, &DebugInformationScreenModel::heartbeatHmi},
    {UIDL::KeyActualOperationModeHydraulicApp, &DebugInformationScreenModel::modeActualOperationHydraulic},
    {UIDL::KeyProcessStateOfActualOperationMode,
     &DebugInformationScreenModel::processStateModeActualOperationHydraulic},
    {UIDL::KeyCanDeliveryHead, &DebugInformationScreenModel::deliveryHeadHydraulicObserver},
    {UIDL::KeyVolumeFlowOfTorvaneSensor, &DebugInformationScreenModel::volumeFlowTorvaneSensor},
    {UIDL::KeyVolumeFlowOfHydraulicObserver, &DebugInformationScreenModel::volumeflowHydraulicObserver},
    {UIDL::KeyCanVolumeFlow, &DebugInformationScreenModel::volumeFlowFusioned},
};

namespace {

// The superscript three as its single Latin-1 byte, which the text engine shows as such.
const char* const volumeFlowUnit = "m\xB3/h";

// Formats the raw unsigned value, so 26 gives "0x1a"; 16 bytes hold the prefix, eight hex digits
// and the terminator, and snprintf truncates anything longer.
std::string hexWithPrefix(const DebugInformationScreenModel::Parameter& parameter)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%lx", static_cast<unsigned long>(parameter.getValue().nativeUInt()));
    return text;
}

// Same as hexWithPrefix without the prefix, so 26 gives "1a".
std::string hex(const DebugInformationScreenModel::Parameter& parameter)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%lx", static_cast<unsigned long>(parameter.getValue().nativeUInt()));
    return text;
}

// Number formatting follows the locale's default configuration.
std::string number(const DebugInformationScreenModel::Parameter& parameter)
{
    return Locale::getInstance().toString(parameter.getValue(), Locale::defaultFormatConfig);
}

} // namespace

DebugInformationScreenModel::DebugInformationScreenModel(uint32_t screenId)
    : AbstractScreenModel(screenId), ParameterObserver()
{
    // Registration must come first, because polling covers only the parameters that registration
    // left valid.
    registerAllParameter();
    registerAllParameterForPolling();
}

DebugInformationScreenModel::~DebugInformationScreenModel() = default;

void DebugInformationScreenModel::registerAllParameter()
{
    ParameterRows::createAndRegister(*this, parameterRows, HMI_MODEL_INVALID_DEBUG_INFO_MODEL);
}

void DebugInformationScreenModel::registerAllParameterForPolling()
{
    for (const ParameterRow& row : parameterRows) {
        Parameter& parameter = this->*row.field;
        // A parameter that registration left invalid is not polled.
        if (parameter.isValid()) {
            registerForParameterPolling(parameter, ParameterPoller::PollingTime1S);
        }
    }
}

void DebugInformationScreenModel::dataReceived(const Parameter& parameter)
{
    ParameterRows::takeValue(*this, parameterRows, parameter);
    // Repainting only on the fused volume flow gives one page update per polling round instead of
    // eleven.
    if (ParameterRows::isSameParameter(volumeFlowFusioned, parameter)) {
        updateWidget();
    }
}

const char* DebugInformationScreenModel::getText()
{
    // The page is rebuilt from scratch on each call; the returned pointer stays valid only until
    // the next call or until the model is destroyed.
    buffer.clear();
    // \\line is the page markup's line break; the C++ escape writes a single backslash.
    buffer += "Heartbeat state of system controller: " + hexWithPrefix(heartbeatSystemController) + "\\line";
    buffer += "Heartbeat state of motor controller: " + hexWithPrefix(heartbeatMotorController) + "\\line";
    buffer += "Heartbeat state of TORVANE sensor: " + hexWithPrefix(heartbeatTorvaneSensor) + "\\line";
    buffer += "Heartbeat state of IF module: " + hexWithPrefix(heartbeatIfModule) + "\\line";
    // The double line break separates the heartbeats from the process values.
    buffer += "Heartbeat state of HMI: " + hexWithPrefix(heartbeatHmi) + "\\line\\line";
    buffer += "Actual operation mode of hydraulic application: " + hex(modeActualOperationHydraulic) + "\\line";
    buffer += "Process state of actual operation mode: " + hex(processStateModeActualOperationHydraulic) + "\\line";
    buffer += "Delivery head of hydraulic observer: " + number(deliveryHeadHydraulicObserver) + "\\line";
    buffer += "Volume flow of TORVANE sensor: " + number(volumeFlowTorvaneSensor) + volumeFlowUnit + "\\line";
    buffer += "Volume flow of hydraulic observer: " + number(volumeflowHydraulicObserver) + volumeFlowUnit + "\\line";
    buffer += "Volume flow (fusioned): " + number(volumeFlowFusioned) + volumeFlowUnit + "\\line";
    return buffer.c_str();
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

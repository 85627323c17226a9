/*
 * Builds the version information text from twelve parameters listed in parameterRows. Construction
 * creates and registers each row's parameter, then requests every valid one and counts the
 * accepted requests in pendingResponses. Each answer lowers the count and is stored in the field
 * with the same id and extension, and the widget is updated once the count reaches zero. getText
 * formats the fields as dotted nibble decimals, hex or characters, separated by lineBreak, into
 * the member buffer.
 */
#include "MS_VersionInformationScreenModel.h"

#include "MS_ParameterRows.h"
#include "PS_ParameterService.h"
#include "UH_RuntimeConfigurationHandler.h"

#include <cstdio>

namespace Hmi {
namespace App {
namespace Model {
namespace Screen {

using Service::ParameterService::ParameterService;

// Registration and request order.
const VersionInformationScreenModel::ParameterRow VersionInformationScreenModel::parameterRows[] = {
    {UIDL::KeyVersionSoftwareBundle, &VersionInformationScreenModel::bundleVersion},
    {UIDL::KeyVersionSystemController, &VersionInformationScreenModel::systemControllerVersion},
    {UIDL::KeyVersionMotorController, &VersionInformationScreenModel::motorControllerVersion},
    {UIDL::KeyVersionTorvaneSensor, &VersionInformationScreenModel::torvaneSensorVersion},
    {UIDL::KeyVersionIfModule, &VersionInformationScreenModel::ifModuleVersion},
    {UIDL::KeySetVersionSystemController, &VersionInformationScreenModel::parameterSetOfSystemControllerVersion},
    {UIDL::KeySetVersionMotorController, &VersionInformationScreenModel::parameterSetOfMotorControllerVersion},
    {UIDL::KeySetVariantOfSystemController, &VersionInformationScreenModel::parameterSetOfSystemControllerVariant},
    {UIDL::KeySetVariantOfMotorController, &VersionInformationScreenModel::parameterSetOfMotorControllerVariant},
    {UIDL::KeyHardwareIdOfSystemControllerLow, &VersionInformationScreenModel::hardwareIdOfMotorControllerLow},
    {UIDL::KeyHardwareIdOfSystemControllerMid, &VersionInformationScreenModel::hardwareIdOfMotorControllerMid},
    {UIDL::KeyHardwareIdOfSystemControllerHigh, &VersionInformationScreenModel::hardwareIdOfMotorControllerHigh},
};

namespace {

const char* const lineBreak = "\\line";

// One byte as its two nibbles, each in decimal.
void appendNibbles(std::string& text, uint32_t byte)
{
    // Each nibble prints as 0 to 15, so a pair is at most four digits plus the terminator. A
    // nibble above 9 gives two digits: byte 0x1A prints as 110.
    char pair[8];
    std::snprintf(pair, sizeof(pair), "%u%u", static_cast<unsigned>((byte >> 4) & 0xFu),
                  static_cast<unsigned>(byte & 0xFu));
    text += pair;
}

// highestByte chooses how many low bytes are shown, most significant first. With 2, 0xFF010203
// gives v01.02.03 and the top byte is ignored.
std::string versionOfBytes(uint32_t value, int highestByte)
{
    std::string text = "v";
    for (int byte = highestByte; byte >= 0; --byte) {
        appendNibbles(text, (value >> (8 * byte)) & 0xFFu);
        if (byte != 0) {
            text += '.';
        }
    }
    return text;
}

// Lower-case hex without leading zeros, so 255 gives 0xff. The longest 32-bit form needs 11 bytes,
// which fits in 16.
std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%lx", static_cast<unsigned long>(value));
    return text;
}

} // namespace

// Registration must come first, because requestAllParameter skips every row whose parameter stayed
// invalid after createAndRegister.
VersionInformationScreenModel::VersionInformationScreenModel(uint32_t screenId)
    : AbstractScreenModel(screenId), ParameterObserver(), hmiSoftwareVersion(swVersion), pendingResponses(0)
{
    registerAllParameter();
    requestAllParameter();
}

VersionInformationScreenModel::~VersionInformationScreenModel() = default;

// Three bytes: 0x00040A01 shows as v04.010.01.
std::string VersionInformationScreenModel::V2S_Vers(uint32_t value)
{
    return versionOfBytes(value, 2);
}

// All four bytes: 0x01020304 shows as v01.02.03.04.
std::string VersionInformationScreenModel::V2S_BundleVersion(uint32_t value)
{
    return versionOfBytes(value, 3);
}

// A zero byte ends the text as it ends a C string: the id's characters after it are not
// shown.
std::string VersionInformationScreenModel::V2S_HwId(uint32_t low, uint32_t mid, uint32_t high)
{
    std::string text;
    // The words are read low, mid, high, each from its top byte down. Low 0x41420000 yields the
    // characters of bytes 0x41 and 0x42 and then stops, so mid and high are never read.
    for (const uint32_t word : {low, mid, high}) {
        for (int byte = 3; byte >= 0; --byte) {
            const char c = static_cast<char>((word >> (8 * byte)) & 0xFFu);
            if (c == '\0') {
                return text;
            }
            text += c;
        }
    }
    return text;
}

// Keeps the last path component without its last extension, and both slash kinds split folders.
// "dir/ui_1.2.pkg" becomes "ui_1.2", and a name with no dot stays whole.
std::string VersionInformationScreenModel::packageName(const std::string& uipdFilepath)
{
    const size_t folder = uipdFilepath.find_last_of("\\/");
    std::string name = folder == std::string::npos ? uipdFilepath : uipdFilepath.substr(folder + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

void VersionInformationScreenModel::registerAllParameter()
{
    ParameterRows::createAndRegister(*this, parameterRows, HMI_MODEL_INVALID_VERSION_INFO_MODEL);
}

void VersionInformationScreenModel::requestAllParameter()
{
    // Reset so a repeated call counts afresh. Only requests the service accepts are counted, so a
    // refused one never holds the page back.
    pendingResponses = 0;
    ParameterService& service = ParameterService::getInstance();
    for (const ParameterRow& row : parameterRows) {
        Parameter& parameter = this->*row.field;
        if (parameter.isValid() && service.requestParameter(parameter, false)) {
            ++pendingResponses;
        }
    }
}

// An answer that matches no row still counts: the page waits for the number of
// accepted requests, not for particular ids.
void VersionInformationScreenModel::dataReceived(const Parameter& parameter)
{
    // The count never goes below zero. Once nothing is pending, every further answer updates the
    // widget at once.
    if (pendingResponses > 0) {
        --pendingResponses;
    }
    if (parameter.isValid()) {
        ParameterRows::takeValue(*this, parameterRows, parameter);
    }
    if (pendingResponses == 0) {
        updateWidget();
    }
}

const char* VersionInformationScreenModel::getText()
{
    const std::string uipd =
        packageName(Service::UpdateHandling::RuntimeConfigurationHandler::getInstance().getUipdFilepath());
    // buffer is a member, so the returned pointer stays usable after return until the next getText
    // call rewrites it.
    buffer.clear();
    // Fields whose answer has not arrived are formatted from whatever value they hold. getText
    // does not wait for pendingResponses.
    buffer += "Software version of software bundle: " + V2S_BundleVersion(bundleVersion.getValue().nativeUInt());
    buffer += lineBreak;
    buffer += "Software version of system controller: " + V2S_Vers(systemControllerVersion.getValue().nativeUInt());
    buffer += lineBreak;
    buffer += "Software version of motor controller: " + V2S_Vers(motorControllerVersion.getValue().nativeUInt());
    buffer += lineBreak;
    buffer += "Software version of TORVANE sensor: " + V2S_Vers(torvaneSensorVersion.getValue().nativeUInt());
    buffer += lineBreak;
    buffer += "Software version of IF module: " + V2S_Vers(ifModuleVersion.getValue().nativeUInt());
    buffer += lineBreak;
    // Not a parameter: it is set once from swVersion in the constructor, so it shows before any
    // answer arrives.
    buffer += "Software version of HMI: " + V2S_Vers(hmiSoftwareVersion);
    buffer += lineBreak;
    buffer += "UI package name and version: " + uipd;
    buffer += lineBreak;
    buffer += "Param. set version of system controller: " +
        V2S_Vers(parameterSetOfSystemControllerVersion.getValue().nativeUInt());
    buffer += lineBreak;
    buffer += "Param. set version of motor controller: " +
        V2S_Vers(parameterSetOfMotorControllerVersion.getValue().nativeUInt());
    buffer += lineBreak;
    buffer += "Param. set variant of system controller: " +
        hex(parameterSetOfSystemControllerVariant.getValue().nativeUInt());
    buffer += lineBreak;
    buffer +=
        "Param. set variant of motor controller: " + hex(parameterSetOfMotorControllerVariant.getValue().nativeUInt());
    buffer += lineBreak;
    buffer += "Hardware ID of system controller: " +
        V2S_HwId(hardwareIdOfMotorControllerLow.getValue().nativeUInt(),
                 hardwareIdOfMotorControllerMid.getValue().nativeUInt(),
                 hardwareIdOfMotorControllerHigh.getValue().nativeUInt());
    return buffer.c_str();
}

} // namespace Screen
} // namespace Model
} // namespace App
} // namespace Hmi

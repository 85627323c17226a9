/*
 * Loads a style file into the single StyleManager. setFilename opens the file, checks its version
 * banner, maps its key names and then reads the color array and the offset of the image map. Only
 * when all four steps succeed does the manager become ready. Colors live in the static colorArray,
 * which starts with built-in defaults and is overwritten entry by entry, so close() and a failed
 * load keep whatever was written last. getImageToDefinition reads a slot's name into one static
 * buffer, and each call replaces the text from the call before.
 */
#include "RH_StyleManager.h"

#include "APP_Application.h"
#include "DA_VersionBanner.h"
#include "FH_FailureHandler.h"
#include "LogManager.h"

#include <cassert>

using Hmi::Service::FailureHandling::FailureHandler;

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// 0xAARRGGBB, in force until a style file replaces them.
uint32_t StyleManager::colorArray[StyleManager::maxNumberOfColors] = {
    0xFF000000, 0xFF2B2B33, 0xFFFFFFFF, 0xFFD7D7D7, 0xFFFFB400, 0xFFE6E6E6, 0xFFF6F6F6, 0xFF009A80, 0xFFFFB400,
    0xFFBCBCBC, 0xFF009A80, 0xFF80BFD4, 0xFFA3D1C6, 0xFFCC3700, 0xFF9C8400, 0xFF017FA9, 0xFF363640, 0xFFE38867,
    0xFFEEC461, 0xFFE38867, 0xFF4A4A4A, 0xFFA9A9A9, 0xFF000000, 0xFF000000, 0xFF787878, 0xFFBCBCBC, 0xFF3D3D47,
    0xFFA3D1C6, 0xFFBAD8D2, 0xFF66B2CC, 0xFF94C9DB, 0xFF00759C, 0xFFAEAEAE, 0xFFD7D7D7, 0xFFE6E6E6, 0xFFA3D1C6,
    0xFFA3D1C6, 0xFFDDDDDD, 0xFFDEDEDE, 0xFF5EAB9E, 0xFF969698, 0xFF787878, 0xFFF1C4B3, 0xFFF7E2B0, 0xFF9C8400,
    0xFFB2D8E5, 0xFFF6E1B0, 0xFFCCB66F, 0xFFDF8871, 0xFFFBF0DA, 0xFFF8E2DB, 0xFFA99B7A, 0xFFA5877C, 0xFFDBECF2,
    0xFF778F97, 0xFFECF6F9, 0xFFF1C3B3,
};

// Shared by every call of getImageToDefinition; a pointer returned earlier shows only the latest
// slot's name.
char StyleManager::imageNameBuffer[StyleManager::IMAGE_NAME_BUFFER_SIZE];

StyleManager& StyleManager::getInstance()
{
    static StyleManager instance;
    return instance;
}

StyleManager::StyleManager() : ready(false), fileReadBuffer(), msgPackReader(), imageObjectPosition(0), keyMap() {}

// A copy starts unloaded and takes nothing from the source.
StyleManager::StyleManager(const StyleManager& /*other*/) : StyleManager() {}

StyleManager& StyleManager::operator=(const StyleManager& /*other*/)
{
    return *this;
}

StyleManager::~StyleManager() = default;

bool StyleManager::setFilename(const char* path)
{
    // Reopening closes the previous file first, which also drops its image offset.
    if (ready) {
        close();
    }
    // Any failure of the path, the file or the reader leaves the manager not ready; colors read
    // earlier stay in force.
    if (path == nullptr || !fileReadBuffer.setFile(path) || !msgPackReader.setDevice(&fileReadBuffer)) {
        ready = false;
        return false;
    }
    bool result = readVersion();
    // A file before this one may have numbered the keys differently.
    keyMap.clear();
    // The key map is tried only after the version banner was read.
    if (result && !msgPackReader.setKeyMapAndMapToFile(&keyMap)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Error on reading style KeyMap informations");
        result = false;
    }
    if (result) {
        result = readEntryPositions();
    }
    ready = result;
    return ready;
}

void StyleManager::close()
{
    ready = false;
    // 0 means no image map; getImageToDefinition refuses to look up anything in that state.
    imageObjectPosition = 0;
    // colorArray is not reset here, so colors from the closed file remain in force.
    fileReadBuffer.close();
}

bool StyleManager::readVersion()
{
    return Core::Data::readVersionBanner(msgPackReader, {"STYLE", "STYLE", "style"});
}

// Entries past the table's end are read but not stored; a failed entry leaves the
// ones before it stored.
bool StyleManager::readColorArray(bool& arrayFound, size_t& count)
{
    arrayFound = false;
    count = 0;
    Core::Data::MsgPackValueTypes type = Core::Data::MSG_PACK_UNKNOWN;
    // The chain stops at the first failed step; a missing Colors key or a value that is not an
    // array leaves arrayFound false.
    if (!msgPackReader.gotoDataPosition() || !msgPackReader.gotoMapKey(static_cast<uint32_t>(Style::KeyColors)) ||
        !msgPackReader.streamPeekValueType(type) || type != Core::Data::MSG_PACK_ARRAY ||
        !msgPackReader.streamArrayValue(count)) {
        return false;
    }
    arrayFound = true;
    for (size_t i = 0; i < count; ++i) {
        unsigned int color = 0;
        if (!msgPackReader.streamUintValue(color)) {
            return false;
        }
        // Extra entries are still streamed so that a longer array ends cleanly without error.
        if (i < maxNumberOfColors) {
            colorArray[i] = color;
        }
    }
    return true;
}

bool StyleManager::readEntryPositions()
{
    bool arrayFound = false;
    size_t count = 0;
    const bool ok = readColorArray(arrayFound, count);
    // Example: an array of 50 entries reads fine (ok is true), so the size is reported and loading
    // continues, with every entry from 50 on keeping its earlier value.
    if (arrayFound && (!ok || count != maxNumberOfColors)) {
        FailureHandler::reportFailure(HMI_SM_COLOR_ARRAY_INVALID_SIZE, LevelError);
    }
    // An entry that fails to read reports both failures; a missing array reports only this one.
    if (!ok) {
        FailureHandler::reportFailure(HMI_SM_NO_COLOR_ARRAY, LevelError);
        return false;
    }
    if (!msgPackReader.gotoDataPosition() || !msgPackReader.gotoMapKey(static_cast<uint32_t>(Style::KeyImages))) {
        FailureHandler::reportFailure(HMI_SM_NO_IMAGE_MAP, LevelError);
        return false;
    }
    // The reader now sits on the value under KeyImages; enterMap later starts there.
    imageObjectPosition = static_cast<uint32_t>(msgPackReader.getLexerPosition());
    return true;
}

uint32_t StyleManager::getColor(const ColorDefinition_enum& index) const
{
    if (static_cast<unsigned int>(index) >= maxNumberOfColors) {
        FailureHandler::reportFailure(HMI_SM_UNDEFINED_COLOR_REQUESTED, LevelError);
        return 0;
    }
    const uint32_t argb = colorArray[index];
    // Swaps red and blue and drops alpha: 0xFF112233 becomes 0x00332211.
    return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}

uint32_t StyleManager::getFormatedTextColor2Num(const uint16_t& number) const
{
    // The number comes from a text's markup; beyond the enumeration's range it is no value
    // of the type at all, so it is refused before the conversion.
    if (number >= maxNumberOfColors) {
        FailureHandler::reportFailure(HMI_SM_UNDEFINED_COLOR_REQUESTED, LevelError);
        return 0;
    }
    return getColor(static_cast<ColorDefinition_enum>(number));
}

const char* StyleManager::getImageToDefinition(const ImageDefinition_enum& slot)
{
    // The buffer and the reader's cursor are shared, so only the application task may call this.
    assert(Core::Application::Application::mayUseApplicationTaskState());
    imageNameBuffer[0] = '\0';
    // Position 0 is the file's top-level map, never the image map.
    if (!ready || imageObjectPosition == 0 || !msgPackReader.enterMap(imageObjectPosition)) {
        return imageNameBuffer;
    }
    // A failed read may leave partial text in the buffer, so the buffer is cleared again.
    if (!msgPackReader.getMapStringValue(static_cast<uint32_t>(slot), imageNameBuffer, IMAGE_NAME_BUFFER_SIZE)) {
        imageNameBuffer[0] = '\0';
    }
    return imageNameBuffer;
}

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

// This lets a slot be passed directly as its style key in getMapStringValue; only the last values
// are compared, so the order in between rests on both lists being kept in step.
static_assert(static_cast<int>(Hmi::Service::ResourceHandling::StyleManager::FailuresWarningRight) ==
                  static_cast<int>(Style::KeyFailuresWarningRight),
              "image slots are the style keys of the same names");

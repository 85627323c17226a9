// The style resource and the settings record files over the input. The style file:
// open, every colour, every image name, the formatted-text colours. The settings
// file, with the record types the program keeps: open, read every record the file
// holds, overwrite one and append one.

#include "FS_Settings.h"
#include "FuzzSupport.h"
#include "RH_StyleManager.h"
#include "StyleKeys.h"
#include "UH_BootService.h"

#include <cstring>

using Hmi::Core::Filesystem::Settings;
using Hmi::Service::ResourceHandling::StyleManager;

namespace {

void readStyle()
{
    StyleManager& style = StyleManager::getInstance();
    if (!style.setFilename("\\resources\\input.style")) {
        return;
    }
    for (unsigned c = 0; c <= StyleManager::maxNumberOfColors; ++c) {
        style.getColor(static_cast<StyleManager::ColorDefinition_enum>(c));
        style.getFormatedTextColor2Num(static_cast<uint16_t>(c));
    }
    style.getFormatedTextColor2Num(0xFFFF);
    for (unsigned slot = Style::KeyMainMenuBackground1; slot <= StyleManager::FailuresWarningRight; ++slot) {
        style.getImageToDefinition(static_cast<StyleManager::ImageDefinition_enum>(slot));
    }
    style.close();
}

template <typename T> void readSettings(const uint8_t* data, size_t size, const T& written)
{
    Fuzz::writeVolumeFile("\\settings\\input.cfg", data, size);
    Settings<T> settings;
    if (!settings.setFilename("\\settings\\input.cfg")) {
        return;
    }
    constexpr size_t header = Settings<T>::HEADER_SIZE;
    constexpr size_t record = Settings<T>::RECORD_SIZE;
    uint32_t firstKey = 0;
    for (size_t at = header; at + 4 <= size; at += record) {
        const uint32_t key =
            data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
        if (at == header) {
            firstKey = key;
        }
        T value;
        settings.read(key, value);
    }
    settings.write(firstKey, written);
    settings.write(0xF0F0F0F0u, written);
    T value;
    settings.read(0xF0F0F0F0u, value);
    settings.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    Fuzz::writeVolumeFile("\\resources\\input.style", data, size);
    readStyle();

    readSettings<uint32_t>(data, size, 0x12345678u);
    Hmi::Service::UpdateHandling::PersistentLogos_struct logos;
    std::memset(&logos, 0, sizeof logos);
    std::strcpy(logos.bootUpLogo, "boot.png");
    readSettings(data, size, logos);
    return 0;
}

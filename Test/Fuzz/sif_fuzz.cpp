// A SIF font over the input, as the font manager loads one: create, draw a line of
// mixed text and single characters across the font's ranges, unload.

#include "FuzzSupport.h"
#include "GUI.h"
#include "GUI_SIF.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    Fuzz::startKitOnce();
    // The font keeps pointing into the bytes: a block of exactly their size, as the
    // resource cache hands it out.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(bytes.get(), data, size);
    GUI_FONT font;
    if (GUI_SIF_CreateFont(bytes.get(), static_cast<uint32_t>(size), &font, &GUI_SIF_APIList_Prop_AA4_EXT) != 0) {
        return 0;
    }
    GUI_SetFont(&font);
    GUI_RECT line = {2, 2, 470, 60};
    GUI_DispStringInRect("Ag 09 \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC \xCE\xA9\xD0\x96 \xE4\xB8\xAD!", &line,
                         GUI_TA_LEFT | GUI_TA_VCENTER);
    GUI_GetStringDistX("Wide text WWW");
    GUI_GetFontDistY();
    static const uint16_t probes[] = {0, 0x20, 'A', 0x7F, 0xA0, 0xFF, 0x100, 0x3A9, 0x20AC, 0x4E2D, 0xFFFF};
    for (uint16_t c : probes) {
        GUI_IsInFont(&font, c);
        GUI_GetCharDistX(c);
        GUI_DispCharAt(c, 100, 100);
    }
    GUI_SetFont(&GUI_Font16B_ASCII);
    GUI_SIF_DeleteFont(&font);
    return 0;
}

// The translator over the input as a language file: its name and font table, then
// every text id the table can hold (each entry takes at least one byte of the file,
// so no id at or past the file's size can be in it). Past 256 missing ids in a row the
// table has ended.

#include "FuzzSupport.h"
#include "LO_Translator.h"

#include <string>

using Hmi::Core::Localization::Translator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::setUpOnce();
    Fuzz::writeVolumeFile("\\resources\\input.tr", data, size);
    Translator translator;
    translator.setSearchPath("\\resources");
    if (!translator.openLanguageFile("input.tr")) {
        return 0;
    }
    char name[32];
    translator.getShowNameToLanguageFile(name, sizeof name);
    translator.getRequiredFontFiles();
    unsigned int missing = 0;
    for (unsigned int id = 0; id <= size && missing < 256; ++id) {
        std::string text;
        char cut[24];
        if (translator.tr(id, text)) {
            missing = 0;
            translator.tr(id, cut, sizeof cut, true);
            translator.tr(id, cut, sizeof cut, false);
        } else {
            ++missing;
        }
    }
    translator.close();
    return 0;
}

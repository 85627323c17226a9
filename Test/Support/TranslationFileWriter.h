#ifndef TEST_SUPPORT_TRANSLATION_FILE_WRITER_H
#define TEST_SUPPORT_TRANSLATION_FILE_WRITER_H

#include "MsgPackWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A translation file for tests: "Data" holds the texts, the "header" map and, last,
// the "offsets" table, whose entries point at the texts unless overridden. The
// layout does not depend on the entries' values, so a first build tells where the
// trailer starts and a second one may point entries into it.
struct TranslationFileLayout
{
    std::vector<std::string> version{"interp 1", "tr 5", "gen 2"};
    std::string name = "English";
    bool withHeader = true;
    bool withOffsets = true;
    bool withFonts = true;
    MsgPackWriter fonts = defaultFonts();
    uint32_t tableEntries = 0;
    std::map<uint32_t, std::string> texts;
    std::map<uint32_t, uint32_t> entryOverrides;
    std::string trailer;
    size_t cutFromEnd = 0;

    static MsgPackWriter defaultFonts();
};

struct TranslationFile
{
    std::string bytes;
    uint32_t trailerStart = 0;
    std::map<uint32_t, uint32_t> textOffsets;
};

TranslationFile buildTranslationFile(const TranslationFileLayout& fileSpec);

#endif

#ifndef LO_TRANSLATOR_H
#define LO_TRANSLATOR_H

#include "DA_MsgPackReader.h"
#include "FS_FilePath.h"
#include "FS_FileReadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace Hmi {
namespace Core {
namespace Localization {

struct LanguageFontDefinition_struct
{
    char fontFilename[256];
    uint32_t fontNumber;
    char fontStyle[3];
};

enum TranslatorError_enum
{
    TrNoError = 0,
    TrNoLanguageFileLoaded = 1,
    TrNoFontDefinition = 2,
    TrInvalidFontDefinitionFormat = 3,
    TrInvalidNumberOfElementEntries = 4,
    TrSmallDataBuffer = 5,
    TrMissingTranslation = 6,
    TrInvalidFastAccessArray = 7
};

// The texts of the current language, read one at a time from the open translation
// file through its table of positions; no language is ever held in memory whole.
// Application task only.
class Translator
{
public:
    using FontDefinitionList = std::list<LanguageFontDefinition_struct>;

    static Translator& getInstance();

    Translator();
    virtual ~Translator();
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    void setSearchPath(const char* path);
    bool openLanguageFileForISO(const char* isoCode);
    bool openLanguageFile(const char* name);
    bool isOpen() const;
    void close();

    // With `safe` a text longer than the buffer is cut to fit; without it, it fails.
    bool tr(const unsigned int& index, char* buffer, const size_t& size, bool safe);
    bool tr(const unsigned int& index, std::string& text);

    FontDefinitionList getRequiredFontFiles();
    bool getShowNameToLanguageFile(char* buffer, unsigned int size);
    TranslatorError_enum getLastError() const;

private:
    static constexpr size_t TEMP_READ_BUFFER_SIZE = 128;

    bool readVersionInformation();
    bool readStructure();
    bool findTextPosition(unsigned int index, uint32_t& position);
    void recordNonTextSpans(size_t dataPosition);
    bool isInTextArea(unsigned int index, uint32_t position);
    bool textFitsInFile(size_t length) const;
    bool readFontDefinition(uint32_t position, LanguageFontDefinition_struct& definition);

    Filesystem::FilePath translationFilePath;
    Filesystem::FileReadBuffer fileReadBuffer;
    Data::MsgPackReader msgPackReader;
    bool ready;
    TranslatorError_enum trError;
    uint32_t positionFastAccessArray;
    uint32_t positionHeaderMap;
    // The open file's size: every position and length the file claims is checked
    // against it, so a broken table never sends a read past the end.
    uint32_t translationFileSize;
    // Where no text can lie: the container up to the "Data" map's first member, the
    // "header" map and the "offsets" table. A table entry pointing there is broken.
    struct Span
    {
        size_t begin = 0;
        size_t end = 0;
    };
    Span nonTextSpans[3];

    // Shared by every translator: texts are read on the application task only.
    static char tempReadBuffer[TEMP_READ_BUFFER_SIZE];
    static const char* const uidlNameKey;
    static const char* const uidlFontsKey;
    static const char* const uidlOffsetKey;
    static const char* const uidlHeaderKey;
};

} // namespace Localization
} // namespace Core
} // namespace Hmi

#endif

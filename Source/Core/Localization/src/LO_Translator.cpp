/*
 * Reads texts from a MessagePack translation file held by one shared instance. openLanguageFile
 * resolves a plain file name under the search path. It checks the version banner, finds the
 * offsets table and the header map, and records the byte ranges that hold no text. tr turns a text
 * index into a file position through the table, rejects positions in those ranges or past the
 * file's end, and reads the string there. The header map also yields the language's font list and
 * display name. trError keeps the reason for the latest failure until the next call resets it.
 */
#include "LO_Translator.h"

#include "DA_VersionBanner.h"
#include "FS_File.h"
#include "LogManager.h"
#include "cmp.h"

#include <cassert>
#include <cstring>

namespace Hmi {
namespace Core {
namespace Localization {

// One buffer shared by every call of the string form of tr, which reads long texts through it
// piece by piece.
char Translator::tempReadBuffer[Translator::TEMP_READ_BUFFER_SIZE];
const char* const Translator::uidlNameKey = "name";
const char* const Translator::uidlFontsKey = "fonts";
const char* const Translator::uidlOffsetKey = "offsets";
const char* const Translator::uidlHeaderKey = "header";

namespace {
// Codes have at most four characters, as in "enUS".
constexpr size_t ISO_CODE_MAX_LENGTH = 4;
constexpr char TRANSLATION_FILE_SUFFIX[] = ".tr";
// Each table entry is one 32-bit file position.
constexpr uint32_t OFFSET_ENTRY_SIZE = 4;
} // namespace

Translator& Translator::getInstance()
{
    static Translator instance;
    return instance;
}

Translator::Translator()
    : ready(false), trError(TrNoError), positionFastAccessArray(0), positionHeaderMap(0), translationFileSize(0)
{}

Translator::~Translator()
{
    fileReadBuffer.close();
}

void Translator::setSearchPath(const char* path)
{
    translationFilePath.setPath(path);
}

// The buffer holds four characters, ".tr" and the terminating NUL, so the assert on the code's
// length is what keeps strcpy inside it.
bool Translator::openLanguageFileForISO(const char* isoCode)
{
    assert(isoCode != nullptr && std::strlen(isoCode) <= ISO_CODE_MAX_LENGTH);
    char name[ISO_CODE_MAX_LENGTH + sizeof(TRANSLATION_FILE_SUFFIX)];
    std::strcpy(name, isoCode);
    std::strcat(name, TRANSLATION_FILE_SUFFIX);
    return openLanguageFile(name);
}

bool Translator::openLanguageFile(const char* name)
{
    // Closes any earlier file first, so a failed open never leaves the previous language readable.
    close();
    // Until the file has proved usable, the error says why it is not.
    trError = TrNoLanguageFileLoaded;
    // The name comes from the package: it may only name a file inside the search path.
    if (name == nullptr || !Filesystem::FilePath::isPlainComponent(name)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Translation file name is no plain file name: '%s'", name ? name : "");
        return false;
    }
    translationFilePath.setFilename(name);
    const char* path = translationFilePath.getFilepath();
    // Each step runs only if the one before it succeeded.
    ready = !translationFilePath.isEmpty() && fileReadBuffer.setFile(path) && msgPackReader.setDevice(&fileReadBuffer);
    if (ready) {
        translationFileSize = Filesystem::File::size(path);
        // Both checks run, and the file counts as open only if both succeed.
        const bool versionRead = readVersionInformation();
        const bool structureFound = readStructure();
        ready = versionRead && structureFound;
    }
    if (!ready) {
        fileReadBuffer.close();
    } else {
        trError = TrNoError;
    }
    return ready;
}

bool Translator::readVersionInformation()
{
    // Checks the file's version banner against the identifiers expected for translation files.
    return Data::readVersionBanner(msgPackReader, {"TR", "TR", "tr"});
}

// A zero position means the entry was not found. Only a missing offsets table sets its own error;
// a missing header keeps TrNoLanguageFileLoaded from openLanguageFile.
bool Translator::readStructure()
{
    if (!msgPackReader.gotoDataPosition()) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to pos to data position");
        return false;
    }
    const size_t dataPosition = msgPackReader.getLexerPosition();
    positionFastAccessArray = msgPackReader.getSubExtPosition(uidlOffsetKey);
    positionHeaderMap = msgPackReader.getSubMapPosition(uidlHeaderKey);
    if (positionFastAccessArray == 0) {
        trError = TrInvalidFastAccessArray;
    }
    if (positionFastAccessArray == 0 || positionHeaderMap == 0) {
        return false;
    }
    recordNonTextSpans(dataPosition);
    return true;
}

// Records three half-open byte ranges: the top map's header, the header map, and the offsets table
// through the end of its payload. Each range defaults to one byte, so it still excludes its start
// when the reader cannot measure it.
void Translator::recordNonTextSpans(size_t dataPosition)
{
    size_t members = 0;
    size_t tableOffset = 0;
    size_t tableSize = 0;
    nonTextSpans[0] = {0, dataPosition + 1};
    if (msgPackReader.setLexerPosition(dataPosition) && msgPackReader.streamMapValue(members)) {
        nonTextSpans[0].end = msgPackReader.getLexerPosition();
    }
    nonTextSpans[1] = {positionHeaderMap, positionHeaderMap + size_t{1}};
    if (msgPackReader.setLexerPosition(positionHeaderMap) && msgPackReader.streamSkipNextTag()) {
        nonTextSpans[1].end = msgPackReader.getLexerPosition();
    }
    nonTextSpans[2] = {positionFastAccessArray, positionFastAccessArray + size_t{1}};
    if (msgPackReader.setLexerPosition(positionFastAccessArray) &&
        msgPackReader.streamExtendedValue(tableOffset, tableSize)) {
        nonTextSpans[2].end = tableOffset + tableSize;
    }
}

// A text position inside any recorded range is refused, so a broken table cannot make header or
// table bytes read as a text.
bool Translator::isInTextArea(unsigned int index, uint32_t position)
{
    for (const Span& span : nonTextSpans) {
        if (position >= span.begin && position < span.end) {
            HMI_LOG(LOG_LEVEL_ERROR, "Text index %u points into the header or the table of the translation file",
                    index);
            trError = TrInvalidFastAccessArray;
            return false;
        }
    }
    return true;
}

bool Translator::isOpen() const
{
    return ready;
}

void Translator::close()
{
    ready = false;
    fileReadBuffer.close();
}

// Example: index 3 gives entryEnd 16, so the entry is the four bytes from tableOffset + 12. That
// needs a table of at least 16 bytes lying inside the file. A stored 0 means the index has no
// text.
bool Translator::findTextPosition(unsigned int index, uint32_t& position)
{
    if (!ready || !msgPackReader.setLexerPosition(positionFastAccessArray)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to set msgpack position to fast access array");
        trError = TrInvalidFastAccessArray;
        return false;
    }
    size_t tableOffset = 0;
    size_t tableSize = 0;
    // 64 bits: an index near 2^32 must not wrap round into the table.
    const uint64_t entryEnd = uint64_t(OFFSET_ENTRY_SIZE) * index + OFFSET_ENTRY_SIZE;
    unsigned int entry = 0;
    if (!msgPackReader.streamExtendedValue(tableOffset, tableSize) || entryEnd > tableSize ||
        tableOffset + entryEnd > translationFileSize ||
        !msgPackReader.streamRawUintValue(tableOffset + entryEnd - OFFSET_ENTRY_SIZE, CMP_TYPE_UINT32, entry)) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to stream extended msgpack object, containing the tr-fast access array");
        trError = TrInvalidFastAccessArray;
        return false;
    }
    position = entry;
    return entry != 0;
}

// Checks that a string's claimed length stays inside the file before any of it is read.
bool Translator::textFitsInFile(size_t length) const
{
    // The string's bytes start behind its header, where the cursor stands now.
    return uint64_t(msgPackReader.getLexerPosition()) + length <= translationFileSize;
}

// Each call starts without an error: a stale code from an earlier text would make
// the caller report a failure that did not happen.
bool Translator::tr(const unsigned int& index, char* buffer, const size_t& size, bool safe)
{
    // Reset at the start of every call so an error code left by an earlier text cannot surface
    // here.
    trError = TrNoError;
    uint32_t position = 0;
    // A null buffer, a missing entry or a position in a non-text range fails before anything is
    // read.
    if (buffer == nullptr || !findTextPosition(index, position) || !isInTextArea(index, position)) {
        return false;
    }
    // A position outside the file is a broken table: it fails like an unreadable text.
    const bool inFile = position < translationFileSize;
    if (inFile && !msgPackReader.setLexerPosition(position)) {
        return false;
    }
    // safe selects the reader's safe string form; an unreadable text leaves the buffer empty, not
    // partly filled.
    const bool read = inFile &&
        (safe ? msgPackReader.streamStringValueSafely(buffer, size) : msgPackReader.streamStringValue(buffer, size));
    if (!read) {
        if (size > 0) {
            buffer[0] = '\0';
        }
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to parse string with index: %lu at lexer position: %lu",
                static_cast<unsigned long>(index), static_cast<unsigned long>(position));
        trError = TrSmallDataBuffer;
        return false;
    }
    return true;
}

// Reads the text in pieces one byte shorter than the shared buffer, leaving room for a NUL. For
// example, a 600-byte text read through a 256-byte buffer comes in pieces of 255, 255 and 90
// bytes.
bool Translator::tr(const unsigned int& index, std::string& text)
{
    trError = TrNoError;
    text.clear();
    uint32_t position = 0;
    const bool found = findTextPosition(index, position);
    if (found && !isInTextArea(index, position)) {
        return false;
    }
    // Even a position of 0 from a missing entry is tested here; the check below fails first
    // through found.
    const bool inFile = position < translationFileSize;
    if (!found || (inFile && !msgPackReader.setLexerPosition(position))) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to parse string with index: %lu at lexer position: %lu",
                static_cast<unsigned long>(index), static_cast<unsigned long>(position));
        trError = TrMissingTranslation;
        return false;
    }
    size_t remaining = 0;
    // The claimed size is checked against the file before the loop trusts it.
    bool ok = inFile && msgPackReader.streamStringSize(remaining) && textFitsInFile(remaining);
    // A text ends at its first NUL, if its bytes hold one.
    bool ended = false;
    while (ok && remaining > 0) {
        const size_t chunk = remaining < TEMP_READ_BUFFER_SIZE - 1 ? remaining : TEMP_READ_BUFFER_SIZE - 1;
        ok = msgPackReader.streamRawData(reinterpret_cast<unsigned char*>(tempReadBuffer), chunk);
        if (ok) {
            tempReadBuffer[chunk] = '\0';
            if (!ended) {
                const size_t textLength = std::strlen(tempReadBuffer);
                text.append(tempReadBuffer, textLength);
                // After the first NUL the remaining pieces are still read to finish the string but
                // no longer appended.
                ended = textLength < chunk;
            }
            remaining -= chunk;
        }
    }
    if (!ok) {
        HMI_LOG(LOG_LEVEL_ERROR, "Unable to parse string with index: %lu at lexer position: %lu",
                static_cast<unsigned long>(index), static_cast<unsigned long>(position));
        trError = TrSmallDataBuffer;
        return false;
    }
    return true;
}

// An array of at least three elements: file name, font number and style; any further elements are
// not read.
bool Translator::readFontDefinition(uint32_t position, LanguageFontDefinition_struct& definition)
{
    size_t elements = 0;
    unsigned int number = 0;
    const bool ok = msgPackReader.setLexerPosition(position) && msgPackReader.streamArrayValue(elements) &&
        elements >= 3 && msgPackReader.streamStringValue(definition.fontFilename, sizeof(definition.fontFilename)) &&
        msgPackReader.streamUintValue(number) &&
        msgPackReader.streamStringValue(definition.fontStyle, sizeof(definition.fontStyle));
    definition.fontNumber = number;
    return ok;
}

// All or nothing: one unreadable font definition empties the whole list and sets
// TrInvalidFontDefinitionFormat.
Translator::FontDefinitionList Translator::getRequiredFontFiles()
{
    FontDefinitionList fonts;
    if (!ready || !msgPackReader.enterMap(positionHeaderMap)) {
        trError = TrNoLanguageFileLoaded;
        return fonts;
    }
    for (const uint32_t position : msgPackReader.getSubArrayInfo(uidlFontsKey)) {
        LanguageFontDefinition_struct definition{};
        if (!readFontDefinition(position, definition)) {
            trError = TrInvalidFontDefinitionFormat;
            fonts.clear();
            break;
        }
        fonts.push_back(definition);
    }
    return fonts;
}

// Copies the header map's "name" string into the buffer; false when no file is open, the buffer is
// null or the entry is missing.
bool Translator::getShowNameToLanguageFile(char* buffer, unsigned int size)
{
    return ready && buffer != nullptr && msgPackReader.enterMap(positionHeaderMap) &&
        msgPackReader.getMapStringValue(uidlNameKey, buffer, size);
}

// Set by the latest failing call and reset at the start of each tr call.
TranslatorError_enum Translator::getLastError() const
{
    return trError;
}

} // namespace Localization
} // namespace Core
} // namespace Hmi

#ifndef TE_FORMATED_TEXT_PARSER_H
#define TE_FORMATED_TEXT_PARSER_H

#include "TE_IFormatParser.h"
#include "TE_TextReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Hmi {
namespace Core {
namespace Text {

// Turns a text with backslash control words into calls on the engine, one character or
// control word per parseNext. Argument texts ("\arg") are read from copies kept on a
// stack, so a handler's strings need not outlive the call that returned them.
class FormatedTextParser : public IFormatParser
{
public:
    static constexpr const char* ARG_CONTROL = "arg";
    // Argument texts can come from the pump: nesting stops here.
    static constexpr size_t MAX_ARGUMENT_DEPTH = 8;
    static constexpr uint16_t MAX_TABLE_CELLS = 5;

    FormatedTextParser();
    explicit FormatedTextParser(Gui::TextureEngineControl* control);
    ~FormatedTextParser() override;

    void init() override;
    void setControl(Gui::TextureEngineControl* control) override;
    void setDynamicContentHandler(Gui::ITextureDynamicContentHandler* handler) override;
    void setText(const char* text) override;
    void setIgnoreNativeNewlines(const bool& ignore) override;
    void startParsing() override;
    void endParsing() override;
    bool parseNext() override;
    const char* getInternalPosition() override;
    void saveInternalState() override;
    void recoverInternalState() override;

private:
    // The text is shared, not copied, between the stack and its saved copy: the saved
    // reader positions point into it.
    struct DynamicText
    {
        std::shared_ptr<const std::string> text;
        const char* resumePosition;
        int argumentNumber; // -1 for a fallback text
    };

    struct TableDefinition
    {
        bool inTable = false;
        uint16_t tableTabPosInsertCounter = 0;
        uint16_t tableTabPosCounter = 0;
        uint16_t tableTabXPositions[MAX_TABLE_CELLS] = {};
    };

    struct ParserInternalState
    {
        TextReader* currentReader = nullptr;
        const char* currentPtr = nullptr;
        TableDefinition tableDefinition;
        const char* dynamicTextPtr = nullptr;
        std::vector<DynamicText> dynamicTextStack;
    };

    uint16_t takeNextChar();
    bool parseControlWord();
    bool parseArgument();
    bool parseBold();
    bool parseC();
    bool parseFont();
    bool parseI();
    bool parseL();
    bool parsePar();
    bool parseR();
    bool parseSimg();
    bool parseT();
    void expandArgument(unsigned int n, const char* fallback, unsigned int fallbackLength);
    bool isArgumentRefused(unsigned int n, const std::string& text) const;
    void pushDynamicText(const std::string& text, int argumentNumber);

    std::vector<DynamicText> dynamicTextStack;
    TextReader* reader;
    Gui::ITextureDynamicContentHandler* dynamicHandler;
    Gui::TextureEngineControl* controller;
    TextReader nativeTextReader;
    TextReader dynamicTextReader;
    TableDefinition table;
    ParserInternalState savedState;
    bool ignoreNativeNewlines;
};

} // namespace Text
} // namespace Core
} // namespace Hmi

#endif

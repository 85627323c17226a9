/*
 * Reads a marked-up UTF-8 text one character per parseNext call and turns each character or
 * backslash control word into a call on the TextureEngineControl. Control words are dispatched by
 * their first letter to handlers that compare the full word, consume it and usually one trailing
 * space. An "\arg" word pushes a private copy of the handler's text, or of the inline fallback,
 * onto dynamicTextStack and switches reading to dynamicTextReader. takeNextChar pops finished
 * texts and so returns to the enclosing text. The expected order is setText, startParsing,
 * parseNext until it returns false, then endParsing. saveInternalState and recoverInternalState
 * snapshot and restore the reader choice, both positions, the table layout and the stack together.
 */
#include "TE_FormatedTextParser.h"

#include "ITextureDynamicContentHandler.h"
#include "LogManager.h"
#include "TextureEngineControl.h"

#include <algorithm>

namespace Hmi {
namespace Core {
namespace Text {

namespace {
// Every reader is loaded with this format; TextReader::setCString ignores the format anyway.
const TextReader::TextFormat textFormat = TextReader::UTF8;

// Decides the wordEnd flag passed to tecDrawChar: a character followed by one of these ends a
// word.
bool isWordSeparator(uint16_t c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
} // namespace

FormatedTextParser::FormatedTextParser() : FormatedTextParser(nullptr) {}

// Native newlines are ignored by default, so only "\line", "\row" and "\par" break lines until
// setIgnoreNativeNewlines(false) is called.
FormatedTextParser::FormatedTextParser(Gui::TextureEngineControl* control)
    : dynamicTextStack(), reader(&nativeTextReader), dynamicHandler(nullptr), controller(control), nativeTextReader(),
      dynamicTextReader(), table(), savedState(), ignoreNativeNewlines(true)
{}

FormatedTextParser::~FormatedTextParser() = default;

// Drops pending argument texts and reads the native text again; the table state and the saved
// state are left untouched.
void FormatedTextParser::init()
{
    reader = &nativeTextReader;
    dynamicTextStack.clear();
}

void FormatedTextParser::setControl(Gui::TextureEngineControl* control)
{
    controller = control;
}

void FormatedTextParser::setDynamicContentHandler(Gui::ITextureDynamicContentHandler* handler)
{
    dynamicHandler = handler;
    // A null text makes the dynamic reader return 0 at once, so no text from the previous handler
    // is read after the switch.
    dynamicTextReader.setCString(nullptr, textFormat);
}

void FormatedTextParser::setText(const char* text)
{
    // Loads whichever reader is current, so call this after init or startParsing, when that is the
    // native reader.
    reader->setCString(text, textFormat);
}

void FormatedTextParser::setIgnoreNativeNewlines(const bool& ignore)
{
    ignoreNativeNewlines = ignore;
}

void FormatedTextParser::startParsing()
{
    // Only the reader choice is reset: the native position, the stack and the table keep their
    // state.
    reader = &nativeTextReader;
    if (dynamicHandler != nullptr) {
        dynamicHandler->setPaintActive(true);
    }
}

void FormatedTextParser::endParsing()
{
    if (dynamicHandler != nullptr) {
        dynamicHandler->setPaintActive(false);
    }
}

const char* FormatedTextParser::getInternalPosition()
{
    return reader->currentPosition();
}

// The copied stack shares its strings through shared_ptr, so the saved dynamicTextPtr stays valid
// even after the live stack pops and releases its entries.
void FormatedTextParser::saveInternalState()
{
    savedState.currentReader = reader;
    savedState.currentPtr = nativeTextReader.currentPosition();
    savedState.tableDefinition = table;
    savedState.dynamicTextPtr = dynamicTextReader.currentPosition();
    savedState.dynamicTextStack = dynamicTextStack;
}

void FormatedTextParser::recoverInternalState()
{
    // Before the first save the stored reader is null, and reading falls back to the native text.
    reader = savedState.currentReader != nullptr ? savedState.currentReader : &nativeTextReader;
    // The native reader restarts at the saved position, so its getCString afterwards returns that
    // position rather than the start of the text.
    nativeTextReader.setCString(savedState.currentPtr, textFormat);
    table = savedState.tableDefinition;
    dynamicTextStack = savedState.dynamicTextStack;
    dynamicTextReader.setCString(savedState.dynamicTextPtr, textFormat);
}

// An ended argument text hands reading back to the text that contained it; several may
// end at once when an argument is the last thing in the argument around it.
uint16_t FormatedTextParser::takeNextChar()
{
    uint16_t c = reader->takeChar();
    // A 0 from the dynamic reader never reaches the caller. Only the end of the native text yields
    // 0, which is what makes parseNext return false.
    while (c == 0 && reader == &dynamicTextReader) {
        if (!dynamicTextStack.empty()) {
            dynamicTextStack.pop_back();
        }
        if (!dynamicTextStack.empty()) {
            dynamicTextReader.setCString(dynamicTextStack.back().resumePosition, textFormat);
        } else {
            reader = &nativeTextReader;
        }
        c = reader->takeChar();
    }
    return c;
}

bool FormatedTextParser::parseNext()
{
    // Without a controller nothing is consumed and parsing reports its end.
    if (controller == nullptr) {
        return false;
    }
    const uint16_t c = takeNextChar();

    bool wordEnd = false;
    bool last = false;
    // Word-end flags are computed only for the native text. For "ab", 'a' gets wordEnd false, and
    // 'b', followed by the terminator, gets wordEnd and last true. Characters from argument texts
    // always get false.
    if (c != 0 && reader == &nativeTextReader) {
        const uint16_t following = reader->peakChar();
        last = following == 0;
        wordEnd = last || isWordSeparator(following);
    }

    switch (c) {
    case '\n':
        if (!ignoreNativeNewlines) {
            controller->tecNewline();
        }
        break;
    case 0:
    case '\r':
        break;
    case '\\':
        // A handler can fail after it has already skipped letters. For example, "\fx" consumes the
        // 'f', then finds no number, so only the backslash is drawn and drawing resumes at 'x'.
        if (!parseControlWord()) {
            controller->tecDrawChar('\\', wordEnd, last);
        }
        break;
    default:
        controller->tecDrawChar(c, wordEnd, last);
        break;
    }
    return c != 0;
}

bool FormatedTextParser::parseControlWord()
{
    // The letter is only peeked; each handler reads the whole word starting from that letter.
    switch (reader->peakChar()) {
    case 'a':
        return parseArgument();
    case 'b':
        return parseBold();
    case 'c':
        return parseC();
    case 'f':
        return parseFont();
    case 'i':
        return parseI();
    case 'l':
        return parseL();
    case 'p':
        return parsePar();
    case 'r':
        return parseR();
    case 's':
        return parseSimg();
    case 't':
        return parseT();
    default:
        return false;
    }
}

bool FormatedTextParser::parseBold()
{
    if (reader->stringNCompare("b0", 2)) {
        reader->skipChars(2);
        reader->skipBlank();
        controller->tecResetBoldFormat();
        return true;
    }
    // Only the 'b' is consumed, so "\bold" sets bold and then draws "old".
    reader->skipChars(1);
    reader->skipBlank();
    controller->tecSetBoldFormat();
    return true;
}

bool FormatedTextParser::parseC()
{
    unsigned int n = 0;
    // "cellx" must be tested before "cell", which is its prefix. Outside a table both fall through
    // to centring: "\cell" centres the line and then draws "ell".
    if (reader->stringNCompare("cf", 2)) {
        reader->skipChars(2);
        if (!reader->readUInt(n)) {
            return false;
        }
        reader->skipBlank();
        controller->tecSetFontColor(static_cast<short>(n));
        return true;
    }
    if (table.inTable && reader->stringNCompare("cellx", 5)) {
        reader->skipChars(5);
        if (!reader->readUInt(n)) {
            return false;
        }
        reader->skipBlank();
        // Cell positions beyond MAX_TABLE_CELLS are read and dropped.
        if (table.tableTabPosInsertCounter < MAX_TABLE_CELLS) {
            table.tableTabXPositions[table.tableTabPosInsertCounter++] = static_cast<uint16_t>(n);
        }
        return true;
    }
    if (table.inTable && reader->stringNCompare("cell", 4)) {
        reader->skipChars(4);
        reader->skipBlank();
        // A "\cell" beyond the stored positions moves nothing; a position never set by "\cellx" in
        // this table is 0.
        if (table.tableTabPosCounter < MAX_TABLE_CELLS) {
            controller->tecPosCursorX(static_cast<short>(table.tableTabXPositions[table.tableTabPosCounter++]));
        }
        return true;
    }
    reader->skipChars(1);
    controller->tecSetLineAlignmentCenter();
    return true;
}

bool FormatedTextParser::parseFont()
{
    reader->skipChars(1);
    unsigned int n = 0;
    if (!reader->readUInt(n)) {
        return false;
    }
    reader->skipBlank();
    controller->tecSetFontNumber(static_cast<short>(n));
    return true;
}

bool FormatedTextParser::parseI()
{
    // "\i0" is tested first; "\img" takes the image name up to the first space or non-printable
    // byte, since stop 0 means no stop character.
    if (reader->stringNCompare("i0", 2)) {
        reader->skipChars(2);
        reader->skipBlank();
        controller->tecResetItalicFormat();
        return true;
    }
    if (reader->stringNCompare("img", 3)) {
        reader->skipChars(3);
        const char* name = nullptr;
        unsigned int length = 0;
        if (!reader->readASCIIString(&name, length, 0)) {
            return false;
        }
        reader->skipBlank();
        controller->tecDrawImage(name, length);
        return true;
    }
    reader->skipChars(1);
    reader->skipBlank();
    controller->tecSetItalicFormat();
    return true;
}

bool FormatedTextParser::parseL()
{
    // "\line" breaks the line; any other word starting with 'l' sets left alignment and draws its
    // remaining letters.
    if (reader->stringNCompare("line", 4)) {
        reader->skipChars(4);
        reader->skipBlank();
        controller->tecNewline();
        return true;
    }
    reader->skipChars(1);
    controller->tecSetLineAlignmentLeft();
    return true;
}

bool FormatedTextParser::parsePar()
{
    if (!reader->stringNCompare("par", 3)) {
        return false;
    }
    reader->skipChars(3);
    unsigned int n = 0;
    // The pitch number is optional: "\par" passes -1 and "\par12" passes 12.
    const short pitch = reader->readUInt(n) ? static_cast<short>(n) : static_cast<short>(-1);
    reader->skipBlank();
    controller->tecParagraph(pitch);
    return true;
}

bool FormatedTextParser::parseR()
{
    if (reader->stringNCompare("row", 3)) {
        reader->skipChars(3);
        reader->skipBlank();
        // Stored cell positions survive "\row" but cannot be used until the next "\trowd" resets
        // both counters.
        table.inTable = false;
        controller->tecNewline();
        return true;
    }
    reader->skipChars(1);
    controller->tecSetLineAlignmentRight();
    return true;
}

bool FormatedTextParser::parseSimg()
{
    if (!reader->stringNCompare("simg", 4)) {
        return false;
    }
    reader->skipChars(4);
    const char* name = nullptr;
    unsigned int length = 0;
    // The syntax is name,x,y. For "\simglogo,10,20" the name is "logo" (length 4), x is 10 and y
    // is 20; a missing comma or number rejects the whole word.
    if (!reader->readASCIIString(&name, length, ',') || reader->peakChar() != ',') {
        return false;
    }
    reader->skipChars(1);
    unsigned int x = 0;
    if (!reader->readUInt(x) || reader->peakChar() != ',') {
        return false;
    }
    reader->skipChars(1);
    unsigned int y = 0;
    if (!reader->readUInt(y)) {
        return false;
    }
    reader->skipBlank();
    controller->tecDrawImage(name, length, static_cast<unsigned short>(x), static_cast<unsigned short>(y));
    return true;
}

bool FormatedTextParser::parseT()
{
    if (reader->stringNCompare("tab", 3)) {
        reader->skipChars(3);
        reader->skipBlank();
        // A tab is drawn as three plain spaces with the default word flags.
        for (int i = 0; i < 3; ++i) {
            controller->tecDrawChar(' ');
        }
        return true;
    }
    if (reader->stringNCompare("trowd", 5)) {
        reader->skipChars(5);
        reader->skipBlank();
        table.inTable = true;
        table.tableTabPosInsertCounter = 0;
        table.tableTabPosCounter = 0;
        return true;
    }
    return false;
}

bool FormatedTextParser::parseArgument()
{
    if (!reader->stringNCompare(ARG_CONTROL, 3)) {
        return false;
    }
    reader->skipChars(3);
    unsigned int n = 0;
    // The number is optional: "\arg" without digits expands argument 0. The fallback is taken only
    // in the "<...>" form.
    reader->readUInt(n);
    const char* fallback = nullptr;
    unsigned int fallbackLength = 0;
    reader->readMarkupString(&fallback, fallbackLength);
    expandArgument(n, fallback, fallbackLength);
    return true;
}

void FormatedTextParser::expandArgument(unsigned int n, const char* fallback, unsigned int fallbackLength)
{
    // Read before anything is pushed: the fallback lies inside the text being read.
    const std::string fallbackText = fallback != nullptr ? std::string(fallback, fallbackLength) : std::string();
    // The enclosing argument's position is stored so takeNextChar can resume it once the inner
    // text ends; without this it would restart at the beginning.
    const bool insideArgument = !dynamicTextStack.empty() && reader == &dynamicTextReader;
    if (insideArgument) {
        dynamicTextStack.back().resumePosition = dynamicTextReader.currentPosition();
    }
    // At MAX_ARGUMENT_DEPTH stacked texts both the argument and its fallback are dropped, and
    // reading continues after the control word.
    if (dynamicTextStack.size() >= MAX_ARGUMENT_DEPTH) {
        HMI_LOG(LOG_LEVEL_ERROR, "The argument %u is nested too deeply and is therefore omitted.", n);
        return;
    }

    bool taken = false;
    if (dynamicHandler != nullptr) {
        const std::string text = dynamicHandler->getArgumentText(static_cast<unsigned short>(n));
        // An empty handler text counts as no text, and the fallback is used.
        if (!text.empty()) {
            if (isArgumentRefused(n, text)) {
                HMI_LOG(LOG_LEVEL_ERROR,
                        "The argument text \"%s\" causes a potential text parsing loop and is therefore omitted.",
                        text.c_str());
            } else {
                pushDynamicText(text, static_cast<int>(n));
                taken = true;
            }
        }
    }
    // The fallback is used when there is no handler, the handler text is empty, or the text is
    // refused. It is stored with number -1, which no refusal check matches.
    if (!taken && !fallbackText.empty()) {
        pushDynamicText(fallbackText, -1);
    }
}

// A text that names its own argument, or an argument already being expanded further
// out, would expand without end.
bool FormatedTextParser::isArgumentRefused(unsigned int n, const std::string& text) const
{
    // A text for argument 3 is refused when it contains "arg3" anywhere, even without a preceding
    // backslash.
    const std::string selfReference = std::string(ARG_CONTROL) + std::to_string(n);
    if (text.find(selfReference) != std::string::npos) {
        return true;
    }
    return std::any_of(dynamicTextStack.begin(), dynamicTextStack.end(),
                       [n](const DynamicText& entry) { return entry.argumentNumber == static_cast<int>(n); });
}

void FormatedTextParser::pushDynamicText(const std::string& text, int argumentNumber)
{
    // The stack entry owns this copy; moving the shared_ptr does not move the string, so start
    // stays valid for the reader and for saved copies.
    auto copy = std::make_shared<const std::string>(text);
    const char* start = copy->c_str();
    dynamicTextStack.push_back(DynamicText{std::move(copy), start, argumentNumber});
    dynamicTextReader.setCString(start, textFormat);
    reader = &dynamicTextReader;
}

} // namespace Text
} // namespace Core
} // namespace Hmi

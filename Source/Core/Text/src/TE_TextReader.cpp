/*
 * A cursor over a borrowed NUL-terminated UTF-8 text: takeChar and peakChar decode through Utf8,
 * and the skip and read helpers move the same read pointer. A null text behaves like an empty one,
 * and every operation stops at the terminator. The parser peeks, compares a word with
 * stringNCompare, then skips it and reads its arguments.
 */
#include "TE_TextReader.h"

#include <cstring>

namespace Hmi {
namespace Core {
namespace Text {

TextReader::TextReader() : textPtr(nullptr), textReadPtr(nullptr), utf8Codec() {}

TextReader::TextReader(const char* text, const TextFormat& format) : TextReader()
{
    setCString(text, format);
}

TextReader::~TextReader() = default;

// The format parameter is ignored; the text is always decoded as UTF-8.
void TextReader::setCString(const char* text, const TextFormat& /*format*/)
{
    textPtr = text;
    textReadPtr = text;
}

const char* TextReader::getCString() const
{
    return textPtr;
}

const char* TextReader::currentPosition() const
{
    return textReadPtr;
}

// A sequence cut by the terminator or 0xFF shows its lead byte as a character of its own.
uint16_t TextReader::decodeAt(const char* p, unsigned int& consumed) const
{
    unsigned int length = 0;
    bool ok = false;
    const uint16_t code = utf8Codec.utf8ToUnicode(p, length, ok);
    if (!ok) {
        consumed = 1;
        return static_cast<uint8_t>(*p);
    }
    consumed = length;
    return code;
}

uint16_t TextReader::takeChar()
{
    if (textReadPtr == nullptr) {
        return 0;
    }
    unsigned int consumed = 0;
    const uint16_t code = decodeAt(textReadPtr, consumed);
    // The reader stays on the terminator, so a caller that reads on gets 0 again
    // instead of the bytes behind the text.
    if (code != 0 || *textReadPtr != '\0') {
        // An overlong sequence can decode to 0 without sitting on the terminator; it is still
        // consumed.
        textReadPtr += consumed;
    }
    return code;
}

uint16_t TextReader::peakChar() const
{
    if (textReadPtr == nullptr) {
        return 0;
    }
    unsigned int consumed = 0;
    // Same decoding as takeChar without moving, so the two always agree on the next character.
    return decodeAt(textReadPtr, consumed);
}

// Steps over one character by its lead byte, but never over the terminator.
const char* TextReader::skipOneChar(const char* p)
{
    // Bytes that start no sequence count as length 1, so every call moves at least one byte unless
    // it is already on the terminator.
    const uint8_t length = Utf8::lengthOfUtf8Char(p);
    for (uint8_t i = 0; i < length; ++i) {
        if (*p == '\0') {
            break;
        }
        ++p;
    }
    return p;
}

// Returns the character n places ahead, or 0 when the text ends first, a lead byte is 0xFF, or a
// sequence is cut short.
uint16_t TextReader::charAt(const unsigned short& n) const
{
    if (textReadPtr == nullptr) {
        return 0;
    }
    const char* p = textReadPtr;
    for (unsigned short i = 0; i < n; ++i) {
        const auto lead = static_cast<uint8_t>(*p);
        if (lead == 0x00 || lead == 0xFF) {
            return 0;
        }
        const char* next = skipOneChar(p);
        if (static_cast<size_t>(next - p) < Utf8::lengthOfUtf8Char(p)) {
            return 0;
        }
        p = next;
    }
    if (static_cast<uint8_t>(*p) == 0xFF) {
        return 0;
    }
    unsigned int length = 0;
    bool ok = false;
    const uint16_t code = utf8Codec.utf8ToUnicode(p, length, ok);
    return ok ? code : 0;
}

void TextReader::skipChars(const unsigned short& n)
{
    if (textReadPtr == nullptr) {
        return;
    }
    // Stops early at the terminator, so skipping more characters than remain leaves the reader on
    // the NUL.
    for (unsigned short i = 0; i < n && *textReadPtr != '\0'; ++i) {
        textReadPtr = skipOneChar(textReadPtr);
    }
}

void TextReader::skipBlank()
{
    // Eats at most one space, the delimiter after a control word; a second space stays text.
    if (textReadPtr != nullptr && *textReadPtr == ' ') {
        ++textReadPtr;
    }
}

bool TextReader::stringCompare(const char* s) const
{
    return textReadPtr != nullptr && std::strcmp(textReadPtr, s) == 0;
}

bool TextReader::stringNCompare(const char* s, const unsigned int& n) const
{
    // strncmp stops at the terminator, so comparing near the end never reads past the text.
    return textReadPtr != nullptr && std::strncmp(textReadPtr, s, n) == 0;
}

bool TextReader::readUInt(unsigned int& value)
{
    if (textReadPtr == nullptr) {
        return false;
    }
    uint32_t number = 0;
    bool anyDigit = false;
    // Each digit is folded in modulo 65536, so "70000" yields 4464; value is left unchanged when
    // no digit is found.
    while (*textReadPtr >= '0' && *textReadPtr <= '9') {
        number = (number * 10u + static_cast<uint32_t>(*textReadPtr - '0')) % 65536u;
        anyDigit = true;
        ++textReadPtr;
    }
    if (anyDigit) {
        value = number;
    }
    return anyDigit;
}

bool TextReader::readASCIIString(const char** str, unsigned int& length, char stop)
{
    length = 0;
    if (textReadPtr == nullptr) {
        *str = nullptr;
        return false;
    }
    *str = textReadPtr;
    while (true) {
        const auto c = static_cast<uint8_t>(*textReadPtr);
        // Stops before spaces, control bytes, bytes above 0x7E and the stop character. str points
        // into the text and is not terminated, so length is required.
        if (c < 0x21 || c > 0x7E || (stop != 0 && *textReadPtr == stop)) {
            break;
        }
        ++textReadPtr;
        ++length;
    }
    return length > 0;
}

bool TextReader::readMarkupString(const char** str, unsigned int& length)
{
    *str = nullptr;
    length = 0;
    if (textReadPtr == nullptr) {
        return false;
    }
    // For "<abc>rest", str points to "abc" with length 3 and reading continues at "rest". Without
    // a closing '>' the read position stays where it was.
    if (*textReadPtr == '<') {
        const char* close = std::strchr(textReadPtr + 1, '>');
        if (close != nullptr) {
            *str = textReadPtr + 1;
            length = static_cast<unsigned int>(close - *str);
            textReadPtr = close + 1;
            return true;
        }
    }
    textPtr = textReadPtr;
    return false;
}

} // namespace Text
} // namespace Core
} // namespace Hmi

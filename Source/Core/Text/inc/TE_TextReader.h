#ifndef TE_TEXT_READER_H
#define TE_TEXT_READER_H

#include "TE_Utf8.h"

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Text {

// Cursor over one NUL-terminated UTF-8 text. The reader borrows the text: the caller
// keeps it alive and unchanged while it is read. No operation reads past the NUL.
class TextReader
{
public:
    enum TextFormat
    {
        UTF8 = 0
    };

    TextReader();
    TextReader(const char* text, const TextFormat& format);
    virtual ~TextReader();

    void setCString(const char* text, const TextFormat& format);
    const char* getCString() const;
    const char* currentPosition() const;

    uint16_t takeChar();
    uint16_t peakChar() const;
    uint16_t charAt(const unsigned short& n) const;
    void skipChars(const unsigned short& n);
    void skipBlank();

    bool stringCompare(const char* s) const;
    bool stringNCompare(const char* s, const unsigned int& n) const;

    bool readUInt(unsigned int& value);
    bool readASCIIString(const char** str, unsigned int& length, char stop);
    bool readMarkupString(const char** str, unsigned int& length);

private:
    uint16_t decodeAt(const char* p, unsigned int& consumed) const;
    static const char* skipOneChar(const char* p);

    const char* textPtr;
    const char* textReadPtr;
    Utf8 utf8Codec;
};

} // namespace Text
} // namespace Core
} // namespace Hmi

#endif

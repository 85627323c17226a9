#ifndef TE_UTF8_H
#define TE_UTF8_H

#include <cstdint>

namespace Hmi {
namespace Core {
namespace Text {

// Lenient decoder: a byte that starts no sequence is a character of its own, so any
// text can be shown. Codes are 16 bits wide like the fonts' character codes.
class Utf8
{
public:
    static uint16_t utf8ToUnicode(const char* p, unsigned int& length, bool& ok);
    static uint8_t lengthOfUtf8Char(const char* p);
};

} // namespace Text
} // namespace Core
} // namespace Hmi

#endif

/*
 * Decodes one UTF-8 sequence whose length comes from the lead byte: the lead keeps its low payload
 * bits and each continuation byte adds six more. Bytes that start no sequence decode as themselves
 * with length 1.
 */
#include "TE_Utf8.h"

namespace Hmi {
namespace Core {
namespace Text {

uint16_t Utf8::utf8ToUnicode(const char* p, unsigned int& length, bool& ok)
{
    const auto lead = static_cast<uint8_t>(p[0]);
    const uint8_t sequenceLength = lengthOfUtf8Char(p);
    if (sequenceLength == 1) {
        length = 1;
        ok = true;
        return lead;
    }

    // Indexed by sequence length. For E2 82 AC: 0xE2&0x0F=2, then 2*64+2=130, then 130*64+44=8364.
    static const uint8_t leadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
    uint16_t value = lead & leadMask[sequenceLength];
    for (uint8_t i = 1; i < sequenceLength; ++i) {
        const auto next = static_cast<uint8_t>(p[i]);
        // The terminator (or 0xFF, never part of UTF-8) cuts the sequence; reading on
        // would leave the text.
        if (next == 0x00 || next == 0xFF) {
            length = 0;
            ok = false;
            return 0;
        }
        value = static_cast<uint16_t>(value * 64u + (next & 0x3Fu));
    }
    length = sequenceLength;
    ok = true;
    return value;
}

uint8_t Utf8::lengthOfUtf8Char(const char* p)
{
    const auto lead = static_cast<uint8_t>(p[0]);
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF fall through to length 1 and are decoded
    // as single characters.
    return 1;
}

} // namespace Text
} // namespace Core
} // namespace Hmi

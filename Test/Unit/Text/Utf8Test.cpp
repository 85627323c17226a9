/*
 * Checks Utf8::utf8ToUnicode and Utf8::lengthOfUtf8Char. A table of single decodes gives the
 * expected code, consumed length and validity for each input, and sweeps then run over whole
 * ranges of lead and following bytes. The length depends on the lead byte alone, while decoding
 * reports a cut sequence as code 0, length 0 and not valid.
 */
#include "TE_Utf8.h"

#include <gtest/gtest.h>

#include <string>

using Hmi::Core::Text::Utf8;

namespace {

struct DecodeCase
{
    std::string bytes;
    uint16_t code;
    unsigned int length;
    bool ok;
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(Utf8Decode, givesCodeLengthAndValidity)
{
    const DecodeCase& c = GetParam();
    // Both out values start wrong, length at 99 and ok opposite to the expected flag, so every
    // case proves the function writes them.
    unsigned int length = 99;
    bool ok = !c.ok;
    EXPECT_EQ(c.code, Utf8::utf8ToUnicode(c.bytes.c_str(), length, ok));
    EXPECT_EQ(c.length, length);
    EXPECT_EQ(c.ok, ok);
}

// A stray continuation byte such as 0xA4, or a byte from 0xF8 up, decodes to itself with length 1.
// A cut or broken sequence gives code 0, length 0 and false, and the NUL byte decodes to 0 with
// length 1.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode,
                         ::testing::Values(DecodeCase{"\x41", 0x41, 1, true}, DecodeCase{"\xC3\xA4", 0xE4, 2, true},
                                           DecodeCase{"\xE2\x82\xAC", 0x20AC, 3, true},
                                           DecodeCase{"\xF0\x9F\x98\x80", 0xF600, 4, true}, // code point modulo 65536
                                           DecodeCase{"\xA4", 0xA4, 1, true}, DecodeCase{"\xFF", 0xFF, 1, true},
                                           DecodeCase{"\xF8\x80", 0xF8, 1, true}, DecodeCase{"\xC3", 0, 0, false},
                                           DecodeCase{"\xE2\x82", 0, 0, false}, DecodeCase{"\xE2\xFF\x80", 0, 0, false},
                                           DecodeCase{"\xC3\x41", 0xC1, 2, true}, // continuation byte not checked
                                           DecodeCase{std::string(1, '\0'), 0, 1, true}));

TEST(Utf8, asciiBytesDecodeToThemselves)
{
    unsigned int length = 0;
    bool ok = false;
    // The loop covers bytes 0 through 0x7E.
    for (int b = 0; b <= 0x7E; ++b) {
        const char text[2] = {static_cast<char>(b), 0};
        ASSERT_EQ(b, Utf8::utf8ToUnicode(text, length, ok));
        ASSERT_TRUE(ok);
        ASSERT_EQ(1u, length);
        ASSERT_EQ(1, Utf8::lengthOfUtf8Char(text));
    }
}

// The lead byte alone decides the length, whatever follows.
TEST(Utf8, lengthFollowsLeadByteOverWholeRanges)
{
    struct Range
    {
        int firstLead;
        int lastLead;
        int expected;
    };
    const Range ranges[] = {{0xC2, 0xD8, 2}, {0xE0, 0xEE, 3}, {0xF0, 0xF2, 4}, {0x80, 0xBF, 1}, {0xF8, 0xFF, 1}};
    for (const Range& r : ranges) {
        for (int lead = r.firstLead; lead <= r.lastLead; ++lead) {
            for (int next = 0x80; next <= 0xBE; ++next) {
                // The lead is followed by enough continuation bytes for a four-byte length and
                // then a lone C2, so a length taken from the later bytes would differ.
                const char text[6] = {static_cast<char>(lead), static_cast<char>(next), '\x80', '\x80', '\xC2', 0};
                ASSERT_EQ(r.expected, Utf8::lengthOfUtf8Char(text)) << std::hex << lead << " " << next;
            }
        }
    }
    EXPECT_EQ(1, Utf8::lengthOfUtf8Char("\x41\xC2\x80"));
    EXPECT_EQ(4, Utf8::lengthOfUtf8Char("\xF0\x90\x80\x80\xC2\x80"));
}

TEST(Utf8, twoByteRangeDecodesPayloadBits)
{
    for (int lead = 0xC2; lead <= 0xD8; ++lead) {
        for (int next = 0x80; next <= 0xBE; ++next) {
            const char text[3] = {static_cast<char>(lead), static_cast<char>(next), 0};
            unsigned int length = 0;
            bool ok = false;
            // Example: lead 0xC3 and 0xA4 give (0x03 << 6) | 0x24 = 0xE4.
            ASSERT_EQ(((lead & 0x1F) << 6) | (next & 0x3F), Utf8::utf8ToUnicode(text, length, ok));
            ASSERT_EQ(2u, length);
            ASSERT_TRUE(ok);
        }
    }
}

} // namespace

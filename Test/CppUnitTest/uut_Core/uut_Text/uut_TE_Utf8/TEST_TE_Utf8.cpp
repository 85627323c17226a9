/*
 * Checks Utf8::lengthOfUtf8Char, the byte length of the first character of a NUL-ended text, in
 * three ways. It sweeps every combination of byte ranges for one- to four-byte sequences. It uses
 * fixed texts whose first character is followed by another. It uses the lead bytes 0xF8, 0xFC and
 * 0xFF, which must count as one byte. utf8ToUnicode is checked over the ASCII range. Cases run
 * through a hand-built suite made from a name-to-method list.
 */
#include "TEST_TE_Utf8.h"

#include "HandBuiltSuite.h"
#include "TE_Utf8.h"

#include <cppunit/TestAssert.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Simbra {

namespace {

using Hmi::Core::Text::Utf8;

// Inclusive range of byte values for one position of the swept sequence.
struct ByteRange
{
    uint8_t first;
    uint8_t last;
};

// Continuation bytes stop at 0xBE: the ranges leave 0xBF out.
constexpr ByteRange ASCII{0x00, 0x7E};
constexpr ByteRange CONTINUATION{0x80, 0xBE};

// Every combination of the ranges, innermost byte fastest, as a NUL-ended text; the
// first wrong length ends the case.
void assertLengthOverRanges(const std::vector<ByteRange>& ranges, int expected)
{
    // Five bytes, zero-filled; at most four ranges are written, so text[ranges.size()] stays 0 and
    // ends the text.
    std::array<char, 5> text{};
    // Current byte for each position, starting at each range's first.
    std::vector<unsigned int> value(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        value[i] = ranges[i].first;
    }
    for (;;) {
        for (size_t i = 0; i < ranges.size(); ++i) {
            text[i] = static_cast<char>(value[i]);
        }
        CPPUNIT_ASSERT_EQUAL_MESSAGE("", expected, static_cast<int>(Utf8::lengthOfUtf8Char(text.data())));
        // Odometer step: from the last position backwards, every byte at its range's last wraps to
        // its first, and the first position not at its last is then raised by one. For
        // {0xC2..0xD8, CONTINUATION} the texts go C2 80, C2 81, ... C2 BE, C3 80, and so on, 23 ×
        // 63 = 1449 texts in all.
        size_t position = ranges.size();
        while (position > 0 && value[position - 1] == ranges[position - 1].last) {
            value[position - 1] = ranges[position - 1].first;
            --position;
        }
        // Every position wrapped, so every combination has been checked.
        if (position == 0) {
            return;
        }
        ++value[position - 1];
    }
}

void assertLength(const std::vector<uint8_t>& bytes, int expected)
{
    // Copies the bytes and appends a NUL, so the fixed texts need no terminator of their own.
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');
    CPPUNIT_ASSERT_EQUAL_MESSAGE("", expected, static_cast<int>(Utf8::lengthOfUtf8Char(text.data())));
}

} // namespace

void TEST_TE_Utf8::setUp() {}

void TEST_TE_Utf8::tearDown() {}

// Only the methods listed here run, under the given names.
CppUnit::TestSuite* TEST_TE_Utf8::suite()
{
    return buildHandBuiltSuite<TEST_TE_Utf8>(
        "TEST_TE_Utf8",
        {
            {"utf8AsciiStringLen", &TEST_TE_Utf8::utf8AsciiStringLen},
            {"utf82ByteCharStringLen", &TEST_TE_Utf8::utf82ByteCharStringLen},
            {"utf83ByteCharStringLen", &TEST_TE_Utf8::utf83ByteCharStringLen},
            {"utf84ByteCharStringLen", &TEST_TE_Utf8::utf84ByteCharStringLen},
            {"utf8MultiCharAsciiStringLen", &TEST_TE_Utf8::utf8MultiCharAsciiStringLen},
            {"utf8MultiCharXC0StringLen", &TEST_TE_Utf8::utf8MultiCharXC0StringLen},
            {"utf8MultiCharXE0StringLen", &TEST_TE_Utf8::utf8MultiCharXE0StringLen},
            {"utf8MultiCharXF0StringLen", &TEST_TE_Utf8::utf8MultiCharXF0StringLen},
            {"utf8NonUtf8FFStringLen", &TEST_TE_Utf8::utf8NonUtf8FFStringLen},
            {"utf8NonUtf8FCStringLen", &TEST_TE_Utf8::utf8NonUtf8FCStringLen},
            {"utf8NonUtf8F8StringLen", &TEST_TE_Utf8::utf8NonUtf8F8StringLen},
            {"readUtf8AsciiStringLen", &TEST_TE_Utf8::readUtf8AsciiStringLen},
            {"readUtf82ByteCharStringLen", &TEST_TE_Utf8::readUtf82ByteCharStringLen},
        });
}

void TEST_TE_Utf8::utf8AsciiStringLen()
{
    assertLengthOverRanges({ASCII}, 1);
}

void TEST_TE_Utf8::utf82ByteCharStringLen()
{
    assertLengthOverRanges({{0xC2, 0xD8}, CONTINUATION}, 2);
}

void TEST_TE_Utf8::utf83ByteCharStringLen()
{
    assertLengthOverRanges({{0xE0, 0xEE}, {0xA0, 0xBE}, CONTINUATION}, 3);
}

void TEST_TE_Utf8::utf84ByteCharStringLen()
{
    assertLengthOverRanges({{0xF0, 0xF2}, {0x90, 0xBE}, CONTINUATION, CONTINUATION}, 4);
}

void TEST_TE_Utf8::utf8MultiCharAsciiStringLen()
{
    // An ASCII 'A' followed by a two-byte character: only the first character is measured, giving
    // 1.
    assertLength({0x41, 0xC2, 0x80}, 1);
}

void TEST_TE_Utf8::utf8MultiCharXC0StringLen()
{
    // Each multi-character text starts with a two-, three- or four-byte character followed by C2
    // 80; the expected length is that of the leading character only.
    assertLength({0xC2, 0x80, 0xC2, 0x80}, 2);
}

void TEST_TE_Utf8::utf8MultiCharXE0StringLen()
{
    assertLength({0xE0, 0xA0, 0x80, 0xC2, 0x80}, 3);
}

void TEST_TE_Utf8::utf8MultiCharXF0StringLen()
{
    assertLength({0xF0, 0x90, 0x80, 0x80, 0xC2, 0x80}, 4);
}

void TEST_TE_Utf8::utf8NonUtf8FFStringLen()
{
    // 0xFF as lead byte gives 1 even though continuation bytes follow; 0xFC and 0xF8 below expect
    // the same.
    assertLength({0xFF, 0x90, 0x80, 0x80, 0xC2, 0x80}, 1);
}

void TEST_TE_Utf8::utf8NonUtf8FCStringLen()
{
    assertLength({0xFC, 0x90, 0x80, 0x80, 0xC2, 0x80}, 1);
}

void TEST_TE_Utf8::utf8NonUtf8F8StringLen()
{
    assertLength({0xF8, 0x90, 0x80, 0x80, 0xC2, 0x80}, 1);
}

// The out-parameters start cleared once and are not reset between bytes.
void TEST_TE_Utf8::readUtf8AsciiStringLen()
{
    unsigned int length = 0;
    bool valid = false;
    // Each ASCII byte must decode to its own value, be flagged valid and report length 1.
    for (unsigned int byte = ASCII.first; byte <= ASCII.last; ++byte) {
        const char text[2] = {static_cast<char>(byte), '\0'};
        const int code = Utf8::utf8ToUnicode(text, length, valid);
        CPPUNIT_ASSERT_EQUAL_MESSAGE("", static_cast<int>(byte), code);
        CPPUNIT_ASSERT_EQUAL_MESSAGE("", true, valid);
        CPPUNIT_ASSERT_EQUAL_MESSAGE("", 1u, length);
    }
}

// Repeats the two-byte length sweep of utf82ByteCharStringLen.
void TEST_TE_Utf8::readUtf82ByteCharStringLen()
{
    assertLengthOverRanges({{0xC2, 0xD8}, CONTINUATION}, 2);
}

} // namespace Simbra

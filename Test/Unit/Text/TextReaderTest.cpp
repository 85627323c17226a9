/*
 * Exercises TextReader over UTF-8 text: taking characters one at a time, indexing, skipping,
 * comparing the rest of the text, and parsing numbers, ASCII names and bracketed markup strings.
 * Each test builds a reader on a literal and checks both the returned values and where
 * currentPosition ends, since a failed read leaves the position where it was. takeAll drains a
 * reader into a vector of codes and stops at the first 0, which is how takeChar reports the
 * terminator. The last test makes random calls over random bytes and checks that every position
 * stays inside the text.
 */
#include "TE_TextReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using Hmi::Core::Text::TextReader;

namespace {

const TextReader::TextFormat utf8 = TextReader::UTF8;

std::vector<uint16_t> takeAll(const char* text)
{
    TextReader reader(text, utf8);
    std::vector<uint16_t> codes;
    // A code of 0 ends the loop, so a text is read only up to its terminator.
    for (uint16_t c = reader.takeChar(); c != 0; c = reader.takeChar()) {
        codes.push_back(c);
    }
    return codes;
}

TEST(TextReader, takesCharactersAndShowsCutSequencesByteWise)
{
    // The two-byte sequences decode to their code points: C3 BC gives (0x03 << 6) | 0x3C = 0xFC,
    // and C3 9F gives 0xDF.
    EXPECT_EQ((std::vector<uint16_t>{'G', 'r', 0xFC, 0xDF, 'e'}),
              takeAll("Gr\xC3\xBC\xC3\x9F"
                      "e"));
    // A lead byte without the bytes it announces is not dropped: each byte of a cut sequence comes
    // back as its own code, as with E2 82 below.
    EXPECT_EQ((std::vector<uint16_t>{0xC3}), takeAll("\xC3"));
    EXPECT_EQ((std::vector<uint16_t>{0xE2, 0x82}), takeAll("\xE2\x82"));
    // 0xFF does not continue the sequence begun by C3, so both bytes come back byte-wise and
    // reading goes on with 'a'.
    EXPECT_EQ((std::vector<uint16_t>{0xC3, 0xFF, 'a'}),
              takeAll("\xC3\xFF"
                      "a"));
    // The byte after the lead is not checked as a continuation byte: (0xC3 & 0x1F) << 6 is 0xC0,
    // or'ed with 0x41 & 0x3F gives 0xC1, and the 'A' is consumed with it.
    EXPECT_EQ((std::vector<uint16_t>{0xC1}), takeAll("\xC3\x41"));
}

TEST(TextReader, staysOnTheTerminator)
{
    const char text[] = "\xC3";
    TextReader reader(text, utf8);
    EXPECT_EQ(0xC3, reader.peakChar());
    EXPECT_EQ(0xC3, reader.takeChar());
    EXPECT_EQ(text + 1, reader.currentPosition());
    EXPECT_EQ(0, reader.takeChar());
    // Repeated takes on the terminator keep returning 0, and the position does not move.
    EXPECT_EQ(0, reader.takeChar());
    EXPECT_EQ(text + 1, reader.currentPosition());
}

TEST(TextReader, withoutTextEverythingIsEmpty)
{
    // A default-built reader has no text, and every query must answer empty.
    TextReader reader;
    unsigned int value = 5;
    const char* str = "x";
    unsigned int length = 3;
    EXPECT_EQ(0, reader.takeChar());
    EXPECT_EQ(0, reader.peakChar());
    EXPECT_EQ(0, reader.charAt(0));
    reader.skipChars(3);
    reader.skipBlank();
    // Even the empty string does not compare equal when there is no text.
    EXPECT_FALSE(reader.stringCompare(""));
    EXPECT_FALSE(reader.stringNCompare("a", 1));
    EXPECT_FALSE(reader.readUInt(value));
    // A failed readUInt leaves its out value untouched.
    EXPECT_EQ(5u, value);
    EXPECT_FALSE(reader.readASCIIString(&str, length, 0));
    EXPECT_FALSE(reader.readMarkupString(&str, length));
    EXPECT_EQ(nullptr, reader.currentPosition());
}

TEST(TextReader, charAtCountsByLeadByteAndStopsAtTheEnd)
{
    TextReader reader("a\xC3\xA4\xE2\x82\xAC"
                      "b",
                      utf8);
    // Indexes count characters, not bytes: index 2 is the three-byte euro sign at byte offset 3.
    EXPECT_EQ('a', reader.charAt(0));
    EXPECT_EQ(0xE4, reader.charAt(1));
    EXPECT_EQ(0x20AC, reader.charAt(2));
    EXPECT_EQ('b', reader.charAt(3));
    // Index 4 is the terminator, and any larger index also yields 0.
    EXPECT_EQ(0, reader.charAt(4));
    EXPECT_EQ(0, reader.charAt(60000));

    TextReader cut("a\xE2\x82", utf8);
    // Unlike takeChar, charAt gives 0 for the cut sequence at index 1, and index 2 behind it also
    // gives 0.
    EXPECT_EQ(0, cut.charAt(1));
    EXPECT_EQ(0, cut.charAt(2));
    TextReader stop("a\xFF"
                    "b",
                    utf8);
    // Counting does not get past a 0xFF byte: index 2 gives 0 even though 'b' follows.
    EXPECT_EQ(0, stop.charAt(2));
}

TEST(TextReader, skipCharsNeverPassesTheTerminator)
{
    const char text[] = "a\xE2\x82";
    TextReader reader(text, utf8);
    reader.skipChars(1);
    EXPECT_EQ(text + 1, reader.currentPosition());
    // Skipping five characters from the cut sequence stops on the terminator at text + 3, the end
    // of the three bytes.
    reader.skipChars(5);
    EXPECT_EQ(text + 3, reader.currentPosition());
}

TEST(TextReader, skipBlankSkipsOneSpaceOnly)
{
    TextReader reader("  x", utf8);
    // Each call skips at most one space, so two calls are needed for the two leading spaces, and a
    // third call with no space in front does nothing.
    reader.skipBlank();
    reader.skipBlank();
    EXPECT_EQ('x', reader.peakChar());
    reader.skipBlank();
    EXPECT_EQ('x', reader.peakChar());
}

TEST(TextReader, comparesTheRestOfTheText)
{
    TextReader reader("xarg12", utf8);
    reader.skipChars(1);
    // stringCompare matches only when the argument equals the whole rest of the text, so the
    // shorter "arg1" fails.
    EXPECT_TRUE(reader.stringCompare("arg12"));
    EXPECT_FALSE(reader.stringCompare("arg1"));
    EXPECT_TRUE(reader.stringNCompare("arg", 3));
    // A count of 10, past the end of both strings, still matches the five equal characters.
    EXPECT_TRUE(reader.stringNCompare("arg12", 10));
    EXPECT_FALSE(reader.stringNCompare("arx", 3));
}

TEST(TextReader, readUIntTakesDigitsModulo65536)
{
    TextReader reader("70000x", utf8);
    unsigned int value = 0;
    EXPECT_TRUE(reader.readUInt(value));
    // Digits are taken modulo 65536: 70000 - 65536 = 4464.
    EXPECT_EQ(4464u, value);
    // The first non-digit stops the number and stays unread.
    EXPECT_EQ('x', reader.peakChar());
    value = 7;
    // With no digit at the position, the call fails, keeps the out value and does not move.
    EXPECT_FALSE(reader.readUInt(value));
    EXPECT_EQ(7u, value);
    EXPECT_EQ('x', reader.peakChar());
}

TEST(TextReader, readASCIIStringEndsAtStopSpaceOrNonAscii)
{
    struct Case
    {
        const char* text;
        char stop;
        const char* name;
    };
    // With a stop of 0, only a space, a non-ASCII byte, 0x7F, a tab or the end of the text ends
    // the name.
    const Case cases[] = {{"logo.dta,10,20", ',', "logo.dta"},
                          {"a,b c", 0, "a,b"},
                          {"ab\xC3\xA4", 0, "ab"},
                          {"ab\x7F"
                           "c",
                           0, "ab"},
                          {"ab\tc", 0, "ab"},
                          {"ab", 0, "ab"},
                          {",x", ',', ""}};
    for (const Case& c : cases) {
        TextReader reader(c.text, utf8);
        const char* str = nullptr;
        unsigned int length = 99;
        // The call succeeds only when at least one character was taken, as the ",x" case shows.
        EXPECT_EQ(std::strlen(c.name) > 0, reader.readASCIIString(&str, length, c.stop)) << c.text;
        EXPECT_EQ(c.name, std::string(str, length)) << c.text;
        // The stop character is not consumed: the position lands exactly length bytes into the
        // text.
        EXPECT_EQ(c.text + length, reader.currentPosition()) << c.text;
    }
}

TEST(TextReader, readMarkupStringTakesTheBracketedText)
{
    const char text[] = "<Gr\xC3\xBC\xC3\x9F"
                        "e>x";
    TextReader reader(text, utf8);
    const char* str = nullptr;
    unsigned int length = 0;
    EXPECT_TRUE(reader.readMarkupString(&str, length));
    // The string starts after the '<', and its length of 7 counts bytes, the two two-byte letters
    // giving 4 of them.
    EXPECT_EQ(text + 1, str);
    EXPECT_EQ(7u, length);
    // The closing '>' is consumed as well.
    EXPECT_EQ('x', reader.peakChar());

    TextReader empty("<>", utf8);
    EXPECT_TRUE(empty.readMarkupString(&str, length));
    EXPECT_EQ(0u, length);

    const char open[] = "a<abc";
    TextReader unclosed(open, utf8);
    unclosed.skipChars(1);
    // Without a closing '>', the read fails, clears str and length, and leaves the position on the
    // '<'.
    EXPECT_FALSE(unclosed.readMarkupString(&str, length));
    EXPECT_EQ(nullptr, str);
    EXPECT_EQ(0u, length);
    EXPECT_EQ(open + 1, unclosed.currentPosition());
    EXPECT_EQ(open + 1, unclosed.getCString());

    TextReader other("abc>", utf8);
    // Text that does not start with '<' is refused without moving.
    EXPECT_FALSE(other.readMarkupString(&str, length));
    EXPECT_EQ('a', other.peakChar());
}

// Random bytes in a buffer of exactly their size: the sanitizer build catches any read
// past the terminator.
TEST(TextReader, randomBytesAreReadWithinTheText)
{
    // A fixed seed makes every run draw the same texts and calls.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        // Sizes from 0 to 23 include the empty text.
        const size_t size = random() % 24;
        std::unique_ptr<char[]> text(new char[size + 1]);
        for (size_t i = 0; i < size; ++i) {
            text[i] = static_cast<char>(random() % 256);
        }
        text[size] = 0;
        TextReader reader(text.get(), utf8);
        for (int step = 0; step < 64; ++step) {
            const char* str = nullptr;
            unsigned int length = 0;
            unsigned int value = 0;
            // Seven kinds of call come in random order, with indexes and counts small enough to
            // reach the end of short texts.
            switch (random() % 7) {
            case 0:
                reader.takeChar();
                break;
            case 1:
                reader.charAt(static_cast<unsigned short>(random() % 8));
                break;
            case 2:
                reader.skipChars(static_cast<unsigned short>(random() % 4));
                break;
            case 3:
                reader.readUInt(value);
                break;
            case 4:
                reader.readASCIIString(&str, length, ',');
                break;
            case 5:
                reader.readMarkupString(&str, length);
                break;
            default:
                reader.stringNCompare("arg", 3);
                break;
            }
            // After every call, the position must lie between the start and the terminator at text
            // + size.
            ASSERT_GE(reader.currentPosition(), text.get());
            ASSERT_LE(reader.currentPosition(), text.get() + size);
        }
    }
}

} // namespace

/*
 * Tests FormatedTextParser by running whole parses against a RecordingEngine that turns each
 * engine call into text, then comparing that text with an expected string. FakeArguments stands in
 * for the dynamic content handler: it returns argument texts from a map and records paint-active
 * calls. The parse helper follows the engine's call order of init, handler, text, startParsing,
 * repeated parseNext and endParsing. Parameterised tables cover control words and argument
 * expansion, and further tests cover word-end flags, nesting limits, saving and recovering state,
 * and random input.
 */
#include "TE_FormatedTextParser.h"

#include "ITextureDynamicContentHandler.h"
#include "LogCapture.h"
#include "TextureEngineControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

using Hmi::Core::Gui::ITextureDynamicContentHandler;
using Hmi::Core::Gui::TextureDynamicContentObserver;
using Hmi::Core::Gui::TextureEngineControl;
using Hmi::Core::Text::FormatedTextParser;

namespace {

// Writes every call as text: drawn characters as themselves (non-ASCII as &#x..;),
// every other call in braces.
class RecordingEngine : public TextureEngineControl
{
public:
    std::string calls;
    std::string flags; // per drawn character: '-', 'w' (word end) or 'L' (last)

    // The one-argument draw is marked {=c} so the expected output can tell it from normal text
    // draws, for example the spaces that \tab produces.
    void tecDrawChar(unsigned short c) override { calls += "{=" + text(c) + "}"; }
    void tecDrawChar(unsigned short c, bool wordEnd, bool last) override
    {
        calls += text(c);
        // Last takes precedence over a word end in the flag letter.
        flags += last ? 'L' : (wordEnd ? 'w' : '-');
    }
    void tecDrawImage(const char* filename, const unsigned& len) override
    {
        calls += "{img:" + std::string(filename, len) + "}";
    }
    void tecDrawImage(const char* filename, const unsigned& len, const unsigned short& x,
                      const unsigned short& y) override
    {
        calls += "{simg:" + std::string(filename, len) + "," + std::to_string(x) + "," + std::to_string(y) + "}";
    }
    void tecSetBoldFormat() override { calls += "{B}"; }
    void tecResetBoldFormat() override { calls += "{/B}"; }
    void tecSetItalicFormat() override { calls += "{I}"; }
    void tecResetItalicFormat() override { calls += "{/I}"; }
    void tecSetLineAlignmentLeft() override { calls += "{L}"; }
    void tecSetLineAlignmentCenter() override { calls += "{C}"; }
    void tecSetLineAlignmentRight() override { calls += "{R}"; }
    void tecSetFontColor(const short& color) override { calls += "{cf" + std::to_string(color) + "}"; }
    void tecSetFontNumber(short number) override { calls += "{f" + std::to_string(number) + "}"; }
    void tecNewline() override { calls += "{nl}"; }
    void tecParagraph(short pitch) override { calls += "{par" + std::to_string(pitch) + "}"; }
    void tecPosCursorX(short x) override { calls += "{x" + std::to_string(x) + "}"; }
    void tecPosCursor(short x, short y) override { calls += "{xy" + std::to_string(x) + "," + std::to_string(y) + "}"; }

private:
    static std::string text(unsigned short c)
    {
        if (c < 0x80) {
            return std::string(1, static_cast<char>(c));
        }
        char buffer[16];
        // The buffer is large enough for the longest form, "&#xFFFF;" plus its terminator.
        std::snprintf(buffer, sizeof buffer, "&#x%X;", c);
        return buffer;
    }
};

class FakeArguments : public ITextureDynamicContentHandler
{
public:
    std::map<unsigned short, std::string> texts;
    std::string paintActive;

    bool isValid() const override { return true; }
    bool isDataPending() const override { return false; }
    std::string getArgumentText(unsigned short n) override
    {
        auto it = texts.find(n);
        // An unknown number returns an empty text, which the parser treats like an empty argument.
        return it == texts.end() ? std::string() : it->second;
    }
    void setObserver(TextureDynamicContentObserver*) override {}
    // Records each call as 1 or 0, so the order of start and end can be checked.
    void setPaintActive(bool active) override { paintActive += active ? "1" : "0"; }
    bool refreshParameters() override { return true; }
};

// Runs a whole parse the way the engine does and returns the calls.
std::string parse(const std::string& text, ITextureDynamicContentHandler* handler = nullptr,
                  std::string* flags = nullptr)
{
    RecordingEngine engine;
    FormatedTextParser parser(&engine);
    parser.init();
    parser.setDynamicContentHandler(handler);
    parser.setText(text.c_str());
    parser.startParsing();
    // Stops after 100000 steps so a parse that never ends fails the test instead of hanging.
    int guard = 0;
    while (parser.parseNext()) {
        if (++guard > 100000) {
            ADD_FAILURE() << "parse does not end: " << text;
            break;
        }
    }
    parser.endParsing();
    if (flags != nullptr) {
        *flags = engine.flags;
    }
    return engine.calls;
}

struct MarkupCase
{
    const char* text;
    const char* calls;
};

class Markup : public ::testing::TestWithParam<MarkupCase>
{
};

TEST_P(Markup, givesTheCallSequence)
{
    EXPECT_EQ(GetParam().calls, parse(GetParam().text)) << GetParam().text;
}

// In the expected strings, one space after a control word is taken as its delimiter, a control
// word with missing or bad parameters is drawn as a single backslash with its letters dropped, and
// "\f70000" gives 4464 because 70000 − 65536 = 4464. Outside a table row, "\cellx10" is read as \c
// plus text. Six \cell give only five cursor moves. Raw CR and LF are dropped, and two-byte UTF-8
// sequences are drawn as one character each. Without a handler, \arg draws its fallback in angle
// brackets; an unclosed fallback is drawn as plain text.
INSTANTIATE_TEST_SUITE_P(
    ControlWords, Markup,
    ::testing::Values(
        MarkupCase{"a\\bb\\b0 c", "a{B}b{/B}c"}, MarkupCase{"\\b  x", "{B} x"}, MarkupCase{"\\i x\\i0 y", "{I}x{/I}y"},
        MarkupCase{"\\cx", "{C}x"}, MarkupCase{"\\c x", "{C} x"}, MarkupCase{"\\l x\\r y", "{L} x{R} y"},
        MarkupCase{"\\cf7 red\\cf0", "{cf7}red{cf0}"}, MarkupCase{"\\cf red", "\\ red"},
        MarkupCase{"\\f12 Text", "{f12}Text"}, MarkupCase{"\\fText", "\\Text"}, MarkupCase{"\\f70000x", "{f4464}x"},
        MarkupCase{"a\\line b", "a{nl}b"}, MarkupCase{"\\par", "{par-1}"}, MarkupCase{"\\par0", "{par0}"},
        MarkupCase{"\\par7 x", "{par7}x"}, MarkupCase{"\\tab x", "{= }{= }{= }x"},
        MarkupCase{"\\imglogo.dta x", "{img:logo.dta}x"}, MarkupCase{"\\img x", "\\ x"},
        MarkupCase{"\\simgarrow.bmp,10,20 x", "{simg:arrow.bmp,10,20}x"}, MarkupCase{"\\simgarrow.bmp,10 x", "\\ x"},
        MarkupCase{"\\simg,1,2", "\\,1,2"}, MarkupCase{"\\simga,b,2", "\\b,2"},
        MarkupCase{"\\trowd\\cellx10\\cellx100 A\\cell B\\cell C\\row", "A{x10}B{x100}C{nl}"},
        MarkupCase{"\\cellx10", "{C}ellx10"}, MarkupCase{"\\trowd\\cellx x", "\\ x"},
        MarkupCase{"\\trowd\\cell a\\cellx5 \\cell b", "{x0}a{x0}b"}, // slot used before its \cellx
        MarkupCase{"\\trowd\\cellx1\\cellx2\\cellx3\\cellx4\\cellx5\\cellx6 "
                   "\\cell\\cell\\cell\\cell\\cell\\cell x",
                   "{x1}{x2}{x3}{x4}{x5}x"},
        MarkupCase{"\\row x", "{nl}x"}, MarkupCase{"\\q\\a\\p\\s\\t", "\\q\\a\\p\\s\\t"}, MarkupCase{"\\t", "\\t"},
        MarkupCase{"end\\", "end\\"}, MarkupCase{"\\\\b", "\\{B}"}, MarkupCase{"a\nb\rc", "abc"},
        MarkupCase{"Gr\xC3\xB6\xC3\x9F"
                   "e",
                   "Gr&#xF6;&#xDF;e"},
        MarkupCase{"\\arg1", ""}, MarkupCase{"\\arg1<none> x", "none x"}, MarkupCase{"\\arg<> x", " x"},
        MarkupCase{"\\arg<open x", "<open x"}));

TEST(FormatedTextParser, flagsWordEndsAndTheLastCharacterOfTheMainText)
{
    std::string flags;
    EXPECT_EQ("ab c\td", parse("ab c\td", nullptr, &flags));
    // For a, b, space, c, tab, d: b and c come before whitespace and get w, and d is the last
    // character.
    EXPECT_EQ("-w-w-L", flags);
    EXPECT_EQ("a\\", parse("a\\", nullptr, &flags));
    EXPECT_EQ("-L", flags);

    FakeArguments arguments;
    arguments.texts[0] = "xy";
    EXPECT_EQ("axy b", parse("a\\arg0 b", &arguments, &flags));
    // No flag is w, although y is followed by a space; only the main text's final b is marked
    // last.
    EXPECT_EQ("----L", flags);
}

TEST(FormatedTextParser, parsesNothingWithoutController)
{
    FormatedTextParser parser;
    parser.init();
    parser.setText("abc");
    // A parser built without an engine returns false at once and draws nothing.
    EXPECT_FALSE(parser.parseNext());
}

TEST(FormatedTextParser, marksPaintingActiveFromStartToEnd)
{
    FakeArguments arguments;
    parse("x", &arguments);
    // Painting is marked active once at startParsing and inactive once at endParsing.
    EXPECT_EQ("10", arguments.paintActive);
}

struct ArgumentCase
{
    const char* name;
    std::map<unsigned short, std::string> arguments;
    const char* text;
    const char* calls;
    bool loopLogged;
};

class Arguments : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(Arguments, expandInPlace)
{
    const ArgumentCase& c = GetParam();
    FakeArguments handler;
    handler.texts = c.arguments;
    LogCapture log;
    EXPECT_EQ(c.calls, parse(c.text, &handler));
    // The log line must appear exactly when the case says a loop is expected.
    EXPECT_EQ(c.loopLogged, log.contains("causes a potential text parsing loop and is therefore omitted."));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(ArgumentCase{"given", {{2, "5 bar"}}, "p=\\arg2<none>!", "p=5 bar!", false},
                      ArgumentCase{"empty", {{2, ""}}, "p=\\arg2<none>!", "p=none!", false},
                      ArgumentCase{"defaultNumber", {{0, "zero"}}, "\\arg x", "zero x", false},
                      ArgumentCase{"selfReference", {{2, "a\\arg2"}}, "\\arg2<none>", "none", true},
                      ArgumentCase{"selfReferenceInLongerNumber", {{2, "arg25"}}, "\\arg2", "", true},
                      ArgumentCase{"nested", {{1, "[\\arg3 ]"}, {3, "x"}}, "a\\arg1 b", "a[x ] b", false},
                      ArgumentCase{"nestedFallback", {{1, "[\\arg4<fb>]"}}, "a\\arg1 b", "a[fb] b", false},
                      ArgumentCase{"markupInside", {{1, "\\b x\\b0"}}, "\\arg1 y", "{B}x{/B} y", false},
                      ArgumentCase{
                          "nestedAtTheEnd", {{1, "a\\arg2"}, {2, "b\\arg3"}, {3, "c"}}, "<\\arg1>", "<abc>", false},
                      ArgumentCase{"indirectLoop", {{1, "a\\arg2"}, {2, "b\\arg1"}}, "\\arg1 z", "ab z", true},
                      ArgumentCase{"fallbackWithArgument", {{5, "five"}}, "\\arg1<f\\arg5> z", "ffive z", false}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

TEST(FormatedTextParser, boundsTheNestingDepth)
{
    FakeArguments handler;
    for (unsigned short n = 1; n < 40; ++n) {
        // Argument n draws digit n % 10 and then refers to n + 1, a chain of 39 levels.
        handler.texts[n] = std::to_string(n % 10) + "\\arg" + std::to_string(n + 1);
    }
    LogCapture log;
    // Eight digits are drawn before the depth limit drops the rest of the chain and logs it.
    EXPECT_EQ("12345678 z", parse("\\arg1 z", &handler));
    EXPECT_TRUE(log.contains("nested too deeply"));
}

// The engine measures a line, sets the parser back and paints it: both passes must
// produce the same calls, also across argument texts.
TEST(FormatedTextParser, recoversASavedStateInsideArgumentTexts)
{
    FakeArguments handler;
    handler.texts[1] = "A\\arg2 B";
    handler.texts[2] = "xy";
    const std::string text = "s\\arg1 e";
    // Each save point from 0 to 7 steps lands before, inside or after the nested arguments.
    for (size_t saveAt = 0; saveAt < 8; ++saveAt) {
        RecordingEngine engine;
        FormatedTextParser parser(&engine);
        parser.init();
        parser.setDynamicContentHandler(&handler);
        parser.setText(text.c_str());
        parser.startParsing();
        for (size_t i = 0; i < saveAt; ++i) {
            parser.parseNext();
        }
        const size_t before = engine.calls.size();
        parser.saveInternalState();
        while (parser.parseNext()) {
        }
        const std::string firstPass = engine.calls.substr(before);
        // After the recover call, the remaining steps must repeat exactly the calls drawn after
        // the save.
        parser.recoverInternalState();
        engine.calls.clear();
        while (parser.parseNext()) {
        }
        EXPECT_EQ(firstPass, engine.calls) << saveAt;
    }
}

// Random markup-heavy texts, with random argument texts: parsing ends and stays inside
// its texts (the sanitizer build checks the reads).
TEST(FormatedTextParser, randomTextsEndWithoutFault)
{
    const char* pieces[] = {"\\",    "arg",   "b",    "0",    "1",   "12",  "<", ">",    "c",
                            "f",     "i",     "mg",   "simg", ",",   "x",   " ", "\xC3", "\xE2\x82",
                            "trowd", "cellx", "cell", "row",  "par", "tab", "l", "\n",   "\xFF"};
    // A fixed seed makes every run parse the same texts, so a failure can be reproduced.
    std::mt19937 random(4711);
    FakeArguments handler;
    for (int round = 0; round < 3000; ++round) {
        auto randomText = [&]() {
            std::string t;
            // Each text has between 0 and 11 pieces, including stray backslashes, unclosed
            // brackets and incomplete byte sequences.
            const size_t count = random() % 12;
            for (size_t i = 0; i < count; ++i) {
                t += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            }
            return t;
        };
        handler.texts.clear();
        for (unsigned short n = 0; n < 3; ++n) {
            handler.texts[n] = randomText();
        }
        // The same three random arguments may refer to each other, which exercises the loop and
        // depth checks.
        parse(randomText(), &handler);
    }
}

} // namespace

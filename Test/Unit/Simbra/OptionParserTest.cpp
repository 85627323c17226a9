/*
 * Checks the usage text printed for Simbra's option table and how the parser counts and stores
 * options. usageText captures printUsage output in memory, and linesOf and withoutWhitespace let
 * the tests check the layout and the content separately. The last test sizes the parser's arrays
 * from option::Stats computed over the same words, so the arrays fit what the parser stores.
 */
#include "OptionParser.h"
#include "SimbraArguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string usageText(const option::Descriptor* table, int width = 80)
{
    // open_memstream grows the text as output is written; text and size hold their final values
    // only after fclose, and the buffer must be released with free.
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    option::printUsage(out, table, width, 50, 75);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string withoutWhitespace(const std::string& text)
{
    std::string result;
    for (char c : text) {
        // Dropping spaces, tabs and newlines lets the help texts be compared however they were
        // wrapped or put into columns.
        if (c != ' ' && c != '\t' && c != '\n') {
            result += c;
        }
    }
    return result;
}

TEST(OptionUsage, ShowsEveryHelpTextInColumnsWithinTheWidth)
{
    const std::string text = usageText(Simbra::usage);
    std::string allHelp;
    // The table ends with an entry whose help text is null.
    for (const option::Descriptor* d = Simbra::usage; d->help != nullptr; ++d) {
        allHelp += d->help;
    }
    EXPECT_EQ(withoutWhitespace(text), withoutWhitespace(allHelp));

    const auto lines = linesOf(text);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "USAGE: example [options]");
    EXPECT_EQ(lines[1], "");
    size_t descriptionColumn = 0;
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.find("Print usage and exit.") != std::string::npos) {
            // The description column is where "Print usage and exit." begins on its line.
            descriptionColumn = line.find('P');
        }
    }
    EXPECT_GT(descriptionColumn, 0u);
    EXPECT_LE(descriptionColumn, 40u);
    // A continuation line of a description must be indented to that same column.
    EXPECT_NE(text.find(std::string(descriptionColumn, ' ') + "By default: INFO"), std::string::npos);
    EXPECT_EQ(lines[lines.size() - 2], "example ...");
    EXPECT_EQ(lines.back(), "");
}

TEST(OptionUsage, LeadThatPassesTheLastColumnPutsTheDescriptionOnItsOwnLine)
{
    const option::Descriptor table[] = {
        {0, 0, "", "", option::Arg::None, "a\tshort lead\n"},
        {1, 0, "", "", option::Arg::None, "a-lead-far-too-long-to-share-its-line-with-the-description\tdescription\n"},
        {0, 0, nullptr, nullptr, nullptr, nullptr},
    };
    const auto lines = linesOf(usageText(table, 80));
    ASSERT_EQ(lines.size(), 3u);
    const size_t column = lines[0].find("short lead");
    EXPECT_LE(column, 40u);
    EXPECT_EQ(lines[1], "a-lead-far-too-long-to-share-its-line-with-the-description");
    // The description moved to its own line still starts in the column that the short lead's
    // description uses.
    EXPECT_EQ(lines[2], std::string(column, ' ') + "description");
}

TEST(OptionParser, StatisticsBoundWhatTheParserStores)
{
    const char* words[] = {"-uib", "x", "--log_level=INFO", "-", "rest"};
    // Stats counts over the same five words that the parser sees.
    const option::Stats stats(Simbra::usage, 5, words);
    EXPECT_GE(stats.options_max, 18u);
    EXPECT_GE(stats.buffer_max, 5u);
    std::vector<option::Option> options(stats.options_max);
    std::vector<option::Option> buffer(stats.buffer_max);
    const option::Parser parser(Simbra::usage, 5, words, options.data(), buffer.data(), stats.options_max,
                                stats.buffer_max);
    EXPECT_FALSE(parser.error());
    // The cluster -uib gives three options and --log_level gives one. The buffer keeps them in the
    // order given, so the base directory sits at slot 2 and the log level at slot 3.
    ASSERT_EQ(parser.optionsCount(), 4);
    EXPECT_EQ(buffer[2].index(), Simbra::BASEDIR);
    EXPECT_STREQ(buffer[2].arg, "x");
    EXPECT_EQ(buffer[3].index(), Simbra::LOG_LEVEL);
    EXPECT_STREQ(buffer[3].arg, "INFO");
    // namelen counts the name as written: "--log_level" is 11 characters.
    EXPECT_EQ(buffer[3].namelen, 11);
    // A lone "-" is not an option, so it and "rest" are the two non-options.
    ASSERT_EQ(parser.nonOptionsCount(), 2);
    EXPECT_STREQ(parser.nonOptions()[0], "-");
    EXPECT_TRUE(options[Simbra::UNITTEST]);
    EXPECT_FALSE(options[Simbra::HELP]);
}

} // namespace

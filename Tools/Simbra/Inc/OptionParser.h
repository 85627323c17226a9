#ifndef OPTION_PARSER_H
#define OPTION_PARSER_H

// A small command-line option parser: a descriptor table, a statistics pass that
// sizes the result arrays, a parser in POSIX order (double-dash long options, no
// abbreviations) and a usage printer that lays help texts out in columns.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace option {

enum ArgStatus
{
    ARG_NONE = 0,   // the option takes no argument
    ARG_OK = 1,     // the offered argument belongs to the option
    ARG_IGNORE = 2, // drop the option
    ARG_ILLEGAL = 3 // stop parsing with an error
};

class Option;
using CheckArg = ArgStatus (*)(const Option& option, bool msg);

struct Descriptor
{
    unsigned index;
    int type;
    const char* shortopt;
    const char* longopt;
    CheckArg check_arg;
    const char* help;
};

// One option as written: `name` points into the command line (a long option from its
// dashes on, a short one at its character) and `namelen` counts its name's characters.
class Option
{
public:
    const Descriptor* desc = nullptr;
    const char* name = nullptr;
    const char* arg = nullptr;
    int namelen = 0;

    Option() = default;
    Option(const Descriptor* descriptor, const char* optionName, const char* argument, int nameLength)
        : desc(descriptor), name(optionName), arg(argument), namelen(nameLength)
    {}

    int index() const { return desc ? static_cast<int>(desc->index) : -1; }
    explicit operator bool() const { return desc != nullptr; }
};

struct Arg
{
    static ArgStatus None(const Option&, bool) { return ARG_NONE; }
};

namespace detail {

inline bool isEnd(const Descriptor& d)
{
    return d.shortopt == nullptr && d.longopt == nullptr && d.check_arg == nullptr && d.help == nullptr;
}

inline bool isEmpty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

// The first descriptor without names collects unknown options.
inline const Descriptor* unknownDescriptor(const Descriptor usage[])
{
    for (const Descriptor* d = usage; !isEnd(*d); ++d) {
        if (isEmpty(d->shortopt) && isEmpty(d->longopt)) {
            return d;
        }
    }
    return nullptr;
}

inline const Descriptor* findLong(const Descriptor usage[], const char* name, size_t length)
{
    for (const Descriptor* d = usage; !isEnd(*d); ++d) {
        if (!isEmpty(d->longopt) && std::strlen(d->longopt) == length && std::strncmp(d->longopt, name, length) == 0) {
            return d;
        }
    }
    return nullptr;
}

inline const Descriptor* findShort(const Descriptor usage[], char c)
{
    for (const Descriptor* d = usage; !isEnd(*d); ++d) {
        if (!isEmpty(d->shortopt) && std::strchr(d->shortopt, c) != nullptr) {
            return d;
        }
    }
    return nullptr;
}

inline bool isOption(const char* word)
{
    return word != nullptr && word[0] == '-' && word[1] != '\0';
}

} // namespace detail

// Upper bounds of the option and buffer arrays that Parser needs.
struct Stats
{
    unsigned options_max = 1;
    unsigned buffer_max = 1;

    Stats(const Descriptor usage[], int argc, const char* const* argv)
    {
        for (const Descriptor* d = usage; !detail::isEnd(*d); ++d) {
            if (d->index + 1 > options_max) {
                options_max = d->index + 1;
            }
        }
        // Every word yields at most one option, a cluster of short options one per character.
        for (int i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
            const char* word = argv[i];
            const bool shortCluster = detail::isOption(word) && word[1] != '-';
            buffer_max += shortCluster ? static_cast<unsigned>(std::strlen(word) - 1) : 1u;
        }
    }
};

// Fills `options[index]` with the first option of each index and `buffer` with every
// option in command-line order. Options end at the first word that is no option
// (a lone '-' included) or after a word "--".
class Parser
{
public:
    Parser(const Descriptor usage[], int argc, const char* const* argv, Option options[], Option buffer[],
           unsigned optionsMax, unsigned bufferMax)
        : options(options), buffer(buffer), optionsMax(optionsMax), bufferMax(bufferMax)
    {
        parse(usage, argc, argv);
    }

    bool error() const { return failed; }
    int optionsCount() const { return count; }
    int nonOptionsCount() const { return nonOptionCount; }
    const char* const* nonOptions() const { return nonOptionWords; }

private:
    void parse(const Descriptor usage[], int argc, const char* const* argv)
    {
        const Descriptor* unknown = detail::unknownDescriptor(usage);
        int i = 0;
        while (argv != nullptr && i < argc && argv[i] != nullptr && !failed) {
            const char* word = argv[i];
            if (std::strcmp(word, "--") == 0) {
                ++i;
                break;
            }
            if (!detail::isOption(word)) {
                break;
            }
            const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
            const bool tookNext =
                word[1] == '-' ? parseLong(usage, unknown, word, next) : parseShortCluster(usage, unknown, word, next);
            i += tookNext ? 2 : 1;
        }
        if (argv != nullptr && i < argc) {
            nonOptionWords = argv + i;
            nonOptionCount = argc - i;
        }
    }

    bool parseLong(const Descriptor usage[], const Descriptor* unknown, const char* word, const char* next)
    {
        const char* name = word + 2;
        const char* equals = std::strchr(name, '=');
        const size_t nameLength = equals ? static_cast<size_t>(equals - name) : std::strlen(name);
        const Descriptor* d = detail::findLong(usage, name, nameLength);
        const int written = static_cast<int>(nameLength + 2);
        if (d == nullptr) {
            store(unknown, word, equals ? equals + 1 : nullptr, written);
            return false;
        }
        return offer(d, word, equals ? equals + 1 : next, written, equals == nullptr);
    }

    bool parseShortCluster(const Descriptor usage[], const Descriptor* unknown, const char* word, const char* next)
    {
        for (const char* c = word + 1; *c != '\0' && !failed; ++c) {
            const Descriptor* d = detail::findShort(usage, *c);
            if (d == nullptr) {
                store(unknown, c, nullptr, 1);
                continue;
            }
            const bool attached = c[1] != '\0';
            const Option probe(d, c, attached ? c + 1 : next, 1);
            const ArgStatus status = d->check_arg ? d->check_arg(probe, true) : ARG_NONE;
            if (status == ARG_ILLEGAL) {
                failed = true;
                return false;
            }
            if (status == ARG_OK) {
                store(d, c, probe.arg, 1);
                return !attached;
            }
            if (status == ARG_NONE) {
                store(d, c, nullptr, 1);
            }
        }
        return false;
    }

    // Offers an argument to the option's checker; true when the next word was taken.
    bool offer(const Descriptor* d, const char* name, const char* argument, int nameLength, bool argumentIsNextWord)
    {
        const Option probe(d, name, argument, nameLength);
        const ArgStatus status = d->check_arg ? d->check_arg(probe, true) : ARG_NONE;
        switch (status) {
        case ARG_ILLEGAL:
            failed = true;
            return false;
        case ARG_OK:
            store(d, name, argument, nameLength);
            return argumentIsNextWord;
        case ARG_NONE:
            store(d, name, nullptr, nameLength);
            return false;
        case ARG_IGNORE:
        default:
            return false;
        }
    }

    void store(const Descriptor* d, const char* name, const char* argument, int nameLength)
    {
        if (d == nullptr || static_cast<unsigned>(count) >= bufferMax) {
            return;
        }
        const Option option(d, name, argument, nameLength);
        buffer[count++] = option;
        if (d->index < optionsMax && !options[d->index]) {
            options[d->index] = option;
        }
    }

    Option* options;
    Option* buffer;
    unsigned optionsMax;
    unsigned bufferMax;
    bool failed = false;
    int count = 0;
    int nonOptionCount = 0;
    const char* const* nonOptionWords = nullptr;
};

namespace detail {

using Line = std::vector<std::string>;

inline std::vector<Line> splitHelp(const char* help)
{
    std::vector<Line> lines;
    if (help == nullptr) {
        return lines;
    }
    Line line(1);
    for (const char* c = help; *c != '\0'; ++c) {
        if (*c == '\n') {
            lines.push_back(line);
            line.assign(1, std::string());
        } else if (*c == '\t') {
            line.emplace_back();
        } else {
            line.back() += *c;
        }
    }
    if (line.size() > 1 || !line[0].empty()) {
        lines.push_back(line);
    }
    return lines;
}

// Writes `text` from column `column` on, wrapped at `width`; continuation lines start
// at `indent`.
inline void writeWrapped(std::FILE* out, const std::string& text, size_t column, size_t indent, size_t width)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t room = width > column ? width - column : 1;
        size_t end = text.size();
        if (end - pos > room) {
            end = text.rfind(' ', pos + room);
            if (end == std::string::npos || end <= pos) {
                end = pos + room;
            }
        }
        std::fwrite(text.data() + pos, 1, end - pos, out);
        pos = end;
        while (pos < text.size() && text[pos] == ' ' && end != text.size()) {
            ++pos;
        }
        if (pos < text.size()) {
            std::fprintf(out, "\n%*s", static_cast<int>(indent), "");
            column = indent;
        }
    }
}

} // namespace detail

// Lines with tab-separated cells form columns; the last column starts where the widest
// leading cells end, but leaves it at least `lastColumnMinPercent` of the width. A line
// whose leading cells reach past that start, or take more than
// `lastColumnOwnLineMaxPercent` of the width, gets its last cell on a line of its own.
inline void printUsage(std::FILE* out, const Descriptor usage[], int width = 80, int lastColumnMinPercent = 50,
                       int lastColumnOwnLineMaxPercent = 75)
{
    constexpr size_t GAP = 1;
    std::vector<detail::Line> lines;
    for (const Descriptor* d = usage; !detail::isEnd(*d); ++d) {
        for (auto& line : detail::splitHelp(d->help)) {
            lines.push_back(line);
        }
    }
    std::vector<size_t> columnWidths;
    for (const auto& line : lines) {
        for (size_t i = 0; line.size() > 1 && i + 1 < line.size(); ++i) {
            columnWidths.resize(std::max(columnWidths.size(), i + 1), 0);
            columnWidths[i] = std::max(columnWidths[i], line[i].size());
        }
    }
    const size_t lineWidth = static_cast<size_t>(width > 0 ? width : 80);
    size_t lastStart = 0;
    for (size_t w : columnWidths) {
        lastStart += w + GAP;
    }
    lastStart = std::min(lastStart, lineWidth * static_cast<size_t>(100 - lastColumnMinPercent) / 100);
    const size_t ownLineLimit = lineWidth * static_cast<size_t>(lastColumnOwnLineMaxPercent) / 100;

    for (const auto& line : lines) {
        if (line.size() == 1) {
            detail::writeWrapped(out, line[0], 0, 0, lineWidth);
            std::fputc('\n', out);
            continue;
        }
        std::string lead;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            lead += line[i];
            const size_t columnEnd = [&] {
                size_t end = 0;
                for (size_t k = 0; k <= i && k < columnWidths.size(); ++k) {
                    end += columnWidths[k] + GAP;
                }
                return std::min(end, lastStart);
            }();
            if (lead.size() < columnEnd) {
                lead.append(columnEnd - lead.size(), ' ');
            }
        }
        std::fputs(lead.c_str(), out);
        size_t column = lead.size();
        if (column > lastStart || column > ownLineLimit) {
            std::fprintf(out, "\n%*s", static_cast<int>(lastStart), "");
            column = lastStart;
        }
        detail::writeWrapped(out, line.back(), column, lastStart, lineWidth);
        std::fputc('\n', out);
    }
}

} // namespace option

#endif

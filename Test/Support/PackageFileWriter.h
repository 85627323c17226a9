#ifndef TEST_SUPPORT_PACKAGE_FILE_WRITER_H
#define TEST_SUPPORT_PACKAGE_FILE_WRITER_H

#include "MsgPackWriter.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Package list and package description files for tests, written with MsgPackWriter.
// The "KeyMap" numbers the twelve generic key names from 40 on, so that a reader
// that ignores the map would not find the keys.
namespace PackageFileWriter {

using Pairs = std::vector<std::pair<std::string, MsgPackWriter>>;

// One entry of the package list; every key is written unless named in `omit`,
// the two image keys only when they are not empty.
struct ListEntry
{
    uint32_t interpreterVersion = 1;
    std::string description = "pkg.uipd";
    uint32_t size = 1000;
    uint32_t id = 1;
    std::string uidl = "ui.uidl";
    std::string style = "look.style";
    std::string cfp = "pump.cfp";
    std::vector<std::pair<std::string, std::string>> translations{{"en", "en.tr"}};
    std::string bootImage;
    std::string packageImage;
    int32_t brand = 1;
    std::set<std::string> omit;
};

struct DescriptionEntry
{
    std::string filename;
    uint32_t size;
    uint32_t id;
};

uint32_t keyNumber(const std::string& name);
// An entry map of (key name, encoded value) pairs, in the order given.
MsgPackWriter entryMap(const Pairs& pairs);
MsgPackWriter listEntry(const ListEntry& entry);
MsgPackWriter descriptionEntry(const DescriptionEntry& entry);
// The whole file: "Version", "KeyMap", then "Data" as an array of the entries.
MsgPackWriter packageFile(const std::vector<MsgPackWriter>& entries, bool withVersion = true);
// The whole file with "Data" announcing `claimed` entries (array32), whatever follows.
MsgPackWriter claimingPackageFile(const std::vector<MsgPackWriter>& entries, uint32_t claimed);
MsgPackWriter packageList(const std::vector<ListEntry>& entries);
MsgPackWriter description(const std::vector<DescriptionEntry>& entries);
std::string text(const MsgPackWriter& writer);

} // namespace PackageFileWriter

#endif

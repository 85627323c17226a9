/*
 * Encodes package list and description files on top of MsgPackWriter. Entry maps use numbers from
 * keyNumber as keys instead of strings. listEntry and descriptionEntry gather (name, encoded
 * value) pairs, and entryMap writes them in the order given. packageFile wraps an array of encoded
 * entries in the top-level container, whose KeyMap lists every key name with its number.
 */
#include "PackageFileWriter.h"

namespace PackageFileWriter {

namespace {
const char* const keyNames[] = {"filename",
                                "size",
                                "id",
                                "description",
                                "uidl",
                                "style",
                                "cfp",
                                "translation",
                                "interpreter_version",
                                "bootup_image",
                                "package_download_image",
                                "brand_id"};
}

uint32_t keyNumber(const std::string& name)
{
    // A key's number is its position in keyNames plus 40: "filename" gives 40, "size" 41,
    // "brand_id" 51. Any other name gives 99. The bound 12 matches the twelve names.
    for (uint32_t i = 0; i < 12; ++i) {
        if (name == keyNames[i]) {
            return 40 + i;
        }
    }
    return 99;
}

MsgPackWriter entryMap(const Pairs& pairs)
{
    MsgPackWriter out;
    out.map(static_cast<uint32_t>(pairs.size()));
    for (const auto& pair : pairs) {
        // Each value is appended as already encoded, so an empty writer would leave the map one
        // value short.
        out.uint(keyNumber(pair.first)).append(pair.second);
    }
    return out;
}

MsgPackWriter listEntry(const ListEntry& entry)
{
    MsgPackWriter translations;
    translations.array(static_cast<uint32_t>(entry.translations.size()));
    for (const auto& pair : entry.translations) {
        translations.array(2).str(pair.first).str(pair.second);
    }
    // Pairs are written in this order, not keyNames order: interpreter_version (48) comes first,
    // then description (43). The translation value is an array of [language, file] pairs.
    Pairs all{{"interpreter_version", MsgPackWriter().uint(entry.interpreterVersion)},
              {"description", MsgPackWriter().str(entry.description)},
              {"size", MsgPackWriter().uint(entry.size)},
              {"id", MsgPackWriter().uint(entry.id)},
              {"uidl", MsgPackWriter().str(entry.uidl)},
              {"style", MsgPackWriter().str(entry.style)},
              {"cfp", MsgPackWriter().str(entry.cfp)},
              {"translation", translations},
              {"brand_id", MsgPackWriter().sint(entry.brand)}};
    // Image keys are added only when non-empty, and they come after brand_id.
    if (!entry.bootImage.empty()) {
        all.emplace_back("bootup_image", MsgPackWriter().str(entry.bootImage));
    }
    if (!entry.packageImage.empty()) {
        all.emplace_back("package_download_image", MsgPackWriter().str(entry.packageImage));
    }
    Pairs kept;
    for (const auto& pair : all) {
        // Filtering after collecting keeps the map count equal to the pairs actually written.
        // Names in omit that were never collected have no effect.
        if (entry.omit.count(pair.first) == 0) {
            kept.push_back(pair);
        }
    }
    return entryMap(kept);
}

MsgPackWriter descriptionEntry(const DescriptionEntry& entry)
{
    // Description entries carry only keys 40, 41 and 42, in that order.
    return entryMap({{"filename", MsgPackWriter().str(entry.filename)},
                     {"size", MsgPackWriter().uint(entry.size)},
                     {"id", MsgPackWriter().uint(entry.id)}});
}

namespace {
// Version, KeyMap and the given Data.
MsgPackWriter container(const MsgPackWriter& data, bool withVersion)
{
    std::vector<std::pair<std::string, uint32_t>> keyMap;
    // Building from keyNames makes KeyMap list all twelve names, including ones the entries do not
    // use.
    for (const char* name : keyNames) {
        keyMap.emplace_back(name, keyNumber(name));
    }
    if (withVersion) {
        // With a version, the result is resourceContainer's three-entry map. Without one, it is a
        // two-entry map holding only KeyMap and Data.
        return resourceContainer({"1", "uipl-7", "gen-3"}, keyMap, data);
    }
    MsgPackWriter out;
    out.map(2).str("KeyMap").map(static_cast<uint32_t>(keyMap.size()));
    for (const auto& pair : keyMap) {
        out.str(pair.first).uint(pair.second);
    }
    out.str("Data").append(data);
    return out;
}
} // namespace

MsgPackWriter packageFile(const std::vector<MsgPackWriter>& entries, bool withVersion)
{
    MsgPackWriter data;
    data.array(static_cast<uint32_t>(entries.size()));
    for (const auto& entry : entries) {
        data.append(entry);
    }
    return container(data, withVersion);
}

MsgPackWriter claimingPackageFile(const std::vector<MsgPackWriter>& entries, uint32_t claimed)
{
    MsgPackWriter data;
    // Always writes a 5-byte array32 header with claimed as the count, however many entries
    // follow. For example, claimed 3 with one entry announces two entries that never appear.
    data.array32(claimed);
    for (const auto& entry : entries) {
        data.append(entry);
    }
    return container(data, true);
}

MsgPackWriter packageList(const std::vector<ListEntry>& entries)
{
    std::vector<MsgPackWriter> maps;
    for (const auto& entry : entries) {
        maps.push_back(listEntry(entry));
    }
    // Uses the default withVersion of true.
    return packageFile(maps);
}

MsgPackWriter description(const std::vector<DescriptionEntry>& entries)
{
    std::vector<MsgPackWriter> maps;
    for (const auto& entry : entries) {
        maps.push_back(descriptionEntry(entry));
    }
    return packageFile(maps);
}

std::string text(const MsgPackWriter& writer)
{
    // Copies the bytes into a string one for one, including any zero bytes.
    return std::string(writer.bytes().begin(), writer.bytes().end());
}

} // namespace PackageFileWriter

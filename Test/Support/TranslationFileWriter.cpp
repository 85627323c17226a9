/*
 * Encodes a translation file as MessagePack from a layout: a three-key root map of Version, an
 * empty KeyMap and Data. It records the byte offset of each text and where the trailer begins, so
 * tests can aim offset entries at either.
 */
#include "TranslationFileWriter.h"

MsgPackWriter TranslationFileLayout::defaultFonts()
{
    // Two font entries: a three-element array and a four-element one that ends in nil.
    return MsgPackWriter()
        .array(2)
        .array(3)
        .str("f1n.sif")
        .uint(1)
        .str("")
        .array(4)
        .str("f2b.sif")
        .uint(2)
        .str("b")
        .nil();
}

TranslationFile buildTranslationFile(const TranslationFileLayout& fileSpec)
{
    TranslationFile file;
    MsgPackWriter w;
    w.map(3).str("Version").array(static_cast<uint32_t>(fileSpec.version.size()));
    for (const std::string& v : fileSpec.version) {
        w.str(v);
    }
    w.str("KeyMap").map(0);
    // The map size counts the texts plus the header and offsets only when they are enabled, so it
    // matches the keys written below.
    w.str("Data").map(1u + (fileSpec.withHeader ? 1u : 0u) + (fileSpec.withOffsets ? 1u : 0u));
    w.str("texts").array(static_cast<uint32_t>(fileSpec.texts.size()));
    for (const auto& text : fileSpec.texts) {
        // The position is taken before the string is written, so the offset points at the string's
        // MessagePack header.
        file.textOffsets[text.first] = w.here();
        w.str(text.second);
    }
    if (fileSpec.withHeader) {
        w.str("header").map(fileSpec.withFonts ? 2 : 1).str("name").str(fileSpec.name);
        if (fileSpec.withFonts) {
            w.str("fonts").append(fileSpec.fonts);
        }
    }
    if (fileSpec.withOffsets) {
        std::string table;
        for (uint32_t i = 0; i < fileSpec.tableEntries; ++i) {
            const auto override = fileSpec.entryOverrides.find(i);
            const auto text = file.textOffsets.find(i);
            // An override wins over a text's offset, and an index with neither is 0.
            const uint32_t entry = override != fileSpec.entryOverrides.end() ? override->second
                : text != file.textOffsets.end()                             ? text->second
                                                                             : 0;
            // Each entry is four bytes, most significant first, so 0x0102 becomes 00 00 01 02.
            for (int shift = 24; shift >= 0; shift -= 8) {
                table += static_cast<char>((entry >> shift) & 0xFF);
            }
        }
        // The table is stored as extension type 1.
        w.str("offsets").ext(1, table);
    }
    file.trailerStart = w.here();
    w.raw(fileSpec.trailer);
    // cutFromEnd drops trailing bytes to produce truncated files, and it must not exceed the
    // file's size.
    file.bytes.assign(w.bytes().begin(), w.bytes().end() - static_cast<std::ptrdiff_t>(fileSpec.cutFromEnd));
    return file;
}

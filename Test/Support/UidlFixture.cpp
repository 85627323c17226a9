/*
 * Builds UIDL files as MessagePack for tests. UidlEntry collects key-value pairs into a map body,
 * and uidlFile wraps the entries in a container of Version, a KeyMap naming every UIDL key, and a
 * Data array, noting where each entry begins. loadUidl writes the file into the volume and hands
 * its path to the UIDL reader.
 */
#include "UidlFixture.h"

#include "RH_UidlReader.h"
#include "TempVolume.h"

uint32_t fileKey(UIDL::UIDLKey_enum key)
{
    // Keys are written as the enum value plus 1000, so key 3 is stored as 1003, and the KeyMap
    // lists the same numbers by name.
    return 1000u + static_cast<uint32_t>(key);
}

UidlEntry& UidlEntry::u(UIDL::UIDLKey_enum key, uint64_t v)
{
    return value(key, MsgPackWriter().uint(v));
}

UidlEntry& UidlEntry::i(UIDL::UIDLKey_enum key, int64_t v)
{
    return value(key, MsgPackWriter().sint(v));
}

UidlEntry& UidlEntry::s(UIDL::UIDLKey_enum key, const std::string& v)
{
    return value(key, MsgPackWriter().str(v));
}

UidlEntry& UidlEntry::b(UIDL::UIDLKey_enum key, bool v)
{
    return value(key, MsgPackWriter().boolean(v));
}

UidlEntry& UidlEntry::f(UIDL::UIDLKey_enum key, float v)
{
    return value(key, MsgPackWriter().f32(v));
}

UidlEntry& UidlEntry::ints(UIDL::UIDLKey_enum key, const std::vector<int64_t>& values)
{
    MsgPackWriter array;
    array.array(static_cast<uint32_t>(values.size()));
    for (int64_t v : values) {
        array.sint(v);
    }
    return value(key, array);
}

UidlEntry& UidlEntry::value(UIDL::UIDLKey_enum key, const MsgPackWriter& encoded)
{
    // The map header is not written here, because the pair count is known only when build runs.
    body.uint(fileKey(key)).append(encoded);
    // Adding the same key twice writes and counts it twice.
    ++pairs;
    return *this;
}

MsgPackWriter UidlEntry::build() const
{
    // The map header with the final count goes in front of the body. Because build is const, the
    // entry is unchanged and can take more pairs and be built again.
    return MsgPackWriter().map(pairs).append(body);
}

UidlEntry screen(uint32_t id, const std::string& type)
{
    return UidlEntry().u(UIDL::KeyScreenId, id).s(UIDL::KeyType, type);
}

UidlEntry parameter(uint32_t id)
{
    return UidlEntry().u(UIDL::KeyId, id).s(UIDL::KeyPType, "uint32");
}

UidlEntry parameterDefinition(uint32_t id, const std::string& kind, const std::string& ptype)
{
    return UidlEntry().u(UIDL::KeyId, id).s(UIDL::KeyKind, kind).s(UIDL::KeyPType, ptype);
}

UidlEntry table(const std::string& type)
{
    return UidlEntry().s(UIDL::KeyType, type);
}

namespace {
MsgPackWriter containerUpToData()
{
    MsgPackWriter w;
    w.map(3).str("Version").array(3).str("interp 4").str("doc 17").str("gen 9");
    // One KeyMap pair for each key from 0 up to the end marker, named from UIDLNameTable.
    w.str("KeyMap").map(UIDL::__UIDL_KEYS_END__);
    for (uint32_t key = 0; key < UIDL::__UIDL_KEYS_END__; ++key) {
        w.str(UIDL::UIDLNameTable[key]).uint(fileKey(static_cast<UIDL::UIDLKey_enum>(key)));
    }
    // The container is returned with the "Data" key written and its value still open, so each
    // caller appends that value.
    return w.str("Data");
}
} // namespace

UidlFile uidlFile(const std::vector<MsgPackWriter>& elements)
{
    MsgPackWriter w = containerUpToData();
    w.array(static_cast<uint32_t>(elements.size()));
    UidlFile file;
    for (const MsgPackWriter& element : elements) {
        // The offset is taken before each element, so it points at that element's map header.
        file.offsets.push_back(w.here());
        w.append(element);
    }
    file.bytes = w.bytes();
    return file;
}

UidlFile uidlFileWithData(const MsgPackWriter& data)
{
    UidlFile file;
    // Takes any Data value, including one that is not an array, and records no offsets.
    file.bytes = containerUpToData().append(data).bytes();
    return file;
}

bool loadUidl(const TempVolume& volume, const UidlFile& file)
{
    // The directory is created first, because the file write does not create parent directories.
    volume.makeDirectory("\\resources");
    volume.writeFile("\\resources\\fixture.uidl", file.text());
    // The result is whatever the reader reports for the written file.
    return Hmi::Service::ResourceHandling::UidlReader::getInstance().setUidlFile("\\resources\\fixture.uidl");
}

#ifndef TEST_SUPPORT_UIDL_FIXTURE_H
#define TEST_SUPPORT_UIDL_FIXTURE_H

#include "MsgPackWriter.h"
#include "UidlKeys.h"

#include <cstdint>
#include <string>
#include <vector>

// The number a fixture file gives a UIDL key: never the enumeration value itself, so
// a key that the reader forgets to translate finds nothing.
uint32_t fileKey(UIDL::UIDLKey_enum key);

// One map of the "Data" array, keyed by UIDL keys.
class UidlEntry
{
public:
    UidlEntry& u(UIDL::UIDLKey_enum key, uint64_t value);
    UidlEntry& i(UIDL::UIDLKey_enum key, int64_t value);
    UidlEntry& s(UIDL::UIDLKey_enum key, const std::string& value);
    UidlEntry& b(UIDL::UIDLKey_enum key, bool value);
    UidlEntry& f(UIDL::UIDLKey_enum key, float value);
    UidlEntry& ints(UIDL::UIDLKey_enum key, const std::vector<int64_t>& values);
    UidlEntry& value(UIDL::UIDLKey_enum key, const MsgPackWriter& encoded);
    MsgPackWriter build() const;

private:
    uint32_t pairs = 0;
    MsgPackWriter body;
};

UidlEntry screen(uint32_t id, const std::string& type);
UidlEntry parameter(uint32_t id);
// A parameter definition with its kind and data type names; bus kinds need
// .u(UIDL::KeyParameterExtId, ...) added to be valid.
UidlEntry parameterDefinition(uint32_t id, const std::string& kind, const std::string& ptype);
UidlEntry table(const std::string& type);

// A UIDL file whose "KeyMap" maps every UIDL key and whose "Data" is the array of
// the given elements; `offsets` receives where each element starts.
struct UidlFile
{
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> offsets;
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};
UidlFile uidlFile(const std::vector<MsgPackWriter>& elements);
// The same with a "Data" value of any shape.
UidlFile uidlFileWithData(const MsgPackWriter& data);

class TempVolume;
// Writes the file to the volume and makes it the UidlReader singleton's file.
bool loadUidl(const TempVolume& volume, const UidlFile& file);

#endif

#ifndef TEST_FILESYSTEM_SETTINGS_RECORDS_H
#define TEST_FILESYSTEM_SETTINGS_RECORDS_H

#include <cstdint>
#include <string>

// Record types of the sizes the settings files hold, and the file bytes written by
// hand, independent of the code under test.
struct Entry12
{
    uint32_t dataType;
    uint32_t userData;
    uint32_t rawData;
};
static_assert(sizeof(Entry12) == 12, "a local parameter record value is 12 bytes");

struct Logos512
{
    char bootUpLogo[256];
    char packageLogo[256];
};
static_assert(sizeof(Logos512) == 512, "a logo record value is 512 bytes");

inline std::string le32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return s;
}

inline std::string header(uint32_t boundary, uint32_t version = 1, char endieness = 0)
{
    return std::string(1, endieness) + std::string(3, '\0') + le32(version) + le32(boundary) + std::string(4, '\0');
}

inline std::string record(uint32_t key, const Entry12& e)
{
    return le32(key) + le32(e.dataType) + le32(e.userData) + le32(e.rawData);
}

#endif

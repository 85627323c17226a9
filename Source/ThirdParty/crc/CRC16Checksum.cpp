/*
 * Computes a 16-bit CRC byte by byte from a 256-entry table built at compile time, either over a
 * buffer or over a whole file read in 128-byte blocks. Both paths feed the same update step,
 * starting from 0xFFFF.
 */
#include "CRC16Checksum.h"

#include "FS_File.h"

#include <array>

namespace {

constexpr uint16_t polynomial = 0x1021;

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    // Each entry is the register after shifting one byte through the polynomial, most significant
    // bit first. For entry 1, 0x0100 reaches 0x8000 after seven shifts, and the eighth shift gives
    // 0x1021, which the static_assert checks.
    for (unsigned int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ polynomial : crc << 1);
        }
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> crcTable = makeTable();
static_assert(crcTable[1] == polynomial, "table step of one bit");

} // namespace

uint16_t CRC16Checksum::update(uint16_t crc, const char* data, unsigned int length)
{
    for (unsigned int i = 0; i < length; ++i) {
        const uint8_t byte = static_cast<uint8_t>(data[i]);
        // The register's high byte XOR the input byte picks the entry: with 0xFFFF and byte 0x00,
        // that is entry 0xFF.
        crc = static_cast<uint16_t>(crcTable[((crc >> 8) ^ byte) & 0xFF] ^ (crc << 8));
    }
    return crc;
}

uint16_t CRC16Checksum::crc16_ccitt(const char* data, const unsigned int& length)
{
    // A null pointer or a length of zero gives 0xFFFF.
    return data == nullptr ? initialValue : update(initialValue, data, length);
}

uint16_t CRC16Checksum::crc16_ccitt(const char* path)
{
    Hmi::Core::Filesystem::File file;
    if (path == nullptr || !file.open(path, Hmi::Core::Filesystem::File::ReadOnly)) {
        return initialValue;
    }
    uint16_t crc = initialValue;
    char block[fileBlockSize];
    unsigned int count = 0;
    // A short read, the file's last block, reports false but still delivers its bytes.
    do {
        // count is reset before each read, so a read that delivers nothing ends the loop; a
        // 256-byte file takes reads of 128, 128 and 0.
        count = 0;
        file.read(block, fileBlockSize, &count);
        crc = update(crc, block, count);
    } while (count == fileBlockSize);
    file.close();
    return crc;
}

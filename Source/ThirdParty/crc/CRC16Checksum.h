#ifndef CRC16_CHECKSUM_H
#define CRC16_CHECKSUM_H

#include <cstdint>

// CRC-16/CCITT-FALSE: polynomial 0x1021, start 0xFFFF, no reflection, no final XOR.
class CRC16Checksum
{
public:
    static uint16_t crc16_ccitt(const char* data, const unsigned int& length);
    // The CRC of a whole flash file; 0xFFFF, as for an empty file, when it cannot be opened.
    static uint16_t crc16_ccitt(const char* path);

private:
    static constexpr uint16_t initialValue = 0xFFFF;
    static constexpr unsigned int fileBlockSize = 128;

    static uint16_t update(uint16_t crc, const char* data, unsigned int length);
};

#endif

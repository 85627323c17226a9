#ifndef TEST_FUZZ_FUZZ_IMAGE_READER_H
#define TEST_FUZZ_FUZZ_IMAGE_READER_H

// The two ways the image widget hands a file to the kit's ...Ex calls, over the input
// in memory: the decoders get a pointer into a 480-byte segment buffer, the streamed
// bitmaps get their bytes copied into a buffer of their own.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Fuzz {

struct ImageInput
{
    const uint8_t* data;
    size_t size;
};

inline int readImageSegment(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t offset)
{
    static uint8_t segment[480];
    const auto* input = static_cast<const ImageInput*>(p);
    if (offset > input->size) {
        return 0;
    }
    const size_t n = std::min<size_t>({numBytes, sizeof segment, input->size - offset});
    std::memcpy(segment, input->data + offset, n);
    *ppData = segment;
    return static_cast<int>(n);
}

inline int copyImageSegment(void* p, const uint8_t** ppData, unsigned numBytes, uint32_t offset)
{
    const auto* input = static_cast<const ImageInput*>(p);
    if (offset > input->size) {
        return 0;
    }
    const size_t n = std::min<size_t>(numBytes, input->size - offset);
    std::memcpy(const_cast<uint8_t*>(*ppData), input->data + offset, n);
    return static_cast<int>(n);
}

} // namespace Fuzz

#endif

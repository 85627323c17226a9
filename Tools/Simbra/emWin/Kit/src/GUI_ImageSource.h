#ifndef GUI_IMAGESOURCE_H
#define GUI_IMAGESOURCE_H

// Where the decoders take their bytes from: memory with a limit, or a data reader.

#include "GUI_Type.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GuiKit {

constexpr int MaxImageSide = 4096;

class ImageSource
{
public:
    virtual ~ImageSource() = default;
    // Exactly n bytes at off into dst, or false.
    virtual bool read(uint32_t off, size_t n, uint8_t* dst) = 0;
    // Up to n bytes at off; the number delivered (0 at the end), negative on failure.
    virtual long readSome(uint32_t off, size_t n, uint8_t* dst) = 0;
    // The n bytes at off where they already lie in memory, else null (read them instead).
    virtual const uint8_t* view(uint32_t /*off*/, size_t /*n*/) { return nullptr; }
};

class MemorySource : public ImageSource
{
public:
    MemorySource(const void* p, size_t limit) : p_(static_cast<const uint8_t*>(p)), limit_(limit) {}
    void setLimit(size_t limit) { limit_ = limit; }
    bool read(uint32_t off, size_t n, uint8_t* dst) override;
    long readSome(uint32_t off, size_t n, uint8_t* dst) override;
    const uint8_t* view(uint32_t off, size_t n) override;

private:
    const uint8_t* p_;
    size_t limit_;
};

// Sets *ppData to a buffer of the requested size before every call and takes the
// delivered bytes from wherever the reader left *ppData pointing.
class ReaderSource : public ImageSource
{
public:
    ReaderSource(GUI_GET_DATA_FUNC* f, void* p) : f_(f), p_(p) {}
    bool read(uint32_t off, size_t n, uint8_t* dst) override;
    long readSome(uint32_t off, size_t n, uint8_t* dst) override;

private:
    GUI_GET_DATA_FUNC* f_;
    void* p_;
    std::vector<uint8_t> buf_;
};

} // namespace GuiKit

#endif

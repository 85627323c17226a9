/*
 * Two byte sources for the decoders. MemorySource serves a buffer bounded by limit_, by copy or by
 * direct pointer. ReaderSource calls the user's reader through its own buffer. Its read repeats
 * readSome until n bytes are in, treating an early end as failure.
 */
#include "GUI_ImageSource.h"

#include <algorithm>
#include <cstring>

namespace GuiKit {

bool MemorySource::read(uint32_t off, size_t n, uint8_t* dst)
{
    // off is tested first so limit_ - off cannot wrap. Example: limit 100, off 90, n 20 leaves 10
    // < 20, so false.
    if (p_ == nullptr || off > limit_ || limit_ - off < n) {
        return false;
    }
    std::memcpy(dst, p_ + off, n);
    return true;
}

const uint8_t* MemorySource::view(uint32_t off, size_t n)
{
    if (p_ == nullptr || off > limit_ || limit_ - off < n) {
        return nullptr;
    }
    return p_ + off;
}

long MemorySource::readSome(uint32_t off, size_t n, uint8_t* dst)
{
    if (p_ == nullptr) {
        return -1;
    }
    // At or past the end, 0 means end of data, not failure.
    if (off >= limit_) {
        return 0;
    }
    const size_t k = std::min(n, limit_ - off);
    std::memcpy(dst, p_ + off, k);
    return static_cast<long>(k);
}

long ReaderSource::readSome(uint32_t off, size_t n, uint8_t* dst)
{
    // A zero-byte request returns 0 without calling the reader.
    if (f_ == nullptr || n == 0) {
        return f_ == nullptr ? -1 : 0;
    }
    // Readers take an unsigned count; larger requests come in pieces anyway.
    n = std::min<size_t>(n, 1u << 20);
    if (buf_.size() < n) {
        buf_.resize(n);
    }
    const uint8_t* data = buf_.data();
    const int got = f_(p_, &data, static_cast<unsigned>(n), off);
    // A negative count, more than was asked, or bytes with a null pointer count as failure.
    if (got < 0 || static_cast<size_t>(got) > n || (got > 0 && data == nullptr)) {
        return -1;
    }
    if (got > 0) {
        std::memmove(dst, data, static_cast<size_t>(got));
    }
    return got;
}

bool ReaderSource::read(uint32_t off, size_t n, uint8_t* dst)
{
    size_t done = 0;
    while (done < n) {
        const long got = readSome(static_cast<uint32_t>(off + done), n - done, dst + done);
        // An end (0) before n bytes is failure.
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

} // namespace GuiKit

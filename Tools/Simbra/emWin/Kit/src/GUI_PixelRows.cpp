// Row converters for pixels written in place. A full-screen picture is 130,560 pixels: the
// 3-byte kinds take a byte shuffle of eight pixels at once where the processor has one
// (chosen once, at the first row), else a loop over the pixels.

#include "GUI_PixelRows.h"

#include "GUI_Private.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace GuiKit {

namespace {

// Pixels a step as one vector (the compiler's vector extension), the rest one by one:
// eight where the processor has AVX2, else four (SSE2, on any x86-64). 'keep' and 'set'
// are the bits each pixel keeps and gets.
template <typename Pixels> void maskEachOf(const uint8_t* src, uint32_t* dst, int n, uint32_t keep, uint32_t set)
{
    constexpr int Step = sizeof(Pixels) / 4;
    int i = 0;
    for (; i + Step <= n; i += Step) {
        Pixels v;
        std::memcpy(&v, src + 4 * i, sizeof v);
        v = (v & keep) | set;
        std::memcpy(dst + i, &v, sizeof v);
    }
    for (; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, src + 4 * i, sizeof v);
        dst[i] = (v & keep) | set;
    }
}

template <typename Pixels> void fillEachOf(uint32_t* p, int n, uint32_t v)
{
    constexpr int Step = sizeof(Pixels) / 4;
    Pixels all;
    for (int k = 0; k < Step; ++k) {
        all[k] = v;
    }
    int i = 0;
    for (; i + Step <= n; i += Step) {
        std::memcpy(p + i, &all, sizeof all);
    }
    for (; i < n; ++i) {
        p[i] = v;
    }
}

using Pixels4 = uint32_t __attribute__((vector_size(16)));

void maskEach4(const uint8_t* src, uint32_t* dst, int n, uint32_t keep, uint32_t set)
{
    maskEachOf<Pixels4>(src, dst, n, keep, set);
}

void fillEach4(uint32_t* p, int n, uint32_t v)
{
    fillEachOf<Pixels4>(p, n, v);
}

using MaskEach = void (*)(const uint8_t*, uint32_t*, int, uint32_t, uint32_t);
using FillEach = void (*)(uint32_t*, int, uint32_t);

#if defined(__x86_64__)

using Pixels8 = uint32_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void maskEach8(const uint8_t* src, uint32_t* dst, int n, uint32_t keep, uint32_t set)
{
    maskEachOf<Pixels8>(src, dst, n, keep, set);
}

__attribute__((target("avx2"))) void fillEach8(uint32_t* p, int n, uint32_t v)
{
    fillEachOf<Pixels8>(p, n, v);
}

bool hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#else

bool hasAvx2()
{
    return false;
}

#endif

uint32_t bytes24(const uint8_t* p, bool reversed)
{
    return reversed ? (p[2] | p[1] << 8 | p[0] << 16) : (p[0] | p[1] << 8 | p[2] << 16);
}

template <bool Reversed> void convert24Scalar(const uint8_t* src, uint32_t* dst, int n)
{
    for (int i = 0; i < n; ++i) {
        dst[i] = bytes24(src + 3 * i, Reversed) | OpaqueBits;
    }
}

using Convert24 = void (*)(const uint8_t*, uint32_t*, int);

#if defined(__x86_64__)

// Each 128-bit half takes four pixels from the low 12 of its 16 loaded bytes.
// Bytes of pixel k (0 to 3) of a 128-bit half, from 'first' on, in the colour's order.
constexpr char at(int k, int byte, bool reversed, int first)
{
    return static_cast<char>(first + 3 * k + (reversed ? 2 - byte : byte));
}

template <bool Reversed> __attribute__((target("avx2"))) __m256i spread24(int firstLow, int firstHigh)
{
    return _mm256_setr_epi8(
        at(0, 0, Reversed, firstLow), at(0, 1, Reversed, firstLow), at(0, 2, Reversed, firstLow), -1,
        at(1, 0, Reversed, firstLow), at(1, 1, Reversed, firstLow), at(1, 2, Reversed, firstLow), -1,
        at(2, 0, Reversed, firstLow), at(2, 1, Reversed, firstLow), at(2, 2, Reversed, firstLow), -1,
        at(3, 0, Reversed, firstLow), at(3, 1, Reversed, firstLow), at(3, 2, Reversed, firstLow), -1,
        at(0, 0, Reversed, firstHigh), at(0, 1, Reversed, firstHigh), at(0, 2, Reversed, firstHigh), -1,
        at(1, 0, Reversed, firstHigh), at(1, 1, Reversed, firstHigh), at(1, 2, Reversed, firstHigh), -1,
        at(2, 0, Reversed, firstHigh), at(2, 1, Reversed, firstHigh), at(2, 2, Reversed, firstHigh), -1,
        at(3, 0, Reversed, firstHigh), at(3, 1, Reversed, firstHigh), at(3, 2, Reversed, firstHigh), -1);
}

// Eight pixels from two 16-byte loads: pixels 0 to 3 at the start of lo, 4 to 7 in hi
// from byte 'firstHigh' on.
__attribute__((target("avx2"))) void put8(const uint8_t* lo, const uint8_t* hi, __m256i spread, uint32_t* dst)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi));
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(OpaqueBits));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(_mm256_shuffle_epi8(both, spread), opaque));
}

// Eight pixels from one 32-byte load that starts 4 bytes before them: pixels 0 to 3 lie
// at bytes 4 to 15 of the lower half, 4 to 7 at bytes 0 to 11 of the upper one, so no
// shuffle has to cross the halves.
__attribute__((target("avx2"))) void put8From(const uint8_t* fourBefore, __m256i spread, uint32_t* dst)
{
    const __m256i both = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fourBefore));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(OpaqueBits));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(_mm256_shuffle_epi8(both, spread), opaque));
}

template <bool Reversed> __attribute__((target("avx2"))) void convert24Avx2(const uint8_t* src, uint32_t* dst, int n)
{
    if (n < 8) {
        convert24Scalar<Reversed>(src, dst, n);
        return;
    }
    int i = 0;
    // Every load ends 28 bytes after its group's start: never past the row. The first
    // group cannot load the 4 bytes before the row.
    if (n >= 10) {
        put8(src, src + 12, spread24<Reversed>(0, 0), dst);
        i = 8;
    }
    const __m256i spread = spread24<Reversed>(4, 0);
    for (; i + 10 <= n; i += 8) {
        put8From(src + 3 * i - 4, spread, dst + i);
    }
    // Up to nine are left: the last eight, the upper half loaded from the row's last 16
    // bytes, and one before them on its own.
    if (n - i > 8) {
        convert24Scalar<Reversed>(src + 3 * i, dst + i, 1);
    }
    if (i < n) {
        const int last = n - 8;
        put8(src + 3 * last, src + 3 * n - 16, spread24<Reversed>(0, 4), dst + last);
    }
}

template <bool Reversed> Convert24 pickConvert24()
{
    return hasAvx2() ? convert24Avx2<Reversed> : convert24Scalar<Reversed>;
}

#else

template <bool Reversed> Convert24 pickConvert24()
{
    return convert24Scalar<Reversed>;
}

#endif

void maskEach(const uint8_t* src, uint32_t* dst, int n, uint32_t keep, uint32_t set)
{
#if defined(__x86_64__)
    static const MaskEach mask = hasAvx2() ? maskEach8 : maskEach4;
#else
    static const MaskEach mask = maskEach4;
#endif
    mask(src, dst, n, keep, set);
}

} // namespace

void convert24(const uint8_t* src, uint32_t* dst, int n)
{
    static const Convert24 convert = pickConvert24<false>();
    convert(src, dst, n);
}

void convert24Reversed(const uint8_t* src, uint32_t* dst, int n)
{
    static const Convert24 convert = pickConvert24<true>();
    convert(src, dst, n);
}

void convertOpaque(const uint32_t* src, uint32_t* dst, int n)
{
    maskEach(reinterpret_cast<const uint8_t*>(src), dst, n, 0xFFFFFFFFu, OpaqueBits);
}

void fillPixels(uint32_t* p, int n, uint32_t v)
{
#if defined(__x86_64__)
    static const FillEach fill = hasAvx2() ? fillEach8 : fillEach4;
#else
    static const FillEach fill = fillEach4;
#endif
    fill(p, n, v);
}

void maskPixels(const uint8_t* src, uint32_t* dst, int n, uint32_t keep, uint32_t set)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as they are stored");
    maskEach(src, dst, n, keep, set);
}

} // namespace GuiKit

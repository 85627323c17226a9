/*
 * Checks the heap wrappers through their C-linkage entry points: calloc hands out zeroed blocks
 * and returns null when n times size overflows, realloc and strdup carry the text over, and every
 * form of global operator new returns null for a size no heap can hold instead of throwing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

extern "C" {
void* __wrap_malloc(size_t size);
void* __wrap_calloc(size_t n, size_t size);
void* __wrap_realloc(void* p, size_t size);
void __wrap_free(void* p);
char* __wrap_strdup(const char* s);
}

TEST(HeapTest, CallocGivesZeroedBlocks)
{
    unsigned char* block = static_cast<unsigned char*>(__wrap_calloc(4, 8));
    ASSERT_NE(block, nullptr);
    // 4 elements of 8 bytes give the 32 bytes checked here.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(block[i], 0) << i;
    }
    __wrap_free(block);
}

TEST(HeapTest, CallocRefusesSizesThatOverflow)
{
    struct Case
    {
        size_t n;
        size_t size;
    };
    // Each product passes SIZE_MAX; the first, second and last wrap to exactly 0 when multiplied
    // modulo 2^N, so a wrapper that multiplied without checking would hand out a tiny block.
    for (const Case& c : {Case{SIZE_MAX / 2 + 1, 2}, Case{2, SIZE_MAX / 2 + 1}, Case{SIZE_MAX, SIZE_MAX},
                          Case{(SIZE_MAX >> 16) + 1, 1u << 16}}) {
        // The volatile pointer makes the result be stored and read back for both the check and the
        // free.
        void* volatile block = __wrap_calloc(c.n, c.size);
        EXPECT_EQ(block, nullptr) << c.n << " x " << c.size;
        // Frees null whenever the refusal held.
        __wrap_free(block);
    }
}

TEST(HeapTest, ReallocAndStrdupCopy)
{
    char* text = __wrap_strdup("pump");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "pump");
    // Growing from 5 bytes to 4096 tests that the old contents are kept in the larger block.
    text = static_cast<char*>(__wrap_realloc(text, 4096));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "pump");
    __wrap_free(text);
}

TEST(HeapTest, EveryFormOfNewReturnsNullForAnImpossibleSize)
{
    struct Case
    {
        const char* form;
        void* (*allocate)(size_t);
    };
    const Case cases[] = {
        {"new", [](size_t n) { return ::operator new(n); }},
        {"new[]", [](size_t n) { return ::operator new[](n); }},
        {"new nothrow", [](size_t n) { return ::operator new(n, std::nothrow); }},
        {"new[] nothrow", [](size_t n) { return ::operator new[](n, std::nothrow); }},
    };
    // Volatile keeps the size a run-time value, so the call is made with it as written.
    volatile size_t impossible = SIZE_MAX - 64;
    for (const Case& c : cases) {
        void* volatile block = c.allocate(impossible);
        EXPECT_EQ(block, nullptr) << c.form;
        ::operator delete(block); // null is accepted
    }
}

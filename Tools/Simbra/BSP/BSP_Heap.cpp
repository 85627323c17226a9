// Heap wrappers and the program's allocation operators.
//
// The linker routes every malloc, calloc, realloc, free and strdup of the program and
// of the libraries linked into it here. The operators sit in the same object file so
// that whichever of them a program needs, all of them come along.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

extern "C" {
void* __real_malloc(size_t size);
void* __real_realloc(void* p, size_t size);
void __real_free(void* p);
char* __real_strdup(const char* s);

void* __wrap_malloc(size_t size);
void* __wrap_calloc(size_t n, size_t size);
void* __wrap_realloc(void* p, size_t size);
void __wrap_free(void* p);
char* __wrap_strdup(const char* s);
}

void* __wrap_malloc(size_t size)
{
    return __real_malloc(size);
}

void* __wrap_calloc(size_t n, size_t size)
{
    if (size != 0 && n > SIZE_MAX / size) {
        return nullptr;
    }
    void* block = __real_malloc(n * size);
    if (block != nullptr) {
        std::memset(block, 0, n * size);
    }
    return block;
}

void* __wrap_realloc(void* p, size_t size)
{
    return __real_realloc(p, size);
}

void __wrap_free(void* p)
{
    __real_free(p);
}

char* __wrap_strdup(const char* s)
{
    return __real_strdup(s);
}

// Callers test for null instead of catching: every form returns null when the heap is
// exhausted. Those that test use the nothrow forms, since clang (which ignores
// -fcheck-new before version 17) takes a throwing form's result as never null.
void* operator new(std::size_t size)
{
    return __wrap_malloc(size);
}

void* operator new[](std::size_t size)
{
    return __wrap_malloc(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return __wrap_malloc(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return __wrap_malloc(size);
}

void operator delete(void* p) noexcept
{
    __wrap_free(p);
}

void operator delete[](void* p) noexcept
{
    __wrap_free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    __wrap_free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    __wrap_free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    __wrap_free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    __wrap_free(p);
}

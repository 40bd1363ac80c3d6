#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace tresvane::app {

// Memory for the view's large arrays (the text of a listing, its line starts and row counts),
// in the largest pages the system gives for it (transparent huge pages on Linux): touching fresh
// memory a small page at a time costs more than the data written to it.
//
// Allocates `bytes` (> 0); throws std::bad_alloc.
void *AllocateLarge(std::size_t bytes);
// Frees what AllocateLarge(bytes) gave.
void FreeLarge(void *memory, std::size_t bytes) noexcept;

// Frees what AllocateLarge(bytes) gave, as the deleter of a std::unique_ptr.
struct LargeDeleter
{
    std::size_t bytes = 0;
    void operator()(void *memory) const noexcept { FreeLarge(memory, bytes); }
};

// The allocator of a container that may grow large: arrays of at least kLargeArray bytes come
// from AllocateLarge, smaller ones from operator new.
template<typename T> class LargeAllocator
{
public:
    using value_type = T;
    static constexpr std::size_t kLargeArray = std::size_t {1} << 20;

    LargeAllocator() = default;
    template<typename U> LargeAllocator(const LargeAllocator<U> &) noexcept { }

    T *allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) >= kLargeArray)
            return static_cast<T *>(AllocateLarge(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= kLargeArray)
            FreeLarge(p, n * sizeof(T));
        else
            std::allocator<T>().deallocate(p, n);
    }

    template<typename U> bool operator==(const LargeAllocator<U> &) const noexcept { return true; }
};

} // namespace tresvane::app

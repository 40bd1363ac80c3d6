#pragma once

#include "platform/large_memory.h"

#include <cstddef>
#include <memory>
#include <new>

namespace tresvane::text {

// Memory for the text model's large arrays (the text of a listing, its line starts and row
// counts), from the system in its largest pages (platform/large_memory.h).
using platform::AllocateLarge;
using platform::FreeLarge;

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

} // namespace tresvane::text

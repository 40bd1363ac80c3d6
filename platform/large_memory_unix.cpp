// Large memory on POSIX systems: anonymous mappings in whole huge pages on Linux, the heap
// elsewhere.

#include "platform/large_memory.h"

#include <cstdint>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tresvane::platform {
namespace {

#if defined(__linux__)
// The size and alignment of a huge page on the systems that have them.
constexpr std::size_t kHugePage = std::size_t {2} << 20;

std::size_t Mapped(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}
#endif

} // namespace

void *AllocateLarge(std::size_t bytes)
{
#if defined(__linux__)
    if (bytes > SIZE_MAX - 2 * kHugePage)
        throw std::bad_alloc();
    // Mapped with room to spare, then cut to whole huge pages at a huge page boundary.
    const std::size_t size = Mapped(bytes);
    void *mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t {kHugePage} - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHugePage - aligned; tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + size), tail);
    auto *memory = reinterpret_cast<void *>(aligned);
    // Where the system has no huge pages this changes nothing.
    ::madvise(memory, size, MADV_HUGEPAGE);
    return memory;
#else
    return ::operator new(bytes);
#endif
}

void FreeLarge(void *memory, std::size_t bytes) noexcept
{
#if defined(__linux__)
    ::munmap(memory, Mapped(bytes));
#else
    static_cast<void>(bytes);
    ::operator delete(memory);
#endif
}

} // namespace tresvane::platform

// Large memory on Windows: committed pages straight from VirtualAlloc.

#include "platform/large_memory.h"

#include <new>
#include <windows.h>

namespace tresvane::platform {

void *AllocateLarge(std::size_t bytes)
{
    void *memory = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void FreeLarge(void *memory, std::size_t bytes) noexcept
{
    static_cast<void>(bytes);
    ::VirtualFree(memory, 0, MEM_RELEASE);
}

} // namespace tresvane::platform

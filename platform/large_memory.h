#pragma once

#include <cstddef>

namespace tresvane::platform {

// Memory for large arrays, mapped straight from the system rather than from the heap, in the
// largest pages it gives for it without privileges (transparent huge pages on Linux; on Windows
// pages of the normal size, as large pages need a privilege the user rarely holds): touching
// fresh memory a small page at a time costs more than the data written to it.
//
// Allocates `bytes` (> 0); throws std::bad_alloc.
void *AllocateLarge(std::size_t bytes);
// Frees what AllocateLarge(bytes) gave.
void FreeLarge(void *memory, std::size_t bytes) noexcept;

} // namespace tresvane::platform

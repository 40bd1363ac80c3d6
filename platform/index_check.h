#pragma once

// A check that an index falls inside what it indexes, made in builds with the checks switched on
// (TRESVANE_INDEX_CHECKS: the builds that run the tests) and compiled away elsewhere. A wrong
// index ends the process at once with a message that names it, instead of reading memory that
// belongs to something else.

#include <cstddef>

namespace tresvane::platform {

// Writes "index INDEX out of range (COUNT) in WHAT" to standard error and aborts.
[[noreturn]] void IndexFault(const char *what, std::size_t index, std::size_t count) noexcept;

// Ends the process when `index` is not below `count` (with the checks switched on).
inline void CheckIndex([[maybe_unused]] std::size_t index, [[maybe_unused]] std::size_t count,
                       [[maybe_unused]] const char *what) noexcept
{
#ifdef TRESVANE_INDEX_CHECKS
    if (index >= count)
        IndexFault(what, index, count);
#endif
}

} // namespace tresvane::platform

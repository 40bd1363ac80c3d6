// The report of an index out of range, made by the run-time index checks.
#include "platform/index_check.h"

#include <cstdio>
#include <cstdlib>

namespace tresvane::platform {

void IndexFault(const char *what, std::size_t index, std::size_t count) noexcept
{
    std::fprintf(stderr, "index %zu out of range (%zu) in %s\n", index, count, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace tresvane::platform

#pragma once

#include "platform/narrow_string.h"

namespace tresvane::platform {

// Matches a narrow entry name against a narrow wildcard mask: "*" matches any run of characters
// (also none), "?" exactly one character (a double-byte character counts as one), ASCII letters
// match regardless of case, a mask ending in ".*" also matches names without a dot (so "*.*"
// matches every name), and a mask ending in "." (other than "." itself) matches only names
// without a dot. An empty mask, or one holding "/" (or "\" on Windows), matches nothing.
bool MatchesMask(NarrowView mask, NarrowView name) noexcept;

} // namespace tresvane::platform

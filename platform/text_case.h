#pragma once

#include <string>
#include <string_view>

namespace tresvane::platform {

// `utf8` with every character in lower case by the system's own case mapping of Unicode, the
// same whatever the user's locale ("ÄRGER" gives "ärger"); characters without a lower case
// stay. Bytes that are not UTF-8 stay on POSIX systems and become U+FFFD on Windows, as
// NativeFromUtf8 (codepage.h) gives them.
std::string LowerCase(std::string_view utf8);

} // namespace tresvane::platform

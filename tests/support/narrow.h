#pragma once

// Narrow text in tests: bytes a test spells out, taken for narrow text, and narrow strings shown
// as their bytes when an expectation fails.

#include "platform/codepage.h"
#include "platform/narrow_string.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace tresvane::testing {

inline platform::NarrowView Narrow(std::string_view bytes) noexcept
{
    return platform::NarrowView(bytes);
}

// The bytes of the narrow form of UTF-8 text.
inline std::string AnsiBytes(std::string_view utf8)
{
    return platform::ToAnsi(utf8).Bytes();
}

} // namespace tresvane::testing

namespace tresvane::platform {

inline void PrintTo(NarrowView text, std::ostream *os)
{
    *os << ::testing::PrintToString(text.Bytes());
}

inline void PrintTo(const NarrowString &text, std::ostream *os)
{
    PrintTo(text.View(), os);
}

} // namespace tresvane::platform

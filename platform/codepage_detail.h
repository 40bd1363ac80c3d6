#pragma once

// What the code page conversions of every system share, and the two pieces each system supplies:
// the conversion of valid Unicode text to the code page, and the tables that decode it.

#include "platform/narrow_string.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tresvane::platform::detail {

// The bytes of a narrow string, for the conversions to write in place.
struct NarrowBytes
{
    static std::string &Of(NarrowString &text) noexcept { return text.m_bytes; }
};

// Appends the narrow form of `run`, which is valid UTF-8 and not empty: each character the code
// page lacks, or that would give no bytes at all, becomes one "?". Supplied by each system.
void AppendValidUtf8(std::string &out, std::string_view run);

// The Unicode character of every single byte above ASCII and every double-byte code (lead byte
// << 8 | trail byte); 0 where the code page has no character for it.
struct DecodeTables
{
    std::array<char16_t, 0x100> single {};
    std::array<char16_t, 0x10000> pair {};
};

// The tables of the code page, made on first use. Supplied by each system.
const DecodeTables &AnsiDecodeTables();

// Length of the valid UTF-8 sequence at the start of `s` (not empty), or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) noexcept;

// Shows every line feed and carriage return of narrow text as "?". Neither byte can be the trail
// byte of a double-byte character, so no character is cut.
void MaskLineBreaks(std::string &narrow) noexcept;

} // namespace tresvane::platform::detail

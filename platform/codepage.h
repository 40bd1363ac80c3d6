#pragma once

#include "platform/narrow_string.h"

#include <string>
#include <string_view>

namespace tresvane::platform {

// The narrow ("ANSI") code page of every listing line, mark and path: Windows code page 936.
inline constexpr const char *kAnsiCodePage = "GBK";
inline constexpr unsigned kAnsiCodePageNumber = 936;

// Text as the file system holds it: UTF-16 on Windows, bytes (normally UTF-8) elsewhere.
#ifdef _WIN32
using NativeString = std::wstring;
using NativeStringView = std::wstring_view;
#else
using NativeString = std::string;
using NativeStringView = std::string_view;
#endif

// The native form of UTF-8 text, and the UTF-8 form of native text: the same bytes on POSIX
// systems. On Windows a byte that is not part of valid UTF-8, and a lone surrogate, become
// U+FFFD.
#ifdef _WIN32
NativeString NativeFromUtf8(std::string_view utf8);
std::string Utf8FromNative(NativeStringView native);
#else
inline NativeString NativeFromUtf8(std::string_view utf8)
{
    return NativeString(utf8);
}
inline std::string Utf8FromNative(NativeStringView native)
{
    return std::string(native);
}
#endif

// Appends the narrow form of native file-system text (normally UTF-8) to `out`. A character
// the code page lacks, or that the converter would drop without output, becomes one "?", and so
// does every byte that is not part of valid UTF-8. ASCII passes through unchanged without
// touching the converter, which is opened on a thread's first other text; when it cannot be
// opened, std::runtime_error says so with the system's reason.
void AppendAnsi(NarrowString &out, std::string_view native);

// The narrow form of native text, as AppendAnsi.
NarrowString ToAnsi(std::string_view native);

// The narrow form of a file name or path for a listing line, as ToAnsi, with every line feed
// and carriage return (which a name may hold) shown as "?", so that one entry stays one line.
NarrowString ToAnsiLine(std::string_view native);

#ifdef _WIN32
// The same for UTF-16 text, the native form on Windows: a character the code page lacks (also a
// lone surrogate) becomes one "?".
void AppendAnsi(NarrowString &out, std::wstring_view native);
NarrowString ToAnsi(std::wstring_view native);
NarrowString ToAnsiLine(std::wstring_view native);
#endif

// Appends the UTF-8 form of the Unicode character `c`, which is not a surrogate.
void AppendUtf8(std::string &out, char32_t c);
// Appends the UTF-8 form of UTF-16 text, a lone surrogate as U+FFFD, and returns the number of
// lone surrogates it met.
std::size_t AppendUtf8(std::string &out, std::u16string_view utf16);

// Converts narrow text back to UTF-8 (the single byte 0x80 is the euro sign). A byte sequence
// that is not valid in the code page becomes one "?" per byte it spans.
std::string FromAnsi(NarrowView ansi);

// Writes the UTF-16 form of narrow text to `out`, which must have room for `ansi.size()` units
// (no character takes more units than bytes), and returns the number of units written. Invalid
// bytes become "?" as in FromAnsi.
std::size_t AnsiToUtf16(NarrowView ansi, char16_t *out);

// Opens the calling thread's converter to the code page and makes the tables that decode it, so
// that later conversions need no descriptor: a walk that runs out of descriptors can still name
// the directory it could not enter. Raises std::runtime_error, with the system's reason, when a
// converter cannot be opened.
void OpenConverters();

// True when `ansi[i]` starts a double-byte character of the code page (a lead byte followed by
// a trail byte); such a pair is one character and its trail byte is never taken on its own.
bool IsDoubleByteAt(NarrowView ansi, std::size_t i) noexcept;
// True when `lead` and `trail` are a lead byte and a trail byte of the code page.
constexpr bool IsDoubleBytePair(unsigned char lead, unsigned char trail) noexcept
{
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

} // namespace tresvane::platform

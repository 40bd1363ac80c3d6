#pragma once

#include "platform/atomic_file.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tresvane::cli {

// How the lines are written.
struct OutputFormat
{
    bool utf8 = false; // UTF-8 instead of the narrow code page
    bool crlf = true; // CR LF after every line instead of LF
};

// Where the lines go: standard output as they come, or a file that is replaced only when
// Commit is called (abandoning the output leaves the file as it was).
class ListingOutput
{
public:
    // Opens the output file, when one is given. Raises platform::FileError.
    ListingOutput(const std::optional<std::string> &file, OutputFormat format);

    // Adds one narrow line; a line break follows it.
    void Line(std::string_view narrow);

    // Writes out what is buffered and, for a file, replaces the file with the listing.
    // Raises platform::FileError.
    void Commit();

    // Writes out to standard output what is buffered; a file is not touched. Raises
    // platform::FileError.
    void Flush();

private:
    static constexpr std::size_t kBufferSize = 1 << 20;

    OutputFormat m_format;
    std::string m_eol;
    std::unique_ptr<platform::AtomicFile> m_file;
    std::string m_buffer;
};

} // namespace tresvane::cli

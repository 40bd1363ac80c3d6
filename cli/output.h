#pragma once

#include "platform/atomic_file.h"
#include "platform/narrow_string.h"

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
    // Control characters (C0, DEL and, in UTF-8, C1) as "?", so that a name cannot steer the
    // terminal that shows it.
    bool hideControls = false;
};

// Writes every control character of `text` from `from` on as "?": C0 and DEL, and in UTF-8
// (`utf8`) the C1 characters (U+0080 to U+009F). None of them is part of a multi-byte character
// here: GBK trail bytes start at 0x40 and skip 0x7F, and C1 is looked for only in UTF-8, where
// the same bytes may be a GBK character.
void HideControls(std::string &text, std::size_t from, bool utf8);

// Where the lines go: standard output as they come, or the output file (see
// platform::AtomicFile: a regular file is replaced only on Commit, a device or FIFO gets the
// lines as they come).
class ListingOutput
{
public:
    // Opens the output file, when one is given. Raises platform::FileError.
    ListingOutput(const std::optional<std::string> &file, OutputFormat format);

    // Adds one line; a line break follows it.
    void Line(platform::NarrowView narrow);

    // Writes out what is buffered and, for a file, replaces the file with the listing.
    // Raises platform::FileError.
    void Commit();

    // Ends the output without a Commit: the lines so far still go out to standard output or a
    // device, while a file to be replaced is left as it was. Raises platform::FileError.
    void Abandon();

    // True when the output is a file that only Commit changes.
    bool ReplacesFile() const noexcept;

private:
    void Flush();

    static constexpr std::size_t kBufferSize = 1 << 20;

    OutputFormat m_format;
    std::string m_eol;
    std::unique_ptr<platform::AtomicFile> m_file;
    std::string m_buffer;
};

} // namespace tresvane::cli

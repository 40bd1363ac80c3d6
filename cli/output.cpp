// The lister's output: the lines in the encoding and line ends asked for, control characters
// hidden on a terminal, a file replaced only when the listing is complete.

#include "cli/output.h"

#include "platform/codepage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tresvane::cli {
namespace {

// The caller passes errno straight after the failed call, before anything else can change it. The
// FileError type matters: RunLister takes it as a failed output and does not try to write the rest
// through Abandon.
[[noreturn]] void StandardOutputFailed(int errnoValue)
{
    throw platform::FileError(std::string("Cannot write standard output. ")
                              + std::strerror(errnoValue));
}

} // namespace

void HideControls(std::string &text, std::size_t from, bool utf8)
{
    // Compacts in place: `out` never runs ahead of `i`, since a character yields at most as many
    // bytes as it had. In UTF-8 the four bytes 'a', C2, 85, 'b' become the three of "a?b".
    std::size_t out = from;
    for (std::size_t i = from; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F) {
            text[out++] = '?';
        } else if (utf8 && b == 0xC2 && i + 1 < text.size()
                   && static_cast<unsigned char>(text[i + 1]) >= 0x80
                   && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            text[out++] = '?';
            ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
}

ListingOutput::ListingOutput(const std::optional<std::string> &file, OutputFormat format)
    : m_format(format)
    , m_eol(format.crlf ? "\r\n" : "\n")
{
    if (file)
        m_file = std::make_unique<platform::AtomicFile>(*file, true); // -o asks to replace it
    m_buffer.reserve(kBufferSize);
}

void ListingOutput::Line(platform::NarrowView narrow)
{
    // Only the bytes of this line may be cleaned, and the line end is added afterwards; otherwise
    // the CR and LF of buffered lines would turn into "?" too.
    const std::size_t start = m_buffer.size();
    if (m_format.utf8)
        m_buffer.append(platform::FromAnsi(narrow));
    else
        m_buffer.append(narrow.Bytes());
    if (m_format.hideControls)
        HideControls(m_buffer, start, m_format.utf8);
    m_buffer.append(m_eol);
    if (m_buffer.size() >= kBufferSize) {
        if (m_file) {
            m_file->Write(m_buffer);
            m_buffer.clear();
        } else {
            Flush();
        }
    }
}

void ListingOutput::Flush()
{
    if (m_file)
        return;
    // A short count from fwrite is an error, and fflush below brings out failures that stdio's own
    // buffering would otherwise hide until exit.
    if (!m_buffer.empty()
        && std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size()) {
        StandardOutputFailed(errno);
    }
    m_buffer.clear();
    if (std::fflush(stdout) != 0)
        StandardOutputFailed(errno);
}

bool ListingOutput::ReplacesFile() const noexcept
{
    return m_file && m_file->WriteMode() != platform::AtomicFile::Mode::Direct;
}

void ListingOutput::Abandon()
{
    // For a file to be replaced neither branch runs: the buffered lines are dropped and Commit is
    // never called. A device or FIFO has nothing to preserve, so it is finished as usual.
    if (!m_file)
        Flush();
    else if (!ReplacesFile())
        Commit();
}

void ListingOutput::Commit()
{
    if (!m_file) {
        Flush();
        return;
    }
    m_file->Write(m_buffer);
    m_buffer.clear();
    m_file->Commit();
}

} // namespace tresvane::cli

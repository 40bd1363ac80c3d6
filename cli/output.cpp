#include "cli/output.h"

#include "platform/codepage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tresvane::cli {
namespace {

[[noreturn]] void StandardOutputFailed(int errnoValue)
{
    throw platform::FileError(std::string("Cannot write standard output. ")
                              + std::strerror(errnoValue));
}

} // namespace

ListingOutput::ListingOutput(const std::optional<std::string> &file, OutputFormat format)
    : m_format(format)
    , m_eol(format.crlf ? "\r\n" : "\n")
{
    if (file)
        m_file = std::make_unique<platform::AtomicFile>(*file);
    m_buffer.reserve(kBufferSize);
}

void ListingOutput::Line(std::string_view narrow)
{
    if (m_format.utf8)
        m_buffer.append(platform::FromAnsi(narrow));
    else
        m_buffer.append(narrow);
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
    if (!m_buffer.empty()
        && std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size()) {
        StandardOutputFailed(errno);
    }
    m_buffer.clear();
    if (std::fflush(stdout) != 0)
        StandardOutputFailed(errno);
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

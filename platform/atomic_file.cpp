// What writing an output file does the same way on every system; opening, writing out and
// committing are the system's own (atomic_file_unix.cpp, atomic_file_win.cpp).

#include "platform/atomic_file.h"

namespace tresvane::platform {

void AtomicFile::Write(std::string_view data)
{
    if (m_mode == Mode::InPlace) {
        m_buffer.append(data); // the file is rewritten only on Commit
        return;
    }
    if (m_buffer.size() + data.size() > kBufferSize)
        Flush();
    // A block as large as the buffer goes straight to the file, without a copy.
    if (data.size() >= kBufferSize)
        WriteAll(data);
    else
        m_buffer.append(data);
}

void AtomicFile::Flush()
{
    WriteAll(m_buffer);
    m_buffer.clear();
}

} // namespace tresvane::platform

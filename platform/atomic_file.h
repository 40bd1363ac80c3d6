#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tresvane::platform {

// A failure to create or write a file; the message names the file and the system's reason.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes a file through a temporary file beside it that replaces the target only on Commit, so a
// failed or abandoned write never touches an existing file. Writes are buffered; every failed or
// short write raises FileError. The replaced file's permissions are kept; a new file gets the
// usual permissions for the process's umask. A symbolic link to an existing file is written
// through: the file it leads to is replaced and the link stays.
class AtomicFile
{
public:
    // Creates the temporary file next to `path`. Raises FileError ("Cannot create file ...").
    explicit AtomicFile(std::string path);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();

    void Write(std::string_view data);
    // Flushes, syncs and moves the temporary file over the target.
    void Commit();

    const std::string &path() const noexcept { return m_path; }

private:
    void Flush();
    void WriteAll(std::string_view data);
    [[noreturn]] void Fail(int errnoValue);

    std::string m_path;
    std::string m_target; // the file replaced: the path, or what an existing link leads to
    std::string m_tempPath;
    int m_fd = -1;
    std::string m_buffer;
    bool m_committed = false;
};

} // namespace tresvane::platform

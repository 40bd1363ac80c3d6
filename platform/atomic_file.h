#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tresvane::platform {

// A failure to create or write a file; the message names the file and the system's reason.
class FileError : public std::runtime_error
{
public:
    // `systemCode`: the errno of the failure, 0 when there is none.
    explicit FileError(const std::string &message, int systemCode = 0)
        : std::runtime_error(message)
        , m_systemCode(systemCode)
    { }

    // The errno of the failure, 0 when there is none.
    int SystemCode() const noexcept { return m_systemCode; }

private:
    int m_systemCode;
};

// Writes an output file so that a failed or abandoned write never damages an existing file:
// - A regular file (or a new one) is written to a temporary file beside it that replaces the
//   target only on Commit. The replaced file's permissions are kept, and its owner and group
//   where the process may set them; a new file gets the usual permissions for the process's
//   umask. Other hard links to the replaced file keep the old content. A symbolic link to an
//   existing file is written through: the file it leads to is replaced and the link stays.
// - When the folder cannot take the temporary file but the existing file itself may be
//   written, and the caller has the user's word that the file is to be replaced, the file is
//   written in place on Commit (its owner, permissions and hard links stay); until then the
//   content is held in memory and the file is not touched.
// - An existing character device or FIFO (also through a link) is written directly, as the
//   lines come.
// - Any other target that is not a regular file (a directory, a block device, a socket) is
//   refused.
// Writes are buffered; every failed or short write raises FileError.
class AtomicFile
{
public:
    enum class Mode {
        Replace, // through a temporary file renamed over the target
        InPlace, // the target itself, rewritten on Commit
        Direct, // a device or FIFO, written as the data comes
    };

    // Opens the way to `path`. `replaceConfirmed`: the user asked for an existing file to be
    // replaced (which allows writing it in place). Raises FileError ("Cannot create file ...").
    explicit AtomicFile(std::string path, bool replaceConfirmed = false);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    // Removes the temporary file unless Commit succeeded; an abandoned in-place write leaves the
    // file as it was.
    ~AtomicFile();

    void Write(std::string_view data);
    // Writes out the rest and makes the content the file's: syncs and moves the temporary file
    // over the target, or rewrites the target in place, or (for a device) closes it.
    void Commit();

    const std::string &Path() const noexcept { return m_path; }
    Mode WriteMode() const noexcept { return m_mode; }

private:
    // What is buffered before it is written out (except in place, where all is held).
    static constexpr std::size_t kBufferSize = 1 << 20;

    void Flush();
    void WriteAll(std::string_view data);
#ifdef _WIN32
    [[noreturn]] void Fail(unsigned long error);
    void MoveIntoPlace();

    std::string m_path;
    std::wstring m_target; // the file replaced: the path, or what an existing link leads to
    std::wstring m_tempPath; // empty unless the mode is Replace
    bool m_targetExists = false;
    unsigned long m_targetAttributes = 0;
    void *m_handle = nullptr;
#else
    [[noreturn]] void Fail(int errnoValue);
    [[noreturn]] void CannotCreate(int errnoValue) const;

    std::string m_path;
    std::string m_target; // the file replaced: the path, or what an existing link leads to
    std::string m_tempPath;
    int m_fd = -1;
#endif
    Mode m_mode = Mode::Replace;
    std::string m_buffer;
    bool m_committed = false;
};

} // namespace tresvane::platform

// The I/O error from a Windows error code.

#include "platform/io_error.h"

#include <windows.h>

namespace tresvane::platform {

// Maps a GetLastError() value to the codes and messages that FromErrno gives on POSIX systems, so
// callers can handle both alike.
IoError IoError::FromLastError(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return IoError(IoCode::FileNotFound, "File not found");
    // A missing folder on the way has its own Windows code, kept apart from a missing file.
    case ERROR_PATH_NOT_FOUND:
        return IoError(IoCode::InvalidFilename, "Invalid filename");
    case ERROR_TOO_MANY_OPEN_FILES:
        return IoError(IoCode::TooManyOpenFiles, "Too many open files");
    case ERROR_ACCESS_DENIED:
        return IoError(IoCode::AccessDenied, "File access denied");
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return IoError(IoCode::DiskFull, "Disk full");
    default: {
        // Converted once, so that the stored code and the number in the message agree.
        const int code = static_cast<int>(error);
        return IoError(static_cast<IoCode>(code), "I/O error " + std::to_string(code));
    }
    }
}

} // namespace tresvane::platform

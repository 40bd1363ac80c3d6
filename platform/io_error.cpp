// The I/O error: its code and message, from errno, and the full stop of a system's reason.

#include "platform/io_error.h"

#include <cerrno>

namespace tresvane::platform {

// Turns errno values and drive failures into exceptions that pair a code with a message. The
// factories pass both through this constructor, which leaves the text to std::runtime_error.
IoError::IoError(IoCode code, const std::string &message)
    : std::runtime_error(message)
    , m_code(code)
{ }

IoError IoError::FromErrno(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
        return IoError(IoCode::FileNotFound, "File not found");
    case ENOTDIR:
        return IoError(IoCode::InvalidFilename, "Invalid filename");
    case EMFILE:
    case ENFILE:
        return IoError(IoCode::TooManyOpenFiles, "Too many open files");
    case EACCES:
    case EPERM:
        return IoError(IoCode::AccessDenied, "File access denied");
    case ENOSPC:
        return IoError(IoCode::DiskFull, "Disk full");
    default:
        // IoCode has int as its underlying type, so the cast keeps a value without an enumerator:
        // 40 gives code 40 and "I/O error 40".
        return IoError(static_cast<IoCode>(errnoValue), "I/O error " + std::to_string(errnoValue));
    }
}

IoError IoError::DriveNotReady()
{
    return IoError(IoCode::DriveNotReady, "I/O error 21");
}

} // namespace tresvane::platform

namespace tresvane::platform {

std::string WithFullStop(std::string message)
{
    // The cast makes bytes from 0x80 up compare as 128 to 255, so a message ending in a non-ASCII
    // letter gets its stop too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message.push_back('.');
    return message;
}

} // namespace tresvane::platform

#include "platform/io_error.h"

#include <cerrno>

namespace tresvane::platform {

IoError::IoError(int code, const std::string &message)
    : std::runtime_error(message)
    , m_code(code)
{ }

IoError IoError::FromErrno(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
        return IoError(2, "File not found");
    case ENOTDIR:
        return IoError(3, "Invalid filename");
    case EMFILE:
    case ENFILE:
        return IoError(4, "Too many open files");
    case EACCES:
    case EPERM:
        return IoError(5, "File access denied");
    case ENOSPC:
        return IoError(101, "Disk full");
    default:
        return IoError(errnoValue, "I/O error " + std::to_string(errnoValue));
    }
}

IoError IoError::DriveNotReady()
{
    return IoError(21, "I/O error 21");
}

} // namespace tresvane::platform

namespace tresvane::platform {

std::string WithFullStop(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message.push_back('.');
    return message;
}

} // namespace tresvane::platform

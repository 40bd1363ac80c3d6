#pragma once

#include <stdexcept>
#include <string>

namespace tresvane::platform {

// The codes of the I/O error table. Any other code is the errno of the failed call, shown as
// "I/O error <code>".
enum class IoCode : int {
    FileNotFound = 2,
    InvalidFilename = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    DriveNotReady = 21,
    ReadBeyondEndOfFile = 100,
    DiskFull = 101,
    InvalidNumericInput = 106,
};

// The I/O error raised when a directory cannot be opened or entered. `code()` is the system's
// code, `what()` the message the error report shows ("File access denied", "I/O error 21", ...).
class IoError : public std::runtime_error
{
public:
    IoError(IoCode code, const std::string &message);

    // The error for a failed call that set `errnoValue`: ENOENT is 2 "File not found", ENOTDIR
    // 3 "Invalid filename", EMFILE and ENFILE 4 "Too many open files", EACCES and EPERM 5
    // "File access denied", ENOSPC 101 "Disk full"; any other value v is "I/O error v".
    static IoError FromErrno(int errnoValue);

#ifdef _WIN32
    // The error for a failed Windows call whose GetLastError() was `error`: the same table, by
    // Windows' own codes (2, 3, 4 and 5 are the codes of the table; a full disk is 101), any
    // other code c is "I/O error c".
    static IoError FromLastError(unsigned long error);
#endif

    // The error of a drive (mounted file system) that cannot be read: "I/O error 21".
    static IoError DriveNotReady();

    IoCode Code() const noexcept
    {
        return m_code;
    }

private:
    IoCode m_code;
};

} // namespace tresvane::platform

namespace tresvane::platform {

// A message as the error report shows it: with a full stop added when its last character sorts
// after the full stop (a letter or a digit, for instance).
std::string WithFullStop(std::string message);

} // namespace tresvane::platform

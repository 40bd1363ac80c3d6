/*
 * Checks the code and the text that IoError::FromLastError gives for Windows error values, one
 * table row at a time.
 */
#include "platform/io_error.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tresvane::platform {
namespace {

TEST(IoErrorWin, FromLastErrorTable)
{
    // Different errors may share a code: ERROR_DISK_FULL (112) and ERROR_HANDLE_DISK_FULL (39)
    // both become 101. A value without a mapping keeps its number, so ERROR_SHARING_VIOLATION
    // gives 32 and "I/O error 32".
    const struct
    {
        DWORD error;
        int code;
        const char *message;
    } cases[] = {
            {ERROR_FILE_NOT_FOUND, 2, "File not found"},
            {ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
            {ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
            {ERROR_ACCESS_DENIED, 5, "File access denied"},
            {ERROR_DISK_FULL, 101, "Disk full"},
            {ERROR_HANDLE_DISK_FULL, 101, "Disk full"},
            {ERROR_NOT_READY, 21, "I/O error 21"},
            {ERROR_DIRECTORY, 267, "I/O error 267"},
            {ERROR_SHARING_VIOLATION, 32, "I/O error 32"},
    };
    for (const auto &c : cases) {
        const IoError e = IoError::FromLastError(c.error);
        EXPECT_EQ(static_cast<int>(e.Code()), c.code) << c.message;
        EXPECT_STREQ(e.what(), c.message);
    }
}

} // namespace
} // namespace tresvane::platform

/*
 * Checks how an errno value becomes an IoError with a numeric code and a what() text, and how
 * WithFullStop ends such a text as a sentence. The conversion is driven by a table of literal
 * results, and the full stop rule is tried on plain strings, so either can fail without the other.
 */
#include "platform/io_error.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace tresvane::platform {
namespace {

TEST(IoError, FromErrnoTable)
{
    // Errors without a text of their own keep their errno value as the code and show it as "I/O
    // error N". The literal 40 and 36 are the Linux values of ELOOP and ENAMETOOLONG, so those
    // rows depend on the platform.
    const struct
    {
        int err;
        int code;
        const char *message;
    } cases[] = {
            {ENOENT, 2, "File not found"},
            {ENOTDIR, 3, "Invalid filename"},
            {EMFILE, 4, "Too many open files"},
            {ENFILE, 4, "Too many open files"},
            {EACCES, 5, "File access denied"},
            {EPERM, 5, "File access denied"},
            {ENOSPC, 101, "Disk full"},
            {ELOOP, ELOOP, "I/O error 40"},
            {ENAMETOOLONG, ENAMETOOLONG, "I/O error 36"},
            {EIO, EIO, "I/O error 5"},
    };
    for (const auto &c : cases) {
        const IoError e = IoError::FromErrno(c.err);
        EXPECT_EQ(static_cast<int>(e.Code()), c.code) << c.message;
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_STREQ(IoError::DriveNotReady().what(), "I/O error 21");
    EXPECT_EQ(IoError::DriveNotReady().Code(), IoCode::DriveNotReady);
}

TEST(IoError, FullStopRule)
{
    EXPECT_EQ(WithFullStop("File access denied"), "File access denied.");
    EXPECT_EQ(WithFullStop("I/O error 21"), "I/O error 21.");
    EXPECT_EQ(WithFullStop("Already done."), "Already done.");
    EXPECT_EQ(WithFullStop("Ends with a dash -"), "Ends with a dash -"); // '-' sorts before '.'
    EXPECT_EQ(WithFullStop("Asks?"), "Asks?."); // '?' sorts after '.'
    // Empty text has no last character to compare and stays empty.
    EXPECT_EQ(WithFullStop(""), "");
}

} // namespace
} // namespace tresvane::platform

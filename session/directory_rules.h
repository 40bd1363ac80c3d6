#pragma once

// The directory chooser's rules for both windows: the subdirectories it offers and how it opens
// a drive.

#include "platform/codepage.h"
#include "platform/io_error.h"

#include <utility>
#include <vector>

namespace tresvane::session {

// The names of the subdirectories of the directory at the native path `directory` that the
// chooser offers, in the order the file system gives: every directory but hidden and system ones
// (on POSIX systems those whose name begins with "."), through platform::DirSearch. None when
// the directory cannot be read.
std::vector<platform::NativeString> ChooserSubdirectories(const platform::NativeString &directory);

// Opens a drive in the chooser through `open(path)`, which opens a directory or raises
// platform::IoError: first `remembered`, the directory the drive had last (null, or the root
// itself, when there is none), then, when that fails, the drive's root `root`. A root that
// cannot be opened raises "I/O error 21" (the drive is not ready), unless the user may not
// enter it ("File access denied").
template<typename Path, typename Open>
void OpenDrive(const Path *remembered, const Path &root, Open &&open)
{
    if (remembered && *remembered != root) {
        try {
            open(*remembered);
            return;
        } catch (const platform::IoError &) {
            // The remembered directory is gone; the root is tried next.
        }
    }
    try {
        std::forward<Open>(open)(root);
    } catch (const platform::IoError &error) {
        if (error.Code() == platform::IoCode::AccessDenied)
            throw;
        throw platform::IoError::DriveNotReady();
    }
}

} // namespace tresvane::session

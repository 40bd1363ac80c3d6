#pragma once

#include "platform/atomic_file.h"
#include "platform/narrow_string.h"
#include "platform/path.h"

#include <string>
#include <string_view>

namespace tresvane::session {

// A listing file on its way to the disk, written as platform::AtomicFile writes a file whose
// replacing the user confirmed: beside the target, which it replaces only on Commit (in place
// where only the file itself may be written; a device or FIFO directly). The lines are written out
// about a mebibyte at a time. An abandoned file leaves an existing one as it was.
class ListingFile
{
public:
    // Opens the way to the file at the native path `path`. Raises platform::FileError
    // "Cannot create file ..." when it cannot be created.
    explicit ListingFile(const std::string &path);

    // Adds a line of the text as shown, followed by CR LF unless it is `last`.
    void AddShownLine(platform::NarrowView line, bool last);
    // Writes out the rest and puts the file in place.
    void Commit();

    // Writing or replacing the file raises std::runtime_error "Failed to Save Stream. "PATH":
    // REASON" (messages.h).

private:
    void Spill();
    [[noreturn]] void Failed(const platform::FileError &error) const;

    std::string m_path;
    platform::AtomicFile m_file;
    platform::NarrowString m_chunk;
};

// The file the first Save offers for a listing of the directory `directory` (a path as the
// directory chooser gives it): the directory's name with ".txt" added, in the directory's parent
// folder ("/home/u/photos" gives "/home/u/photos.txt"). A root ("/", "C:\", ending with
// `separator`) has neither name nor parent: it gives "根目录.txt" in `fallbackFolder`. An empty
// `directory` (nothing listed yet) gives an empty path.
std::string FirstSavePath(std::string_view directory, std::string_view fallbackFolder,
                          char separator = platform::kNativeSeparator);

} // namespace tresvane::session

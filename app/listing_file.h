#pragma once

#include <string>

namespace tresvane::text {
class LineStore;
} // namespace tresvane::text

namespace tresvane::app {

// Writes the lines of `store` as they are, each followed by CR LF, to the file at the native path
// `path`. The file is written as platform::AtomicFile writes a file whose replacing the user
// confirmed: beside the target, replacing it only when complete (in place where only the file
// itself may be written; a device or FIFO directly). Raises platform::FileError "Cannot create
// file ..." when the file cannot be created, and std::runtime_error "Failed to Save Stream.
// "PATH": REASON" when writing or replacing it fails; an existing file is then left as it was.
void SaveListing(const text::LineStore &store, const std::string &path);

} // namespace tresvane::app

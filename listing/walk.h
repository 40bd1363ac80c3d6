#pragma once

#include "listing/line_prefix.h"
#include "listing/read_ahead_options.h"
#include "platform/codepage.h"
#include "platform/io_error.h"

namespace tresvane::listing {

// The error that ends a walk at a directory it cannot enter or read: the platform's I/O error,
// its code and message unchanged, with the directory's path as the listing writes it (narrow)
// and as the file system holds it (native).
class WalkError : public platform::IoError
{
public:
    WalkError(const platform::IoError &error, platform::NarrowString path,
              platform::NativeString nativePath);

    const platform::NarrowString &Path() const noexcept { return m_path; }
    const platform::NativeString &NativePath() const noexcept { return m_nativePath; }

private:
    platform::NarrowString m_path;
    platform::NativeString m_nativePath;
};

// What the walk needs from its owner. Every setting is read at its point of use, so a change
// made during a pump takes effect at its next read.
class WalkHost
{
public:
    virtual ~WalkHost() = default;

    // Appends one listing line (no line break). May throw to end the walk, for instance when the
    // view is full.
    virtual void AppendLine(platform::NarrowView line) = 0;

    virtual platform::NarrowString LineMark() = 0; // read for every line
    virtual platform::NarrowString BlankMark() = 0; // read for every line
    virtual platform::NarrowString BranchMark() = 0; // read for every file line with a connector
    virtual platform::NarrowString HorizontalMark() = 0; // read for every file line with one
    virtual bool SpaceMode() = 0; // read for every file line
    virtual bool HideFiles() = 0; // read on entering each directory
    virtual platform::NarrowString FileMask() = 0; // read once per directory, for its files

    // Lets the owner handle what is waiting (a Stop click, a setting changed). Called before
    // every file line is appended and after every subdirectory has been walked.
    virtual void PumpMessages() = 0;
    virtual bool StopRequested() = 0;

    // Called when the subdirectory at the path `path`, whose line was just appended, cannot be
    // entered (opened or read); `error` names it (see WalkError). True skips it and the walk goes
    // on with the next entry; false (the default) ends the walk with the error.
    virtual bool SkipDirectory(platform::NarrowView /*path*/, const WalkError & /*error*/)
    {
        return false;
    }
};

// Walks the tree under the directory `nativePath` depth first and appends one line to the host
// for every file (unless files are hidden) and every subdirectory: the files of a directory
// first, then each subdirectory's line followed by its own tree, in the order the file system
// gives. Directories are opened by their native names; lines carry narrow names. Hidden
// directories are neither listed nor entered; a directory that is the same as one on the way
// down to it (a link back to an ancestor) is listed but not entered. The stop request is checked
// after each file line, before each subdirectory entry and after each subdirectory line, so a
// Stop ends the walk after at most one further line. Touches neither the process's current
// directory nor the host beyond the calls above.
//
// Throws WalkError, naming the directory, when a directory cannot be entered or read (also when
// a read fails part-way, or a path grows past the system's maximum length; the start directory
// included) unless the host skips it, and passes on whatever AppendLine throws; the lines
// appended before stay, and every directory the walk holds open is closed.
//
// Directories are read ahead of the walk by up to `readAhead.threads` threads (read_ahead.h
// tells how); the lines, the points where settings are read, the pumps and the stop checks are
// those of a walk that reads one directory after another. The reader threads are joined before
// the walk returns or throws.
void WalkDirectory(WalkHost &host, const platform::NativeString &nativePath,
                   char separator = kPathSeparator);
void WalkDirectory(WalkHost &host, const platform::NativeString &nativePath,
                   const ReadAheadOptions &readAhead, char separator = kPathSeparator);

// The narrow path the walk writes for the directory `nativePath`, as the first line of a listing
// shows it.
platform::NarrowString NarrowPath(const platform::NativeString &nativePath);

} // namespace tresvane::listing

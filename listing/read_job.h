#pragma once

// The read of one directory for the read-ahead (read_ahead.h): what it holds from the moment
// the directory is known until the walk is done with it, how it is made, and how a reader thread
// performs it. Used by the walk's read-ahead only.

#include "listing/read_ahead_options.h"
#include "platform/dir_search.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace tresvane::listing {

// Whether the walk enters an entry: a directory that the search for subdirectories reports
// (hidden directories are not).
bool WalkEnters(const platform::DirEntry &entry) noexcept;

// A directory above the one being read, for the rule that a link back to a directory on the
// way down is not entered.
struct Ancestor
{
    platform::DirectoryId id;
    std::shared_ptr<const Ancestor> up;
};

// One directory of the tree below the start: queued for a reader, being read, read and waiting
// for the walk, or reached by the walk.
struct ReadJob
{
    enum class State {
        Queued, // waits for a reader
        BeingRead, // a reader has it
        ReadAhead, // read by a reader, waits for the walk
        Unread, // a reader gave it up; the walk opens it itself
        Reached, // the walk has it
        Dropped, // will not be reached
    };

    // Its identity and place, set when the job is made and never changed.
    std::vector<std::uint32_t> key; // entry indexes from the start down to here: the walk's order
    std::shared_ptr<const platform::Directory> parent;
    platform::NativeString nativeName;
    std::size_t entryIndex = 0; // in the parent's entries
    std::size_t nativeLength = 0; // of its native path
    std::shared_ptr<const Ancestor> ancestors; // the directories above, the parent first

    // The result of opening and reading it: written by the reader that has it (BeingRead), or by
    // the walk once the job is Reached; the walk reads it from then on.
    std::shared_ptr<platform::Directory> directory;
    std::exception_ptr openError; // raised when the walk opens it
    bool gaveUp = false; // the reader failed in a way of its own: the walk reads it itself
    bool entriesRead = false;
    std::vector<platform::DirEntry> entries;
    std::exception_ptr readError; // raised when the walk asks for the entries
    std::chrono::nanoseconds readTime {}; // opening and reading it, by a reader

    // Shared by the readers and the walk, under the read-ahead's lock (read_pool.h). The reader
    // that has the job fills `children` before it gives the job up.
    State state = State::Reached;
    std::vector<std::shared_ptr<ReadJob>> children; // subdirectories to read ahead, in order

    // The walk's own, used on its thread once the job is Reached.
    std::chrono::steady_clock::time_point openedAt {}; // when the walk started opening it
    std::size_t nextChild = 0; // the first of `children` the walk has not passed

    // Forgets the result, the children included: the directory is closed and its entries freed.
    void ClearResult() noexcept;
};

// The walk's order: a directory comes before its subdirectories, and they before its next
// sibling.
struct WalkOrder
{
    bool operator()(const std::shared_ptr<ReadJob> &a, const std::shared_ptr<ReadJob> &b) const;
};

// The job of the walk's starting directory, whose native path is `nativeLength` bytes long.
std::shared_ptr<ReadJob> StartJob(platform::Directory directory, std::size_t nativeLength);

// Queued jobs for the subdirectories of `parent` (whose entries are read) that the walk will
// enter, in its order; none whose native path is longer than `maxNativeLength`.
std::vector<std::shared_ptr<ReadJob>> SubdirectoryJobs(const ReadJob &parent,
                                                       std::size_t maxNativeLength);

// The job of the subdirectory at `entryIndex` of `parent`, whose native path is `nativeLength`
// bytes long, for the walk to open itself. `placed` gives it the key and the ancestors that the
// jobs of its own subdirectories need to be read ahead.
std::shared_ptr<ReadJob> WalkJob(const ReadJob &parent, std::size_t entryIndex,
                                 std::size_t nativeLength, bool placed);

// A reader's read of `job`: opens the directory and reads its entries and the jobs of its
// subdirectories (see SubdirectoryJobs), after calling `options.beforeRead`, and keeps an error
// of the file system in the job for the walk to raise. Out of descriptors, or failing in a way
// of the thread's own, it gives the job up (`gaveUp`). It opens nothing once `stopped` is set,
// and reads no entries where the walk reads them itself: in a file system that shows the reader
// (platform::Directory::ShowsTheReader) and for a link back to a directory on the way down.
void ReadDirectory(ReadJob &job, const ReadAheadOptions &options, std::size_t maxNativeLength,
                   const std::atomic<bool> &stopped);

} // namespace tresvane::listing

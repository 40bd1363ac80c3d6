#pragma once

// Ordered read-ahead for the directory walk: the walk's side of it. On a file system where every
// directory open and read is a round trip (a network share), the walk would spend nearly all its
// time waiting. Here a small pool of reader threads (read_pool.h) opens and reads the
// directories the walk is going to enter, nearest first in the order it will reach them, while
// the walk itself keeps its order and all of its rules: it takes a finished read when it gets
// there, waits for one in flight, or opens and reads the directory itself when no thread has
// started on it. Used by the walk (walk.cpp) only.
//
// Readers only open directories and read their raw entries (names, types, the directory's
// identity). They never raise an error: an error met ahead is kept with the directory and raised
// when the walk reaches it, at the very step where the walk would have met it reading the
// directory itself. Settings are never read here.
//
// Reading ahead pays only where reads wait: on a local file system whose directories are read in
// microseconds, handing them between threads would cost more than it saves. So the walk starts
// reading by itself and timing its reads, and queues directories for the readers only while most
// reads are slow (slow_read_meter.h); it stops queueing when they turn fast again.
//
// A file system that shows the reading process itself (Linux's /proc, where the reader threads
// and their open directories appear) is never read ahead: while the walk is inside one, the
// readers are stopped and nothing is held ahead, and the directories on the walk's way down hold
// the descriptor numbers they would have had without readers, so that the walk sees what it
// would see alone.
//
// Out of descriptors while directories are held ahead, the walk gives up what is held and tries
// again, so that reading ahead never brings about that error.

#include "listing/read_ahead_options.h"
#include "listing/read_job.h"
#include "listing/read_pool.h"
#include "platform/dir_search.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace tresvane::listing {

class ReadAhead
{
public:
    // One directory reached by the walk: open, with its entries read ahead or to be read. When
    // it is destroyed, whatever was read ahead below it and not reached is dropped.
    class Visit
    {
    public:
        Visit(Visit &&other) noexcept;
        Visit &operator=(Visit &&) = delete;
        ~Visit();

        const platform::Directory &Directory() const noexcept;

        // The directory's entries in the file system's order, read ahead or read now. Raises the
        // error met reading them, here or ahead. Call it at most once.
        const std::vector<platform::DirEntry> &Entries();

        // Opens the subdirectory at `entryIndex` of Entries(), whose native path is
        // `nativeLength` bytes long: the read made ahead of the walk, or the directory opened
        // now. Raises the error met opening it, here or ahead.
        Visit OpenChild(std::size_t entryIndex, std::size_t nativeLength);

    private:
        friend class ReadAhead;
        Visit(ReadAhead &owner, std::shared_ptr<ReadJob> job);
        ReadAhead *m_owner;
        std::shared_ptr<ReadJob> m_job;
    };

    // `maxNativeLength` is the longest native path the walk enters; nothing longer is read ahead.
    ReadAhead(ReadAheadOptions options, std::size_t maxNativeLength);
    // Cancels what is queued and joins the reader threads; a read in progress is finished and
    // dropped.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The walk's starting directory, whose native path is `nativeLength` bytes long.
    Visit Start(platform::Directory directory, std::size_t nativeLength);

private:
    // Whether there are threads to read ahead at all.
    bool PoolEnabled() const noexcept;
    // Whether directories are queued for the readers now.
    bool Queueing(const ReadPool::Lock &lock) const noexcept;
    // Takes the time of a read of the walk's own into account. When reads turn slow, queues what
    // the walk has still to enter in the directories it is in: the subdirectories after the one
    // it is in at each level (the directory just read queues its own in Entries).
    void NoteWalkRead(const ReadPool::Lock &lock, std::chrono::nanoseconds elapsed,
                      std::size_t entries);
    // The job of the subdirectory at `entryIndex` of `parent`, once no reader has it any more:
    // read ahead, or to be opened by the walk.
    std::shared_ptr<ReadJob> Take(ReadJob &parent, std::size_t entryIndex,
                                  std::size_t nativeLength);
    void Enter(ReadJob &job);
    void Leave(ReadJob &job);
    // Drops everything held ahead and stops the readers; the pool stays stopped until the caller
    // resumes it.
    void Pause(ReadPool::Lock &lock);
    // Gives up everything held ahead and restarts the readers afresh; false when nothing was
    // held.
    bool GiveUpHeld();

    const ReadAheadOptions m_options;
    const std::size_t m_maxNativeLength;
    ReadPool m_pool;
    // The walk's own, used on its thread only.
    std::vector<ReadJob *> m_path; // the directories reached by the walk and not yet left
    const ReadJob *m_pausedBy = nullptr; // the directory whose file system shows the reader
};

} // namespace tresvane::listing

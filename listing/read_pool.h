#pragma once

// The reader threads of the read-ahead (read_ahead.h) and what they share with the walk under
// one lock: the queue of directories to read, nearest to the walk first, the budget of what is
// held ahead (directories and their entries), and the meter that tells whether reads are slow
// enough to queue directories at all. Used by the walk's read-ahead only.
//
// Reader threads block the signals that ask the process to stop (platform/stop_signals.h): a
// handler the program installs for them runs on the walk's thread.

#include "listing/read_ahead_options.h"
#include "listing/read_job.h"
#include "listing/slow_read_meter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tresvane::listing {

class ReadPool
{
public:
    // The pool's lock, which the functions taking it need held.
    using Lock = std::unique_lock<std::mutex>;

    // `options` must outlive the pool; `maxNativeLength` is the longest native path the walk
    // enters, and nothing longer is read ahead.
    ReadPool(const ReadAheadOptions &options, std::size_t maxNativeLength);
    // Drops what is queued and joins the reader threads; a read in progress is finished and
    // dropped.
    ~ReadPool();
    ReadPool(const ReadPool &) = delete;
    ReadPool &operator=(const ReadPool &) = delete;

    Lock Locked() { return Lock(m_mutex); }

    // Whether directories are queued for the readers: reads are slow, and the readers are not
    // stopped.
    bool Queueing(const Lock &lock) const noexcept;
    // Takes the time of a directory the walk has read itself into account (SlowReadMeter::Note);
    // true when reads have just turned slow.
    bool NoteRead(const Lock &lock, std::chrono::nanoseconds elapsed, std::size_t entries);
    // Forgets the times of the reads so far: queueing starts again only after further slow reads.
    void ForgetReads(const Lock &lock);

    // Queues `jobs` (Queued, in the walk's order) for the readers, starting threads as the work
    // needs them, up to the pool's size.
    void Queue(const Lock &lock, const std::vector<std::shared_ptr<ReadJob>> &jobs);
    // Gives up a job the walk will not reach, and everything read ahead below it.
    void Drop(const Lock &lock, const std::shared_ptr<ReadJob> &job);
    // Hands `job` to the walk once no reader has it any more, read ahead or to be opened by the
    // walk (Reached); false when it was dropped.
    bool Take(Lock &lock, const std::shared_ptr<ReadJob> &job);

    // Whether anything is held ahead or a reader thread runs.
    bool Holds(const Lock &lock) const noexcept;
    // Stops the readers and joins them; what they were reading is given up, what is queued stays
    // queued. Nothing is queued until Resume.
    void Stop(Lock &lock);
    void Resume(const Lock &lock) noexcept;

private:
    void ReaderLoop();
    // Takes `job`, held ahead (being read or read), off the budget of what is held ahead and lets
    // a reader waiting for room go on; `to` is its new state: Reached when the walk takes the
    // job, whose result it keeps, or Unread or Dropped, when the result is dropped.
    void GiveBack(ReadJob &job, ReadJob::State to);
    void JoinReaders(Lock &lock);

    const ReadAheadOptions &m_options;
    const std::size_t m_maxNativeLength;
    std::mutex m_mutex;
    std::condition_variable m_work; // readers: a job is queued, room is made, or they stop
    std::condition_variable m_done; // the walk: a read it waits for has finished
    std::set<std::shared_ptr<ReadJob>, WalkOrder> m_queued; // nearest to the walk first
    std::size_t m_held = 0; // directories being read or read ahead, not yet reached
    std::size_t m_heldEntries = 0; // the entries they hold
    unsigned m_idle = 0; // reader threads waiting for work
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stopped {false}; // the readers stop, and nothing is queued
    SlowReadMeter m_meter;
};

} // namespace tresvane::listing

#pragma once

// Ordered read-ahead for the directory walk. On a file system where every directory open and
// read is a round trip (a network share), the walk would spend nearly all its time waiting.
// Here a small pool of reader threads opens and reads the directories the walk is going to
// enter, nearest first in the order it will reach them, while the walk itself keeps its order
// and all of its rules: it takes a finished read when it gets there, waits for one in flight, or
// opens and reads the directory itself when no thread has started on it.
//
// Readers only open directories and read their raw entries (names, types, the directory's
// identity). They never raise an error: an error met ahead is kept with the directory and raised
// when the walk reaches it, at the very step where the walk would have met it reading the
// directory itself. Settings are never read here.
//
// Reading ahead pays only where reads wait: on a local file system whose directories are read in
// microseconds, handing them between threads would cost more than it saves. So the walk starts
// reading by itself and timing its reads, and queues directories for the readers only while most
// reads are slow (kSlowRead); it stops queueing when they turn fast again.
//
// A file system that shows the reading process itself (Linux's /proc, where the reader threads
// and their open directories appear) is never read ahead: while the walk is inside one, the
// readers are stopped and nothing is held ahead, and the directories on the walk's way down hold
// the descriptor numbers they would have had without readers, so that the walk sees what it
// would see alone.
//
// Reader threads block the signals that ask the process to stop (platform/stop_signals.h): a
// handler the program installs for them runs on the walk's thread.

#include "platform/dir_search.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tresvane::listing {

// Threads that read directories during a walk, the walk's own included: the walk and up to
// fifteen reader threads.
inline constexpr unsigned kDefaultReadThreads = 16;

// The most directories read ahead of the walk and not yet reached by it (being read, or read
// and waiting). Each holds an open descriptor and its entries until the walk takes it.
inline constexpr std::size_t kReadAheadLimit = 128;

// Readers start no further directory while the directories read ahead hold this many entries
// between them, so that memory stays bounded on a tree of very large directories too.
inline constexpr std::size_t kReadAheadEntryLimit = 256 * 1024;

// A directory read slower than this (opening it and reading its entries, plus kSlowReadPerEntry
// for each entry) is a slow read: a round trip to a server or a disk.
inline constexpr std::chrono::microseconds kSlowRead {200};
inline constexpr std::chrono::nanoseconds kSlowReadPerEntry {2000};

struct ReadAheadOptions
{
    // Threads that read directories, the walk's own included; 1 reads one directory after
    // another on the walk's thread alone.
    unsigned threads = kDefaultReadThreads;
    std::size_t limit = kReadAheadLimit;
    std::size_t entryLimit = kReadAheadEntryLimit;
    // Reads ahead only while most reads take longer than this (plus kSlowReadPerEntry for each
    // entry); zero reads ahead from the start, whatever the reads take.
    std::chrono::nanoseconds slowRead = kSlowRead;
    // Called before the subdirectory `nativeName` is opened, on whichever thread opens it (a
    // reader or the walk): a seam for tests that need reads to be slow, or to finish late or out
    // of order.
    std::function<void(const platform::NativeString &nativeName)> beforeRead;
    // Called by a reader as it takes a directory to read, with the read-ahead's lock held (it
    // must not call back): the directories then held ahead, this one included, and the entries
    // of those already read. A seam for tests that check the limits while the walk goes on.
    std::function<void(std::size_t held, std::size_t heldEntries)> onReadAhead;
};

// Whether the walk enters an entry: a directory that the search for subdirectories reports
// (hidden directories are not).
bool WalkEnters(const platform::DirEntry &entry) noexcept;

class ReadAhead
{
    struct Job;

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
        Visit(ReadAhead &owner, std::shared_ptr<Job> job);
        ReadAhead *m_owner;
        std::shared_ptr<Job> m_job;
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
    struct KeyLess
    {
        bool operator()(const std::shared_ptr<Job> &a, const std::shared_ptr<Job> &b) const;
    };

    bool ReadsAhead() const noexcept;
    bool Reading() const noexcept; // with the lock held: queues directories for the readers
    void ReaderLoop();
    void Read(Job &job) const;
    std::vector<std::shared_ptr<Job>> SubdirectoryJobs(const Job &parent) const;
    // With the lock held: queues jobs for the readers, starting threads as needed.
    void Queue(const std::vector<std::shared_ptr<Job>> &jobs);
    // With the lock held: gives up a job the walk will not reach, and everything below it.
    void Drop(const std::shared_ptr<Job> &job);
    // The job of the subdirectory at `entryIndex` of `parent`, once no reader has it any more:
    // read ahead, or to be opened by the walk.
    std::shared_ptr<Job> Take(Job &parent, std::size_t entryIndex, std::size_t nativeLength);
    std::shared_ptr<Job> NewJob(const Job &parent, std::size_t entryIndex,
                                std::size_t nativeLength) const;
    // With the lock held: takes the time of one directory read into account, and starts or stops
    // queueing directories accordingly; `walkRead` when the walk has just read the directory it
    // is in.
    void NoteRead(std::chrono::nanoseconds elapsed, std::size_t entries, bool walkRead);
    void Enter(Job &job);
    void Leave(Job &job);
    // Drops everything held ahead and joins the readers; queueing starts again on Resume.
    void Pause(std::unique_lock<std::mutex> &lock);
    void JoinReaders(std::unique_lock<std::mutex> &lock);
    // Gives up everything held ahead and joins the readers; false when nothing was held.
    bool GiveUpHeld();

    const ReadAheadOptions m_options;
    const std::size_t m_maxNativeLength;
    std::mutex m_mutex;
    std::condition_variable m_work; // readers: a job is queued, room is made, or cancelled
    std::condition_variable m_done; // the walk: a read it waits for has finished
    std::set<std::shared_ptr<Job>, KeyLess> m_queued; // nearest to the walk first
    std::size_t m_held = 0; // directories being read or read ahead, not yet reached
    std::size_t m_heldEntries = 0; // the entries they hold
    unsigned m_idle = 0; // reader threads waiting for work
    std::vector<std::thread> m_threads;
    std::vector<Job *> m_path; // the directories reached by the walk and not yet left
    const Job *m_pausedBy = nullptr; // the directory whose file system shows the reader
    std::atomic<bool> m_cancelled {false}; // set for good when the walk ends
    std::atomic<bool> m_paused {false};
    std::atomic<bool> m_slow {false}; // most reads are slow: directories are queued
    double m_slowShare = 0; // the recent share of slow reads
};

} // namespace tresvane::listing

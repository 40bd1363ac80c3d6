#pragma once

// The settings of the walk's read-ahead (walk.h): how many threads read directories, how much
// may be held ahead of the walk, when a read counts as slow, and the seams tests watch it by.

#include "platform/codepage.h"

#include <chrono>
#include <cstddef>
#include <functional>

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

} // namespace tresvane::listing

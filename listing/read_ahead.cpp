#include "listing/read_ahead.h"

#include "platform/io_error.h"
#include "platform/stop_signals.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tresvane::listing {
namespace {

using platform::DirEntry;
using Clock = std::chrono::steady_clock;
namespace attr = platform::attr;

// A directory above the one being read, for the rule that a link back to a directory on the
// way down is not entered.
struct Ancestor
{
    platform::DirectoryId id;
    std::shared_ptr<const Ancestor> up;
};

bool OutOfDescriptors(const platform::IoError &error)
{
    return error.Code() == platform::IoCode::TooManyOpenFiles;
}

} // namespace

bool WalkEnters(const DirEntry &entry) noexcept
{
    return platform::SearchReports(entry.attributes, attr::kDirectory)
           && (entry.attributes & attr::kDirectory) != 0;
}

// One directory of the tree below the start: queued for a reader, being read, read and waiting
// for the walk, or reached by the walk. Its place, name and ancestors never change; its result
// belongs to the reader while it is being read and to the walk once reached; the state and the
// list of children are guarded by the mutex.
struct ReadAhead::Job
{
    enum class State {
        Queued, // waits for a reader
        Reading, // a reader has it
        Read, // read ahead, waits for the walk
        Unread, // a reader gave it up; the walk opens it itself
        Reached, // the walk has it
        Dropped, // will not be reached
    };

    std::vector<std::uint32_t> key; // entry indexes from the start down to here: the walk's order
    std::shared_ptr<const platform::Directory> parent;
    platform::NativeString nativeName;
    std::size_t entryIndex = 0;
    std::size_t nativeLength = 0;
    std::shared_ptr<const Ancestor> ancestors; // the directories above, the parent first
    State state = State::Reached;

    std::shared_ptr<platform::Directory> directory;
    std::exception_ptr openError;
    bool gaveUp = false;
    bool entriesRead = false;
    std::vector<DirEntry> entries;
    std::exception_ptr readError;
    Clock::time_point openedAt {}; // when its opening started
    std::chrono::nanoseconds readTime {}; // opening and reading it, by a reader
    std::vector<std::shared_ptr<Job>> children; // subdirectories queued for reading, in order
    std::size_t nextChild = 0; // the first child the walk has not passed
};

bool ReadAhead::KeyLess::operator()(const std::shared_ptr<Job> &a,
                                    const std::shared_ptr<Job> &b) const
{
    // Depth first: a directory comes before its subdirectories, and they before its next sibling.
    return std::lexicographical_compare(a->key.begin(), a->key.end(), b->key.begin(), b->key.end());
}

ReadAhead::ReadAhead(ReadAheadOptions options, std::size_t maxNativeLength)
    : m_options(std::move(options))
    , m_maxNativeLength(maxNativeLength)
    , m_slow(m_options.slowRead.count() == 0)
{ }

ReadAhead::~ReadAhead()
{
    std::unique_lock lock(m_mutex);
    m_cancelled = true;
    for (const auto &job : m_queued)
        job->state = Job::State::Dropped;
    m_queued.clear();
    JoinReaders(lock);
}

void ReadAhead::JoinReaders(std::unique_lock<std::mutex> &lock)
{
    std::vector<std::thread> threads = std::move(m_threads);
    m_threads.clear();
    lock.unlock();
    m_work.notify_all();
    for (std::thread &thread : threads)
        thread.join();
    lock.lock();
    m_idle = 0;
}

ReadAhead::Visit ReadAhead::Start(platform::Directory directory, std::size_t nativeLength)
{
    auto job = std::make_shared<Job>();
    job->nativeLength = nativeLength;
    job->directory = std::make_shared<platform::Directory>(std::move(directory));
    return Visit(*this, std::move(job));
}

bool ReadAhead::ReadsAhead() const noexcept
{
    return m_options.threads > 1;
}

bool ReadAhead::Reading() const noexcept
{
    return ReadsAhead() && m_slow && !m_cancelled && !m_paused;
}

void ReadAhead::NoteRead(std::chrono::nanoseconds elapsed, std::size_t entries, bool walkRead)
{
    if (m_options.slowRead.count() == 0)
        return;
    const auto allowance
            = m_options.slowRead
              + kSlowReadPerEntry * static_cast<std::chrono::nanoseconds::rep>(entries);
    // The share of slow reads among the last few dozen.
    constexpr double kWeight = 1.0 / 16;
    m_slowShare += ((elapsed > allowance ? 1.0 : 0.0) - m_slowShare) * kWeight;
    if (m_slow && m_slowShare < 0.25) {
        m_slow = false;
    } else if (!m_slow && m_slowShare > 0.5) {
        m_slow = true;
        if (!walkRead || m_paused)
            return;
        // Queue what the walk has still to enter in the directories it is in: the subdirectories
        // after the one it is in at each level, and in the directory just read all of them
        // (Entries does that).
        for (std::size_t k = 0; k + 1 < m_path.size(); ++k) {
            Job &job = *m_path[k];
            if (!job.entriesRead || job.readError || !job.children.empty())
                continue;
            std::vector<std::shared_ptr<Job>> children = SubdirectoryJobs(job);
            const std::size_t walking = m_path[k + 1]->entryIndex;
            std::erase_if(children, [walking](const std::shared_ptr<Job> &child) {
                return child->entryIndex <= walking;
            });
            job.children = std::move(children);
            job.nextChild = 0;
            Queue(job.children);
        }
    }
}

void ReadAhead::Enter(Job &job)
{
    if (!ReadsAhead())
        return;
    std::unique_lock lock(m_mutex);
    m_path.push_back(&job);
    if (!m_pausedBy && job.directory->ShowsTheReader()) {
        m_pausedBy = &job;
        Pause(lock);
        // Nothing a reader opened may show there, not even in the numbers of the descriptors the
        // walk holds: the directories on its way down, some opened ahead or beside what was held
        // ahead, take the numbers they would have had were they opened by the walk alone.
        std::vector<platform::Directory *> path;
        path.reserve(m_path.size());
        for (Job *onPath : m_path)
            path.push_back(onPath->directory.get());
        platform::Directory::TakeLowestDescriptors(path);
    }
}

void ReadAhead::Leave(Job &job)
{
    if (!ReadsAhead())
        return;
    const std::lock_guard lock(m_mutex);
    for (const auto &child : job.children)
        Drop(child);
    job.children.clear();
    m_path.pop_back();
    if (m_pausedBy == &job) {
        m_pausedBy = nullptr;
        m_paused = false;
    }
}

void ReadAhead::Pause(std::unique_lock<std::mutex> &lock)
{
    m_paused = true;
    for (Job *job : m_path) {
        for (const auto &child : job->children)
            Drop(child);
    }
    JoinReaders(lock);
}

bool ReadAhead::GiveUpHeld()
{
    if (!ReadsAhead())
        return false;
    std::unique_lock lock(m_mutex);
    const bool held = m_held > 0 || !m_threads.empty();
    Pause(lock);
    m_paused = m_pausedBy != nullptr;
    if (m_options.slowRead.count() != 0) {
        // Queueing starts again only after further slow reads.
        m_slow = false;
        m_slowShare = 0;
    }
    return held;
}

void ReadAhead::ReaderLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] {
            return m_cancelled || m_paused
                   || (!m_queued.empty() && m_held < m_options.limit
                       && m_heldEntries < m_options.entryLimit);
        });
        if (m_cancelled || m_paused)
            return;
        const std::shared_ptr<Job> job = std::move(m_queued.extract(m_queued.begin()).value());
        job->state = Job::State::Reading;
        ++m_held;
        --m_idle;
        if (m_options.onReadAhead)
            m_options.onReadAhead(m_held, m_heldEntries);

        lock.unlock();
        Read(*job);
        lock.lock();

        ++m_idle;
        if (job->state == Job::State::Dropped || m_cancelled || m_paused || job->gaveUp) {
            --m_held;
            // A directory the walk will still reach but no reader has read: the walk opens it.
            job->state
                    = job->state == Job::State::Reading ? Job::State::Unread : Job::State::Dropped;
            job->directory.reset();
            job->openError = nullptr;
            job->entriesRead = false;
            job->entries.clear();
            job->readError = nullptr;
            job->children.clear();
            m_work.notify_one();
        } else {
            job->state = Job::State::Read;
            m_heldEntries += job->entries.size();
            if (job->entriesRead && !job->readError)
                NoteRead(job->readTime, job->entries.size(), false);
            if (Reading())
                Queue(job->children);
            else
                job->children.clear(); // reads turned fast: the walk reads on by itself
        }
        m_done.notify_all();
    }
}

void ReadAhead::Read(Job &job) const
{
    // Only an error of the file system is kept for the walk to raise. Out of descriptors (perhaps
    // because of the directories held ahead), or failing in a way of the thread's own (such as its
    // converter), a reader gives the directory up: the walk opens and reads it itself when it gets
    // there, and meets the error only if it has it too.
    const auto start = Clock::now();
    try {
        if (m_options.beforeRead)
            m_options.beforeRead(job.nativeName);
        if (m_cancelled || m_paused)
            return;
        job.directory
                = std::make_shared<platform::Directory>(job.parent->OpenChild(job.nativeName));
        if (job.directory->ShowsTheReader())
            return; // read by the walk itself, with the readers stopped
        for (const Ancestor *a = job.ancestors.get(); a; a = a->up.get()) {
            if (a->id == job.directory->Id())
                return; // a link back up: the walk lists it but does not enter it
        }
    } catch (const platform::IoError &error) {
        if (OutOfDescriptors(error))
            job.gaveUp = true;
        else
            job.openError = std::current_exception();
        return;
    } catch (...) {
        job.gaveUp = true;
        return;
    }
    try {
        job.entries = job.directory->ReadEntries();
        job.readTime = Clock::now() - start;
        job.children = SubdirectoryJobs(job);
    } catch (const platform::IoError &error) {
        job.entries.clear();
        job.children.clear();
        if (OutOfDescriptors(error))
            job.gaveUp = true;
        else
            job.readError = std::current_exception();
    } catch (...) {
        job.gaveUp = true;
    }
    job.entriesRead = true;
}

std::vector<std::shared_ptr<ReadAhead::Job>> ReadAhead::SubdirectoryJobs(const Job &parent) const
{
    std::vector<std::shared_ptr<Job>> jobs;
    std::shared_ptr<const Ancestor> ancestors;
    for (std::size_t i = 0; i < parent.entries.size(); ++i) {
        const DirEntry &entry = parent.entries[i];
        const std::size_t nativeLength = parent.nativeLength + 1 + entry.nativeName.size();
        if (!WalkEnters(entry) || nativeLength > m_maxNativeLength)
            continue;
        if (!ancestors) {
            ancestors = std::make_shared<const Ancestor>(
                    Ancestor {parent.directory->Id(), parent.ancestors});
        }
        auto job = std::make_shared<Job>();
        job->key.reserve(parent.key.size() + 1);
        job->key = parent.key;
        job->key.push_back(static_cast<std::uint32_t>(i));
        job->parent = parent.directory;
        job->nativeName = entry.nativeName;
        job->entryIndex = i;
        job->nativeLength = nativeLength;
        job->ancestors = ancestors;
        job->state = Job::State::Queued;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

void ReadAhead::Queue(const std::vector<std::shared_ptr<Job>> &jobs)
{
    if (jobs.empty())
        return;
    for (const auto &job : jobs)
        m_queued.insert(job);
    // Start reader threads as the work needs them, up to the pool's size. A thread that cannot
    // be started leaves its share to the others, or to the walk.
    // They never take the signals that ask the process to stop, whose handler the program means
    // to run on the walk's thread.
    const std::size_t readers = m_options.threads - 1;
    while (m_threads.size() < readers && m_idle < m_queued.size()) {
        try {
            const platform::StopSignalsBlocked forTheReader;
            m_threads.emplace_back(&ReadAhead::ReaderLoop, this);
        } catch (const std::system_error &) {
            break;
        }
        ++m_idle;
    }
    if (jobs.size() == 1)
        m_work.notify_one();
    else
        m_work.notify_all();
}

void ReadAhead::Drop(const std::shared_ptr<Job> &job)
{
    if (!job)
        return; // reached and let go
    switch (job->state) {
    case Job::State::Queued:
        m_queued.erase(job); // the set orders by key, which is the job's own
        break;
    case Job::State::Reading:
        break; // its reader drops the result when it is done
    case Job::State::Read:
        --m_held;
        m_heldEntries -= job->entries.size();
        for (const auto &child : job->children)
            Drop(child);
        job->directory.reset();
        job->entries.clear();
        job->children.clear();
        m_work.notify_one();
        break;
    default:
        return;
    }
    job->state = Job::State::Dropped;
}

std::shared_ptr<ReadAhead::Job> ReadAhead::Take(Job &parent, std::size_t entryIndex,
                                                std::size_t nativeLength)
{
    // The walk's own directories change their children only on the walk's thread.
    if (ReadsAhead() && !parent.children.empty()) {
        std::unique_lock lock(m_mutex);
        auto &children = parent.children;
        const auto first = children.begin() + static_cast<std::ptrdiff_t>(parent.nextChild);
        const auto it = std::lower_bound(first, children.end(), entryIndex,
                                         [](const std::shared_ptr<Job> &job, std::size_t index) {
                                             return job->entryIndex < index;
                                         });
        // Whatever the walk passed by will not be reached. The jobs behind the walk are let go,
        // so that a wide directory does not keep its subdirectories open.
        for (auto passed = first; passed != it; ++passed) {
            Drop(*passed);
            passed->reset();
        }
        parent.nextChild = static_cast<std::size_t>(it - children.begin());
        if (it != children.end() && (*it)->entryIndex == entryIndex) {
            const std::shared_ptr<Job> job = std::move(*it);
            ++parent.nextChild;
            m_done.wait(lock, [&] { return job->state != Job::State::Reading; });
            switch (job->state) {
            case Job::State::Queued:
                m_queued.erase(job);
                break;
            case Job::State::Read:
                --m_held;
                m_heldEntries -= job->entries.size();
                m_work.notify_one();
                break;
            case Job::State::Unread:
                break;
            default:
                return NewJob(parent, entryIndex, nativeLength);
            }
            job->state = Job::State::Reached;
            return job;
        }
    }
    return NewJob(parent, entryIndex, nativeLength);
}

std::shared_ptr<ReadAhead::Job> ReadAhead::NewJob(const Job &parent, std::size_t entryIndex,
                                                  std::size_t nativeLength) const
{
    auto job = std::make_shared<Job>();
    job->parent = parent.directory;
    job->nativeName = parent.entries[entryIndex].nativeName;
    job->entryIndex = entryIndex;
    job->nativeLength = nativeLength;
    if (ReadsAhead()) {
        // Its own subdirectories are queued by its key and checked against its ancestors.
        job->key = parent.key;
        job->key.push_back(static_cast<std::uint32_t>(entryIndex));
        job->ancestors = std::make_shared<const Ancestor>(
                Ancestor {parent.directory->Id(), parent.ancestors});
    }
    return job;
}

ReadAhead::Visit::Visit(ReadAhead &owner, std::shared_ptr<Job> job)
    : m_owner(&owner)
    , m_job(std::move(job))
{
    m_owner->Enter(*m_job);
}

ReadAhead::Visit::Visit(Visit &&other) noexcept
    : m_owner(other.m_owner)
    , m_job(std::move(other.m_job))
{ }

ReadAhead::Visit::~Visit()
{
    if (m_job)
        m_owner->Leave(*m_job);
}

const platform::Directory &ReadAhead::Visit::Directory() const noexcept
{
    return *m_job->directory;
}

const std::vector<DirEntry> &ReadAhead::Visit::Entries()
{
    Job &job = *m_job;
    if (!job.entriesRead) {
        const auto start = job.openedAt == Clock::time_point {} ? Clock::now() : job.openedAt;
        job.entries = job.directory->ReadEntries();
        job.entriesRead = true;
        if (m_owner->ReadsAhead()) {
            const auto elapsed = Clock::now() - start;
            std::unique_lock lock(m_owner->m_mutex);
            m_owner->NoteRead(elapsed, job.entries.size(), true);
            if (m_owner->Reading()) {
                lock.unlock();
                std::vector<std::shared_ptr<Job>> children = m_owner->SubdirectoryJobs(job);
                lock.lock();
                if (m_owner->Reading()) {
                    job.children = std::move(children);
                    m_owner->Queue(job.children);
                }
            }
        }
    }
    if (job.readError)
        std::rethrow_exception(job.readError);
    return job.entries;
}

ReadAhead::Visit ReadAhead::Visit::OpenChild(std::size_t entryIndex, std::size_t nativeLength)
{
    std::shared_ptr<Job> child = m_owner->Take(*m_job, entryIndex, nativeLength);
    if (child->openError)
        std::rethrow_exception(child->openError);
    if (!child->directory) {
        child->openedAt = Clock::now();
        if (m_owner->m_options.beforeRead)
            m_owner->m_options.beforeRead(child->nativeName);
        try {
            child->directory = std::make_shared<platform::Directory>(
                    m_job->directory->OpenChild(child->nativeName));
        } catch (const platform::IoError &error) {
            // Out of descriptors while directories are held ahead: give those up and try again,
            // so that reading ahead never brings about the error.
            if (!OutOfDescriptors(error) || !m_owner->GiveUpHeld())
                throw;
            child->directory = std::make_shared<platform::Directory>(
                    m_job->directory->OpenChild(child->nativeName));
        }
    }
    return Visit(*m_owner, std::move(child));
}

} // namespace tresvane::listing

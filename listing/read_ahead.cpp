// The walk's side of the ordered read-ahead: directories read ahead by the reader threads, handed
// to the walk in the walk's order.

#include "listing/read_ahead.h"

#include "platform/io_error.h"

#include <algorithm>
#include <utility>

namespace tresvane::listing {
namespace {

using platform::DirEntry;
using Clock = std::chrono::steady_clock;

bool OutOfDescriptors(const platform::IoError &error)
{
    return error.Code() == platform::IoCode::TooManyOpenFiles;
}

} // namespace

// The pool is built from m_options because the parameter has already been moved from; this relies
// on m_options being declared before m_pool.
ReadAhead::ReadAhead(ReadAheadOptions options, std::size_t maxNativeLength)
    : m_options(std::move(options))
    , m_maxNativeLength(maxNativeLength)
    , m_pool(m_options, maxNativeLength)
{ }

ReadAhead::~ReadAhead() = default;

ReadAhead::Visit ReadAhead::Start(platform::Directory directory, std::size_t nativeLength)
{
    return Visit(*this, StartJob(std::move(directory), nativeLength));
}

// The options are const, so the answer cannot change between an Enter and its Leave, and m_path
// stays balanced. With one thread or none, m_path stays empty.
bool ReadAhead::PoolEnabled() const noexcept
{
    return m_options.threads > 1;
}

bool ReadAhead::Queueing(const ReadPool::Lock &lock) const noexcept
{
    return PoolEnabled() && m_pool.Queueing(lock);
}

void ReadAhead::NoteWalkRead(const ReadPool::Lock &lock, std::chrono::nanoseconds elapsed,
                             std::size_t entries)
{
    if (!m_pool.NoteRead(lock, elapsed, entries) || !m_pool.Queueing(lock))
        return;
    // Stops short of the last job on the path, since each level needs the next one's entryIndex to
    // know how far the walk has come.
    for (std::size_t k = 0; k + 1 < m_path.size(); ++k) {
        ReadJob &job = *m_path[k];
        if (!job.entriesRead || job.readError || !job.children.empty())
            continue;
        std::vector<std::shared_ptr<ReadJob>> children = SubdirectoryJobs(job, m_maxNativeLength);
        const std::size_t walking = m_path[k + 1]->entryIndex;
        // If the walk is inside entry 5 and the subdirectories are entries 2, 5 and 9, only 9 is
        // left to queue.
        std::erase_if(children, [walking](const std::shared_ptr<ReadJob> &child) {
            return child->entryIndex <= walking;
        });
        job.children = std::move(children);
        job.nextChild = 0;
        m_pool.Queue(lock, job.children);
    }
}

void ReadAhead::Enter(ReadJob &job)
{
    if (!PoolEnabled())
        return;
    m_path.push_back(&job);
    // Only the outermost such directory is recorded, so entering another below it neither pauses
    // again nor lets an inner Leave resume the readers too early.
    if (!m_pausedBy && job.directory->ShowsTheReader()) {
        m_pausedBy = &job;
        ReadPool::Lock lock = m_pool.Locked();
        Pause(lock);
        // Nothing a reader opened may show there, not even in the numbers of the descriptors the
        // walk holds: the directories on its way down, some opened ahead or beside what was held
        // ahead, take the numbers they would have had were they opened by the walk alone.
        std::vector<platform::Directory *> path;
        path.reserve(m_path.size());
        for (ReadJob *onPath : m_path)
            path.push_back(onPath->directory.get());
        platform::Directory::TakeLowestDescriptors(path);
    }
}

void ReadAhead::Leave(ReadJob &job)
{
    if (!PoolEnabled())
        return;
    const ReadPool::Lock lock = m_pool.Locked();
    // Slots that Take has passed or claimed are null by now and go to Drop as well.
    for (const auto &child : job.children)
        m_pool.Drop(lock, child);
    job.children.clear();
    // Removes the last element without checking that it is this job, which is why visits must
    // nest.
    m_path.pop_back();
    if (m_pausedBy == &job) {
        m_pausedBy = nullptr;
        m_pool.Resume(lock);
    }
}

void ReadAhead::Pause(ReadPool::Lock &lock)
{
    for (ReadJob *job : m_path) {
        for (const auto &child : job->children)
            m_pool.Drop(lock, child);
    }
    m_pool.Stop(lock);
}

bool ReadAhead::GiveUpHeld()
{
    if (!PoolEnabled())
        return false;
    ReadPool::Lock lock = m_pool.Locked();
    // Asked before Pause, which drops what is held and would make the answer useless to the caller
    // deciding whether to retry.
    const bool held = m_pool.Holds(lock);
    Pause(lock);
    // Inside a directory that paused the readers they stay stopped; the Leave of that directory
    // resumes them.
    if (!m_pausedBy)
        m_pool.Resume(lock);
    m_pool.ForgetReads(lock);
    return held;
}

std::shared_ptr<ReadJob> ReadAhead::Take(ReadJob &parent, std::size_t entryIndex,
                                         std::size_t nativeLength)
{
    // The walk's own directories change their children only on the walk's thread.
    if (PoolEnabled() && !parent.children.empty()) {
        ReadPool::Lock lock = m_pool.Locked();
        auto &children = parent.children;
        // The search starts at nextChild because earlier slots may be null and the comparison
        // dereferences each job. It also needs the children in ascending entryIndex order.
        const auto first = children.begin() + static_cast<std::ptrdiff_t>(parent.nextChild);
        const auto it = std::lower_bound(first, children.end(), entryIndex,
                                         [](const std::shared_ptr<ReadJob> &job,
                                            std::size_t index) { return job->entryIndex < index; });
        // Whatever the walk passed by will not be reached. The jobs behind the walk are let go,
        // so that a wide directory does not keep its subdirectories open.
        for (auto passed = first; passed != it; ++passed) {
            m_pool.Drop(lock, *passed);
            passed->reset();
        }
        // With children at entries 2, 5 and 9, asking for 5 drops 2 and leaves nextChild at 9;
        // asking for 7 drops 2 and 5, finds no match and falls through to WalkJob.
        parent.nextChild = static_cast<std::size_t>(it - children.begin());
        if (it != children.end() && (*it)->entryIndex == entryIndex) {
            std::shared_ptr<ReadJob> job = std::move(*it);
            ++parent.nextChild;
            if (m_pool.Take(lock, job))
                return job;
        }
    }
    return WalkJob(parent, entryIndex, nativeLength, PoolEnabled());
}

ReadAhead::Visit::Visit(ReadAhead &owner, std::shared_ptr<ReadJob> job)
    : m_owner(&owner)
    , m_job(std::move(job))
{
    m_owner->Enter(*m_job);
}

// Enter is not called again: m_path points to the job, not to the Visit, so it stays valid. The
// source's job becomes null, which keeps its destructor from calling Leave.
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
    ReadJob &job = *m_job;
    if (!job.entriesRead) {
        // A directory opened by OpenChild is timed from before its opening, so the open counts as
        // part of the read; one without that time, such as the starting directory, is timed from
        // here.
        const auto start = job.openedAt == Clock::time_point {} ? Clock::now() : job.openedAt;
        job.entries = job.directory->ReadEntries();
        job.entriesRead = true;
        if (m_owner->PoolEnabled()) {
            const auto elapsed = Clock::now() - start;
            ReadPool::Lock lock = m_owner->m_pool.Locked();
            m_owner->NoteWalkRead(lock, elapsed, job.entries.size());
            if (m_owner->Queueing(lock)) {
                // The job list is built without the lock so that readers are not held up
                // meanwhile. Queueing may have changed by the time the lock is back, so it is
                // asked again before anything is queued.
                lock.unlock();
                std::vector<std::shared_ptr<ReadJob>> children
                        = SubdirectoryJobs(job, m_owner->m_maxNativeLength);
                lock.lock();
                if (m_owner->Queueing(lock)) {
                    job.children = std::move(children);
                    m_owner->m_pool.Queue(lock, job.children);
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
    std::shared_ptr<ReadJob> child = m_owner->Take(*m_job, entryIndex, nativeLength);
    // Checked before the directory, so an opening that failed ahead is reported as it was instead
    // of being tried again.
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
            // Tried once more only; a second failure goes to the caller.
            child->directory = std::make_shared<platform::Directory>(
                    m_job->directory->OpenChild(child->nativeName));
        }
    }
    return Visit(*m_owner, std::move(child));
}

} // namespace tresvane::listing

// The read-ahead's reader threads and what they share with the walk: the queue, the budget held
// ahead and the slow-read meter.

#include "listing/read_pool.h"

#include "platform/stop_signals.h"

#include <system_error>
#include <utility>

namespace tresvane::listing {

using State = ReadJob::State;

ReadPool::ReadPool(const ReadAheadOptions &options, std::size_t maxNativeLength)
    : m_options(options)
    , m_maxNativeLength(maxNativeLength)
    , m_meter(options.slowRead)
{ }

ReadPool::~ReadPool()
{
    Lock lock(m_mutex);
    m_stopped = true;
    for (const auto &job : m_queued)
        job->state = State::Dropped;
    m_queued.clear();
    JoinReaders(lock);
}

bool ReadPool::Queueing(const Lock & /*lock*/) const noexcept
{
    return m_meter.Slow() && !m_stopped;
}

bool ReadPool::NoteRead(const Lock & /*lock*/, std::chrono::nanoseconds elapsed,
                        std::size_t entries)
{
    return m_meter.Note(elapsed, entries);
}

void ReadPool::ForgetReads(const Lock & /*lock*/)
{
    m_meter.Reset();
}

bool ReadPool::Holds(const Lock & /*lock*/) const noexcept
{
    return m_held > 0 || !m_threads.empty();
}

void ReadPool::Stop(Lock &lock)
{
    m_stopped = true;
    JoinReaders(lock);
}

void ReadPool::Resume(const Lock & /*lock*/) noexcept
{
    m_stopped = false;
}

void ReadPool::JoinReaders(Lock &lock)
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

void ReadPool::Queue(const Lock & /*lock*/, const std::vector<std::shared_ptr<ReadJob>> &jobs)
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
            m_threads.emplace_back(&ReadPool::ReaderLoop, this);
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

void ReadPool::ReaderLoop()
{
    Lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] {
            return m_stopped
                   || (!m_queued.empty() && m_held < m_options.limit
                       && m_heldEntries < m_options.entryLimit);
        });
        if (m_stopped)
            return;
        const std::shared_ptr<ReadJob> job = std::move(m_queued.extract(m_queued.begin()).value());
        job->state = State::BeingRead;
        ++m_held;
        --m_idle;
        if (m_options.onReadAhead)
            m_options.onReadAhead(m_held, m_heldEntries);

        lock.unlock();
        ReadDirectory(*job, m_options, m_maxNativeLength, m_stopped);
        lock.lock();

        ++m_idle;
        if (job->state == State::Dropped || m_stopped || job->gaveUp) {
            // A directory the walk will still reach but no reader has read: the walk opens it.
            GiveBack(*job, job->state == State::BeingRead ? State::Unread : State::Dropped);
        } else {
            job->state = State::ReadAhead;
            m_heldEntries += job->entries.size();
            if (job->entriesRead && !job->readError)
                m_meter.Note(job->readTime, job->entries.size());
            if (Queueing(lock))
                Queue(lock, job->children);
            else
                job->children.clear(); // reads turned fast: the walk reads on by itself
        }
        m_done.notify_all();
    }
}

void ReadPool::GiveBack(ReadJob &job, State to)
{
    --m_held;
    if (job.state == State::ReadAhead)
        m_heldEntries -= job.entries.size();
    job.state = to;
    if (to != State::Reached)
        job.ClearResult();
    m_work.notify_one();
}

void ReadPool::Drop(const Lock &lock, const std::shared_ptr<ReadJob> &job)
{
    if (!job)
        return; // reached and let go
    switch (job->state) {
    case State::Queued:
        m_queued.erase(job); // the set orders by key, which is the job's own
        break;
    case State::BeingRead:
        break; // its reader gives it back when it is done
    case State::ReadAhead:
        for (const auto &child : job->children)
            Drop(lock, child);
        GiveBack(*job, State::Dropped);
        break;
    default:
        return;
    }
    job->state = State::Dropped;
}

bool ReadPool::Take(Lock &lock, const std::shared_ptr<ReadJob> &job)
{
    m_done.wait(lock, [&] { return job->state != State::BeingRead; });
    switch (job->state) {
    case State::Queued:
        m_queued.erase(job);
        break;
    case State::ReadAhead:
        GiveBack(*job, State::Reached);
        break;
    case State::Unread:
        break;
    default:
        return false;
    }
    job->state = State::Reached;
    return true;
}

} // namespace tresvane::listing

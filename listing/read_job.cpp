// The read of one directory for the read-ahead: its state from request to release, and the read a
// reader thread performs.

#include "listing/read_job.h"

#include "platform/io_error.h"

#include <algorithm>
#include <utility>

namespace tresvane::listing {
namespace {

using platform::DirEntry;
namespace attr = platform::attr;

bool OutOfDescriptors(const platform::IoError &error)
{
    return error.Code() == platform::IoCode::TooManyOpenFiles;
}

// A job for the subdirectory at `entryIndex` of `parent`, with its identity and place.
std::shared_ptr<ReadJob> ChildJob(const ReadJob &parent, std::size_t entryIndex,
                                  std::size_t nativeLength)
{
    auto job = std::make_shared<ReadJob>();
    job->parent = parent.directory;
    job->nativeName = parent.entries[entryIndex].nativeName;
    job->entryIndex = entryIndex;
    job->nativeLength = nativeLength;
    return job;
}

std::vector<std::uint32_t> ChildKey(const ReadJob &parent, std::size_t entryIndex)
{
    std::vector<std::uint32_t> key;
    key.reserve(parent.key.size() + 1);
    key.assign(parent.key.begin(), parent.key.end());
    key.push_back(static_cast<std::uint32_t>(entryIndex));
    return key;
}

std::shared_ptr<const Ancestor> ChildAncestors(const ReadJob &parent)
{
    return std::make_shared<const Ancestor>(Ancestor {parent.directory->Id(), parent.ancestors});
}

} // namespace

bool WalkEnters(const DirEntry &entry) noexcept
{
    return platform::SearchReports(entry.attributes, attr::kDirectory)
           && (entry.attributes & attr::kDirectory) != 0;
}

void ReadJob::ClearResult() noexcept
{
    directory.reset();
    openError = nullptr;
    entriesRead = false;
    entries.clear();
    readError = nullptr;
    children.clear();
}

bool WalkOrder::operator()(const std::shared_ptr<ReadJob> &a,
                           const std::shared_ptr<ReadJob> &b) const
{
    return std::lexicographical_compare(a->key.begin(), a->key.end(), b->key.begin(), b->key.end());
}

std::shared_ptr<ReadJob> StartJob(platform::Directory directory, std::size_t nativeLength)
{
    auto job = std::make_shared<ReadJob>();
    job->nativeLength = nativeLength;
    job->directory = std::make_shared<platform::Directory>(std::move(directory));
    return job;
}

std::vector<std::shared_ptr<ReadJob>> SubdirectoryJobs(const ReadJob &parent,
                                                       std::size_t maxNativeLength)
{
    std::vector<std::shared_ptr<ReadJob>> jobs;
    std::shared_ptr<const Ancestor> ancestors;
    for (std::size_t i = 0; i < parent.entries.size(); ++i) {
        const DirEntry &entry = parent.entries[i];
        const std::size_t nativeLength = parent.nativeLength + 1 + entry.nativeName.size();
        if (!WalkEnters(entry) || nativeLength > maxNativeLength)
            continue;
        if (!ancestors)
            ancestors = ChildAncestors(parent); // one for all the children
        auto job = ChildJob(parent, i, nativeLength);
        job->key = ChildKey(parent, i);
        job->ancestors = ancestors;
        job->state = ReadJob::State::Queued;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

std::shared_ptr<ReadJob> WalkJob(const ReadJob &parent, std::size_t entryIndex,
                                 std::size_t nativeLength, bool placed)
{
    auto job = ChildJob(parent, entryIndex, nativeLength);
    if (placed) {
        job->key = ChildKey(parent, entryIndex);
        job->ancestors = ChildAncestors(parent);
    }
    return job;
}

void ReadDirectory(ReadJob &job, const ReadAheadOptions &options, std::size_t maxNativeLength,
                   const std::atomic<bool> &stopped)
{
    // Only an error of the file system is kept for the walk to raise. Out of descriptors (perhaps
    // because of the directories held ahead), or failing in a way of the thread's own (such as its
    // converter), a reader gives the directory up: the walk opens and reads it itself when it gets
    // there, and meets the error only if it has it too.
    const auto start = std::chrono::steady_clock::now();
    try {
        if (options.beforeRead)
            options.beforeRead(job.nativeName);
        if (stopped)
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
        job.readTime = std::chrono::steady_clock::now() - start;
        job.children = SubdirectoryJobs(job, maxNativeLength);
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

} // namespace tresvane::listing

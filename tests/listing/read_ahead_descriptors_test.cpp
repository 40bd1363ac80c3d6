// The walk with directories read ahead where descriptors run out: a reader that cannot open a
// directory for want of one gives it back to the walk, and the walk that cannot gives up what is
// held ahead and tries again; the listing is that of the walk alone either way.

#include "listing/read_ahead_options.h"
#include "listing/read_ahead_support.h"
#include "support/child_process.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tresvane::listing {
namespace {

using listing::testing::Ahead;
using listing::testing::OneByOne;
using listing::testing::OpenDescriptors;
using listing::testing::Outcome;
using listing::testing::ReadLog;
using listing::testing::ScriptedHost;
using listing::testing::Walk;
using tresvane::testing::ChildResult;
using tresvane::testing::RunInChild;
using tresvane::testing::TempTree;

// The child's status when it may not lower its descriptor limit.
constexpr int kNoLimit = 3;

// Lets the process open only `room` descriptors more than it has open now.
bool LimitDescriptors(std::size_t room)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    limit.rlim_cur = std::min<rlim_t>(OpenDescriptors() + room, limit.rlim_max);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Takes every descriptor the process may still open, so that the next open anywhere in it fails
// for want of one, and gives them back; from any thread.
class DescriptorHog
{
public:
    DescriptorHog()
        : m_source(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    { }
    ~DescriptorHog()
    {
        GiveBack();
        if (m_source >= 0)
            ::close(m_source);
    }
    DescriptorHog(const DescriptorHog &) = delete;
    DescriptorHog &operator=(const DescriptorHog &) = delete;

    void TakeAll()
    {
        const std::lock_guard lock(m_mutex);
        for (;;) {
            const int fd = m_source < 0 ? -1 : ::fcntl(m_source, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                m_ranOut = m_ranOut || errno == EMFILE;
                break;
            }
            m_taken.push_back(fd);
        }
        m_most = std::max(m_most, m_taken.size());
    }

    void GiveBack()
    {
        const std::lock_guard lock(m_mutex);
        for (const int fd : m_taken)
            ::close(fd);
        m_taken.clear();
    }

    // Whether it took descriptors until the process could open no more.
    bool RanOut() const
    {
        const std::lock_guard lock(m_mutex);
        return m_ranOut && m_most > 0;
    }

private:
    const int m_source;
    mutable std::mutex m_mutex;
    std::vector<int> m_taken;
    std::size_t m_most = 0;
    bool m_ranOut = false;
};

bool Contains(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The first directory the reader starts on finds no descriptor free; every open of the walk's
// own finds them all given back. The reader gives that directory up, and the walk, which waits
// for it, opens and lists it itself instead of ending with the reader's error.
TEST(ReadAheadDescriptors, AReaderOutOfDescriptorsGivesTheDirectoryBackToTheWalk)
{
    TempTree tree;
    tree.File("top.txt");
    for (int d = 0; d < 4; ++d)
        tree.File("d" + std::to_string(d) + "/e/file.txt");
    const ChildResult child = RunInChild([&] {
        const Outcome alone = Walk(tree.Root(), OneByOne());
        if (!LimitDescriptors(64))
            return kNoLimit;
        DescriptorHog hog;
        ReadLog log;
        std::mutex mutex;
        std::string first; // the directory the reader found no descriptor for
        const auto walkThread = std::this_thread::get_id();
        ReadAheadOptions options = Ahead();
        options.threads = 2; // one reader, which takes the directories in the walk's order
        options.beforeRead = log.Hook([&](const std::string &name) {
            if (std::this_thread::get_id() == walkThread) {
                hog.GiveBack();
                return;
            }
            const std::lock_guard lock(mutex);
            if (first.empty()) {
                first = name;
                hog.TakeAll();
            }
        });
        // The walk waits at its first file line until the reader has started on the first
        // directory; the walk then waits for that read when it gets there.
        const auto waitForTheReader = [&](ScriptedHost &h) {
            if (h.pumps == 1)
                log.WaitForReaders(1);
        };
        const Outcome ahead = Walk(tree.Root(), options, {}, waitForTheReader);
        const std::lock_guard lock(mutex);
        std::ostringstream out;
        if (!alone.error.empty())
            out << "alone: " << alone.error << "\n";
        if (!hog.RanOut())
            out << "the reader found a descriptor free\n";
        if (first.empty() || !Contains(log.ByWalk(), first))
            out << "the walk did not open '" << first << "' itself\n";
        if (!(ahead == alone))
            out << "alone:\n" << alone << "ahead:\n" << ahead;
        std::fputs(out.str().c_str(), stdout);
        return 0;
    });
    EXPECT_NE(child.status, kNoLimit) << "the descriptor limit could not be lowered";
    EXPECT_EQ(child.status, 0) << child.err;
    EXPECT_EQ(child.out, "");
}

// The reader gives the first directory back (a failure of its own) and reads the next ones,
// which it holds ahead, open. The walk then opens that first directory itself with no descriptor
// free: it gives up what is held ahead and tries again, and goes on to the end as alone.
TEST(ReadAheadDescriptors, TheWalkOutOfDescriptorsGivesUpWhatIsHeldAheadAndTriesAgain)
{
    TempTree tree;
    tree.File("top.txt");
    for (int d = 0; d < 4; ++d)
        tree.File("d" + std::to_string(d) + "/file.txt");
    const ChildResult child = RunInChild([&] {
        const Outcome alone = Walk(tree.Root(), OneByOne());
        if (!LimitDescriptors(64))
            return kNoLimit;
        DescriptorHog hog;
        ReadLog log;
        std::mutex mutex;
        std::string givenBack; // the directory the reader gave back
        const auto walkThread = std::this_thread::get_id();
        ReadAheadOptions options = Ahead();
        options.threads = 2; // one reader, which takes the directories in the walk's order
        options.beforeRead = log.Hook([&](const std::string &name) {
            const std::lock_guard lock(mutex);
            if (std::this_thread::get_id() == walkThread) {
                hog.GiveBack();
                if (name == givenBack)
                    hog.TakeAll();
                return;
            }
            if (givenBack.empty()) {
                givenBack = name;
                throw std::runtime_error("the reader cannot go on with this directory");
            }
        });
        // The walk waits at its first file line until the reader has started on a third
        // directory: by then the second is read and held ahead. Later pumps give the
        // descriptors back.
        const auto onPump = [&](ScriptedHost &h) {
            if (h.pumps == 1)
                log.WaitForReaders(3);
            else
                hog.GiveBack();
        };
        const Outcome ahead = Walk(tree.Root(), options, {}, onPump);
        const std::lock_guard lock(mutex);
        std::ostringstream out;
        if (!alone.error.empty())
            out << "alone: " << alone.error << "\n";
        if (log.ByReaders().size() < 3)
            out << "the reader read " << log.ByReaders().size() << " directories ahead\n";
        if (!hog.RanOut())
            out << "the walk found a descriptor free\n";
        if (givenBack.empty() || !Contains(log.ByWalk(), givenBack))
            out << "the walk did not open '" << givenBack << "' itself\n";
        if (!(ahead == alone))
            out << "alone:\n" << alone << "ahead:\n" << ahead;
        std::fputs(out.str().c_str(), stdout);
        return 0;
    });
    EXPECT_NE(child.status, kNoLimit) << "the descriptor limit could not be lowered";
    EXPECT_EQ(child.status, 0) << child.err;
    EXPECT_EQ(child.out, "");
}

} // namespace
} // namespace tresvane::listing

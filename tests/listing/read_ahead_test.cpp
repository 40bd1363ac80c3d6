// The walk with directories read ahead by other threads gives exactly the lines, the errors and
// the stop points of the walk that reads one directory after another, whatever order the reads
// finish in, and leaves no thread or descriptor behind.

#include "listing/line_prefix.h"
#include "listing/read_ahead_options.h"
#include "listing/read_ahead_support.h"
#include "listing/walk.h"
#include "listing/walk_support.h"
#include "platform/io_error.h"
#include "support/child_process.h"
#include "support/dir_readers.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tresvane::listing {
namespace {

using listing::testing::Ahead;
using listing::testing::CountEntries;
using listing::testing::Marks;
using listing::testing::OneByOne;
using listing::testing::OpenDescriptors;
using listing::testing::Outcome;
using listing::testing::Prefix;
using listing::testing::ReadLog;
using listing::testing::ScriptedHost;
using listing::testing::Walk;
using tresvane::testing::ChildResult;
using tresvane::testing::RunInChild;
using tresvane::testing::TempTree;

// Delays that make reads finish out of order: each directory waits a time of its own, taken
// from its name, up to `maxMicroseconds`.
std::function<void(const std::string &)> ShuffledDelays(unsigned seed, unsigned maxMicroseconds)
{
    return [seed, maxMicroseconds](const std::string &name) {
        std::seed_seq seq(name.begin(), name.end());
        std::mt19937 random(seq);
        random.discard(seed);
        std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<long>(random() % maxMicroseconds)));
    };
}

// The ids of the threads of the process.
std::set<std::string> ThreadIds()
{
    std::set<std::string> ids;
    for (const auto &e : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(e.path().filename().string());
    return ids;
}

// The threads of the process while no walk runs. A runtime that starts a thread of its own with
// the process's first one (ThreadSanitizer does) has it by the time this returns.
std::set<std::string> ThreadsAtRest()
{
    std::thread([] {}).join();
    return ThreadIds();
}

// The threads listed now that were not at rest.
std::size_t NewThreads(const std::set<std::string> &atRest)
{
    std::size_t n = 0;
    for (const std::string &id : ThreadIds())
        n += atRest.count(id) == 0 ? 1u : 0u;
    return n;
}

// The threads not at rest that are left once the joined ones are gone: a thread is still listed
// for a moment after it was joined. Waits for them to go, giving up only after a long while for
// a thread that never ends.
std::size_t ThreadsLeft(const std::set<std::string> &atRest)
{
    std::size_t left = NewThreads(atRest);
    for (int wait = 0; left != 0 && wait < 20000; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        left = NewThreads(atRest);
    }
    return left;
}

std::string Names(const std::map<std::string, int> &counts)
{
    std::string s;
    for (const auto &[name, n] : counts)
        s += name + " x" + std::to_string(n) + " ";
    return s;
}

// Fills `tree` with `levels` levels of `width` subdirectories each, every directory with `files`
// files; no two directories have the same name. Returns how many directories it made.
std::size_t UniqueTree(const TempTree &tree, int levels, int width, int files,
                       const std::string &path = "", const std::string &name = "d")
{
    for (int f = 0; f < files; ++f)
        tree.File(path + "f" + std::to_string(f) + ".txt");
    if (levels == 0)
        return 0;
    std::size_t made = 0;
    for (int w = 0; w < width; ++w) {
        const std::string child = name + std::to_string(w);
        tree.Dir(path + child);
        made += 1 + UniqueTree(tree, levels - 1, width, files, path + child + "/", child + "_");
    }
    return made;
}

// A tree with what a real one holds, several levels deep and wide enough to keep readers busy:
// hidden files and directories, names in Chinese and not in UTF-8, links to directories, links
// back to an ancestor at several depths, a broken link, an empty directory.
class ReadAheadTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.File("a.txt");
        m_tree.File(".profile");
        m_tree.File("中文.txt");
        m_tree.File("bad\xFF.txt");
        m_tree.Link("nowhere", "broken");
        m_tree.File(".git/config");
        m_tree.Dir(".git/objects/pack");
        m_tree.Dir("empty");
        for (int w = 0; w < 6; ++w) {
            const std::string wide = "wide/w" + std::to_string(w);
            m_tree.File(wide + "/f.txt");
            m_tree.File(wide + "/s/g.txt");
            m_tree.Dir(wide + "/s/.hidden/inner");
            m_tree.Dir(wide + "/t");
        }
        m_tree.File("deep/1/2/3/4/5/6/bottom.txt");
        m_tree.Link("../../..", "deep/1/2/up3"); // back to the start
        m_tree.Link("..", "deep/1/2/3/4/up1"); // back to deep/1/2/3
        m_tree.Link("deep/1/2", "link2"); // its links lead back up from a different path
        m_tree.File("中文dir/文件.txt");
        m_tree.Dir("中文dir/子目录");
    }

    TempTree m_tree;
};

TEST_F(ReadAheadTree, SameLinesAsOneDirectoryAfterAnother)
{
    const Outcome expected = Walk(m_tree.Root(), OneByOne());
    ASSERT_TRUE(expected.error.empty()) << expected.error;
    ASSERT_GT(expected.lines.size(), 40u);

    const struct
    {
        const char *what;
        unsigned threads;
        std::size_t limit, entryLimit;
        std::function<void(const std::string &)> delay;
    } cases[] = {
            {"default pool", kDefaultReadThreads, kReadAheadLimit, kReadAheadEntryLimit, {}},
            {"two threads", 2, kReadAheadLimit, kReadAheadEntryLimit, {}},
            {"reads finish out of order", 16, kReadAheadLimit, kReadAheadEntryLimit,
             ShuffledDelays(1, 3000)},
            {"other order", 5, kReadAheadLimit, kReadAheadEntryLimit, ShuffledDelays(2, 3000)},
            {"one directory ahead", 16, 1, kReadAheadEntryLimit, ShuffledDelays(3, 1000)},
            {"three directories ahead", 4, 3, kReadAheadEntryLimit, ShuffledDelays(4, 1000)},
            {"few entries ahead", 16, kReadAheadLimit, 2, ShuffledDelays(5, 1000)},
    };
    for (const auto &c : cases) {
        ReadAheadOptions options = Ahead();
        options.threads = c.threads;
        options.limit = c.limit;
        options.entryLimit = c.entryLimit;
        options.beforeRead = c.delay;
        EXPECT_EQ(Walk(m_tree.Root(), options), expected) << c.what;
    }
}

TEST_F(ReadAheadTree, DirectoriesAreReadAheadButNotHiddenOrLoopingOnes)
{
    std::mutex mutex;
    std::multiset<std::string> read;
    ReadAheadOptions options = Ahead();
    const auto walkThread = std::this_thread::get_id();
    options.beforeRead = [&](const std::string &name) {
        const std::lock_guard lock(mutex);
        if (std::this_thread::get_id() != walkThread)
            read.insert(name);
    };
    // A slow walk, so that the readers surely get ahead of it.
    const auto slowly
            = [](ScriptedHost &) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    ASSERT_TRUE(Walk(m_tree.Root(), options, {}, slowly).error.empty());
    EXPECT_GT(read.size(), 10u) << "the readers did the reading";
    EXPECT_EQ(read.count("inner"), 0u) << "nothing below a hidden directory";
    EXPECT_EQ(read.count(".hidden"), 0u);
    EXPECT_EQ(read.count("objects"), 0u);
    EXPECT_LE(read.count("4"), 2u) << "a loop is read at most once per path";
}

// Where directories are read in microseconds, no reader thread is started; where every read
// waits, the readers take over after a few reads. The lines are the same either way.
TEST_F(ReadAheadTree, ReadsAheadOnlyWhereReadsAreSlow)
{
    const Outcome expected = Walk(m_tree.Root(), OneByOne());
    const auto walkThread = std::this_thread::get_id();
    std::mutex mutex;
    std::size_t byWalk = 0, byReaders = 0;
    const auto count = [&] {
        const std::lock_guard lock(mutex);
        ++(std::this_thread::get_id() == walkThread ? byWalk : byReaders);
    };

    ReadAheadOptions fast;
    fast.beforeRead = [&](const std::string &) { count(); };
    const std::set<std::string> atRest = ThreadsAtRest();
    std::size_t most = 0;
    EXPECT_EQ(Walk(m_tree.Root(), fast, {},
                   [&](ScriptedHost &) { most = std::max(most, NewThreads(atRest)); }),
              expected);
    EXPECT_EQ(byReaders, 0u);
    EXPECT_GT(byWalk, 20u);
    EXPECT_EQ(most, 0u) << "no reader thread was started";

    byWalk = byReaders = 0;
    ReadAheadOptions slow;
    slow.beforeRead = [&](const std::string &) {
        count();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    EXPECT_EQ(Walk(m_tree.Root(), slow), expected);
    EXPECT_GT(byReaders, byWalk) << byWalk << " read by the walk itself";
    EXPECT_EQ(ThreadsLeft(atRest), 0u);
}

// Settings changed during pumps are read at the same points, so they change the same lines.
TEST_F(ReadAheadTree, SettingsChangedDuringPumpsGiveTheSameLines)
{
    const auto onPump = [](ScriptedHost &h) {
        switch (h.pumps) {
        case 2:
            h.mask = "*.txt";
            break;
        case 5:
            h.horizontal = "=";
            h.hideFiles = true;
            break;
        case 9:
            h.hideFiles = false;
            h.space = true;
            h.lineMark = h.blank = " ";
            break;
        case 14:
            h.mask = "";
            break;
        default:
            break;
        }
    };
    const Outcome expected = Walk(m_tree.Root(), OneByOne(), {}, onPump);
    ReadAheadOptions options = Ahead();
    options.beforeRead = ShuffledDelays(7, 2000);
    EXPECT_EQ(Walk(m_tree.Root(), options, {}, onPump), expected);
    const auto hideFiles = [](ScriptedHost &h) { h.hideFiles = true; };
    EXPECT_EQ(Walk(m_tree.Root(), options, hideFiles, onPump),
              Walk(m_tree.Root(), OneByOne(), hideFiles, onPump))
            << "with files hidden, only the pump after each subdirectory runs";
}

TEST_F(ReadAheadTree, StopAtEveryPumpEndsAsWithoutReadAhead)
{
    for (const bool hideFiles : {false, true}) {
        const auto script = [hideFiles](ScriptedHost &h) { h.hideFiles = hideFiles; };
        ScriptedHost counter;
        counter.hideFiles = hideFiles;
        WalkDirectory(counter, m_tree.Root(), OneByOne());
        ASSERT_GT(counter.pumps, 10);
        for (int n = 1; n <= counter.pumps; ++n) {
            std::size_t linesAtStop = 0;
            const auto stopAt = [n, &linesAtStop](ScriptedHost &h) {
                if (h.pumps == n) {
                    h.stop = true;
                    linesAtStop = h.lines.size();
                }
            };
            const Outcome alone = Walk(m_tree.Root(), OneByOne(), script, stopAt);
            const std::set<std::string> atRest = ThreadsAtRest();
            const std::size_t descriptors = OpenDescriptors();
            ReadAheadOptions options = Ahead();
            options.beforeRead = ShuffledDelays(static_cast<unsigned>(n), 500);
            const Outcome ahead = Walk(m_tree.Root(), options, script, stopAt);
            EXPECT_EQ(ahead, alone) << "stop at pump " << n;
            EXPECT_LE(ahead.lines.size(), linesAtStop + 1) << "stop at pump " << n;
            EXPECT_EQ(ThreadsLeft(atRest), 0u) << "stop at pump " << n;
            EXPECT_EQ(OpenDescriptors(), descriptors) << "stop at pump " << n;
        }
    }
}

// However the walk ends (a refused line at any point, the end), it takes its reader threads and
// every directory it or they opened with it.
TEST_F(ReadAheadTree, NoThreadOrDescriptorOutlivesTheWalk)
{
    const std::set<std::string> atRest = ThreadsAtRest();
    const std::size_t descriptors = OpenDescriptors();
    const std::size_t total = Walk(m_tree.Root(), Ahead()).lines.size();
    EXPECT_EQ(ThreadsLeft(atRest), 0u);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    for (std::size_t failAt = 0; failAt < total; failAt += 3) {
        ReadAheadOptions options = Ahead();
        options.beforeRead = ShuffledDelays(static_cast<unsigned>(failAt), 300);
        const Outcome outcome = Walk(m_tree.Root(), options,
                                     [failAt](ScriptedHost &h) { h.failAtLine = failAt; });
        EXPECT_EQ(outcome.error, "view is full");
        EXPECT_EQ(outcome.lines.size(), failAt);
        EXPECT_EQ(ThreadsLeft(atRest), 0u) << "refused line " << failAt;
        EXPECT_EQ(OpenDescriptors(), descriptors) << "refused line " << failAt;
    }
}

TEST_F(ReadAheadTree, ReadersAreJoinedWhileAReadIsStillInProgress)
{
    // The walk ends at its first line while every reader sleeps in a read.
    ReadAheadOptions options = Ahead();
    options.beforeRead = [](const std::string &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    const std::set<std::string> atRest = ThreadsAtRest();
    const std::size_t descriptors = OpenDescriptors();
    const Outcome outcome = Walk(
            m_tree.Root(), options, [](ScriptedHost &h) { h.hideFiles = true; },
            [](ScriptedHost &h) { h.stop = true; });
    EXPECT_EQ(outcome.lines.size(), 1u);
    EXPECT_EQ(ThreadsLeft(atRest), 0u);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A link into /proc, whose directories show the reading process itself: the listing of the
// process's open descriptors is that of the walk alone, whatever readers opened or held ahead
// of it (the directories on the way down, the linked directory itself, their siblings).
TEST(ReadAheadProc, DescriptorsListedThroughALinkAreThoseOfTheWalkAlone)
{
    TempTree tree;
    for (const char *top : {"a", "b", "c"}) {
        for (int s = 0; s < 4; ++s)
            tree.File(std::string(top) + "/s" + std::to_string(s) + "/t/file.txt");
    }
    tree.Link("/proc/self/fd", "b/s2/fd");
    tree.Link("/proc/self/fd", "fd");
    const Outcome alone = Walk(tree.Root(), OneByOne());
    ASSERT_TRUE(alone.error.empty()) << alone.error;
    for (unsigned seed = 0; seed < 4; ++seed) {
        ReadLog log;
        ReadAheadOptions options = Ahead();
        options.beforeRead = log.Hook(ShuffledDelays(seed, 1000));
        // A slow walk, so that the readers get ahead of it and hold what they read.
        const auto slowly = [](ScriptedHost &) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        };
        EXPECT_EQ(Walk(tree.Root(), options, {}, slowly), alone) << "seed " << seed;
        // The directories in /proc/self/fd are named by numbers; none is read ahead.
        std::string readInProc;
        for (const std::string &name : log.ByReaders()) {
            if (name.find_first_not_of("0123456789") == std::string::npos)
                readInProc += name + " ";
        }
        EXPECT_EQ(readInProc, "") << "seed " << seed;
        EXPECT_GT(log.ByReaders().size(), 0u) << "the readers got ahead of the walk";
    }
}

// With a single reader, the directories are read in the order the walk reaches them: depth
// first, each after its parent and before its parent's next sibling.
TEST(ReadAheadOrder, QueuedDirectoriesAreReadNearestTheWalkFirst)
{
    TempTree tree;
    const std::size_t directories = UniqueTree(tree, 3, 3, 1);
    ReadLog alone;
    ReadAheadOptions oneByOne = OneByOne();
    oneByOne.beforeRead = alone.Hook();
    const Outcome expected = Walk(tree.Root(), oneByOne);
    ASSERT_EQ(alone.ByWalk().size(), directories);

    ReadLog ahead;
    ReadAheadOptions options = Ahead();
    options.threads = 2;
    options.beforeRead = ahead.Hook();
    // The walk waits at its first file line until the reader has read the whole tree ahead.
    const auto waitForTheReader = [&](ScriptedHost &h) {
        if (h.pumps == 1)
            ahead.WaitForReaders(directories);
    };
    EXPECT_EQ(Walk(tree.Root(), options, {}, waitForTheReader), expected);
    EXPECT_EQ(ahead.ByReaders(), alone.ByWalk());
    EXPECT_TRUE(ahead.ByWalk().empty());
}

// While the walk goes on: no more than the limits are held ahead when a reader starts on a
// directory, no more than threads - 1 readers run, and every directory is opened once (the walk
// waits for a directory a reader has started on instead of opening it again).
TEST(ReadAheadLimits, HeldAheadAndReadersStayWithinTheirLimitsDuringTheWalk)
{
    TempTree tree;
    const std::size_t directories = UniqueTree(tree, 3, 4, 2);
    const Outcome expected = Walk(tree.Root(), OneByOne());
    const struct
    {
        const char *what;
        unsigned threads;
        std::size_t limit, entryLimit;
        unsigned readMicroseconds, pumpMicroseconds; // the walk waits, or the readers do
    } cases[] = {
            {"two held", 6, 2, kReadAheadEntryLimit, 300, 300},
            {"eight entries held", 6, kReadAheadLimit, 8, 300, 300},
            {"three threads, the walk waits for them", 3, kReadAheadLimit, kReadAheadEntryLimit,
             1000, 0},
            {"default pool, the walk waits for it", kDefaultReadThreads, kReadAheadLimit,
             kReadAheadEntryLimit, 2000, 0},
    };
    for (const auto &c : cases) {
        const std::set<std::string> atRest = ThreadsAtRest();
        std::atomic<std::size_t> mostThreads {0};
        const auto countThreads = [&] {
            const std::size_t now = NewThreads(atRest);
            std::size_t most = mostThreads;
            while (now > most && !mostThreads.compare_exchange_weak(most, now)) { }
        };
        ReadLog log;
        ReadAheadOptions options = Ahead();
        options.threads = c.threads;
        options.limit = c.limit;
        options.entryLimit = c.entryLimit;
        options.beforeRead = log.Hook([&](const std::string &name) {
            countThreads();
            ShuffledDelays(c.threads, c.readMicroseconds)(name);
        });
        // Called with the read-ahead's lock held: one reader at a time.
        std::size_t mostHeld = 0, overLimit = 0;
        options.onReadAhead = [&](std::size_t held, std::size_t heldEntries) {
            mostHeld = std::max(mostHeld, held);
            if (held > c.limit || heldEntries >= c.entryLimit)
                ++overLimit;
        };
        const auto onPump = [&](ScriptedHost &) {
            countThreads();
            std::this_thread::sleep_for(std::chrono::microseconds(c.pumpMicroseconds));
        };
        EXPECT_EQ(Walk(tree.Root(), options, {}, onPump), expected) << c.what;
        EXPECT_EQ(ThreadsLeft(atRest), 0u) << c.what;
        EXPECT_EQ(overLimit, 0u) << c.what;
        EXPECT_GT(mostHeld, 0u) << c.what;
        EXPECT_LE(mostThreads, c.threads - 1) << c.what;
        EXPECT_GT(mostThreads, 0u) << c.what;
        EXPECT_EQ(Names(log.OpenedAgain()), "") << c.what;
        EXPECT_EQ(log.ByWalk().size() + log.ByReaders().size(), directories) << c.what;
        EXPECT_GT(log.ByReaders().size(), 0u) << c.what;
    }
}

// Where reads turn slow with the walk deep in the tree, the readers take what the walk has still
// to enter, but never the directories it is in; where they turn fast again, queueing stops and
// the walk reads on by itself.
TEST(ReadAheadSlowReads, QueueingStartsAndStopsWithTheSpeedOfReads)
{
    // A chain of slow directories s1/s2/.../s14, then a chain of fast ones f1/f2/.../f150, each
    // fast one with a file.
    TempTree tree;
    std::string path;
    for (int s = 1; s <= 14; ++s)
        path += "s" + std::to_string(s) + "/";
    constexpr int kFast = 150;
    for (int f = 1; f <= kFast; ++f) {
        path += "f" + std::to_string(f) + "/";
        tree.File(path + "x.txt");
    }
    const Outcome expected = Walk(tree.Root(), OneByOne());

    ReadLog log;
    ReadAheadOptions options;
    options.slowRead = std::chrono::milliseconds(5);
    options.beforeRead = log.Hook([](const std::string &name) {
        if (name[0] == 's')
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // A slowish walk, so that readers that went on queueing would get far ahead of it.
    const auto onPump
            = [](ScriptedHost &) { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
    EXPECT_EQ(Walk(tree.Root(), options, {}, onPump), expected);
    EXPECT_EQ(Names(log.OpenedAgain()), "") << "no directory the walk is in is queued again";
    const std::vector<std::string> byReaders = log.ByReaders();
    const auto fastByReaders = std::count_if(byReaders.begin(), byReaders.end(),
                                             [](const std::string &n) { return n[0] == 'f'; });
    EXPECT_GT(byReaders.size(), 0u) << "reads turned slow: the readers took over";
    EXPECT_LT(fastByReaders, kFast / 3) << "reads turned fast: the walk read on by itself";
}

// A block reader whose reads of one directory (by its inode) fail after the first block, and
// that tells whether a reader met that failure.
std::atomic<ino_t> g_failingDirectory {0};
std::atomic<pthread_t> g_walkThreadOfTheFailure;
std::atomic<bool> g_failedOnAReader {false};

long FailingInOneDirectoryReader(int fd, char *buffer, std::size_t size)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && st.st_ino == g_failingDirectory) {
        if (::lseek(fd, 0, SEEK_CUR) != 0) {
            if (!::pthread_equal(::pthread_self(), g_walkThreadOfTheFailure.load()))
                g_failedOnAReader = true;
            errno = EIO;
            return -1;
        }
        size = std::min<std::size_t>(size, 64);
    }
    return platform::SystemDirBlockReader(fd, buffer, size);
}

// A read that fails part-way through a directory a reader reads ahead is raised where the walk
// gets there, as the walk alone raises it: the directory is not listed as empty.
TEST(ReadAheadErrors, ReadFailingPartWayAheadEndsTheWalkWhereItWouldAlone)
{
    TempTree tree;
    tree.File("top.txt");
    tree.File("a/m/file.txt");
    for (int f = 0; f < 20; ++f)
        tree.File("a/z/failing/file" + std::to_string(f) + ".txt");
    tree.File("a/z/failing/inside/file.txt");
    tree.File("c/file.txt");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(tree.Path("a/z/failing").c_str(), &st), 0);
    g_failingDirectory = st.st_ino;
    g_walkThreadOfTheFailure = ::pthread_self();
    const tresvane::testing::DirReaderSwap failing(FailingInOneDirectoryReader);

    for (const bool skip : {false, true}) {
        const auto script = [skip](ScriptedHost &h) { h.skip = skip; };
        const Outcome alone = Walk(tree.Root(), OneByOne(), script);
        if (skip)
            EXPECT_EQ(alone.skipped.size(), 1u) << alone;
        else
            EXPECT_EQ(alone.error, "5 I/O error 5") << alone;
        g_failedOnAReader = false;
        // The walk waits at its first pump until a reader has met the failure.
        const auto waitForTheReaders = [](ScriptedHost &h) {
            for (int wait = 0; h.pumps == 1 && !g_failedOnAReader && wait < 20000; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        EXPECT_EQ(Walk(tree.Root(), Ahead(), script, waitForTheReaders), alone)
                << (skip ? "skipped" : "not skipped");
        EXPECT_TRUE(g_failedOnAReader);
    }
}

// Where a stop signal's handler ran, for the signal test's child.
std::atomic<pthread_t> g_walkThread;
std::atomic<int> g_handledOnTheWalk {0};
std::atomic<int> g_handledElsewhere {0};

void RecordStopSignal(int /*signal*/)
{
    if (::pthread_equal(::pthread_self(), g_walkThread.load()))
        ++g_handledOnTheWalk;
    else
        ++g_handledElsewhere;
}

std::vector<int> BlockedSignals()
{
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    std::vector<int> blocked;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (::sigismember(&mask, signal) == 1)
            blocked.push_back(signal);
    }
    return blocked;
}

// A program's handler of the signals that ask it to stop runs on the walk's thread however busy
// the readers are: they never take those signals, also while the walk's thread cannot (the
// signals are sent while it blocks them, so that the process has no other thread to take them
// but the readers). The walk's thread keeps its own signal mask.
TEST(ReadAheadSignals, StopSignalsAreHandledOnTheWalksThreadOnly)
{
    TempTree tree;
    for (int a = 0; a < 6; ++a)
        tree.File("d" + std::to_string(a) + "/e/f.txt");
    const ChildResult child = RunInChild([&] {
        g_walkThread = ::pthread_self();
        struct sigaction action
        {
        };
        action.sa_handler = RecordStopSignal;
        sigemptyset(&action.sa_mask);
        const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
        for (const int signal : stopSignals)
            ::sigaction(signal, &action, nullptr);
        const std::vector<int> maskBefore = BlockedSignals();

        ReadAheadOptions options = Ahead();
        options.beforeRead = [](const std::string &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        };
        int sent = 0;
        const auto sendStopSignals = [&](ScriptedHost &) {
            sigset_t stop;
            sigemptyset(&stop);
            for (const int signal : stopSignals)
                sigaddset(&stop, signal);
            for (const int signal : stopSignals) {
                sigset_t previous;
                ::pthread_sigmask(SIG_BLOCK, &stop, &previous);
                ::kill(::getpid(), signal);
                ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
                ::kill(::getpid(), signal);
                sent += 2;
            }
        };
        const Outcome outcome = Walk(tree.Root(), options, {}, sendStopSignals);
        if (!outcome.error.empty())
            std::printf("the walk ended with %s\n", outcome.error.c_str());
        if (sent == 0 || g_handledOnTheWalk == 0)
            std::printf("%d signals sent, %d handled on the walk's thread\n", sent,
                        g_handledOnTheWalk.load());
        if (g_handledElsewhere != 0)
            std::printf("%d handled on other threads\n", g_handledElsewhere.load());
        if (BlockedSignals() != maskBefore)
            std::printf("the walk's thread's signal mask changed\n");
        return 0;
    });
    EXPECT_EQ(child.status, 0) << child.err;
    EXPECT_EQ(child.out, "");
}

// Where the process may open few more descriptors than the walk needs alone, what the readers
// hold ahead gives way: the walk never fails for lack of descriptors where it would not alone.
TEST(ReadAheadLimits, ShortOfDescriptorsTheWalkGoesOnAsAlone)
{
    TempTree tree;
    std::string level;
    for (int depth = 0; depth < 25; ++depth) {
        for (int s = 0; s < 6; ++s)
            tree.File(level + "s" + std::to_string(s) + "/t/file.txt");
        level += "deeper/";
        tree.Dir(level);
    }
    const ChildResult child = RunInChild([&] {
        const Outcome alone = Walk(tree.Root(), OneByOne());
        // Room for the walk's own directories and a few more.
        const rlimit limit {OpenDescriptors() + 40, OpenDescriptors() + 40};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 3;
        const Outcome tight = Walk(tree.Root(), OneByOne());
        ReadAheadOptions options = Ahead();
        options.beforeRead = ShuffledDelays(11, 300);
        const Outcome ahead = Walk(tree.Root(), options);
        if (!alone.error.empty())
            std::printf("alone: %s\n", alone.error.c_str());
        if (!(tight == alone))
            std::printf("the limit is too tight for the walk alone: %s\n", tight.error.c_str());
        if (!(ahead == alone))
            std::printf("read ahead: %zu lines of %zu, %s\n", ahead.lines.size(),
                        alone.lines.size(), ahead.error.c_str());
        return 0;
    });
    EXPECT_EQ(child.status, 0) << child.err;
    EXPECT_EQ(child.out, "");
}

// Open descriptors stay within the walk's own path and the directories held ahead, also in a
// directory of many subdirectories.
TEST(ReadAheadLimits, DescriptorsHeldStayBounded)
{
    TempTree tree;
    for (int d = 0; d < 300; ++d)
        tree.File("wide/d" + std::to_string(d) + "/inner/file.txt");
    ReadAheadOptions options = Ahead();
    options.threads = 4;
    options.limit = 8;
    const std::size_t before = OpenDescriptors();
    std::size_t most = 0;
    const Outcome outcome = Walk(tree.Root(), options, {},
                                 [&](ScriptedHost &) { most = std::max(most, OpenDescriptors()); });
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.lines.size(), 1 + 300 * 3u);
    // The walk's path (the start, wide, a subdirectory and its inner one), the directories held
    // ahead, and the one the count itself opens.
    EXPECT_LE(most, before + 4 + options.limit + 1);
}

// Checks that every line is a file or directory line of a directory on the way down: the lines
// of a walk over a tree that changed under it are still a listing.
std::string MalformedLine(const std::vector<std::string> &lines, const std::string &root)
{
    const LineMarks marks = Marks("+", ".", ">", "-");
    std::vector<std::string> way {root};
    for (const std::string &line : lines) {
        bool placed = false;
        while (!way.empty() && !placed) {
            const std::string filePrefix = Prefix(way.back(), false, marks);
            const std::string dirPrefix = Prefix(way.back(), true, marks);
            if (line.rfind(filePrefix, 0) == 0 && line.size() > filePrefix.size()) {
                placed = true;
            } else if (line.rfind(dirPrefix, 0) == 0 && line.size() > dirPrefix.size()
                       && line[dirPrefix.size()] != '.') {
                way.push_back(way.back() + "/" + line.substr(dirPrefix.size()));
                placed = true;
            } else {
                way.pop_back();
            }
        }
        if (!placed || line.find_first_of("\r\n") != std::string::npos)
            return line;
    }
    return {};
}

TEST(ReadAheadChangingTree, WalkOfATreeChangedUnderItEndsWithWellFormedLines)
{
    for (unsigned seed = 0; seed < 12; ++seed) {
        TempTree tree;
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                tree.File("d" + std::to_string(a) + "/e" + std::to_string(b) + "/f.txt");
        std::mt19937 random(seed);
        std::mutex mutex;
        // Readers and pumps remove, make and rename directories while the walk goes on.
        const auto change = [&] {
            const std::lock_guard lock(mutex);
            const std::string a = "d" + std::to_string(random() % 4);
            const std::string b = a + "/e" + std::to_string(random() % 4);
            std::error_code ec;
            switch (random() % 4) {
            case 0:
                std::filesystem::remove_all(tree.Path(b), ec);
                break;
            case 1:
                std::filesystem::create_directories(tree.Path(b + "/new/newer"), ec);
                break;
            case 2:
                std::filesystem::rename(tree.Path(b), tree.Path(a + "/moved" + b.substr(3)), ec);
                break;
            default:
                std::filesystem::remove_all(tree.Path(a), ec);
                break;
            }
        };
        ReadAheadOptions options = Ahead();
        options.beforeRead = [&](const std::string &) { change(); };
        const std::set<std::string> atRest = ThreadsAtRest();
        const std::size_t descriptors = OpenDescriptors();
        const Outcome outcome = Walk(tree.Root(), options, {}, [&](ScriptedHost &) { change(); });
        EXPECT_TRUE(outcome.error.empty() || outcome.error == "2 File not found") << outcome.error;
        EXPECT_EQ(MalformedLine(outcome.lines, tree.Root()), "") << "seed " << seed;
        EXPECT_EQ(ThreadsLeft(atRest), 0u);
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

// A directory that cannot be entered, at several depths and of two kinds, is met by a reader
// before the walk gets there (the walk waits in its first pump until a reader has tried it); the
// walk still writes every line before it and ends with the same error there.
TEST(ReadAheadErrors, ErrorMetAheadEndsTheWalkWhereItWouldAlone)
{
    const struct
    {
        const char *locked;
        mode_t mode;
    } cases[] = {
            {"b", 0}, // cannot be opened
            {"a/m/locked", 0},
            {"a/z/y/locked", 0},
            {"a/z/y/locked", 0311}, // can be searched but not read
            {"a/m/locked", 0644}, // can be read but not searched
    };
    for (const auto &c : cases) {
        TempTree tree;
        tree.File("top.txt");
        tree.File("a/m/n/file.txt");
        tree.File("a/z/y/x/w/file.txt");
        tree.File("b/file.txt");
        tree.File(std::string(c.locked) + "/inside/file.txt");
        tree.File("c/file.txt");
        ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(tree.Path(c.locked).c_str(), c.mode), 0);

        const ChildResult child = RunInChild(
                [&] {
                    const Outcome alone = Walk(tree.Root(), OneByOne());
                    std::mutex mutex;
                    std::condition_variable tried;
                    bool metAhead = false;
                    ReadAheadOptions options = Ahead();
                    const std::string lockedName = std::filesystem::path(c.locked).filename();
                    const auto walkThread = std::this_thread::get_id();
                    options.beforeRead = [&](const std::string &name) {
                        if (name == lockedName && std::this_thread::get_id() != walkThread) {
                            const std::lock_guard lock(mutex);
                            metAhead = true;
                            tried.notify_all();
                        }
                    };
                    const auto waitForTheReaders = [&](ScriptedHost &h) {
                        if (h.pumps != 1)
                            return;
                        std::unique_lock lock(mutex);
                        tried.wait_for(lock, std::chrono::seconds(10), [&] { return metAhead; });
                        lock.unlock();
                        std::this_thread::sleep_for(
                                std::chrono::milliseconds(50)); // its open is done
                    };
                    const Outcome ahead = Walk(tree.Root(), options, {}, waitForTheReaders);
                    std::ostringstream out;
                    if (alone.error.empty())
                        out << "no error without read-ahead\n";
                    if (!metAhead)
                        out << "the readers did not reach the locked directory\n";
                    if (!(ahead == alone))
                        out << "alone:\n" << alone << "ahead:\n" << ahead;
                    // A host that skips what cannot be entered gets the same lines too.
                    const auto skipping = [](ScriptedHost &h) { h.skip = true; };
                    const Outcome skippedAlone = Walk(tree.Root(), OneByOne(), skipping);
                    const Outcome skippedAhead = Walk(tree.Root(), options, skipping);
                    if (!skippedAlone.error.empty() || skippedAlone.skipped.empty())
                        out << "skipping did not go on\n";
                    if (!(skippedAhead == skippedAlone))
                        out << "skipping alone:\n" << skippedAlone << "ahead:\n" << skippedAhead;
                    std::fputs(out.str().c_str(), stdout);
                    return 0;
                },
                {.asNobody = true});
        EXPECT_EQ(child.status, 0) << child.err;
        EXPECT_EQ(child.out, "") << c.locked << " mode " << std::oct << c.mode;
    }
}

} // namespace
} // namespace tresvane::listing

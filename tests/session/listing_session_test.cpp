// The Start and Stop commands through a front end and a sink that record what they are asked,
// on real temporary trees.

#include "listing/line_prefix.h"
#include "listing/walk.h"
#include "platform/codepage.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "session/listing_session.h"
#include "session/marks.h"
#include "session/messages.h"
#include "support/narrow.h"
#include "temp_tree_any.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using Lines = std::vector<std::string>;

// A view that keeps its lines as bytes and counts one byte for each line break.
class RecordingSink : public session::LineSink
{
public:
    Lines lines;
    std::size_t shown = 0; // the lines shown by the last Flush
    std::vector<std::string> *log = nullptr;
    std::function<void()> onAppend;

    std::uint64_t Length() const override
    {
        std::uint64_t length = 0;
        for (const std::string &line : lines)
            length += line.size() + 1;
        return length;
    }
    void Append(platform::NarrowView line) override
    {
        lines.emplace_back(line.Bytes());
        if (onAppend)
            onAppend();
    }
    void Flush() override { shown = lines.size(); }
    void Clear() override
    {
        lines.clear();
        shown = 0;
        log->push_back("clear");
    }
};

// A window whose settings are plain fields; its pump runs a test's hook.
class RecordingFrontEnd : public session::FrontEnd
{
public:
    session::Marks marks {
            platform::NarrowString(std::string("|")), platform::NarrowString(std::string(">")),
            platform::NarrowString(std::string("-")), platform::NarrowString(std::string("."))};
    platform::NarrowString lineMark;
    platform::NarrowString mask {std::string("*.*")};
    bool space = false;
    bool hideFiles = false;
    bool startEnabled = true;
    std::vector<std::string> log; // what Start did to the window, in order
    std::vector<std::uint64_t> progress; // the counts shown
    int pumps = 0;
    std::function<void()> onPump;
    std::function<void()> onWalkEnds;

    platform::NarrowString LineMark() override { return lineMark; }
    platform::NarrowString BlankMark() override { return marks.blank; }
    platform::NarrowString BranchMark() override { return marks.branch; }
    platform::NarrowString HorizontalMark() override { return marks.horizontal; }
    bool SpaceMode() override { return space; }
    bool HideFiles() override { return hideFiles; }
    platform::NarrowString FileMask() override { return mask; }

    void RefreshLineMark() override
    {
        lineMark = session::LineMarkOf(marks, space);
        log.push_back("refresh line mark");
    }
    void SetStartEnabled(bool enabled) override
    {
        startEnabled = enabled;
        log.push_back(enabled ? "enable start" : "disable start");
    }
    void WalkBegins() override { log.push_back("walk begins"); }
    void WalkEnds() override
    {
        log.push_back("walk ends");
        if (onWalkEnds)
            onWalkEnds();
    }
    void PumpMessages() override
    {
        ++pumps;
        if (onPump)
            onPump();
    }
    void ShowProgress(std::uint64_t lines) override { progress.push_back(lines); }
};

class SessionTest : public ::testing::Test
{
protected:
    SessionTest() { m_sink.log = &m_frontEnd.log; }

    // Starts a listing of the directory at the UTF-8 path `path`.
    void Start(const std::string &path) { m_session.Start(platform::NativeFromUtf8(path)); }

    // The narrow path the walk gives `path`, and the line of an entry of the directory `dir`
    // (a narrow path) with the front end's marks.
    static std::string NarrowPathOf(const std::string &path)
    {
        return listing::NarrowPath(platform::NativeFromUtf8(path)).Bytes();
    }
    std::string Line(const std::string &dir, bool subdirectory, const std::string &name) const
    {
        const listing::LineMarks marks {m_frontEnd.lineMark, m_frontEnd.marks.blank,
                                        m_frontEnd.marks.branch, m_frontEnd.marks.horizontal};
        return listing::MakeLinePrefix(platform::NarrowView(dir), subdirectory, marks).Bytes()
               + name;
    }
    static std::string Join(const std::string &dir, const std::string &name)
    {
        return platform::JoinPath(platform::NarrowView(dir), platform::NarrowView(name),
                                  listing::kPathSeparator)
                .Bytes();
    }

    TempTree m_tree;
    RecordingFrontEnd m_frontEnd;
    RecordingSink m_sink;
    session::ListingSession m_session {m_frontEnd, m_sink};
};

TEST_F(SessionTest, StartListsTheTreeIntoTheViewAndGivesTheSameListingAgain)
{
    m_tree.File("a.txt");
    m_tree.File("sub/b.txt");
    const std::string root = NarrowPathOf(m_tree.Root());
    const std::string sub = Join(root, "sub");
    bool walkingInPump = false;
    m_frontEnd.onPump = [&] { walkingInPump = m_session.Walking(); };

    Start(m_tree.Root());
    const Lines expected {root, Line(root, false, "a.txt"), Line(root, true, "sub"),
                          Line(sub, false, "b.txt")};
    EXPECT_EQ(m_sink.lines, expected);
    EXPECT_EQ(m_sink.shown, expected.size());
    EXPECT_EQ(m_frontEnd.log,
              (std::vector<std::string> {"refresh line mark", "disable start", "clear",
                                         "walk begins", "walk ends", "enable start"}));
    EXPECT_TRUE(walkingInPump);
    EXPECT_FALSE(m_session.Walking());
    EXPECT_TRUE(m_frontEnd.startEnabled);
    EXPECT_EQ(m_session.Listed(), expected.size());

    // The view is cleared first, and the settings are the front end's as they are now: space
    // mode reaches the line mark at Start, hidden files take the file lines away.
    m_frontEnd.space = true;
    m_frontEnd.hideFiles = true;
    Start(m_tree.Root());
    EXPECT_EQ(m_frontEnd.lineMark, m_frontEnd.marks.blank);
    EXPECT_EQ(m_sink.lines, (Lines {root, Line(root, true, "sub")}));
    EXPECT_EQ(m_sink.lines[1].find('|'), std::string::npos) << m_sink.lines[1];
}

TEST_F(SessionTest, StopInAPumpEndsTheWalkAfterOneMoreLineAndTheNextStartClearsIt)
{
    for (const char *name : {"one", "two", "three", "four"})
        m_tree.File(name);
    m_tree.File("sub/five");
    // The walk pumps before each file line; the first pump of a walk always reaches the front
    // end, however short the time since the last one.
    m_frontEnd.onPump = [&] {
        if (m_frontEnd.pumps == 1)
            m_session.RequestStop();
    };
    Start(m_tree.Root());
    ASSERT_EQ(m_sink.lines.size(), 2u);
    const std::string root = NarrowPathOf(m_tree.Root());
    EXPECT_EQ(m_sink.lines[1].rfind(Line(root, false, ""), 0), 0u) << m_sink.lines[1];
    EXPECT_EQ(m_sink.shown, 2u);
    EXPECT_TRUE(m_session.StopRequested());
    EXPECT_TRUE(m_frontEnd.startEnabled);

    // A Stop outside a walk does not hold back the next one.
    m_frontEnd.onPump = nullptr;
    m_session.RequestStop();
    Start(m_tree.Root());
    EXPECT_FALSE(m_session.StopRequested());
    EXPECT_EQ(m_sink.lines.size(), 7u);
}

TEST_F(SessionTest, EveryPumpShowsTheLinesSoFarAndTheProgressWhenTheIntervalsAreZero)
{
    for (const char *name : {"f1", "f2", "f3"})
        m_tree.File(name);
    m_tree.Dir("d1");
    m_tree.Dir("d2");
    m_session.SetPumpSlice(std::chrono::milliseconds(0));
    m_session.SetProgressInterval(std::chrono::milliseconds(0));
    std::vector<std::size_t> shownAtPump;
    m_frontEnd.onPump = [&] {
        EXPECT_EQ(m_sink.shown, m_sink.lines.size()) << "lines held back at a pump";
        shownAtPump.push_back(m_sink.shown);
    };
    Start(m_tree.Root());
    // A pump before each of the three file lines and after each of the two subdirectories.
    EXPECT_EQ(shownAtPump, (std::vector<std::size_t> {1, 2, 3, 5, 6}));
    EXPECT_EQ(m_frontEnd.progress, (std::vector<std::uint64_t> {1, 2, 3, 5, 6}));
}

TEST_F(SessionTest, TheFrontEndPumpsAtTheSessionsPaceNotAtEveryPumpOfTheWalk)
{
    // Six file lines, with a pump of the walk before each; the session's clock moves only when a
    // line is listed, by the time a line takes in each case.
    for (const char *name : {"f1", "f2", "f3", "f4", "f5", "f6"})
        m_tree.File(name);
    ASSERT_EQ(session::ListingSession::kPumpSlice, std::chrono::milliseconds(8));
    ASSERT_EQ(session::ListingSession::kProgressInterval, std::chrono::milliseconds(100));
    session::ListingSession::Clock::time_point now {};
    m_session.SetClock([&] { return now; });
    struct Case
    {
        int lineMilliseconds;
        std::vector<std::size_t> shownAtPump; // the lines shown when the front end pumps
        std::vector<std::uint64_t> progress;
    };
    const std::vector<Case> cases {
            // The first pump of a walk reaches the front end, the later ones once 8 ms passed.
            {0, {1}, {}},
            {3, {1, 4}, {}},
            {8, {1, 2, 3, 4, 5, 6}, {}},
            // The progress once 100 ms passed since the walk began or it was last shown.
            {40, {1, 2, 3, 4, 5, 6}, {3, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.lineMilliseconds) + " ms a line");
        m_sink.onAppend = [&] { now += std::chrono::milliseconds(c.lineMilliseconds); };
        std::vector<std::size_t> shownAtPump;
        m_frontEnd.onPump = [&] { shownAtPump.push_back(m_sink.shown); };
        m_frontEnd.progress.clear();
        Start(m_tree.Root());
        EXPECT_EQ(m_sink.lines.size(), 7u);
        EXPECT_EQ(m_sink.shown, 7u);
        EXPECT_EQ(shownAtPump, c.shownAtPump);
        EXPECT_EQ(m_frontEnd.progress, c.progress);
    }
}

TEST_F(SessionTest, LinePastTheCapacityEndsTheWalkKeepingTheLinesBefore)
{
    // Names of one length give lines of one length.
    for (int i = 0; i < 10; ++i)
        m_tree.File("file" + std::to_string(i));
    const std::string root = NarrowPathOf(m_tree.Root());
    m_frontEnd.RefreshLineMark();
    const std::uint64_t first = root.size() + 1;
    const std::uint64_t fileLine = Line(root, false, "file0").size() + 1;
    const struct
    {
        std::uint64_t capacity;
        std::size_t lines;
    } cases[] = {
            {first + 4 * fileLine, 5}, // exactly full
            {first + 4 * fileLine - 1, 4},
            {first + 4 * fileLine + 1, 5},
            {first - 1, 0}, // not even the first line
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.capacity);
        m_session.SetCapacity(c.capacity);
        m_frontEnd.log.clear();
        try {
            Start(m_tree.Root());
            ADD_FAILURE() << "the walk ended without an error";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(error.what(), session::kViewFullMessage);
            // Start is enabled before the error goes on.
            EXPECT_TRUE(m_frontEnd.startEnabled);
            EXPECT_FALSE(m_session.Walking());
        }
        EXPECT_EQ(m_sink.lines.size(), c.lines);
        EXPECT_EQ(m_sink.shown, c.lines);
        EXPECT_LE(m_sink.Length(), c.capacity);
        if (c.lines > 0) {
            EXPECT_EQ(m_sink.lines.front(), root);
        }
        EXPECT_EQ(m_frontEnd.log.back(), "enable start");
    }
}

TEST_F(SessionTest, StartDirectoryThatIsGoneLeavesItsPathAndEnablesStartBeforeTheError)
{
    const std::string gone = m_tree.Path("gone");
    std::vector<std::string> logAtError;
    try {
        Start(gone);
        ADD_FAILURE() << "the walk ended without an error";
    } catch (const platform::IoError &error) {
        EXPECT_EQ(error.Code(), platform::IoCode::FileNotFound);
        logAtError = m_frontEnd.log;
        EXPECT_FALSE(m_session.Walking());
    }
    EXPECT_EQ(logAtError, (std::vector<std::string> {"refresh line mark", "disable start", "clear",
                                                     "walk begins", "walk ends", "enable start"}));
    EXPECT_EQ(m_sink.lines, Lines {NarrowPathOf(gone)});
    EXPECT_EQ(m_sink.shown, 1u);
}

TEST_F(SessionTest, TheFrontEndHearsHowTheWalkEndedAndHowManyLinesItListed)
{
    for (const char *name : {"one", "two", "three"})
        m_tree.File(name);
    m_tree.File("sub/four");
    EXPECT_EQ(m_session.LastEnd(), session::WalkEnd::None);
    struct Heard
    {
        session::WalkEnd end;
        std::uint64_t listed;
        std::size_t lines;
    };
    std::vector<Heard> heard;
    m_frontEnd.onWalkEnds = [&] {
        heard.push_back({m_session.LastEnd(), m_session.Listed(), m_sink.lines.size()});
    };
    session::WalkEnd during = session::WalkEnd::Completed;
    m_frontEnd.onPump = [&] { during = m_session.LastEnd(); };

    Start(m_tree.Root());
    EXPECT_EQ(during, session::WalkEnd::None); // nothing is known while the walk runs
    m_frontEnd.onPump = [&] {
        if (m_frontEnd.pumps == 1)
            m_session.RequestStop();
    };
    m_frontEnd.pumps = 0;
    Start(m_tree.Root());
    m_frontEnd.onPump = nullptr;
    EXPECT_THROW(Start(m_tree.Path("gone")), platform::IoError);

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].end, session::WalkEnd::Completed);
    EXPECT_EQ(heard[0].listed, 6u); // the directory, three files, the subdirectory and its file
    EXPECT_EQ(heard[0].lines, 6u);
    EXPECT_EQ(heard[1].end, session::WalkEnd::Stopped);
    EXPECT_EQ(heard[1].listed, 2u);
    EXPECT_EQ(heard[1].lines, 2u);
    EXPECT_EQ(heard[2].end, session::WalkEnd::Failed);
    EXPECT_EQ(m_session.LastEnd(), session::WalkEnd::Failed);
}

} // namespace
} // namespace tresvane::testing

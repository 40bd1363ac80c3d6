// The viewport of the view control: following the end, the top line across a rewrap, places
// brought into sight with context, points and places, the rows on screen and the refresh pace,
// scrolled by the pixel and by whole rows.

#include "support/narrow.h"
#include "text/line_store.h"
#include "text/row_layout.h"
#include "text/search.h"
#include "text/viewport.h"
#include "two_columns.h"

#include <gtest/gtest.h>
#include <string>

namespace tresvane::testing {
namespace {

using namespace std::chrono_literals;
using text::ScrollUnit;
using text::TextPosition;
using text::Viewport;

constexpr int kMargin = 4;
constexpr int kRowHeight = 10;
// Ten Latin columns inside the margins, five rows in full.
constexpr int kWidth = 2 * kMargin + 60;
constexpr int kHeight = 2 * kMargin + 5 * kRowHeight + 3;

std::string UnitName(ScrollUnit unit)
{
    return unit == ScrollUnit::Pixel ? "by the pixel" : "by rows";
}

class ViewportTest : public ::testing::TestWithParam<ScrollUnit>
{
protected:
    ViewportTest()
    {
        m_viewport.SetRowHeight(kRowHeight);
        m_viewport.Resize(kWidth, kHeight);
    }

    void Add(const std::string &utf8) { m_store.Append(platform::ToAnsi(utf8)); }
    void AddLines(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            Add("line " + std::to_string(m_store.LineCount()));
    }
    // The last of `rows` rows is in full sight.
    bool EndInSight(std::uint64_t rows) const
    {
        const double bottom = m_viewport.RowY(rows - 1) + kRowHeight;
        return bottom <= m_viewport.Height() && bottom > m_viewport.Height() - kRowHeight;
    }
    Viewport::NewRows Show()
    {
        m_layout.Catch();
        return m_viewport.ShowNewRows();
    }

    text::LineStore m_store;
    text::RowLayout m_layout {m_store, TwoColumns};
    Viewport m_viewport {m_layout, GetParam(), kMargin};
};

TEST_P(ViewportTest, FollowsTheEndWhileItIsInSightAndStaysWhereTheUserScrolled)
{
    AddLines(3);
    EXPECT_FALSE(Show().scrolled); // the text fits
    EXPECT_EQ(m_viewport.Top(), 0);
    EXPECT_TRUE(m_viewport.Following());
    EXPECT_FALSE(m_viewport.AtEnd());

    AddLines(20);
    const Viewport::NewRows grown = Show();
    EXPECT_TRUE(grown.scrolled);
    EXPECT_TRUE(grown.inSight);
    EXPECT_GT(m_viewport.MaxTop(), 0);
    EXPECT_EQ(m_viewport.Top(), m_viewport.MaxTop());
    EXPECT_TRUE(m_viewport.AtEnd());
    EXPECT_TRUE(EndInSight(24)); // 23 lines and the empty last one

    // Rows the layout took but the scroll range was not given yet leave the end where it was.
    AddLines(4);
    m_layout.Catch();
    EXPECT_TRUE(m_viewport.Following());
    EXPECT_TRUE(m_viewport.ShowNewRows().scrolled);
    EXPECT_TRUE(EndInSight(28));

    // Scrolled up, new lines below the screen neither move it nor come into sight.
    m_viewport.ScrollToRow(2);
    const std::int64_t top = m_viewport.Top();
    AddLines(5);
    const Viewport::NewRows below = Show();
    EXPECT_FALSE(below.scrolled);
    EXPECT_FALSE(below.inSight);
    EXPECT_EQ(m_viewport.Top(), top);
    EXPECT_EQ(m_viewport.TopRow(), 2u);

    // Back at the end, it follows again.
    m_viewport.ScrollTo(m_viewport.MaxTop());
    AddLines(5);
    EXPECT_TRUE(Show().scrolled);
    EXPECT_TRUE(EndInSight(38));

    m_viewport.Clear();
    EXPECT_EQ(m_viewport.Top(), 0);
    EXPECT_EQ(m_viewport.ShownRows(), 0u);
}

TEST_P(ViewportTest, ARewrapKeepsTheTopLineItsRowAndTheEndInSight)
{
    AddLines(40);
    std::string wide;
    for (int i = 0; i < 20; ++i)
        wide += "ab ";
    Add(wide); // line 40: several rows at ten columns and at twenty
    AddLines(60);
    Show();
    const text::RowMap &rows = m_layout.Rows();
    m_layout.Settle(0, rows.LineCount());
    m_viewport.UpdateExtent();
    ASSERT_GT(rows.Rows(40), 3u);

    m_viewport.ScrollToRow(rows.FirstRow(40) + 1);
    ASSERT_EQ(m_viewport.TopLineAndRow(), (std::pair<std::size_t, std::size_t> {40, 1}));
    m_viewport.Resize(2 * kMargin + 120, kHeight);
    m_layout.Settle(0, rows.LineCount());
    EXPECT_EQ(m_viewport.TopLineAndRow(), (std::pair<std::size_t, std::size_t> {40, 1}));
    // A row the line no longer has gives its last.
    m_viewport.SetWrap(false);
    EXPECT_EQ(m_viewport.TopLineAndRow(), (std::pair<std::size_t, std::size_t> {40, 0}));
    m_viewport.SetWrap(true);

    // The end in sight stays in sight, the top at the top.
    m_viewport.ScrollTo(m_viewport.MaxTop());
    m_viewport.Resize(kWidth, kHeight);
    EXPECT_TRUE(m_viewport.AtEnd());
    m_viewport.ScrollTo(0);
    m_viewport.Resize(2 * kMargin + 120, kHeight + 20);
    EXPECT_EQ(m_viewport.Top(), 0);

    // Scrolled by the pixel, the pixels scrolled into the top row stay too.
    if (GetParam() == ScrollUnit::Pixel) {
        m_viewport.ScrollToRow(rows.FirstRow(70));
        m_viewport.ScrollTo(m_viewport.Top() + 3);
        m_viewport.Resize(kWidth, kHeight);
        EXPECT_EQ(m_viewport.TopLineAndRow(), (std::pair<std::size_t, std::size_t> {70, 0}));
        EXPECT_EQ(m_viewport.RowY(rows.FirstRow(70)), -3.0);
    }
}

TEST_P(ViewportTest, BringsAPlaceIntoSightWithRowsOfContextWhereTheyFit)
{
    AddLines(30);
    Show();
    const auto rowsInSight = [this](std::uint64_t row) {
        // Each of the rows is in full sight.
        const double y = m_viewport.RowY(row);
        return y >= 0 && y + kRowHeight <= m_viewport.Height();
    };
    struct Case
    {
        std::uint64_t from; // the top row before
        std::size_t line;
        std::uint64_t context;
        std::uint64_t firstInSight, lastInSight; // rows that must be in full sight after
    };
    const Case cases[] = {
            {0, 4, 2, 2, 6}, // the bottom row of the page gets two below it
            {0, 20, 2, 18, 22}, // far below
            {18, 18, 2, 16, 20}, // the top row gets two above it
            {10, 0, 2, 0, 2}, // at the start of the text there is nothing above
            {0, 29, 2, 27, 29}, // nor below at its end
            {0, 5, 0, 5, 5}, // no context: scrolled as little as needed
            {0, 2, 2, 0, 4}, // in sight with its context: nothing moves
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(UnitName(GetParam()) + ", line " + std::to_string(c.line));
        m_viewport.ScrollToRow(c.from);
        const std::uint64_t before = m_viewport.TopRow();
        m_viewport.EnsureVisible({c.line, 0}, c.context);
        for (std::uint64_t row = c.firstInSight; row <= c.lastInSight; ++row)
            EXPECT_TRUE(rowsInSight(row)) << "row " << row;
        if (c.line == 2) {
            EXPECT_EQ(m_viewport.TopRow(), before);
        }
        if (c.line == 29) { // the margin below the last row comes into sight with it
            EXPECT_TRUE(m_viewport.AtEnd());
        }
        if (c.context == 0) { // the row itself is the last one in sight
            EXPECT_FALSE(rowsInSight(c.line + 1));
        }
    }

    // A view of two rows has no room for context: the place itself is shown.
    m_viewport.Resize(kWidth, 2 * kMargin + 2 * kRowHeight);
    m_viewport.ScrollToRow(0);
    m_viewport.EnsureVisible({10, 0}, 2);
    EXPECT_TRUE(rowsInSight(10));
    EXPECT_FALSE(rowsInSight(11));
}

TEST_P(ViewportTest, WithoutWrapAPlaceIsBroughtIntoSightSideways)
{
    Add(std::string(50, 'x'));
    Show();
    m_viewport.SetWrap(false);
    m_viewport.UpdateExtent();
    EXPECT_EQ(m_viewport.MaxLeft(), 300 + 2 * kMargin - kWidth);
    m_viewport.EnsureVisible({0, 40});
    const double x = m_viewport.PointOf({0, 40}).first;
    EXPECT_GE(x, kMargin);
    EXPECT_LE(x, kWidth - kMargin);
    m_viewport.EnsureVisible({0, 2});
    EXPECT_EQ(m_viewport.Left(), 12);
    EXPECT_EQ(m_viewport.PointOf({0, 2}).first, kMargin);
}

TEST_P(ViewportTest, PointsAndPlacesMapBothWaysWhereverItIsScrolled)
{
    AddLines(30);
    Show();
    for (const std::uint64_t top : {0u, 7u, 25u}) {
        SCOPED_TRACE(UnitName(GetParam()) + ", top row " + std::to_string(top));
        m_viewport.ScrollToRow(top);
        const auto line = static_cast<std::size_t>(top);
        for (const TextPosition at : {TextPosition {line, 0}, TextPosition {line + 2, 3}}) {
            const auto [x, y] = m_viewport.PointOf(at);
            // The middle of the character's left half gives the place before it.
            EXPECT_EQ(m_viewport.PositionAt(x + 1, y + kRowHeight / 2.0), at);
        }
    }
    m_viewport.ScrollToRow(0);
    EXPECT_EQ(m_viewport.PositionAt(-50, -50), (TextPosition {0, 0}));
    // Below the last row, past the end of a row: the end of the text, the empty last line.
    m_viewport.ScrollTo(m_viewport.MaxTop());
    EXPECT_EQ(m_viewport.PositionAt(500, 500), (TextPosition {30, 0}));
    EXPECT_EQ(m_viewport.PositionAt(500, m_viewport.RowY(29) + 1), (TextPosition {29, 7}));
    text::LineStore empty;
    text::RowLayout emptyLayout(empty, TwoColumns);
    Viewport none(emptyLayout, GetParam(), kMargin);
    EXPECT_EQ(none.PositionAt(20, 20), (TextPosition {}));
}

TEST_P(ViewportTest, TheRowsOnScreenCarryTheirSelectionAndMatches)
{
    AddLines(10);
    Add("a文b line");
    AddLines(10);
    Show();
    m_viewport.ScrollToRow(8);
    // The selection from line 9's offset 2 into line 10 after "a文": line 9's break is selected.
    const text::Selection selection {{9, 2}, {10, 3}};
    const text::SearchPattern found(u"line", false);
    const auto rows = m_viewport.RowsOnScreen(0, kHeight - 1, selection, &found);
    ASSERT_FALSE(rows.empty());
    // Scrolled by rows, the margin above the top row stays blank, though the row above would
    // show in it.
    EXPECT_EQ(rows.front().bounds.line, 8u);
    if (GetParam() == ScrollUnit::Row) {
        EXPECT_GT(m_viewport.RowY(7) + kRowHeight, 0);
    }
    for (const auto &row : rows)
        EXPECT_EQ(row.y, m_viewport.RowY(row.bounds.line)) << row.bounds.line;

    const auto rowOf = [&rows](std::size_t line) {
        for (const auto &row : rows) {
            if (row.bounds.line == line)
                return row;
        }
        ADD_FAILURE() << "line " << line << " is not on screen";
        return text::ScreenRow {};
    };
    const double left = kMargin;
    const text::ScreenRow nine = rowOf(9);
    ASSERT_TRUE(nine.selected);
    EXPECT_EQ(nine.selected->left, left + 12);
    EXPECT_EQ(nine.selected->right, left + 36 + 6); // "line 9" and a blank for its break
    ASSERT_EQ(nine.matches.size(), 1u);
    EXPECT_EQ(nine.matches[0].left, left);
    EXPECT_EQ(nine.matches[0].right, left + 24);

    const text::ScreenRow ten = rowOf(10);
    EXPECT_EQ(ten.shown, u"a文b line");
    ASSERT_TRUE(ten.selected);
    EXPECT_EQ(ten.selected->left, left);
    EXPECT_EQ(ten.selected->right, left + 18);
    ASSERT_EQ(ten.matches.size(), 1u);
    EXPECT_EQ(ten.matches[0].left, left + 30);
    EXPECT_FALSE(rowOf(11).selected);
    EXPECT_TRUE(m_viewport.RowsOnScreen(0, kHeight - 1, selection, nullptr)[0].matches.empty());
}

INSTANTIATE_TEST_SUITE_P(Units, ViewportTest, ::testing::Values(ScrollUnit::Pixel, ScrollUnit::Row),
                         [](const ::testing::TestParamInfo<ScrollUnit> &unit) {
                             return unit.param == ScrollUnit::Pixel ? "ByPixel" : "ByRow";
                         });

TEST(RefreshPaceTest, ShowsTheFirstLinesAtOnceThenAtMostOncePerInterval)
{
    text::RefreshPace pace;
    const text::RefreshPace::Clock::time_point start {std::chrono::hours(1)};
    pace.Shown(start);
    EXPECT_FALSE(pace.Wait(start)); // not busy: at once

    pace.SetBusy(true);
    EXPECT_FALSE(pace.Wait(start)); // the walk's first lines
    pace.Shown(start);
    EXPECT_EQ(pace.Wait(start + 30ms), 70ms);
    EXPECT_EQ(pace.Wait(start + 99ms + 500us), 1ms);
    EXPECT_FALSE(pace.Wait(start + 100ms));
    pace.SetInterval(1000ms);
    EXPECT_EQ(pace.Wait(start + 100ms), 900ms);
    pace.Reset(); // cleared: the next lines show at once
    EXPECT_FALSE(pace.Wait(start + 100ms));
    pace.Shown(start);
    pace.SetBusy(false);
    EXPECT_FALSE(pace.Wait(start));
}

} // namespace
} // namespace tresvane::testing

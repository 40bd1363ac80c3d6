// The row layout: the row of a position, the bytes of a row, the x of an offset and the offset
// at an x, over wrapped lines of single- and double-byte characters.

#include "support/narrow.h"
#include "text/line_store.h"
#include "text/row_layout.h"
#include "two_columns.h"

#include <gtest/gtest.h>
#include <string>

namespace tresvane::testing {
namespace {

using text::RowBounds;
using text::TextPosition;

class RowLayoutTest : public ::testing::Test
{
protected:
    void Add(const char *utf8) { m_store.Append(platform::ToAnsi(utf8)); }

    text::LineStore m_store;
    text::RowLayout m_layout {m_store, TwoColumns};
};

TEST_F(RowLayoutTest, PositionsOutsideTheTextAreBroughtIntoIt)
{
    // An empty text has one place, at the start of its one row.
    EXPECT_EQ(m_layout.Clamp({3, 7}), (TextPosition {0, 0}));
    EXPECT_EQ(m_layout.SpanOf({}), RowBounds {});
    EXPECT_EQ(m_layout.XOf(0, 0, 0), 0);
    EXPECT_EQ(m_layout.OffsetAtX(RowBounds {}, 30), 0u);
    for (const char *line : {"abc", "a文b"})
        Add(line);
    m_layout.Catch();
    struct Case
    {
        TextPosition given, kept;
    };
    const Case cases[] = {
            {{0, 2}, {0, 2}}, // inside: kept
            {{0, 9}, {0, 3}}, // past the line's end: that end
            {{1, 2}, {1, 1}}, // inside 文: its start
            {{2, 0}, {2, 0}}, // the empty last line after the listing's last line break
            {{3, 0}, {2, 0}}, // past it: the end of the text
            {{99, 99}, {2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.given.line) + ":" + std::to_string(c.given.offset));
        EXPECT_EQ(m_layout.Clamp(c.given), c.kept);
    }
}

TEST_F(RowLayoutTest, RowsOfPositionsAndBytesOfRowsFollowTheWrap)
{
    for (const char *line : {"root", "abc def ghi", "a文b"})
        Add(line);
    m_layout.Catch();
    // The end of the text: the empty line after the last line break.
    EXPECT_EQ(m_layout.End(), (TextPosition {3, 0}));

    // Unwrapped, a row a line.
    EXPECT_EQ(m_layout.RowOf({1, 9}), 1u);
    EXPECT_EQ(m_layout.SpanOfRow(1), (RowBounds {1, 0, 0, 11}));

    // At 42 pixels "abc def " and "ghi": a position at a break is in the row it starts.
    m_layout.Rows().SetWrap(true, 42);
    struct Case
    {
        TextPosition position;
        std::uint64_t row;
        RowBounds bounds;
    };
    const Case cases[] = {
            {{0, 2}, 0, {0, 0, 0, 4}},  {{1, 0}, 1, {1, 0, 0, 8}},   {{1, 7}, 1, {1, 0, 0, 8}},
            {{1, 8}, 2, {1, 1, 8, 11}}, {{1, 11}, 2, {1, 1, 8, 11}}, {{2, 4}, 3, {2, 0, 0, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.position.line) + ":" + std::to_string(c.position.offset));
        EXPECT_EQ(m_layout.RowOf(c.position), c.row);
        EXPECT_EQ(m_layout.SpanOfRow(c.row), c.bounds);
        EXPECT_EQ(m_layout.SpanOf(c.position), c.bounds);
    }
    EXPECT_EQ(m_layout.XOf(1, 8, 10), 12);
    EXPECT_EQ(m_layout.XOf(2, 0, 3), 18); // "a" and a double-byte character
    EXPECT_EQ(m_layout.XOf(2, 0, 99), 24);
}

TEST_F(RowLayoutTest, AnXFindsTheOffsetBeforeOrAfterACharacterByTheHalfItFallsIn)
{
    Add("a文b");
    Add("abc def ghi");
    m_layout.Catch();
    m_layout.Rows().SetWrap(true, 42);
    struct Case
    {
        RowBounds row;
        double x;
        std::size_t offset;
    };
    const Case cases[] = {
            {{0, 0, 0, 4}, -5, 0},
            {{0, 0, 0, 4}, 2.9, 0},
            {{0, 0, 0, 4}, 3, 1},
            {{0, 0, 0, 4}, 11.9, 1},
            {{0, 0, 0, 4}, 12, 3},
            {{0, 0, 0, 4}, 20.9, 3},
            {{0, 0, 0, 4}, 21, 4},
            {{0, 0, 0, 4}, 500, 4},
            // The end of a row that goes on in the next: before the row's last character.
            {{1, 0, 0, 8}, 500, 7},
            {{1, 1, 8, 11}, 500, 11},
            {{1, 1, 8, 11}, 7, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row.line) + " at " + std::to_string(c.x));
        EXPECT_EQ(m_layout.OffsetAtX(c.row, c.x), c.offset);
    }
}

TEST_F(RowLayoutTest, AnsweringForALineWithAnEstimateSettlesItAndTellsWhenItChanged)
{
    // Words over half the wrap width: three rows, where the width alone says two.
    Add("abcd efgh ijkl");
    Add("short");
    m_layout.Catch();
    m_layout.Rows().SetWrap(true, 42);
    int changes = 0;
    m_layout.SetRowsChangedHandler([&] { ++changes; });
    ASSERT_FALSE(m_layout.Rows().Exact(0));
    ASSERT_EQ(m_layout.Rows().Rows(0), 2u);

    EXPECT_EQ(m_layout.RowOf({1, 0}), 2u); // asks about line 1 only: the estimate stays
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(m_layout.RowOf({0, 12}), 2u);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(m_layout.Rows().Exact(0));
    EXPECT_EQ(m_layout.RowOf({1, 0}), 3u);
    EXPECT_EQ(m_layout.SpanOfRow(2), (RowBounds {0, 2, 10, 14}));
    EXPECT_EQ(changes, 1);

    // A new font measures every line anew.
    m_layout.Remeasure([](std::u16string_view) { return 1.0; });
    EXPECT_FALSE(m_layout.Rows().Wrapping());
    EXPECT_EQ(m_layout.Rows().Width(0), 14);
    EXPECT_EQ(m_layout.Rows().RowCount(), 3u); // two lines and the empty last one
}

} // namespace
} // namespace tresvane::testing

// The text model without a front end: the line store, character widths and wrap positions, the
// row map and the selection.

#include "platform/codepage.h"
#include "support/narrow.h"
#include "text/edit_layer.h"
#include "text/large_memory.h"
#include "text/line_store.h"
#include "text/narrow_text.h"
#include "text/row_map.h"
#include "text/selection.h"
#include "text/width_table.h"
#include "two_columns.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using text::LineStore;
using text::RowMap;
using text::Selection;
using text::TextPosition;
using text::WidthTable;

std::string Gbk(const char *utf8)
{
    return tresvane::testing::AnsiBytes(utf8);
}

TEST(LineStoreTest, KeepsEveryLineAcrossBlocksAndGivesItsMemoryBack)
{
    LineStore store;
    std::vector<std::string> lines {"",
                                    "first",
                                    std::string(LineStore::kBlockSize - 7, 'a'),
                                    "crosses into the next block",
                                    "",
                                    std::string(LineStore::kBlockSize + 5, 'b'),
                                    Gbk("目录├─文件")};
    for (int i = 0; i < 20000; ++i)
        lines.push_back(std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), 'x'));
    std::uint64_t bytes = 0;
    for (const std::string &line : lines) {
        store.Append(platform::NarrowView(line));
        bytes += line.size();
    }
    ASSERT_EQ(store.LineCount(), lines.size());
    EXPECT_EQ(store.ByteCount(), bytes);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(store.Line(i).Bytes(), lines[i]) << "line " << i;

    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_EQ(store.ByteCount(), 0u);
    store.Append(platform::NarrowView::Ascii("again"));
    EXPECT_EQ(store.Line(0), platform::NarrowView::Ascii("again"));
}

TEST(LargeMemoryTest, ArraysKeepTheirValuesAsTheyGrowPastTheLargeSizeAndShrink)
{
    std::vector<std::uint32_t, text::LargeAllocator<std::uint32_t>> values;
    // Small, then large (several huge pages and a part of one), then small again.
    for (std::uint32_t i = 0; i < 1'300'000; ++i)
        values.push_back(i * 7);
    for (std::uint32_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(values[i], i * 7) << i;
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values.back(), 63u);

    // A block of the store's size is writable end to end.
    const std::size_t size = LineStore::kBlockSize + 3;
    auto *memory = static_cast<unsigned char *>(text::AllocateLarge(size));
    memory[0] = 1;
    memory[size - 1] = 2;
    EXPECT_EQ(memory[0] + memory[size - 1], 3);
    text::FreeLarge(memory, size);
}

TEST(WrapTest, BreaksAfterABlankElseAtTheLastCharacterThatFits)
{
    struct Case
    {
        std::string line;
        double width;
        std::vector<std::size_t> breaks;
    };
    const Case cases[] = {
            {"", 30, {}},
            {"abc def ghi", 42, {8}}, // "abc def" fills the row exactly
            {"abcdefghij", 24, {4, 8}}, // no blank: at the last character that fits
            {"ab cdefghijkl", 30, {3, 8}}, // after the blank, then inside the long word
            {"abcd    ", 24, {}}, // blanks at the end of a row may pass the width
            {Gbk("文件目录树"), 30, {4, 8}}, // two double-byte characters a row
            {Gbk("├──a"), 24, {4}},
            {Gbk("a文b"), 12, {1, 3}},
            {Gbk("文"), 5, {}}, // a row holds at least one character
            {Gbk("文文"), 5, {2}},
            {Gbk("| 文件 目录"), 40, {7}},
    };
    WidthTable widths = TwoColumnTable();
    for (const Case &c : cases) {
        SCOPED_TRACE(platform::FromAnsi(platform::NarrowView(c.line)) + " at "
                     + std::to_string(c.width));
        EXPECT_EQ(text::WrapLine(c.line, widths, c.width), c.breaks);
    }
}

TEST(WrapTest, AdvancesAreMeasuredNotAssumed)
{
    // A font whose Chinese characters are three Latin columns wide.
    WidthTable widths([](std::u16string_view text) { return text[0] < 0x80 ? 6.0 : 18.0; });
    const std::string line = Gbk("文件ab");
    EXPECT_EQ(widths.Width(line), 48);
    EXPECT_EQ(text::WrapLine(line, widths, 36), (std::vector<std::size_t> {4}));
    // A byte that is not a character of the code page is shown, and measured, as "?".
    EXPECT_EQ(widths.Width("\x81"), 6);
}

TEST(WrapTest, ControlCharactersAndDeleteAreMeasuredAsTheBlankTheyAreDrawnAs)
{
    // A font whose blank is narrower than any other character.
    WidthTable widths([](std::u16string_view text) { return text == u" " ? 4.0 : 9.0; });
    for (const char *control : {"\x01", "\t", "\x1F", "\x7F"}) {
        SCOPED_TRACE(static_cast<int>(*control));
        EXPECT_EQ(widths.Width(control), 4);
        EXPECT_EQ(text::Shown(control), u" ");
    }
    EXPECT_EQ(widths.Width("~"), 9);
    EXPECT_EQ(widths.Width("a\177b"), 22);
}

// Lines of words, blanks, marks and Chinese of random lengths.
std::vector<std::string> RandomLines(std::size_t count)
{
    std::mt19937 random(7);
    const std::vector<std::string> pieces {"a",       "word", " ",     "  ",     Gbk("文件"),
                                           Gbk("├─"), "|",    "x.txt", Gbk("目")};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        const auto parts = random() % 40;
        for (std::size_t p = 0; p < parts; ++p)
            line += pieces[random() % pieces.size()];
        lines.push_back(line);
    }
    return lines;
}

TEST(RowMapTest, AnswersFirstRowAndLineAtRowAsAFullCountWould)
{
    const std::vector<std::string> lines = RandomLines(500);
    LineStore store;
    WidthTable widths = TwoColumnTable();
    RowMap rows;
    rows.SetWrap(true, 60);
    // Appended in two batches, as the walk's flushes do.
    for (std::size_t i = 0; i < 200; ++i)
        store.Append(platform::NarrowView(lines[i]));
    rows.Catch(store, widths);
    for (std::size_t i = 200; i < lines.size(); ++i)
        store.Append(platform::NarrowView(lines[i]));
    rows.Catch(store, widths);
    ASSERT_EQ(rows.LineCount(), lines.size());
    std::uint64_t caught = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        ASSERT_EQ(rows.FirstRow(line), caught) << "line " << line;
        ASSERT_EQ(rows.LineAtRow(caught), line) << "line " << line;
        caught += rows.Rows(line);
    }
    EXPECT_EQ(rows.RowCount(), caught);

    for (const double width : {1000.0, 90.0, 37.0, 5.0}) {
        for (const bool wrap : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + (wrap ? " wrapped" : " unwrapped"));
            rows.SetWrap(wrap, width);
            // Before the rows are settled, estimates answer consistently.
            for (std::uint64_t row = 0; row < rows.RowCount(); ++row) {
                const std::size_t line = rows.LineAtRow(row);
                ASSERT_LE(rows.FirstRow(line), row);
                ASSERT_LT(row, rows.FirstRow(line) + rows.Rows(line));
            }
            // The lines on screen are settled first, then the rest.
            rows.Settle(store, widths, 300, 310);
            for (std::size_t line = 300; line < 310; ++line)
                ASSERT_TRUE(rows.Exact(line));
            EXPECT_TRUE(rows.SettleUntil(store, widths, RowMap::Deadline::max()));
            EXPECT_TRUE(rows.Settled());
            std::uint64_t row = 0;
            double widest = 0;
            for (std::size_t line = 0; line < lines.size(); ++line) {
                const std::size_t count
                        = wrap ? text::WrapLine(lines[line], widths, width).size() + 1 : 1;
                EXPECT_EQ(text::CountRows(lines[line], widths, wrap ? width : 1e9), count);
                widest = std::max(widest, widths.Width(lines[line]));
                ASSERT_EQ(rows.FirstRow(line), row) << "line " << line;
                ASSERT_EQ(rows.Rows(line), count) << "line " << line;
                for (std::size_t k = 0; k < count; ++k)
                    ASSERT_EQ(rows.LineAtRow(row + k), line) << "row " << row + k;
                row += count;
            }
            EXPECT_EQ(rows.RowCount(), row);
            EXPECT_EQ(rows.FirstRow(lines.size()), row);
            EXPECT_NEAR(rows.MaxWidth(), widest, 0.01);
        }
    }
    rows.Clear();
    EXPECT_EQ(rows.RowCount(), 0u);
    // The next lines are measured afresh, the widest of those before forgotten.
    store.Clear();
    store.Append(platform::NarrowView::Ascii("ab"));
    rows.Catch(store, widths);
    EXPECT_EQ(rows.LineCount(), 1u);
    EXPECT_EQ(rows.MaxWidth(), 12);
}

TEST(SelectionTest, SelectedTextIsUnicodeWithLineBreaksBetweenLines)
{
    LineStore store;
    for (const char *line : {"root", "├─文件.txt", "", "|目录"})
        store.Append(platform::NarrowView(Gbk(line)));
    const text::EditLayer text(store);
    struct Case
    {
        TextPosition anchor, cursor;
        std::u16string text;
    };
    const std::size_t afterMarks = Gbk("├─").size();
    const Case cases[] = {
            {{0, 1}, {0, 3}, u"oo"},
            {{1, afterMarks}, {1, afterMarks + 4}, u"文件"},
            // Backwards, across an empty line, up to the end of the last line.
            {{3, Gbk("|目录").size()}, {0, 2}, u"ot\n├─文件.txt\n\n|目录"},
            {{1, 0}, {2, 0}, u"├─文件.txt\n"},
            {{2, 0}, {2, 0}, std::u16string()},
            // Up to the end of the text: the empty line after the last line break.
            {{3, 0}, {4, 0}, u"|目录\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.anchor.line << ":" << c.anchor.offset << " to "
                                          << c.cursor.line << ":" << c.cursor.offset);
        const Selection selection {c.anchor, c.cursor};
        EXPECT_EQ(selection.Text(text), c.text);
    }
    bool lineBreak = false;
    const Selection across {{0, 2}, {1, 2}};
    EXPECT_EQ(across.InLine(0, 4, &lineBreak), (std::pair<std::size_t, std::size_t> {2, 4}));
    EXPECT_TRUE(lineBreak);
    EXPECT_EQ(across.InLine(1, 12, &lineBreak), (std::pair<std::size_t, std::size_t> {0, 2}));
    EXPECT_FALSE(lineBreak);
}

TEST(SelectionTest, CharacterBoundariesAndWords)
{
    // "啊" is B0 A1: its trail byte is a lead byte too, so boundaries are counted from the start.
    const std::string line = Gbk("啊啊 ab_c, 目录");
    EXPECT_EQ(text::BoundaryAtOrBefore(line, 1), 0u);
    EXPECT_EQ(text::BoundaryAtOrBefore(line, 3), 2u);
    EXPECT_EQ(text::NextBoundary(line, 0), 2u);
    EXPECT_EQ(text::PreviousBoundary(line, 4), 2u);
    EXPECT_EQ(text::PreviousBoundary(line, 5), 4u);
    EXPECT_EQ(text::Utf16Offset(line, 4), 2u);
    EXPECT_EQ(text::Utf16Offset(line, 6), 4u);

    using Range = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(text::WordAt(line, 3), (Range {0, 4}));
    EXPECT_EQ(text::WordAt(line, 6), (Range {5, 9})); // "ab_c"
    EXPECT_EQ(text::WordAt(line, 9), (Range {9, 10})); // ","
    EXPECT_EQ(text::WordAt(line, 12), (Range {11, 15})); // "目录"
    EXPECT_EQ(text::WordAt(line, 99), (Range {11, 15}));
    EXPECT_EQ(text::WordAt("", 0), (Range {0, 0}));
}

} // namespace
} // namespace tresvane::testing

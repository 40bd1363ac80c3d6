// The text units assistive tools read the view by: the unit at an offset, the text between two
// offsets, and places and runs moved over units, as both windows' interfaces answer from them.

#include "support/narrow.h"
#include "text/char_index.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/text_units.h"

#include <gtest/gtest.h>
#include <string>

namespace tresvane::testing {
namespace {

using text::TextSpan;
using text::TextUnit;

class TextUnitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "alpha beta\n说明 gamma\n第三行": 10 + 1 + 8 + 1 + 3 characters, the last line typed
        // after the listing's last line break, so that the text ends without one.
        for (const char *line : {"alpha beta", "说明 gamma"})
            m_store.Append(platform::ToAnsi(line));
        m_layer.Catch();
        const std::string typed = AnsiBytes("第三行");
        ASSERT_TRUE(m_layer.Replace(m_layer.End(), m_layer.End(), platform::NarrowView(typed),
                                    text::EditKind::Typing, {}));
        m_index.Catch(m_layer);
    }

    std::u16string Text(TextSpan span) const
    {
        return text::TextBetween(m_index, m_layer, span.start, span.end);
    }

    text::LineStore m_store;
    text::EditLayer m_layer {m_store};
    text::CharIndex m_index;
};

TEST_F(TextUnitsTest, TheUnitAtAnOffset)
{
    struct Case
    {
        std::uint64_t offset;
        TextUnit unit;
        TextSpan span;
        std::u16string text;
    };
    const Case cases[] = {
            {0, TextUnit::Character, {0, 1}, u"a"},
            {11, TextUnit::Character, {11, 12}, u"说"},
            {23, TextUnit::Character, {23, 23}, u""}, // the end: empty
            {99, TextUnit::Character, {23, 23}, u""}, // past it: the end
            {2, TextUnit::Word, {0, 5}, u"alpha"},
            {5, TextUnit::Word, {5, 6}, u" "},
            {10, TextUnit::Word, {10, 11}, u"\n"}, // a line separator is a word
            {12, TextUnit::Word, {11, 13}, u"说明"},
            {23, TextUnit::Word, {23, 23}, u""},
            {3, TextUnit::Line, {0, 11}, u"alpha beta\n"}, // with its separator
            {10, TextUnit::Line, {0, 11}, u"alpha beta\n"},
            {11, TextUnit::Line, {11, 20}, u"说明 gamma\n"},
            {23, TextUnit::Line, {20, 23}, u"第三行"}, // at the end, the last line
            {7, TextUnit::Document, {0, 23}, u"alpha beta\n说明 gamma\n第三行"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " by " + std::to_string(static_cast<int>(c.unit)));
        const TextSpan span = text::UnitAt(m_index, m_layer, c.offset, c.unit);
        EXPECT_EQ(span, c.span);
        EXPECT_EQ(Text(span), c.text);
    }
    text::LineStore emptyStore;
    const text::EditLayer empty(emptyStore);
    text::CharIndex none;
    none.Catch(empty);
    EXPECT_EQ(text::UnitAt(none, empty, 0, TextUnit::Line), (TextSpan {}));
    EXPECT_EQ(text::UnitAt(none, empty, 0, TextUnit::Word), (TextSpan {}));
}

TEST_F(TextUnitsTest, TheTextBetweenTwoOffsetsAsFarAsTheLimit)
{
    EXPECT_EQ(text::TextBetween(m_index, m_layer, 6, 13), u"beta\n说明");
    EXPECT_EQ(text::TextBetween(m_index, m_layer, 0, 99, 13), u"alpha beta\n说明");
    EXPECT_EQ(text::TextBetween(m_index, m_layer, 0, 99, 0), u"");
    EXPECT_EQ(text::TextBetween(m_index, m_layer, 20, 99), u"第三行");
    EXPECT_EQ(text::TextBetween(m_index, m_layer, 13, 11), u""); // ends the wrong way round
    EXPECT_EQ(text::TextBetween(m_index, m_layer, 30, 40), u"");
}

TEST_F(TextUnitsTest, PlacesStepOverUnitsAndRunsMoveByWholeUnits)
{
    // A place, over boundaries: as far as the text goes either way.
    struct Step
    {
        std::uint64_t from;
        TextUnit unit;
        int count;
        std::uint64_t to;
        int moved;
    };
    const Step steps[] = {
            {0, TextUnit::Character, 11, 11, 11}, {20, TextUnit::Character, 9, 23, 3},
            {2, TextUnit::Character, -5, 0, -2},  {0, TextUnit::Word, 3, 10, 3},
            {23, TextUnit::Word, -1, 20, -1},     {0, TextUnit::Line, 9, 23, 3},
            {23, TextUnit::Line, -2, 11, -2},     {23, TextUnit::Document, -1, 0, -1},
            {5, TextUnit::Document, 1, 23, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::to_string(step.from) + " by " + std::to_string(step.count));
        std::uint64_t at = step.from;
        EXPECT_EQ(text::StepOverUnits(m_index, m_layer, at, step.unit, step.count), step.moved);
        EXPECT_EQ(at, step.to);
    }

    // A run, from the start of its first unit: it becomes one unit and never moves onto the end.
    struct Move
    {
        TextUnit unit;
        int count;
        int moved;
        std::u16string text;
    };
    const Move moves[] = {
            {TextUnit::Character, 12, 12, u"明"},
            {TextUnit::Word, 4, 4, u"说明"},
            {TextUnit::Line, 1, 1, u"说明 gamma\n"},
            {TextUnit::Line, 9, 2, u"第三行"},
            {TextUnit::Document, 1, 0, u"alpha beta\n说明 gamma\n第三行"},
    };
    for (const Move &move : moves) {
        SCOPED_TRACE(std::to_string(static_cast<int>(move.unit)) + " by "
                     + std::to_string(move.count));
        const text::UnitsMoved moved
                = text::MoveByUnits(m_index, m_layer, 0, move.unit, move.count);
        EXPECT_EQ(moved.moved, move.moved);
        EXPECT_EQ(Text(moved.span), move.text);
    }
    const text::UnitsMoved back = text::MoveByUnits(m_index, m_layer, 21, TextUnit::Line, -1);
    EXPECT_EQ(back.moved, -1);
    EXPECT_EQ(Text(back.span), u"说明 gamma\n");
}

} // namespace
} // namespace tresvane::testing

// Find as the view control steps it: next and previous round the end over the store and over a
// text given line by line (the two agree), what a selection offers to look for, the selected
// match's place among all and what the find tells.

#include "support/narrow.h"
#include "text/edit_layer.h"
#include "text/find_steps.h"
#include "text/line_store.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using text::FoundMatch;
using text::TextMatch;
using text::TextPosition;

class FindStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *line : {"alpha beta", "", "Beta 说明 beta", "gamma", "delta beta"})
            m_store.Append(platform::ToAnsi(line));
        m_text.Catch();
    }

    // The store's lines one by one, as an editor gives them.
    std::optional<FoundMatch> InLines(const text::SearchPattern &pattern, TextPosition from,
                                      bool forward) const
    {
        return text::FindInLines(
                m_store.LineCount(),
                [&](std::size_t line) { return pattern.MatchesIn(m_store.Line(line).Bytes()); },
                from, forward);
    }

    text::LineStore m_store;
    text::EditLayer m_text {m_store};
    const text::SearchPattern m_beta {u"beta", false};
};

TEST_F(FindStepsTest, NextAndPreviousGoRoundTheEndAlikeOverTheStoreAndOverLines)
{
    struct Case
    {
        text::Selection selection;
        bool forward;
        TextMatch match;
        bool wrapped;
    };
    const Case cases[] = {
            {{{0, 0}, {0, 0}}, true, {0, 6, 10}, false},
            {{{0, 6}, {0, 10}}, true, {2, 0, 4}, false}, // from a match's end, past the empty line
            {{{2, 0}, {2, 4}}, true, {2, 10, 14}, false}, // the next in the same line
            {{{2, 10}, {2, 10}}, true, {2, 10, 14}, false}, // one that starts at the caret
            {{{2, 4}, {2, 4}}, false, {2, 0, 4}, false}, // one that ends at the caret
            {{{4, 6}, {4, 10}}, true, {0, 6, 10}, true}, // round the end
            {{{4, 10}, {4, 10}}, false, {4, 6, 10}, false}, // back from the end of a match
            {{{2, 10}, {2, 14}}, false, {2, 0, 4}, false},
            {{{0, 6}, {0, 10}}, false, {4, 6, 10}, true}, // round the start
            {{{1, 0}, {1, 0}}, false, {0, 6, 10}, false},
            {{{3, 4}, {3, 1}}, true, {4, 6, 10}, false}, // a selection made backwards: its end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.selection.cursor.line) + ":"
                     + std::to_string(c.selection.cursor.offset)
                     + (c.forward ? " forward" : " back"));
        const auto inStore = text::FindFrom(m_store, m_beta, c.selection, c.forward);
        ASSERT_TRUE(inStore);
        EXPECT_EQ(inStore->match, c.match);
        EXPECT_EQ(inStore->wrapped, c.wrapped);
        // Through the edit layer, whose empty last line holds no match, the same.
        const auto inText = text::FindFrom(m_text, m_beta, c.selection, c.forward);
        ASSERT_TRUE(inText);
        EXPECT_EQ(inText->match, c.match);
        EXPECT_EQ(inText->wrapped, c.wrapped);
        const TextPosition from = c.forward ? c.selection.End() : c.selection.Start();
        const auto inLines = InLines(m_beta, from, c.forward);
        ASSERT_TRUE(inLines);
        EXPECT_EQ(inLines->match, c.match);
        EXPECT_EQ(inLines->wrapped, c.wrapped);
    }

    // The only match is found round to itself; no match and no lines find nothing.
    const text::SearchPattern gamma(u"gamma", false);
    EXPECT_EQ(InLines(gamma, {3, 5}, true)->match, (TextMatch {3, 0, 5}));
    EXPECT_TRUE(InLines(gamma, {3, 5}, true)->wrapped);
    EXPECT_EQ(InLines(gamma, {3, 0}, false)->match, (TextMatch {3, 0, 5}));
    EXPECT_FALSE(InLines(text::SearchPattern(u"epsilon", false), {0, 0}, true));
    EXPECT_FALSE(text::FindInLines(
            0,
            [](std::size_t) {
                return std::vector<std::pair<std::size_t, std::size_t>> {{0, 1}};
            },
            {}, true));
    const text::Selection made = text::SelectionOf({2, 5, 9});
    EXPECT_EQ(made.anchor, (TextPosition {2, 5}));
    EXPECT_EQ(made.cursor, (TextPosition {2, 9}));
}

TEST_F(FindStepsTest, ASelectionOffersItsTextOnlyWithinALine)
{
    EXPECT_TRUE(text::WithinALine({{2, 3}, {2, 0}}));
    EXPECT_FALSE(text::WithinALine({{2, 3}, {3, 0}}));
    struct Case
    {
        std::u16string selected;
        bool offered;
    };
    const Case cases[] = {
            {u"说明", true},
            {u"", false},
            {u"a\nb", false},
            {u"a\rb", false}, // a rich edit control's line break
            {u"a\u2029b", false}, // a Qt editor's
            {std::u16string(text::kLongestOffered, u'x'), true},
            {std::u16string(text::kLongestOffered + 1, u'x'), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text::Offered(c.selected), c.offered) << c.selected.size();
}

TEST_F(FindStepsTest, TheSelectedMatchHasItsPlaceAmongAllOnceCountedThatFar)
{
    text::MatchCounter counter(m_beta);
    const text::Selection third {{2, 10}, {2, 14}};
    EXPECT_FALSE(text::SelectedMatchNumber(counter, m_text, third)); // not counted yet
    while (!counter.Step(m_text, 1)) { }
    EXPECT_EQ(counter.Count(), 4u);
    EXPECT_EQ(text::SelectedMatchNumber(counter, m_text, third), 3u);
    EXPECT_EQ(text::SelectedMatchNumber(counter, m_text, {{2, 14}, {2, 10}}), 3u);
    EXPECT_EQ(text::SelectedMatchNumber(counter, m_text, {{0, 6}, {0, 10}}), 1u);
    // What is no match has no place: part of one, more than one, nothing selected.
    EXPECT_FALSE(text::SelectedMatchNumber(counter, m_text, {{2, 10}, {2, 13}}));
    EXPECT_FALSE(text::SelectedMatchNumber(counter, m_text, {{0, 6}, {2, 4}}));
    EXPECT_FALSE(text::SelectedMatchNumber(counter, m_text, {{2, 10}, {2, 10}}));
    EXPECT_FALSE(text::SelectedMatchNumber(counter, m_text, {{9, 0}, {9, 4}}));
}

TEST(FindStatusTest, TellsTheCountThePlaceAndGoingRound)
{
    using Kind = text::FindStatus::Kind;
    const text::SearchPattern beta(u"beta", false);
    const text::SearchPattern lacking(u"한", false);
    struct Case
    {
        text::FindStatus status;
        std::u16string told, toldWithoutNote;
    };
    const Case cases[] = {
            {text::TellFind(false, beta, false, true, 3, 1, true), u"", u""},
            {text::TellFind(true, lacking, false, true, 0, {}, {}),
             u"找不到（有 GBK 中没有的字符）", u"找不到（有 GBK 中没有的字符）"},
            {text::TellFind(true, beta, true, false, 7, {}, {}), u"找不到", u"找不到"},
            {text::TellFind(true, beta, false, true, 0, {}, {}), u"找不到", u"找不到"},
            {text::TellFind(true, beta, false, false, 12, {}, {}), u"已找到 12 个…",
             u"已找到 12 个…"},
            {text::TellFind(true, beta, false, true, 12, {}, true), u"共 12 个", u"共 12 个"},
            {text::TellFind(true, beta, false, true, 12, 3, {}), u"第 3 个，共 12 个",
             u"第 3 个，共 12 个"},
            {text::TellFind(true, beta, false, false, 12, 3, false),
             u"第 3 个，已找到 12 个…（已从末尾开始）", u"第 3 个，已找到 12 个…"},
            {text::TellFind(true, beta, false, true, 12, 1, true),
             u"第 1 个，共 12 个（已从头开始）", u"第 1 个，共 12 个"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text::FindStatusText(c.status), c.told);
        EXPECT_EQ(text::FindStatusText(c.status, false), c.toldWithoutNote);
    }
    // The word about going round is kept only with the place of the match it found.
    EXPECT_FALSE(text::TellFind(true, beta, false, true, 12, {}, true).wrappedForward);
    EXPECT_EQ(text::TellFind(true, beta, false, true, 12, 2, true).kind, Kind::Counted);
    EXPECT_EQ(text::NotFoundText(beta), u"找不到");
    EXPECT_EQ(text::NotFoundText(lacking), u"找不到（有 GBK 中没有的字符）");
}

} // namespace
} // namespace tresvane::testing

namespace tresvane::testing {
namespace {

// The view's count goes a slice at a time while the time allows, and on from where it stopped.
TEST(StoreMatchCount, CountsASliceAtATimeAndOnFromWhereItStopped)
{
    text::LineStore store;
    constexpr std::size_t kLines = 60000; // a few slices' worth of bytes
    for (std::size_t i = 0; i < kLines; ++i)
        store.Append(platform::ToAnsi("folder/file " + std::to_string(i)));
    const text::EditLayer text(store);
    text::StoreMatchCount count;
    count.Restart(text::SearchPattern(u"FILE", false));
    using Clock = text::StoreMatchCount::Clock;
    // With no time left, one slice and no more.
    EXPECT_FALSE(count.CountSome(text, Clock::time_point::min()));
    EXPECT_FALSE(count.Done(text));
    const std::uint64_t first = count.Count();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, kLines);
    EXPECT_TRUE(count.CountSome(text, Clock::time_point::max()));
    EXPECT_TRUE(count.Done(text));
    EXPECT_EQ(count.Count(), kLines);
    // The selection on a match is told its place among all.
    EXPECT_EQ(count.SelectedNumber(text, {{7, 7}, {7, 11}}), 8u);
    EXPECT_EQ(count.SelectedNumber(text, {{7, 0}, {7, 4}}), std::nullopt);
    // A new pattern counts from the start.
    count.Restart(text::SearchPattern(u"folder/file 5", true));
    EXPECT_TRUE(count.CountSome(text, Clock::time_point::max()));
    EXPECT_EQ(count.Count(), 11111u); // 5, 50-59, 500-599, 5000-5999, 50000-59999
}

} // namespace
} // namespace tresvane::testing

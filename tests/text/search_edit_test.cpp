// Find and the match count over edited text, against a plain scan of the text's lines: after
// random edits, undos, redos and walk lines over a store of several blocks, the next and previous
// matches from random places and the count (told of every change, counting in slices between
// the edits) must be those of the text as it is.

#include "support/narrow.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/search.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using text::EditKind;
using text::EditLayer;
using text::FoundMatch;
using text::LineChange;
using text::MatchCounter;
using text::SearchPattern;
using text::TextMatch;
using text::TextPosition;

std::vector<TextMatch> AllMatches(const EditLayer &text, const SearchPattern &pattern)
{
    std::vector<TextMatch> all;
    for (std::size_t line = 0; line < text.LineCount(); ++line) {
        for (const auto &[first, last] : pattern.MatchesIn(text.Line(line).Bytes()))
            all.push_back({line, first, last});
    }
    return all;
}

std::optional<FoundMatch> PlainNext(const std::vector<TextMatch> &all, TextPosition from)
{
    for (const TextMatch &match : all) {
        if (TextPosition {match.line, match.first} >= from)
            return FoundMatch {match, false};
    }
    if (all.empty())
        return std::nullopt;
    return FoundMatch {all.front(), true};
}

std::optional<FoundMatch> PlainPrevious(const std::vector<TextMatch> &all, TextPosition before)
{
    for (auto match = all.rbegin(); match != all.rend(); ++match) {
        if (TextPosition {match->line, match->last} <= before)
            return FoundMatch {*match, false};
    }
    if (all.empty())
        return std::nullopt;
    return FoundMatch {all.back(), true};
}

// A found match as the failure message shows it.
std::string Describe(const std::optional<FoundMatch> &found)
{
    if (!found)
        return "none";
    return std::to_string(found->match.line) + ':' + std::to_string(found->match.first) + '-'
           + std::to_string(found->match.last) + (found->wrapped ? " wrapped" : "");
}

// A place on a character boundary: the lines here hold single-byte characters and "中" only.
TextPosition RandomPlace(const EditLayer &text, std::mt19937 &random)
{
    const std::size_t line = random() % text.LineCount();
    const std::size_t length = text.Line(line).Size();
    return text.Clamp({line, length == 0 ? 0 : random() % (length + 1)});
}

TEST(SearchOverEditsTest, FindAndTheCountAgreeWithAPlainScanAfterEveryStep)
{
    const unsigned seed = std::random_device {}();
    std::mt19937 random(seed);
    std::printf("seed %u\n", seed);

    // Lines of about 40 bytes fill several of the store's blocks; one in seven holds a match.
    text::LineStore store;
    const std::size_t lines = 3 * text::LineStore::kBlockSize / 40;
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line = "│  ├─ entry-" + std::to_string(i);
        line.resize(36, '.');
        if (i % 7 == 3)
            line += "abc";
        store.Append(Narrow(AnsiBytes(line)));
    }
    EditLayer text(store);
    const SearchPattern pattern(u"abc", false);
    MatchCounter counter(pattern);
    text.SetChangeListener([&](const LineChange &change) { counter.Changed(text, change); });

    const std::vector<std::string> pieces {
            "a", "b", "c", "abc", "ABC", "ab\n", "\nc", "x", AnsiBytes("中"), "abc\r\nabc", ""};
    std::size_t walkLine = 0;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
        const auto what = random() % 10;
        if (what < 6) {
            const TextPosition from = RandomPlace(text, random);
            // Mostly short removals, now and then thousands of lines across store blocks.
            TextPosition to = from;
            if (random() % 8 == 0) {
                const std::size_t line
                        = std::min(text.LineCount() - 1, from.line + random() % 3000);
                to = text.Clamp({line, random() % 40});
            } else if (random() % 2 == 0) {
                to = text.After(from);
            }
            const std::string &piece = pieces[random() % pieces.size()];
            ASSERT_TRUE(text.Replace(from, to, Narrow(piece), EditKind::Other, {from, to}));
        } else if (what == 6) {
            text.Undo();
        } else if (what == 7) {
            text.Redo();
        } else {
            for (auto i = random() % 4; i > 0; --i)
                store.Append(Narrow("walk abc " + std::to_string(walkLine++)));
            text.Catch();
        }

        const std::vector<TextMatch> all = AllMatches(text, pattern);
        for (int probe = 0; probe < 4; ++probe) {
            const TextPosition at = RandomPlace(text, random);
            ASSERT_EQ(Describe(text::FindNext(text, pattern, at)), Describe(PlainNext(all, at)))
                    << "from " << at.line << ':' << at.offset;
            ASSERT_EQ(Describe(text::FindPrevious(text, pattern, at)),
                      Describe(PlainPrevious(all, at)))
                    << "before " << at.line << ':' << at.offset;
        }
        // A slice of counting between edits; now and then the count is run to its end and must
        // be the text's, with each match's place among all.
        counter.Step(text, 64 << 10);
        if (step % 25 == 24) {
            while (!counter.Step(text, 1 << 20)) { }
            ASSERT_EQ(counter.Count(), all.size());
            ASSERT_GT(text.LineCount(), lines / 2);
            if (!all.empty()) {
                const std::size_t i = random() % all.size();
                ASSERT_EQ(counter.MatchesBefore(text, {all[i].line, all[i].first}), i);
            }
        }
    }
}

} // namespace
} // namespace tresvane::testing

namespace tresvane::testing {
namespace {

// A count run to its end, then the text changed at its first, middle or last line, or by a walk:
// the count told of the change must be the new text's at once, never the old one's.
TEST(SearchOverEditsTest, ACountDoneFollowsAnEditAtAnyLine)
{
    struct Case
    {
        const char *name;
        std::size_t line; // the line typed into; past the lines: a walk's line appended
    };
    const std::size_t lines = 5000;
    const Case cases[] {{"first line", 0},
                        {"middle", lines / 2},
                        {"before the last", lines - 1},
                        {"the empty last line", lines},
                        {"a walk's line", lines + 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        text::LineStore store;
        for (std::size_t i = 0; i < lines; ++i)
            store.Append(Narrow(i % 10 == 0 ? "abc entry" : "entry"));
        EditLayer text(store);
        MatchCounter counter(SearchPattern(u"abc", false));
        text.SetChangeListener([&](const LineChange &change) { counter.Changed(text, change); });
        while (!counter.Step(text, 4096)) { }
        ASSERT_EQ(counter.Count(), lines / 10);

        if (c.line <= lines) {
            ASSERT_TRUE(
                    text.Replace({c.line, 0}, {c.line, 0}, Narrow("abc"), EditKind::Typing, {}));
        } else {
            store.Append(Narrow("walk abc"));
            text.Catch();
        }
        EXPECT_FALSE(counter.Done(text));
        while (!counter.Step(text, 4096)) { }
        EXPECT_EQ(counter.Count(), lines / 10 + 1);

        if (c.line <= lines) {
            ASSERT_TRUE(text.Undo());
            while (!counter.Step(text, 4096)) { }
            EXPECT_EQ(counter.Count(), lines / 10);
        }
    }
}

} // namespace
} // namespace tresvane::testing

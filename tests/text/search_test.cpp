// Finding text in the line store: the matching rules (case, double-byte characters, control
// characters, line ends), find next and previous with their wrap round the end, and the count
// made a slice at a time.

#include "support/narrow.h"
#include "text/line_store.h"
#include "text/narrow_text.h"
#include "text/search.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using text::FindNext;
using text::FindPrevious;
using text::LineStore;
using text::MatchCounter;
using text::SearchPattern;
using text::TextMatch;
using text::TextPosition;
using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

std::string Gbk(const char *utf8)
{
    return AnsiBytes(utf8);
}

// Two characters whose trail bytes are the ASCII letters "A" and "a" (0x81 0x41, 0x81 0x61).
const std::string kTrailA = "\x81\x41";
const std::string kTrailLowerA = "\x81\x61";
// 丂, whose trail byte is "@" (0x81 0x40), the lowest a trail byte may be.
const std::string kTrailAt = "\x81\x40";

void Fill(LineStore &store, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        store.Append(platform::NarrowView(line));
}

TEST(SearchPatternTest, MatchesShownCharactersNeverHalfOfOne)
{
    struct Case
    {
        const char *what;
        std::u16string pattern;
        bool caseSensitive;
        std::string line;
        Ranges expected;
    };
    ASSERT_EQ(Gbk("丄"), kTrailA);
    ASSERT_EQ(Gbk("乤"), kTrailLowerA);
    ASSERT_EQ(Gbk("丂"), kTrailAt);
    const std::string zhong = Gbk("中");
    const std::vector<Case> cases {
            {"Latin letters in either case", u"ReadMe", false, Gbk("|  ├──README.txt"), {{9, 15}}},
            {"only the same case when case-sensitive",
             u"ReadMe",
             true,
             "README readme ReadMe",
             {{14, 20}}},
            {"other letters only as themselves", u"Ａω", false, Gbk("ａΩ Ａω"), {{5, 9}}},
            {"a trail byte is not the letter it looks like", u"A", false, kTrailA + "a", {{2, 3}}},
            {"nor is a match begun on it", u"AB", false, kTrailA + "BAB", {{3, 5}}},
            {"nor one that ends on a lead byte",
             u"A中",
             false,
             kTrailA + zhong + "A" + zhong,
             {{4, 7}}},
            {"a trail letter keeps its case", u"丄", false, kTrailLowerA + kTrailA, {{2, 4}}},
            {"a trail byte below the letters is no punctuation either",
             u"@",
             false,
             kTrailAt + "@" + kTrailAt,
             {{2, 3}}},
            {"nor the start of a longer match", u"@@", false, kTrailAt + "@@", {{2, 4}}},
            {"a double-byte character", u"中", false, "a" + zhong + zhong, {{1, 3}, {3, 5}}},
            {"a control character is the blank it is shown as",
             u"a b",
             false,
             "a\tb a b",
             {{0, 3}, {4, 7}}},
            {"matches that overlap: the first of them", u"aa", false, "aaaaa", {{0, 2}, {2, 4}}},
            {"none", u"xyz", false, "abc", {}},
    };
    for (const Case &c : cases) {
        const SearchPattern pattern(c.pattern, c.caseSensitive);
        EXPECT_EQ(pattern.MatchesIn(std::string_view(c.line)), c.expected) << c.what;
        // The same rules in UTF-16 text, where every character here is one unit.
        const std::u16string units = text::Decode(c.line);
        Ranges inUnits;
        for (const auto &[first, last] : c.expected)
            inUnits.emplace_back(text::Utf16Offset(c.line, first), text::Utf16Offset(c.line, last));
        EXPECT_EQ(pattern.MatchesIn(std::u16string_view(units)), inUnits) << c.what;
    }
}

TEST(SearchPatternTest, FindsNothingWhenEmptyOrLackingInTheCodePage)
{
    struct Case
    {
        const char *what;
        SearchPattern pattern;
        bool lacking;
    };
    const std::vector<Case> cases {
            {"empty", SearchPattern(u"", false), false},
            {"a character GBK lacks", SearchPattern(u"a\U0001F600", false), true},
            {"Hangul", SearchPattern(u"a한", false), true},
            {"a lone surrogate", SearchPattern(std::u16string(u"a") + char16_t(0xD800), false),
             true},
            {"UTF-8 that is not valid", SearchPattern::FromUtf8("a\xFF", false), true},
    };
    LineStore store;
    Fill(store, {"a", "a?", "a\xFF"});
    for (const Case &c : cases) {
        EXPECT_TRUE(c.pattern.FindsNothing()) << c.what;
        EXPECT_EQ(c.pattern.Lacking(), c.lacking) << c.what;
        EXPECT_TRUE(c.pattern.MatchesIn(std::string_view("a a?")).empty()) << c.what;
        EXPECT_FALSE(FindNext(store, c.pattern, {})) << c.what;
        EXPECT_FALSE(FindPrevious(store, c.pattern, {2, 1})) << c.what;
        MatchCounter counter(c.pattern);
        EXPECT_TRUE(counter.Step(store, 1)) << c.what;
        EXPECT_EQ(counter.Count(), 0u) << c.what;
    }
    // The UTF-8 form of the same text finds what the UTF-16 form finds.
    const SearchPattern utf8 = SearchPattern::FromUtf8("目录", false);
    EXPECT_EQ(utf8.Bytes(), Gbk("目录"));
    EXPECT_EQ(SearchPattern(u"目录", false).Bytes(), Gbk("目录"));
}

TEST(FindTest, NextAndPreviousGoRoundTheEnd)
{
    LineStore store;
    Fill(store, {"file a", "nothing", "FILE b file c", "", "end"});
    const SearchPattern pattern(u"file", false);
    struct Case
    {
        const char *what;
        bool forward;
        TextPosition from;
        TextMatch expected;
        bool wrapped;
    };
    const std::vector<Case> cases {
            {"next from the start", true, {0, 0}, {0, 0, 4}, false},
            {"next from inside a match", true, {0, 1}, {2, 0, 4}, false},
            {"next in the same line", true, {2, 4}, {2, 7, 11}, false},
            {"next past the last: the first", true, {2, 8}, {0, 0, 4}, true},
            {"next from the end", true, {4, 3}, {0, 0, 4}, true},
            {"previous from a match's end", false, {2, 11}, {2, 7, 11}, false},
            {"previous from inside it", false, {2, 10}, {2, 0, 4}, false},
            {"previous from a later line", false, {4, 0}, {2, 7, 11}, false},
            {"previous before the first: the last", false, {0, 3}, {2, 7, 11}, true},
            {"previous from past the text", false, {99, 0}, {2, 7, 11}, false},
    };
    for (const Case &c : cases) {
        const auto found = c.forward ? FindNext(store, pattern, c.from)
                                     : FindPrevious(store, pattern, c.from);
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(found->match, c.expected) << c.what;
        EXPECT_EQ(found->wrapped, c.wrapped) << c.what;
    }
    // A match is never found across a line break, though the lines lie side by side.
    EXPECT_FALSE(FindNext(store, SearchPattern(u"anothing", false), {}));
    EXPECT_FALSE(FindNext(store, SearchPattern(u"ce", false), {}));
    EXPECT_FALSE(FindPrevious(store, SearchPattern(u"ce", false), {4, 3}));
}

TEST(FindTest, GoingRoundTheEndReachesTheMatchOnTheCaretsOwnLine)
{
    // The only match lies on the caret's line: before the caret for next, after it for previous.
    LineStore store;
    Fill(store, {"first", "a file here", "last"});
    const SearchPattern pattern(u"file", false);
    const TextMatch only {1, 2, 6};
    struct Case
    {
        const char *what;
        bool forward;
        TextPosition from;
    };
    const std::vector<Case> cases {
            {"next from after it", true, {1, 6}},
            {"next from the line's end", true, {1, 11}},
            {"next from inside it", true, {1, 3}},
            {"previous from before it", false, {1, 2}},
            {"previous from the line's start", false, {1, 0}},
            {"previous from inside it", false, {1, 5}},
    };
    for (const Case &c : cases) {
        const auto found = c.forward ? FindNext(store, pattern, c.from)
                                     : FindPrevious(store, pattern, c.from);
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(found->match, only) << c.what;
        EXPECT_TRUE(found->wrapped) << c.what;
    }
    // The same on the first and on the last line, where going round begins and ends.
    LineStore edges;
    Fill(edges, {"file one", "x", "two file"});
    const auto next = FindNext(edges, SearchPattern(u"one", false), {0, 8});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->match, (TextMatch {0, 5, 8}));
    EXPECT_TRUE(next->wrapped);
    const auto previous = FindPrevious(edges, SearchPattern(u"two", false), {2, 0});
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->match, (TextMatch {2, 0, 3}));
    EXPECT_TRUE(previous->wrapped);
}

TEST(FindTest, ACharacterWhoseTrailByteIsAnAtSignHoldsNoAtSign)
{
    // 丂 is 0x81 0x40; an "@" is found only where it stands as a character of its own, by the
    // scan of the store as by its count.
    LineStore store;
    Fill(store, {kTrailAt + kTrailAt, "x" + kTrailAt, "mail@host " + kTrailAt});
    const SearchPattern at(u"@", false);
    const TextMatch only {2, 4, 5};
    const auto next = FindNext(store, at, {});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->match, only);
    EXPECT_FALSE(next->wrapped);
    const auto previous = FindPrevious(store, at, {2, 0});
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->match, only);
    EXPECT_TRUE(previous->wrapped);
    MatchCounter counter(at);
    while (!counter.Step(store, 1)) { }
    EXPECT_EQ(counter.Count(), 1u);
}

// Every match of the store, line by line through MatchesIn.
std::vector<TextMatch> AllMatches(const LineStore &store, const SearchPattern &pattern)
{
    std::vector<TextMatch> all;
    for (std::size_t i = 0; i < store.LineCount(); ++i) {
        for (const auto &[first, last] : pattern.MatchesIn(store.Line(i).Bytes()))
            all.push_back({i, first, last});
    }
    return all;
}

// The matches of `pattern` in `line` by a plain walk over its characters, each compared as it is
// shown (folded by hand), as byte ranges.
Ranges PlainMatches(const std::string &line, const std::u16string &pattern, bool caseSensitive)
{
    const auto fold = [&](char16_t c) -> char16_t {
        if (c < 0x20 || c == 0x7F)
            return u' ';
        if (!caseSensitive && c >= u'A' && c <= u'Z')
            return static_cast<char16_t>(c + 0x20);
        return c;
    };
    std::vector<std::size_t> starts; // the byte offset of each character, and the end
    std::u16string chars;
    for (std::size_t i = 0; i < line.size(); i = text::NextBoundary(line, i)) {
        starts.push_back(i);
        const std::u16string c = text::Decode(line.substr(i, text::NextBoundary(line, i) - i));
        chars += c.size() == 1 ? fold(c[0]) : u'?';
    }
    starts.push_back(line.size());
    std::u16string key;
    for (const char16_t c : pattern)
        key += fold(c);
    Ranges matches;
    for (std::size_t i = 0; i + key.size() <= chars.size();) {
        if (chars.compare(i, key.size(), key) == 0) {
            matches.emplace_back(starts[i], starts[i + key.size()]);
            i += key.size();
        } else {
            ++i;
        }
    }
    return matches;
}

TEST(FindTest, AgreesWithAPlainWalkOverTheCharacters)
{
    // Characters whose bytes look alike: letters, letters as trail bytes, a lead byte that is
    // also a trail byte (0xD6 in 中 0xD6 0xD0, trail of 0x81 0xD6), blanks and a tab.
    const std::vector<std::string> alphabet {"a",       "A",       "b",       " ",       "\t",
                                             Gbk("丄"), Gbk("乤"), Gbk("中"), "\x81\xD6"};
    const std::vector<std::u16string> units {
            u"a", u"A", u"b", u" ", u"\t", u"丄", u"乤", u"中", text::Decode("\x81\xD6")};
    std::mt19937 random(20240517);
    LineStore store;
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k)
            line += alphabet[random() % alphabet.size()];
        lines.push_back(line);
        store.Append(platform::NarrowView(line));
    }
    for (int round = 0; round < 60; ++round) {
        std::u16string typed;
        const int length = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < length; ++k)
            typed += units[random() % units.size()];
        const bool caseSensitive = round % 2 == 1;
        const SearchPattern pattern(typed, caseSensitive);
        std::vector<TextMatch> expected;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (const auto &[first, last] : PlainMatches(lines[i], typed, caseSensitive))
                expected.push_back({i, first, last});
        }
        ASSERT_EQ(AllMatches(store, pattern), expected) << "round " << round;

        // Find next from each match's start gives that match, and from its end the next one.
        for (std::size_t k = 0; k < expected.size() && k < 50; ++k) {
            const TextMatch &m = expected[k];
            const auto here = FindNext(store, pattern, {m.line, m.first});
            ASSERT_TRUE(here);
            EXPECT_EQ(here->match, m);
            const auto back = FindPrevious(store, pattern, {m.line, m.last});
            ASSERT_TRUE(back);
            EXPECT_EQ(back->match, m);
        }
        MatchCounter counter(pattern);
        while (!counter.Step(store, 100)) { }
        EXPECT_EQ(counter.Count(), expected.size()) << "round " << round;
    }
}

TEST(FindTest, SearchesEveryBlockOfALargeStore)
{
    // Lines long enough to fill several blocks, and the only match on the last line.
    LineStore store;
    const std::string filler(1000, '-');
    const std::size_t count = 3 * LineStore::kBlockSize / filler.size();
    for (std::size_t i = 0; i < count; ++i)
        store.Append(platform::NarrowView(filler + std::to_string(i)));
    store.Append(platform::NarrowView(filler + "needle.txt"));
    const SearchPattern pattern(u"NEEDLE", false);
    const auto next = FindNext(store, pattern, {});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->match, (TextMatch {count, 1000, 1006}));
    EXPECT_FALSE(next->wrapped);
    const auto previous = FindPrevious(store, pattern, {1, 0});
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->match, next->match);
    EXPECT_TRUE(previous->wrapped);

    // A number that is found once in each of many lines of every block.
    const SearchPattern digits(u"7", false);
    MatchCounter counter(digits);
    int steps = 0;
    while (!counter.Step(store, 64 << 10))
        ++steps;
    EXPECT_GT(steps, 10);
    const std::vector<TextMatch> all = AllMatches(store, digits);
    EXPECT_EQ(counter.Count(), all.size());
    for (std::size_t k = 0; k < all.size(); k += all.size() / 97)
        EXPECT_EQ(counter.MatchesBefore(store, {all[k].line, all[k].first}), k) << k;
}

// The matches of the store as find next walks them from its start, up to its going round.
std::vector<TextMatch> MatchesFoundInTurn(const LineStore &store, const SearchPattern &pattern)
{
    std::vector<TextMatch> found;
    TextPosition from {};
    for (auto next = FindNext(store, pattern, from); next && !next->wrapped;
         next = FindNext(store, pattern, from)) {
        found.push_back(next->match);
        from = {next->match.line, next->match.last};
    }
    return found;
}

TEST(FindTest, FindsMatchesAtTheEdgesOfTheScan)
{
    // The scan looks for the pattern's rarest byte over the bytes of many lines at once, a block
    // of bytes at a time, and checks the line and the characters of each place it finds.
    const std::string plus = Gbk("\uFE62"); // 0xA9 0x80: its trail byte is the rarer
    ASSERT_EQ(plus, "\xA9\x80");
    std::string dashes(40, '-');
    for (const std::size_t at : std::vector<std::size_t> {0, 15, 16, 17, 31, 32, 39})
        dashes[at] = at % 2 == 0 ? 'x' : 'X';
    struct Case
    {
        const char *what;
        std::u16string pattern;
        bool caseSensitive;
        std::vector<std::string> lines;
        std::vector<TextMatch> expected;
    };
    const std::vector<Case> cases {
            {"the rare byte a trail byte, found where it is one and not where it follows a lead",
             u"\uFE62",
             false,
             {"\x80" + plus, "\x81" + plus, plus + "x" + plus},
             {{0, 1, 3}, {2, 0, 2}, {2, 3, 5}}},
            {"a pattern of one letter on either side of each 16 bytes",
             u"x",
             false,
             {dashes, "X"},
             {{0, 0, 1},
              {0, 15, 16},
              {0, 16, 17},
              {0, 17, 18},
              {0, 31, 32},
              {0, 32, 33},
              {0, 39, 40},
              {1, 0, 1}}},
            {"and in its case only",
             u"X",
             true,
             {dashes},
             {{0, 15, 16}, {0, 17, 18}, {0, 31, 32}, {0, 39, 40}}},
            {"a pattern longer than a line, whose bytes lie across two lines",
             u"abcdef",
             false,
             {"abc", "def", "", "abcdef", "abcde"},
             {{3, 0, 6}}},
            {"bytes matched only as themselves, across a line end",
             u"1.t",
             true,
             {"file_1.", "txt", "file_1.txt"},
             {{2, 5, 8}}},
            {"blanks, which control characters match too",
             u"  ",
             false,
             {" ", " \t", "a\x7F \x01"},
             {{1, 0, 2}, {2, 1, 3}}},
    };
    for (const Case &c : cases) {
        LineStore store;
        Fill(store, c.lines);
        const SearchPattern pattern(c.pattern, c.caseSensitive);
        EXPECT_EQ(AllMatches(store, pattern), c.expected) << c.what;
        EXPECT_EQ(MatchesFoundInTurn(store, pattern), c.expected) << c.what;
        MatchCounter counter(pattern);
        while (!counter.Step(store, 3)) { }
        EXPECT_EQ(counter.Count(), c.expected.size()) << c.what;
    }
}

TEST(FindTest, FindsMatchesAtTheEndOfEachBlock)
{
    // Every line ends with the match, so the last bytes of each block are one; a pattern whose
    // bytes run on from one line into the next is found in none.
    LineStore store;
    const std::string filler(997, '-');
    const std::size_t count = 2 * LineStore::kBlockSize / 1000 + 3;
    for (std::size_t i = 0; i < count; ++i)
        store.Append(platform::NarrowView(filler + "ZqW"));
    ASSERT_LT(store.BlockRunEnd(0), count);
    const SearchPattern pattern(u"zqw", false);
    MatchCounter counter(pattern);
    while (!counter.Step(store, 1 << 20)) { }
    EXPECT_EQ(counter.Count(), count);
    const std::size_t lastOfBlock = store.BlockRunEnd(0) - 1;
    const auto next = FindNext(store, pattern, {lastOfBlock, 998});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->match, (TextMatch {lastOfBlock + 1, 997, 1000}));
    const auto previous = FindPrevious(store, pattern, {lastOfBlock + 1, 999});
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->match, (TextMatch {lastOfBlock, 997, 1000}));

    MatchCounter across(SearchPattern(u"W-", false));
    while (!across.Step(store, 1 << 20)) { }
    EXPECT_EQ(across.Count(), 0u);
}

TEST(MatchCounterTest, CountsOnAsLinesArriveAndAgainAfterAClear)
{
    LineStore store;
    MatchCounter counter(SearchPattern(u"dir", false));
    EXPECT_TRUE(counter.Step(store, 1000));
    Fill(store, {"dir_1", "file", "DIR_2 dir_3"});
    EXPECT_FALSE(counter.Done(store));
    EXPECT_EQ(counter.MatchesBefore(store, {0, 0}), std::nullopt); // not counted yet
    EXPECT_FALSE(counter.Step(store, 1)); // one line at the least
    EXPECT_EQ(counter.Count(), 1u);
    EXPECT_EQ(counter.MatchesBefore(store, {0, 0}), 0u);
    EXPECT_EQ(counter.MatchesBefore(store, {2, 0}), std::nullopt);
    EXPECT_TRUE(counter.Step(store, 1000));
    EXPECT_EQ(counter.Count(), 3u);
    EXPECT_EQ(counter.MatchesBefore(store, {2, 6}), 2u);
    EXPECT_EQ(counter.MatchesBefore(store, {2, 7}), 3u);

    // Lines that arrive later are counted on; a cleared store is counted again.
    Fill(store, {"subdir"});
    EXPECT_FALSE(counter.Done(store));
    EXPECT_TRUE(counter.Step(store, 1000));
    EXPECT_EQ(counter.Count(), 4u);
    store.Clear();
    Fill(store, {"dir", "dir", "dir", "dir", "dir", "x"});
    EXPECT_FALSE(counter.Done(store));
    EXPECT_EQ(counter.MatchesBefore(store, {5, 0}), std::nullopt);
    EXPECT_TRUE(counter.Step(store, 1000));
    EXPECT_EQ(counter.Count(), 5u);
    EXPECT_EQ(counter.MatchesBefore(store, {5, 0}), 5u);
}

TEST(MatchCounterTest, APlaceInTheNextListingIsCountedInItAlone)
{
    // A listing counted a line at a time leaves a place to start from at each of its lines; the
    // next listing, counted in one slice, is counted from its own start, however its lines lie
    // beside the earlier listing's.
    LineStore store;
    Fill(store, std::vector<std::string>(20, "dir dir"));
    MatchCounter counter(SearchPattern(u"dir", false));
    while (!counter.Step(store, 1)) { }
    ASSERT_EQ(counter.Count(), 40u);
    store.Clear();
    std::vector<std::string> next(20, "file");
    next[0] = next[10] = next[19] = "subdir";
    Fill(store, next);
    EXPECT_EQ(counter.MatchesBefore(store, {10, 3}), std::nullopt); // not counted yet
    EXPECT_TRUE(counter.Step(store, 1000));
    EXPECT_EQ(counter.Count(), 3u);
    for (const auto &[line, before] : std::vector<std::pair<std::size_t, std::uint64_t>> {
                 {0, 0}, {5, 1}, {10, 1}, {15, 2}, {19, 2}})
        EXPECT_EQ(counter.MatchesBefore(store, {line, 3}), before) << line;
}

} // namespace
} // namespace tresvane::testing

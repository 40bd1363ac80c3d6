// Narrow text as the view handles it: what a character is drawn as, and what it is to a word.

#include "support/narrow.h"
#include "text/narrow_text.h"

#include <gtest/gtest.h>
#include <string>

namespace tresvane::testing {
namespace {

using text::CharClass;

TEST(NarrowTextTest, ControlCharactersAreShownAsBlanksAndEverythingElseAsDecoded)
{
    EXPECT_EQ(text::Shown(AnsiBytes("a\tb\x01\x1F\x7F~ 文件├─")), u"a b   ~ 文件├─");
    EXPECT_EQ(text::Decode(AnsiBytes("a\tb ├─目录")), u"a\tb ├─目录");
    // A byte that is not a character of the code page is "?", shown and decoded: a lead byte
    // with nothing after it. (0xFF is no such byte everywhere: Windows pairs it with U+F8F5.)
    EXPECT_EQ(text::Shown("\x81"), u"?");
    EXPECT_EQ(text::Shown("a\x81"), u"a?");
    EXPECT_EQ(text::Shown(""), u"");
}

TEST(NarrowTextTest, CharactersAreBlanksWordCharactersOrWordsOfTheirOwn)
{
    struct Case
    {
        char16_t character;
        CharClass kind;
    };
    const Case cases[] = {
            {u' ', CharClass::Blank},      {u'\t', CharClass::Blank},     {u'\r', CharClass::Blank},
            {u'\u3000', CharClass::Blank}, // the ideographic space
            {u'a', CharClass::Word},       {u'Z', CharClass::Word},       {u'0', CharClass::Word},
            {u'_', CharClass::Word},       {u'文', CharClass::Word},      {u'あ', CharClass::Word},
            {u'ー', CharClass::Word},      {u'Ω', CharClass::Word},       {u'я', CharClass::Word},
            {u'é', CharClass::Word},       {u'Ａ', CharClass::Word},      {u'９', CharClass::Word},
            {u'Ⅻ', CharClass::Word},       {u'①', CharClass::Word},       {u'〇', CharClass::Word},
            {u'.', CharClass::Other},      {u'|', CharClass::Other},      {u'├', CharClass::Other},
            {u'─', CharClass::Other},      {u'，', CharClass::Other},     {u'。', CharClass::Other},
            {u'・', CharClass::Other},     {u'€', CharClass::Other},      {u'×', CharClass::Other},
            {u'\x01', CharClass::Other},   {u'\uE000', CharClass::Other}, // private use
            {u'\uFFFF', CharClass::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.character));
        EXPECT_EQ(text::ClassOf(c.character), c.kind);
    }
}

TEST(NarrowTextTest, WordsEndAtPunctuationAndBlanksOfAnyScript)
{
    using Range = std::pair<std::size_t, std::size_t>;
    // "文件，目录　ＡＢ" : ideographs, a full-width comma, an ideographic space, full-width
    // letters; each character two bytes.
    const std::string line = AnsiBytes("文件，目录　ＡＢ");
    EXPECT_EQ(text::WordAt(line, 0), (Range {0, 4}));
    EXPECT_EQ(text::WordAt(line, 4), (Range {4, 6}));
    EXPECT_EQ(text::WordAt(line, 7), (Range {6, 10}));
    EXPECT_EQ(text::WordAt(line, 10), (Range {10, 12}));
    EXPECT_EQ(text::WordAt(line, 12), (Range {12, 16}));
}

} // namespace
} // namespace tresvane::testing

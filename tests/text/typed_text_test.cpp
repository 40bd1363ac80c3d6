// Text from the toolkit in the code page: the bytes it becomes and the characters the code page
// lacks, counted and the first of them named.

#include "support/narrow.h"
#include "text/edit_commands.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/typed_text.h"

#include <gtest/gtest.h>
#include <string>

namespace tresvane::testing {
namespace {

// Each case runs through FromUtf16 once, and its bytes, its count and its first lacking character
// are checked apart, so a wrong count shows even where the bytes agree.
TEST(TypedTextTest, TextBecomesTheCodePagesBytesAndEachCharacterItLacksOneCountedQuestionMark)
{
    // The halves are strings of their own because a hex escape takes in every hex digit after it:
    // inside a literal, the b that follows would become part of the number.
    const std::u16string lone(1, u'\xD800');
    const std::u16string loneLow(1, u'\xDC01');
    const struct
    {
        const char *what;
        // A case that holds a zero character gives its length, 7 here, since a string built from
        // the literal alone would end at the zero.
        std::u16string utf16;
        std::string bytes;
        // Counts characters, not UTF-16 units: in "a한b😀c" the emoji takes two units but adds one,
        // which makes 2.
        std::size_t lacking;
        std::u16string first;
    } cases[] = {
            {"ASCII with line ends and control characters", std::u16string(u"a\r\nb\0\t\x7F", 7),
             std::string("a\r\nb\0\t\x7F", 7), 0, u""},
            {"Chinese and the box marks", u"目录├─│文件", AnsiBytes("目录├─│文件"), 0, u""},
            {"the euro sign", u"€1",
             "\x80"
             "1",
             0, u""},
            {"question marks of its own", u"?中?", "?" + AnsiBytes("中") + "?", 0, u""},
            {"characters the code page lacks", u"a한b😀c", "a?b?c", 2, u"한"},
            {"one past U+FFFF first", u"?😀中한", "??" + AnsiBytes("中") + "?", 2, u"😀"},
            {"a lone high surrogate", u"a" + lone + u"b", "a?b", 1, lone},
            {"a lone low surrogate after a character the code page lacks", u"中" + loneLow + u"한",
             AnsiBytes("中") + "??", 2, loneLow},
            {"a high surrogate at the end", u"ab" + lone, "ab?", 1, lone},
            {"nothing", u"", "", 0, u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const text::IncomingText text = text::FromUtf16(c.utf16);
        EXPECT_EQ(text.bytes.Bytes(), c.bytes);
        // The count can't be read off the bytes: "?中?" holds two question marks of its own and
        // lacks nothing.
        EXPECT_EQ(text.lacking, c.lacking);
        EXPECT_EQ(text.firstLacking, c.first);
    }
}

TEST(TypedTextTest, PastedTextWithAnyLineEndsGoesInAsTheLinesItHolds)
{
    text::LineStore store;
    store.Append(Narrow("|"));
    text::EditLayer layer(store);
    const text::IncomingText pasted = text::FromUtf16(u"目录\r\n文件\r├─\n");
    ASSERT_EQ(pasted.lacking, 0u);
    const text::EditResult result = text::Paste(layer, {{0, 1}, {0, 1}}, pasted.bytes);
    ASSERT_EQ(result.outcome, text::EditOutcome::Changed);
    EXPECT_EQ(result.selection, (text::Selection {{3, 0}, {3, 0}}));
    // The two lines there before, "|" and the empty last one, and the three breaks make five.
    ASSERT_EQ(layer.LineCount(), 5u);
    EXPECT_EQ(layer.Line(0).Bytes(), "|" + AnsiBytes("目录"));
    EXPECT_EQ(layer.Line(1).Bytes(), AnsiBytes("文件"));
    EXPECT_EQ(layer.Line(2).Bytes(), AnsiBytes("├─"));
    EXPECT_EQ(layer.Line(3).Bytes(), "");
    EXPECT_EQ(layer.Line(4).Bytes(), "");

    // Unicode's line and paragraph separators break lines in pasted text as the others do;
    // typed, they are characters the code page lacks.
    EXPECT_EQ(text::PastedFromUtf16(u"目录\u2028文件\u2029").bytes.Bytes(),
              AnsiBytes("目录") + "\n" + AnsiBytes("文件") + "\n");
    EXPECT_EQ(text::PastedFromUtf16(u"\u2028").lacking, 0u);
    EXPECT_EQ(text::FromUtf16(u"\u2028").lacking, 1u);
}

} // namespace
} // namespace tresvane::testing

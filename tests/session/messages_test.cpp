/*
 * Pins down the wording and number format of the captions, questions, error texts and tips shown
 * to the user, by comparing the strings the session functions return with literals. The tests pass
 * plain arguments and share no state, so they can run in any order. The Chinese wording, the
 * full-width punctuation and the line breaks belong to the expected values, so a change to a
 * message has to be made here as well.
 */
#include "session/messages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace tresvane::testing {
namespace {

// Groups are counted from the right, so 1234567 becomes 1,234,567. A digit count divisible by
// three must not give a leading comma, as 999 and 100000 show, and the largest 64-bit count has
// twenty digits and six commas.
TEST(Messages, ProgressCaptionGroupsTheDigitsInThrees)
{
    const struct
    {
        std::uint64_t lines;
        const char *caption;
    } cases[] = {
            {0, "T - 已列出 0 行"},
            {7, "T - 已列出 7 行"},
            {999, "T - 已列出 999 行"},
            {1000, "T - 已列出 1,000 行"},
            {100000, "T - 已列出 100,000 行"},
            {1234567, "T - 已列出 1,234,567 行"},
            {std::numeric_limits<std::uint64_t>::max(), "T - 已列出 18,446,744,073,709,551,615 行"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(session::ProgressCaption("T", c.lines), c.caption);
    // A title outside ASCII goes into the caption unchanged.
    EXPECT_EQ(session::ProgressCaption("Tresvane 林丰", 12), "Tresvane 林丰 - 已列出 12 行");
}

// Both captions are built from the same count in each row, so the two wordings cannot drift apart
// in how they group digits.
TEST(Messages, CaptionAfterAWalkTellsHowItEndedWithTheCountGrouped)
{
    const struct
    {
        std::uint64_t lines;
        const char *completed;
        const char *stopped;
    } cases[] = {
            {1, "T - 共 1 行", "T - 已停止，1 行"},
            {999, "T - 共 999 行", "T - 已停止，999 行"},
            {1000, "T - 共 1,000 行", "T - 已停止，1,000 行"},
            {1234567, "T - 共 1,234,567 行", "T - 已停止，1,234,567 行"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(session::CompletedCaption("T", c.lines), c.completed);
        EXPECT_EQ(session::StoppedCaption("T", c.lines), c.stopped);
    }
    EXPECT_EQ(session::CompletedCaption("Tresvane 林丰", 12), "Tresvane 林丰 - 共 12 行");
}

TEST(Messages, LossyPasteQuestionNamesTheCountTheFirstCharacterAndItsCodePoint)
{
    EXPECT_EQ(session::LossyPasteQuestion(3, u"😀"),
              "粘贴的文本中有 3 个字符无法以 GBK 编码表示，粘贴后每个都将成为“?”。"
              "第一个是“😀”（U+1F600）。\n仍要粘贴吗？");
    EXPECT_EQ(session::LossyPasteQuestion(1, u"\u00FF"),
              "粘贴的文本中有 1 个字符无法以 GBK 编码表示，粘贴后每个都将成为“?”。"
              "第一个是“ÿ”（U+00FF）。\n仍要粘贴吗？");
    // A character past U+FFFF is a pair of surrogates; a small code point takes four digits.
    const struct
    {
        // The character as UTF-16 units. For the emoji these are D83D and DE00, which combine to
        // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The lone D800 has no UTF-8 form, so both the
        // quoted character and the code point become U+FFFD.
        std::u16string first;
        const char *says;
    } cases[] = {
            {u"😀", "第一个是“😀”（U+1F600）"},
            {u"\u00FF", "第一个是“ÿ”（U+00FF）"},
            {u"\u0E01", "第一个是“ก”（U+0E01）"},
            {std::u16string(1, u'\xD800'), "第一个是“\uFFFD”（U+FFFD）"},
    };
    for (const auto &c : cases) {
        const std::string question = session::LossyPasteQuestion(1, c.first);
        // Only the part that names the character is searched for; the full wording is compared
        // above.
        EXPECT_NE(question.find(c.says), std::string::npos) << question;
    }
}

TEST(Messages, SaveErrorsAndQuestionsNameTheFile)
{
    EXPECT_EQ(session::SaveStreamFailedMessage("/tmp/列表.txt", "File too large"),
              "Failed to Save Stream. \"/tmp/列表.txt\": File too large");
    // With no reason given, the colon and the space before it go too.
    EXPECT_EQ(session::SaveStreamFailedMessage("out.txt", ""),
              "Failed to Save Stream. \"out.txt\"");
    EXPECT_EQ(session::ReplaceQuestion("/home/a/列表.txt"),
              "“/home/a/列表.txt”已存在。\n要替换它吗？");
}

TEST(Messages, TipsNameWhatAControlDoesAndThenItsKeysOrItsText)
{
    EXPECT_EQ(session::ShortcutTip(session::kStartTip, {"F5", "Ctrl+Enter"}),
              "列出所选目录 (F5，Ctrl+Enter)");
    EXPECT_EQ(session::ShortcutTip(session::kStopTip, {"Esc"}), "停止正在进行的列表 (Esc)");
    // An empty key list still leaves the parentheses, just as an empty mark below leaves its
    // quotes.
    EXPECT_EQ(session::ShortcutTip("x", {}), "x ()");
    EXPECT_EQ(session::MarkTip(session::kBranchMarkTip, "├┤"), "分支符，文件行连接线的开头：“├┤”");
    EXPECT_EQ(session::MarkTip(session::kBlankMarkTip, ""), "空白符，画在其余位置：“”");
}

} // namespace
} // namespace tresvane::testing

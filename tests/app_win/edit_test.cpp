// The output view on Windows edits in place: the keys through the real window, the clipboard,
// undo and redo, and the capacity.

#include "edit_fixture.h"
#include "session/messages.h"

namespace tresvane::testing {
namespace {

// Drives the view with key strokes and window messages, then compares the text it shows, its
// selection, its modified flag and the clipboard with what each step should leave. Each test first
// fills the view with Show and places the selection. The first one runs a table of independent
// cases; the others are sequences in which a step starts from the text, selection and clipboard
// left by the one before, so their order matters. Positions are a line and a byte offset in the
// ANSI code page, so a Chinese character counts as two. Questions and errors are collected by the
// fixture, which answers questions with m_confirmAnswer.
TEST_F(EditTest, KeysEditTheTextInPlace)
{
    struct Case
    {
        const char *what;
        // Set before the strokes. The second position is the cursor, and two equal positions are a
        // plain caret.
        text::Selection selection;
        // Each stroke is the modifiers held, a virtual key and a character; typed characters give
        // 0 as the key. A character is one UTF-16 unit, so a surrogate pair takes two strokes.
        std::initializer_list<Stroke> strokes;
        const char *after; // the text as shown
        // In bytes: typing Z and 汉 after the "a" of "abc" puts it at 1 + 1 + 2 = 4.
        text::TextPosition caret;
    };
    // The text: "abc" and "说x" (a double-byte character, then one byte), then the empty line
    // after the final line break.
    const Case cases[] = {
            {"typing at the caret",
             {{0, 1}, {0, 1}},
             {{{}, 0, L'Z'}, {{}, 0, L'汉'}},
             "aZ汉bc\n说x\n",
             {0, 4}},
            {"typing over a selection", {{0, 0}, {1, 2}}, {{{}, 0, L'q'}}, "qx\n", {0, 1}},
            {"typing into the empty last line",
             {{2, 0}, {2, 0}},
             {{{}, 0, L'y'}},
             "abc\n说x\ny",
             {2, 1}},
            {"Enter", {{0, 1}, {0, 1}}, {{{}, VK_RETURN}}, "a\nbc\n说x\n", {1, 0}},
            {"Backspace over a double-byte character",
             {{1, 2}, {1, 2}},
             {{{}, VK_BACK}},
             "abc\nx\n",
             {1, 0}},
            {"Backspace at the start of a line",
             {{1, 0}, {1, 0}},
             {{{}, VK_BACK}},
             "abc说x\n",
             {0, 3}},
            {"Backspace at the start of the text",
             {{0, 0}, {0, 0}},
             {{{}, VK_BACK}},
             "abc\n说x\n",
             {0, 0}},
            {"Backspace in the empty last line removes the final line break",
             {{2, 0}, {2, 0}},
             {{{}, VK_BACK}},
             "abc\n说x",
             {1, 3}},
            {"Delete before a double-byte character",
             {{1, 0}, {1, 0}},
             {{{}, VK_DELETE}},
             "abc\nx\n",
             {1, 0}},
            {"Delete at the end of a line",
             {{0, 3}, {0, 3}},
             {{{}, VK_DELETE}},
             "abc说x\n",
             {0, 3}},
            {"Delete at the end of the text",
             {{2, 0}, {2, 0}},
             {{{}, VK_DELETE}},
             "abc\n说x\n",
             {2, 0}},
            {"Ctrl+Backspace", {{0, 3}, {0, 3}}, {{{VK_CONTROL}, VK_BACK}}, "\n说x\n", {0, 0}},
            {"Ctrl+Delete", {{0, 0}, {0, 0}}, {{{VK_CONTROL}, VK_DELETE}}, "\n说x\n", {0, 0}},
            {"Shift+Delete cuts", {{0, 1}, {0, 3}}, {{{VK_SHIFT}, VK_DELETE}}, "a\n说x\n", {0, 1}},
            {"Ctrl+X cuts", {{1, 0}, {1, 2}}, {{{VK_CONTROL}, 'X'}}, "abc\nx\n", {1, 0}},
            {"Ctrl+X without a selection",
             {{0, 1}, {0, 1}},
             {{{VK_CONTROL}, 'X'}},
             "abc\n说x\n",
             {0, 1}},
            {"Ctrl+V pastes", {{1, 3}, {1, 3}}, {{{VK_CONTROL}, 'V'}}, "abc\n说x粘贴\n", {1, 7}},
            {"Shift+Insert pastes over the selection",
             {{0, 0}, {0, 3}},
             {{{VK_SHIFT}, VK_INSERT}},
             "粘贴\n说x\n",
             {0, 4}},
            {"Ctrl+C copies and changes nothing",
             {{0, 1}, {0, 3}},
             {{{VK_CONTROL}, 'C'}},
             "abc\n说x\n",
             {0, 3}},
            {"an arrow changes nothing", {{0, 1}, {0, 1}}, {{{}, VK_RIGHT}}, "abc\n说x\n", {0, 2}},
            {"Ctrl+Z takes a run of typing back at once",
             {{0, 3}, {0, 3}},
             {{{}, 0, L'd'}, {{}, 0, L'e'}, {{VK_CONTROL}, 'Z'}},
             "abc\n说x\n",
             {0, 3}},
            {"Ctrl+Z after a moved caret takes the last run back only",
             {{0, 3}, {0, 3}},
             {{{}, 0, L'd'}, {{}, VK_LEFT}, {{}, VK_RIGHT}, {{}, 0, L'e'}, {{VK_CONTROL}, 'Z'}},
             "abcd\n说x\n",
             {0, 4}},
            {"Ctrl+Y makes it again",
             {{0, 3}, {0, 3}},
             {{{}, 0, L'd'}, {{VK_CONTROL}, 'Z'}, {{VK_CONTROL}, 'Y'}},
             "abcd\n说x\n",
             {0, 4}},
            {"Ctrl+Shift+Z makes it again",
             {{0, 3}, {0, 3}},
             {{{}, VK_RETURN}, {{VK_CONTROL}, 'Z'}, {{VK_CONTROL, VK_SHIFT}, 'Z'}},
             "abc\n\n说x\n",
             {1, 0}},
            {"Ctrl+Z with nothing to take back",
             {{0, 1}, {0, 1}},
             {{{VK_CONTROL}, 'Z'}},
             "abc\n说x\n",
             {0, 1}},
            {"a character the code page lacks is refused",
             {{0, 1}, {0, 1}},
             {{{}, 0, L'\u0E01'}},
             "abc\n说x\n",
             {0, 1}},
            {"a pair of surrogates is one character (which GBK lacks)",
             {{0, 1}, {0, 1}},
             {{{}, 0, L'\xD83D'}, {{}, 0, L'\xDE00'}, {{}, 0, L'k'}},
             "akbc\n说x\n",
             {0, 2}},
            {"a control character types nothing",
             {{0, 1}, {0, 1}},
             {{{}, 0, L'\x02'}},
             "abc\n说x\n",
             {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set afresh for each case, because the cut and copy cases replace the clipboard's text
        // that the paste cases rely on.
        SetClipboardText(L"粘贴");
        Show({"abc", "说x"});
        View().SetSelection(c.selection);
        Strike(c.strokes);
        EXPECT_EQ(Shown(), c.after);
        EXPECT_EQ(View().CurrentSelection().cursor, c.caret);
        // The flag has to follow the content: typing that is undone counts as unmodified again, as
        // do keys that had nothing to act on.
        EXPECT_EQ(View().Text().Modified(), Shown() != "abc\n说x\n");
        // The walk's lines stay in the store as it made them.
        EXPECT_EQ(Lines(), (std::vector<std::string> {"abc", platform::ToAnsi("说x").Bytes()}));
    }
    // Refused characters and keys without effect are silent; none of the cases may report an
    // error.
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(EditTest, CutAndPasteGoThroughTheClipboardAndMessagesSentToTheViewEditToo)
{
    Show({"alpha beta", "第二 gamma"});
    View().SetSelection({{0, 6}, {0, 10}});
    PressWith({VK_CONTROL}, 'X');
    EXPECT_EQ(ClipboardText(), L"beta");
    EXPECT_EQ(Shown(), "alpha \n第二 gamma\n");
    View().SetSelection({{1, 0}, {1, 0}});
    PressWith({VK_CONTROL}, 'V');
    EXPECT_EQ(Shown(), "alpha \nbeta第二 gamma\n");

    // A selection over lines goes to the clipboard with CR LF between them; a paste with any
    // line ends breaks lines as they do.
    View().SetSelection({{0, 0}, {1, 4}});
    ::SendMessageW(ViewWindow(), WM_CUT, 0, 0);
    EXPECT_EQ(ClipboardText(), L"alpha \r\nbeta");
    EXPECT_EQ(Shown(), "第二 gamma\n");
    // Four kinds of line end, with CR LF counting as one break: five pieces, the last of which
    // joins the line at the caret.
    SetClipboardText(L"one\r\ntwo\nthree\rfour\u2028five");
    ::SendMessageW(ViewWindow(), WM_PASTE, 0, 0);
    EXPECT_EQ(Shown(), "one\ntwo\nthree\nfour\nfive第二 gamma\n");
    // One undo takes back the whole five-line paste but not the cut before it.
    EXPECT_EQ(::SendMessageW(ViewWindow(), WM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(Shown(), "第二 gamma\n");
    // Bytes 0 to 4 are the two characters 第二. Copying keeps them selected, so the WM_CLEAR below
    // deletes the same range.
    View().SetSelection({{0, 0}, {0, 4}});
    ::SendMessageW(ViewWindow(), WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), L"第二");
    ::SendMessageW(ViewWindow(), WM_CLEAR, 0, 0);
    EXPECT_EQ(Shown(), " gamma\n");
    // U+2028 was taken as a line break, so it did not raise the question about characters the code
    // page lacks.
    EXPECT_TRUE(m_questions.empty());
}

TEST_F(EditTest, APasteWithCharactersTheCodePageLacksAsksFirst)
{
    Show({"abc"});
    View().SetSelection({{0, 3}, {0, 3}});
    SetClipboardText(L"x\u0E01y\u0E02");
    m_confirmAnswer = false;
    PressWith({VK_CONTROL}, 'V');
    ASSERT_EQ(m_questions.size(), 1u);
    // The question gets the number of lacking characters, 2, and the first of them.
    EXPECT_EQ(m_questions[0], Wide(session::LossyPasteQuestion(2, u"\u0E01")));
    EXPECT_EQ(Shown(), "abc\n");
    // Answering no must leave no trace, not even a modified flag.
    EXPECT_FALSE(View().Text().Modified());

    m_confirmAnswer = true;
    // The clipboard and caret are unchanged, so the same paste asks again; the earlier no is not
    // remembered. Once confirmed, each lacking character goes in as "?".
    PressWith({VK_CONTROL}, 'V');
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(Shown(), "abcx?y?\n");
}

TEST_F(EditTest, AnEditPastTheCapacityIsRefusedAsAWhole)
{
    Show({"abc", "de"});
    // The text holds 3 + 1 + 2 + 1 = 7: one more byte may go in.
    m_window->Session().SetCapacity(8);
    View().SetSelection({{1, 2}, {1, 2}});
    // Brings the text to exactly 8 bytes: the capacity itself may be reached, and only the next
    // byte is refused.
    Type("x");
    EXPECT_EQ(Shown(), "abc\ndex\n");
    Type("y");
    EXPECT_EQ(Shown(), "abc\ndex\n");
    SetClipboardText(L"12");
    View().SetSelection({{0, 0}, {0, 1}});
    PressWith({VK_CONTROL}, 'V'); // 2 in place of 1: one too many
    // The selected "a" is still there: a refused replacement must not delete the selection first.
    EXPECT_EQ(Shown(), "abc\ndex\n");
    // Relies on the refused paste having kept "a" selected. The cut leaves 7 bytes and puts "a" on
    // the clipboard, which is why "12" is set again below.
    PressWith({VK_SHIFT}, VK_DELETE); // less text is always allowed
    EXPECT_EQ(Shown(), "bc\ndex\n");
    SetClipboardText(L"12");
    PressWith({VK_CONTROL}, 'V');
    // 7 + 2 = 9 is over the limit. One byte would fit, but the paste is not cut short to "1".
    EXPECT_EQ(Shown(), "bc\ndex\n");
    // A single byte fits again, 7 + 1 = 8, so the refusals left the view editable.
    Type("1");
    EXPECT_EQ(Shown(), "1bc\ndex\n");
    EXPECT_TRUE(m_errors.empty());
}

} // namespace
} // namespace tresvane::testing

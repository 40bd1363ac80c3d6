// The output view on Windows becoming editable: the first change puts a rich edit control in its
// place with the text, the caret, the selection and the scroll position, and applies the change;
// Save then writes the edited text, and the next Start lists into the view again.

#include "app_win/rich_editor.h"
#include "app_win/view_sink.h"
#include "session/messages.h"
#include "window_fixture.h"

#include <algorithm>
#include <shlobj.h>

namespace tresvane::testing {
namespace {

class EditTest : public WindowTest
{
protected:
    winapp::OutputView &View() { return m_window->View(); }
    HWND ViewWindow() { return View().Handle(); }
    void Append(const std::string &utf8) { View().Store().Append(platform::ToAnsi(utf8)); }

    // The editor's text with its line breaks as "\n", in UTF-8.
    std::string EditorText() const
    {
        const winapp::RichEditor *editor = m_window->Editor();
        if (!editor)
            return "(no editor)";
        std::u16string text = editor->Text();
        std::replace(text.begin(), text.end(), u'\r', u'\n');
        return platform::Utf8FromNative(std::wstring(text.begin(), text.end()));
    }

    // Posts a message to the focused control and handles it as the message loop does.
    void Post(UINT message, WPARAM wParam)
    {
        ::PostMessageW(::GetFocus(), message, wParam, 1);
        m_window->PumpMessages();
    }
    // Types the characters of `utf8` where the focus is.
    void Type(const std::string &utf8)
    {
        for (const wchar_t c : Wide(utf8))
            Post(WM_CHAR, c);
    }

    static void SetClipboardText(const std::wstring &text)
    {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t *>(::GlobalLock(memory)));
        ::GlobalUnlock(memory);
        ::SetClipboardData(CF_UNICODETEXT, memory);
        ::CloseClipboard();
    }

    std::string SaveTo(const std::string &path)
    {
        m_saveAnswer = Wide(path);
        Click(Control::Button1);
        return ReadFile(path);
    }

    TempTree m_scratch;
};

TEST_F(EditTest, SwitchCarriesTheTextTheSelectionAndTheTopLine)
{
    for (int i = 0; i < 300; ++i)
        Append("行 " + std::to_string(i) + " text");
    View().LinesAppended();
    // The selection runs backwards over "120 t" of line 120 ("行" is one character, two bytes).
    View().SetSelection({{120, 8}, {120, 3}});
    View().ScrollToRow(100);
    ASSERT_EQ(View().TopRow(), 100u);
    ::SetFocus(ViewWindow());

    std::string expected;
    std::int64_t lineStart = 0; // of line 120, in characters
    for (int i = 0; i < 300; ++i) {
        const std::string line = "行 " + std::to_string(i) + " text";
        if (i == 120)
            lineStart = static_cast<std::int64_t>(Wide(expected).size());
        expected += line + "\n";
    }
    {
        winapp::RichEditor editor(View());
        std::u16string text = editor.Text();
        std::replace(text.begin(), text.end(), u'\r', u'\n');
        EXPECT_EQ(platform::Utf8FromNative(std::wstring(text.begin(), text.end())), expected);
        EXPECT_EQ(editor.Length(), Wide(expected).size());
        const auto [start, end] = editor.GetSelection();
        EXPECT_EQ(start, lineStart + 2);
        EXPECT_EQ(end, lineStart + 7);
        EXPECT_EQ(editor.FirstVisibleRow(), 100);
        EXPECT_FALSE(editor.Modified());
        // The editor has the view's place, id and focus; the view is hidden and empty.
        EXPECT_TRUE(::IsWindowVisible(editor.Handle()));
        EXPECT_FALSE(::IsWindowVisible(ViewWindow()));
        EXPECT_EQ(::GetFocus(), editor.Handle());
        EXPECT_EQ(::GetDlgCtrlID(editor.Handle()), 100 + static_cast<int>(Control::RichEdit1));
        RECT viewPlace {};
        RECT editorPlace {};
        ::GetWindowRect(ViewWindow(), &viewPlace);
        ::GetWindowRect(editor.Handle(), &editorPlace);
        EXPECT_TRUE(::EqualRect(&viewPlace, &editorPlace));
        EXPECT_EQ(View().Store().LineCount(), 0u);
    }
    // The editor gone, the view is back in its place, with the focus.
    EXPECT_TRUE(::IsWindowVisible(ViewWindow()));
    EXPECT_EQ(::GetFocus(), ViewWindow());
    EXPECT_EQ(::GetDlgCtrlID(ViewWindow()), 100 + static_cast<int>(Control::RichEdit1));
}

TEST_F(EditTest, TheTypedCharacterLandsAtTheCaretAndTypingGoesOnInTheEditor)
{
    Append("说明 alpha");
    Append("beta");
    View().LinesAppended();
    View().SetSelection({{0, 2}, {0, 2}}); // after "说"
    ::SetFocus(ViewWindow());
    Type("中");
    ASSERT_NE(m_window->Editor(), nullptr);
    EXPECT_EQ(Item(Control::RichEdit1), m_window->Editor()->Handle());
    EXPECT_EQ(::GetFocus(), m_window->Editor()->Handle());
    Type("文");
    EXPECT_EQ(EditorText(), "说中文明 alpha\nbeta\n");
    EXPECT_TRUE(m_window->Editor()->Modified());
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(EditTest, KeysThatChangeTheTextSwitchAndOthersDoNot)
{
    struct Case
    {
        const char *what;
        std::initializer_list<int> held;
        int key;
        text::Selection selection;
        const char *after; // the editor's text, or null: no switch
    };
    const Case cases[] = {
            {"Delete at the caret", {}, VK_DELETE, {{0, 0}, {0, 0}}, "bc\nxyz\n"},
            {"Delete at the end", {}, VK_DELETE, {{1, 3}, {1, 3}}, nullptr},
            {"Backspace at the caret", {}, VK_BACK, {{1, 1}, {1, 1}}, "abc\nyz\n"},
            {"Backspace at the start", {}, VK_BACK, {{0, 0}, {0, 0}}, nullptr},
            {"Enter", {}, VK_RETURN, {{0, 1}, {0, 1}}, "a\nbc\nxyz\n"},
            {"Shift+Delete of a selection", {VK_SHIFT}, VK_DELETE, {{1, 0}, {1, 2}}, "abc\nz\n"},
            {"Ctrl+X of a selection", {VK_CONTROL}, 'X', {{0, 1}, {0, 3}}, "a\nxyz\n"},
            {"Ctrl+X without one", {VK_CONTROL}, 'X', {{0, 1}, {0, 1}}, nullptr},
            {"Ctrl+C", {VK_CONTROL}, 'C', {{0, 1}, {0, 3}}, nullptr},
            {"an arrow", {}, VK_RIGHT, {{0, 1}, {0, 1}}, nullptr},
            {"Ctrl+V", {VK_CONTROL}, 'V', {{1, 3}, {1, 3}}, "abc\nxyz粘贴\n"},
            {"Shift+Insert", {VK_SHIFT}, VK_INSERT, {{0, 0}, {0, 3}}, "粘贴\nxyz\n"},
    };
    TempTree empty;
    Choose(empty.Root());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetClipboardText(L"粘贴");
        Click(Control::Button2); // the view again, in place of an editor
        View().Clear();
        Append("abc");
        Append("xyz");
        View().LinesAppended();
        View().SetSelection(c.selection);
        ::SetFocus(ViewWindow());
        SetKeys(c.held);
        Press(c.key);
        SetKeys({});
        if (c.after)
            EXPECT_EQ(EditorText(), c.after);
        else
            EXPECT_EQ(m_window->Editor(), nullptr);
    }
}

TEST_F(EditTest, DeleteChangesTheTextUpToItsEndAndNothingAtIt)
{
    const struct
    {
        const char *what;
        text::Selection selection;
        const char *after; // the editor's text, or null: no switch
    } cases[] = {
            {"before the last character", {{1, 2}, {1, 2}}, "abc\nxy\n"},
            {"at the end of a line before the last", {{0, 3}, {0, 3}}, "abcxyz\n"},
            {"at the end of the text", {{1, 3}, {1, 3}}, nullptr},
            {"of a selection that ends at the end", {{1, 1}, {1, 3}}, "abc\nx\n"},
    };
    TempTree empty;
    Choose(empty.Root());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Click(Control::Button2); // the view again, in place of an editor
        View().Clear();
        Append("abc");
        Append("xyz");
        View().LinesAppended();
        View().SetSelection(c.selection);
        ::SetFocus(ViewWindow());
        Press(VK_DELETE);
        if (c.after) {
            EXPECT_EQ(EditorText(), c.after);
        } else {
            EXPECT_EQ(m_window->Editor(), nullptr);
            EXPECT_EQ(Item(Control::RichEdit1), ViewWindow());
            EXPECT_EQ(Lines(), (std::vector<std::string> {"abc", "xyz"}));
        }
    }
    // An empty view has no end to delete at.
    Click(Control::Button2);
    View().Clear();
    ::SetFocus(ViewWindow());
    Press(VK_DELETE);
    EXPECT_EQ(m_window->Editor(), nullptr);
}

TEST_F(EditTest, AnInputMethodsCharacterAndDroppedFilesSwitchToo)
{
    TempTree empty;
    Choose(empty.Root());
    Append("ab");
    View().LinesAppended();
    View().SetSelection({{0, 1}, {0, 1}});
    ::SetFocus(ViewWindow());
    ::SendMessageW(ViewWindow(), WM_IME_CHAR, L'汉', 1);
    ASSERT_NE(m_window->Editor(), nullptr);
    EXPECT_EQ(EditorText(), "a汉b\n");
    Click(Control::Button2); // back to the view (the chosen folder is listed)
    ASSERT_EQ(m_window->Editor(), nullptr);

    // A composition starting is a change before any character comes.
    ::SetFocus(ViewWindow());
    ::SendMessageW(ViewWindow(), WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_NE(m_window->Editor(), nullptr);
    Click(Control::Button2);
    ASSERT_EQ(m_window->Editor(), nullptr);

    // Files dropped on the view: their paths, one a line, at the caret.
    View().Clear();
    Append("files:");
    View().LinesAppended();
    View().SetSelection({{0, 6}, {0, 6}});
    const std::wstring names = std::wstring(L"C:\\说明.txt") + L'\0' + L"D:\\b" + L'\0' + L'\0';
    HGLOBAL drop = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto *files = static_cast<DROPFILES *>(::GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::copy(names.begin(), names.end(),
              reinterpret_cast<wchar_t *>(reinterpret_cast<char *>(files) + sizeof(DROPFILES)));
    ::GlobalUnlock(drop);
    ::SendMessageW(ViewWindow(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_EQ(EditorText(), "files:C:\\说明.txt\nD:\\b\n");
}

TEST_F(EditTest, SaveAfterAnEditWritesTheEditedTextInGbkWithCrLf)
{
    Append("甲 one");
    Append("乙 two");
    View().LinesAppended();
    View().SetSelection({{1, 0}, {1, 0}});
    ::SetFocus(ViewWindow());
    Type("丙");
    Press(VK_RETURN); // a new line
    EXPECT_EQ(SaveTo(m_scratch.Path("edited.txt")),
              platform::ToAnsi(std::string("甲 one\r\n丙\r\n乙 two\r\n")).Bytes());
    EXPECT_FALSE(m_window->Editor()->Modified());
    EXPECT_TRUE(m_questions.empty());
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(EditTest, SaveAsksBeforeCharactersTheCodePageLacks)
{
    Append("abc");
    View().LinesAppended();
    View().SetSelection({{0, 3}, {0, 3}});
    ::SetFocus(ViewWindow());
    Type("ก"); // Thai: not in GBK
    const std::string path = m_scratch.Path("lossy.txt");

    m_confirmAnswer = false;
    m_saveAnswer = Wide(path);
    Click(Control::Button1);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_NE(m_questions[0].find(L"ก"), std::wstring::npos);
    EXPECT_EQ(::GetFileAttributesW(Wide(path).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(m_window->Editor()->Modified());

    m_confirmAnswer = true;
    EXPECT_EQ(SaveTo(path), "abc?\r\n");
    EXPECT_EQ(m_questions.size(), 2u);
}

TEST_F(EditTest, StartAfterAnEditAsksAndListsAfreshIntoTheView)
{
    TempTree tree;
    tree.File("a.txt");
    Choose(tree.Root());
    Click(Control::Button2);
    const std::vector<std::string> listing = Lines();
    ASSERT_EQ(listing.size(), 2u);
    ::SetFocus(ViewWindow());
    Type("x");
    ASSERT_NE(m_window->Editor(), nullptr);

    // 取消 keeps the edited text.
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Cancel;
    Click(Control::Button2);
    ASSERT_EQ(m_unsavedEditsQuestions.size(), 1u);
    EXPECT_EQ(m_unsavedEditsQuestions[0], Wide(std::string(session::kUnsavedEditsQuestion)));
    ASSERT_NE(m_window->Editor(), nullptr);
    EXPECT_EQ(EditorText().substr(0, 1), "x");

    // 保存 writes it first; a Save cancelled in its dialog keeps it too.
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Save;
    m_saveAnswer.clear();
    Click(Control::Button2);
    ASSERT_NE(m_window->Editor(), nullptr);
    const std::string path = m_scratch.Path("before-start.txt");
    m_saveAnswer = Wide(path);
    Click(Control::Button2);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 3u);
    EXPECT_EQ(ReadFile(path).substr(0, 1), "x");

    // The listing is back in the view, which switches anew at the next change.
    EXPECT_EQ(m_window->Editor(), nullptr);
    EXPECT_EQ(Item(Control::RichEdit1), ViewWindow());
    EXPECT_TRUE(::IsWindowVisible(ViewWindow()));
    EXPECT_EQ(Lines(), listing);
    ::SetFocus(ViewWindow());
    Type("y");
    ASSERT_NE(m_window->Editor(), nullptr);
    EXPECT_EQ(EditorText().substr(0, 1), "y");

    // 不保存 lists at once; an editor with nothing changed since its Save asks nothing.
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Discard;
    Click(Control::Button2);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 4u);
    EXPECT_EQ(m_window->Editor(), nullptr);
    ::SetFocus(ViewWindow()); // the click left the focus on the button
    Type("z");
    ASSERT_NE(m_window->Editor(), nullptr);
    SaveTo(m_scratch.Path("saved.txt"));
    Click(Control::Button2);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 4u);
    EXPECT_EQ(Lines(), listing);
}

TEST_F(EditTest, AnEditAfterAWalkTakesTheLineCountOutOfTheCaption)
{
    TempTree tree;
    tree.File("a.txt");
    Choose(tree.Root());
    const std::wstring caption = m_window->Caption();
    const std::wstring completed
            = Wide(session::CompletedCaption(platform::Utf8FromNative(caption), 2));
    const auto title = [this] {
        wchar_t text[256] = {};
        ::GetWindowTextW(m_window->Handle(), text, 256);
        return std::wstring(text);
    };
    Click(Control::Button2);
    EXPECT_EQ(title(), completed);
    // The first change, which the editor takes over.
    ::SetFocus(ViewWindow());
    Type("x");
    ASSERT_NE(m_window->Editor(), nullptr);
    EXPECT_EQ(title(), caption);

    // A change typed during a walk makes the editor, which takes the walk's lines; one typed in
    // the editor after the walk takes the count out again.
    Click(Control::Button2); // 不保存
    ASSERT_EQ(m_window->Editor(), nullptr);
    ::SetFocus(ViewWindow());
    ::PostMessageW(ViewWindow(), WM_CHAR, L'y', 1); // handled at the walk's first pump
    Click(Control::Button2);
    ASSERT_NE(m_window->Editor(), nullptr);
    const std::string typedDuring = EditorText();
    EXPECT_EQ(typedDuring.substr(0, 1), "y");
    EXPECT_EQ(std::count(typedDuring.begin(), typedDuring.end(), '\n'), 2);
    EXPECT_EQ(title(), completed);
    ::SetFocus(m_window->Editor()->Handle());
    Type("z");
    EXPECT_EQ(title(), caption);
}

TEST_F(EditTest, ClosingTheWindowAsksAboutUnsavedEdits)
{
    Append("abc");
    View().LinesAppended();
    ::SetFocus(ViewWindow());
    Type("x");
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Cancel;
    ::SendMessageW(m_window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 1u);
    ASSERT_TRUE(::IsWindow(m_window->Handle()));
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Discard;
    ::SendMessageW(m_window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 2u);
    EXPECT_EQ(m_window->Handle(), nullptr);
}

TEST_F(EditTest, OnceTheEditsAreSavedStartAndClosingAskNothing)
{
    TempTree tree;
    Choose(tree.Root());
    // Were the question asked, 取消 would keep the editor and the window.
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Cancel;
    Append("abc");
    View().LinesAppended();
    ::SetFocus(ViewWindow());
    Type("x");
    SaveTo(m_scratch.Path("first.txt"));
    EXPECT_FALSE(m_window->Editor()->Modified());
    Click(Control::Button2);
    EXPECT_TRUE(m_unsavedEditsQuestions.empty());
    EXPECT_EQ(m_window->Editor(), nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string> {platform::ToAnsi(tree.Root()).Bytes()});

    // Edited, saved, edited again: closing asks; saved once more, it asks nothing and closes.
    ::SetFocus(ViewWindow());
    Type("y");
    ASSERT_NE(m_window->Editor(), nullptr);
    const std::string path = m_scratch.Path("second.txt");
    SaveTo(path);
    ::SetFocus(m_window->Editor()->Handle());
    Type("z");
    ::SendMessageW(m_window->Handle(), WM_CLOSE, 0, 0);
    ASSERT_EQ(m_unsavedEditsQuestions.size(), 1u);
    ASSERT_TRUE(::IsWindow(m_window->Handle()));
    EXPECT_EQ(SaveTo(path).substr(0, 2), "yz");
    ::SendMessageW(m_window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 1u);
    EXPECT_EQ(m_window->Handle(), nullptr);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(EditTest, LinesOfAWalkReachTheEditorWithoutMakingItModified)
{
    Append("first");
    View().LinesAppended();
    winapp::ViewSink sink(View());
    winapp::RichEditor &editor = sink.SwitchToEditor();
    EXPECT_EQ(sink.Length(), 6u);
    sink.Append(platform::ToAnsi(std::string("第二")));
    sink.Append(platform::ToAnsi(std::string("third")));
    EXPECT_EQ(sink.Length(), 6u + 5u + 6u); // held back until the flush, in bytes
    sink.Flush();
    std::u16string text = editor.Text();
    EXPECT_EQ(text, u"first\r第二\rthird\r");
    EXPECT_EQ(sink.Length(), text.size());
    EXPECT_FALSE(editor.Modified());

    // A line the user typed at the end keeps its own line; the editor stays modified.
    editor.Select(static_cast<std::int64_t>(text.size()), static_cast<std::int64_t>(text.size()));
    ::SendMessageW(editor.Handle(), WM_CHAR, L'z', 1);
    ASSERT_TRUE(editor.Modified());
    sink.Append(platform::ToAnsi(std::string("last")));
    sink.Flush();
    EXPECT_EQ(editor.Text(), u"first\r第二\rthird\rz\rlast\r");
    EXPECT_TRUE(editor.Modified());
    sink.Clear();
    EXPECT_EQ(sink.Editor(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(ViewWindow()));
}

} // namespace
} // namespace tresvane::testing

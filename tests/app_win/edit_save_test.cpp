// Editing in place on Windows and the rest of the window: Save of the edited text byte for byte,
// the question about unsaved edits at Start and at closing, the caption, and a walk's lines
// arriving while the user edits.

#include "app_win/view_sink.h"
#include "edit_fixture.h"
#include "session/messages.h"

namespace tresvane::testing {
namespace {

TEST_F(EditTest, SaveWritesTheEditedTextByteForByte)
{
    struct Case
    {
        const char *what;
        text::Selection selection;
        std::initializer_list<Stroke> strokes;
        const char *written;
    };
    const Case cases[] = {
            {"a line typed in",
             {{1, 0}, {1, 0}},
             {{{}, 0, L'丙'}, {{}, VK_RETURN}},
             "甲 one\r\n丙\r\n乙 two\r\n"},
            {"unedited", {{0, 0}, {0, 0}}, {}, "甲 one\r\n乙 two\r\n"},
            {"the final line break removed", {{2, 0}, {2, 0}}, {{{}, VK_BACK}}, "甲 one\r\n乙 two"},
            {"a last line typed", {{2, 0}, {2, 0}}, {{{}, 0, L'x'}}, "甲 one\r\n乙 two\r\nx"},
            {"everything removed", {{0, 0}, {2, 0}}, {{{}, VK_DELETE}}, ""},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Show({"甲 one", "乙 two"});
        View().SetSelection(c.selection);
        Strike(c.strokes);
        EXPECT_EQ(SaveTo(m_scratch.Path("saved" + std::to_string(file++) + ".txt")),
                  platform::ToAnsi(std::string(c.written)).Bytes());
        EXPECT_FALSE(View().Text().Modified());
    }
    EXPECT_TRUE(m_questions.empty());
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(EditTest, ASaveThatFailsLeavesTheEditsUnsaved)
{
    Show({"abc"});
    Type("x");
    m_saveAnswer = Wide(m_scratch.Path("missing\\folder\\edited.txt"));
    Click(Control::Button1);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_TRUE(View().Text().Modified());
    EXPECT_EQ(Shown(), "xabc\n");
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Cancel;
    ::SendMessageW(m_window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 1u);
}

TEST_F(EditTest, StartAndClosingAskAboutUnsavedEditsOnly)
{
    TempTree tree;
    tree.File("a.txt");
    Choose(tree.Root());
    // Were the question asked, 取消 would keep the text and the window.
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Cancel;
    Click(Control::Button2);
    const std::vector<std::string> listing = Lines();
    ASSERT_EQ(listing.size(), 2u);
    ::SetFocus(ViewWindow());

    // An edit taken back by undo is no unsaved edit.
    Type("x");
    PressWith({VK_CONTROL}, 'Z');
    ASSERT_FALSE(View().Text().Modified());
    Click(Control::Button2);
    EXPECT_TRUE(m_unsavedEditsQuestions.empty());

    // An edit asks; 取消 keeps it, with its history.
    ::SetFocus(ViewWindow());
    Type("x");
    Click(Control::Button2);
    ASSERT_EQ(m_unsavedEditsQuestions.size(), 1u);
    EXPECT_EQ(m_unsavedEditsQuestions[0], Wide(std::string(session::kUnsavedEditsQuestion)));
    EXPECT_EQ(Shown().substr(0, 1), "x");
    EXPECT_TRUE(View().Text().CanUndo());
    ::SendMessageW(m_window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 2u);
    ASSERT_TRUE(::IsWindow(m_window->Handle()));

    // 保存 writes it first (a Save cancelled in its dialog keeps it too); Start then lists
    // afresh, without the edits and their history.
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Save;
    m_saveAnswer.clear();
    Click(Control::Button2);
    EXPECT_EQ(Shown().substr(0, 1), "x");
    const std::string path = m_scratch.Path("before-start.txt");
    m_saveAnswer = Wide(path);
    Click(Control::Button2);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 4u);
    EXPECT_EQ(ReadFile(path).substr(0, 1), "x");
    EXPECT_EQ(Lines(), listing);
    EXPECT_EQ(Shown().substr(0, 1), std::string(tree.Root()).substr(0, 1));
    EXPECT_FALSE(View().Text().Modified());
    EXPECT_FALSE(View().Text().CanUndo());

    // Undo back to the saved state asks nothing; after Save nothing either.
    m_unsavedEditsAnswer = winapp::UnsavedEditsAnswer::Cancel;
    ::SetFocus(ViewWindow());
    Type("y");
    SaveTo(m_scratch.Path("saved.txt"));
    Type("z");
    PressWith({VK_CONTROL}, 'Z');
    ASSERT_FALSE(View().Text().Modified());
    Click(Control::Button2);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 4u);
    ::SetFocus(ViewWindow());
    Type("w");
    SaveTo(m_scratch.Path("saved.txt"));
    ::SendMessageW(m_window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_unsavedEditsQuestions.size(), 4u);
    EXPECT_EQ(m_window->Handle(), nullptr);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(EditTest, ClosingTheWindowAsksAboutUnsavedEdits)
{
    Show({"abc"});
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
    ::SetFocus(ViewWindow());
    Type("x");
    EXPECT_EQ(title(), caption);

    // A change typed during a walk stays, the walk's lines arriving after it; one typed after
    // the walk takes the count out again.
    Click(Control::Button2); // 不保存
    ::SetFocus(ViewWindow());
    ::PostMessageW(ViewWindow(), WM_CHAR, L'y', 1); // handled at the walk's first pump
    Click(Control::Button2);
    const std::string typedDuring = Shown();
    EXPECT_EQ(typedDuring.substr(0, 1), "y");
    EXPECT_EQ(std::count(typedDuring.begin(), typedDuring.end(), '\n'), 2);
    EXPECT_EQ(title(), completed);
    ::SetFocus(ViewWindow());
    Type("z");
    EXPECT_EQ(title(), caption);
}

TEST_F(EditTest, AWalksLinesArriveAfterTheEditsWhichKeepTheirPlaceAndHistory)
{
    Show({"first"});
    winapp::ViewSink sink(View());
    EXPECT_EQ(sink.Length(), 6u);

    // The caret in an edited line: the walk's lines come after the text, as lines of their own.
    View().SetSelection({{0, 5}, {0, 5}});
    Type("!");
    View().SetSelection({{0, 2}, {0, 5}});
    const text::Selection selected = View().CurrentSelection();
    sink.Append(platform::ToAnsi(std::string("第二")));
    sink.Append(platform::ToAnsi(std::string("third")));
    EXPECT_EQ(sink.Length(), 7u + 5u + 6u); // held back until the flush, counted all the same
    sink.Flush();
    View().CatchUp();
    EXPECT_EQ(Shown(), "first!\n第二\nthird\n");
    EXPECT_EQ(sink.Length(), View().Text().Length());
    EXPECT_EQ(View().CurrentSelection(), selected);
    EXPECT_TRUE(View().Text().Modified());

    // A line typed at the end keeps its own line; undo takes the edits back and never the
    // walk's lines.
    View().SetSelection({{3, 0}, {3, 0}});
    Type("z");
    sink.Append(platform::ToAnsi(std::string("last")));
    EXPECT_EQ(sink.Length(), View().Text().Length() + 6u); // "last", its break, z's break
    sink.Flush();
    View().CatchUp();
    EXPECT_EQ(Shown(), "first!\n第二\nthird\nz\nlast\n");
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {3, 1}));
    PressWith({VK_CONTROL}, 'Z');
    PressWith({VK_CONTROL}, 'Z');
    EXPECT_EQ(Shown(), "first\n第二\nthird\nlast\n");
    EXPECT_FALSE(View().Text().Modified());
    sink.Clear();
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(View().Text().CanUndo());
}

} // namespace
} // namespace tresvane::testing

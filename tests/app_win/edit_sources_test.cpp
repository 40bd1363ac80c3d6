// What edits the output view in the window besides the keys: the input method's result string,
// text and files dropped through the view's OLE drop target, the context menu's commands, and
// the events screen readers hear of each change.

#include "app_win/automation_api.h"
#include "app_win/find.h"
#include "app_win/go_to_line.h"
#include "app_win/view_automation.h"
#include "edit_fixture.h"
#include "session/messages.h"
#include "test_data_object.h"

#include <ole2.h>

namespace tresvane::testing {
namespace {

using winapp::ComPtr;
using winapp::EditCommand;

// The window made with OLE initialised on the thread, as the program's entry point does.
class EditSourcesTest : public EditTest
{
protected:
    void SetUp() override
    {
        m_ole = SUCCEEDED(::OleInitialize(nullptr));
        ASSERT_TRUE(m_ole);
        EditTest::SetUp();
    }
    void TearDown() override
    {
        EditTest::TearDown();
        if (m_ole)
            ::OleUninitialize();
    }

    // The screen point of the view's client point.
    POINTL Screen(POINT at)
    {
        ::ClientToScreen(ViewWindow(), &at);
        return {at.x, at.y};
    }

    bool m_ole = false;
};

TEST_F(EditSourcesTest, TheInputMethodsResultGoesInAtTheCaretOnceAndIsUndoneAsTyping)
{
    std::vector<winapp::ImeCaret> placed;
    std::optional<std::u16string> result = u"汉字";
    View().UseImeCalls({[&placed](HIMC, const winapp::ImeCaret &caret) {
                            placed.push_back(caret);
                            return true;
                        },
                        [&result](HIMC) { return result; }});
    Show({"ab"});
    View().SetSelection({{0, 1}, {0, 1}});

    ::SendMessageW(ViewWindow(), WM_IME_STARTCOMPOSITION, 0, 0);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].height, View().RowHeight());
    EXPECT_EQ(placed[0].font, View().Font());
    EXPECT_EQ(::SendMessageW(ViewWindow(), WM_IME_COMPOSITION, 0, GCS_RESULTSTR), 0);
    EXPECT_EQ(Shown(), "a汉字b\n");
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {0, 5}));
    // The windows follow the caret, and nothing more comes for the same result.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_GT(placed[1].at.x, placed[0].at.x);
    m_window->PumpMessages();
    EXPECT_EQ(Shown(), "a汉字b\n");
    ::SendMessageW(ViewWindow(), WM_IME_ENDCOMPOSITION, 0, 0);

    // A result with a character the code page lacks is refused as a typed character is.
    result = u"字\u0E01";
    ::SendMessageW(ViewWindow(), WM_IME_STARTCOMPOSITION, 0, 0);
    ::SendMessageW(ViewWindow(), WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    EXPECT_EQ(Shown(), "a汉字b\n");
    EXPECT_TRUE(m_questions.empty());

    PressWith({VK_CONTROL}, 'Z');
    EXPECT_EQ(Shown(), "ab\n");
    EXPECT_FALSE(View().Text().Modified());

    // An input method that sends its characters one by one (WM_IME_CHAR) types them once.
    View().SetSelection({{0, 2}, {0, 2}});
    ::SendMessageW(ViewWindow(), WM_IME_CHAR, L'汉', 1);
    m_window->PumpMessages(); // the default procedure posts it as WM_CHAR
    EXPECT_EQ(Shown(), "ab汉\n");
}

TEST_F(EditSourcesTest, TextAndFilesDroppedOnTheViewGoInWhereTheyAreDroppedAndAreSelected)
{
    Show({"abcdef", "xyz"});
    IDropTarget *target = View().OleDropTarget();
    ASSERT_NE(target, nullptr);
    const POINT at {winapp::OutputView::kMargin + 1, winapp::OutputView::kMargin + 1};
    const text::TextPosition place = View().PositionAt(at.x, at.y + View().RowHeight());
    ASSERT_EQ(place.line, 1u);

    ComPtr<IDataObject> data;
    *data.Receive() = TestData::Create(u"新\r\n文字");
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, Screen(at), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    const POINT over {at.x, at.y + View().RowHeight()};
    EXPECT_EQ(target->DragOver(MK_LBUTTON, Screen(over), &effect), S_OK);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->Drop(data.Get(), 0, Screen(over), &effect), S_OK);
    const std::string line = platform::FromAnsi(View().Store().Line(1));
    EXPECT_EQ(Shown(), "abcdef\n" + line.substr(0, place.offset) + "新\n文字"
                               + line.substr(place.offset) + "\n");
    EXPECT_EQ(View().CurrentSelection(), (text::Selection {place, text::TextPosition {2, 4}}));
    EXPECT_EQ(::GetFocus(), ViewWindow());

    // Files: their paths, one a line.
    View().SetSelection({{0, 0}, {0, 0}});
    *data.Receive() = TestData::Create(std::nullopt, {u"C:\\说明.txt", u"D:\\b"});
    effect = DROPEFFECT_COPY;
    target->DragEnter(data.Get(), MK_LBUTTON, Screen(at), &effect);
    EXPECT_EQ(target->Drop(data.Get(), 0, Screen(at), &effect), S_OK);
    EXPECT_EQ(Shown().substr(0, 18), "C:\\说明.txt\nD:\\b");

    // Text with characters the code page lacks asks first; no leaves the text as it was.
    const std::string before = Shown();
    *data.Receive() = TestData::Create(u"\u0E01x");
    m_confirmAnswer = false;
    effect = DROPEFFECT_COPY;
    target->DragEnter(data.Get(), MK_LBUTTON, Screen(at), &effect);
    EXPECT_EQ(target->Drop(data.Get(), 0, Screen(at), &effect), S_OK);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0], Wide(session::LossyPasteQuestion(1, u"\u0E01")));
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(EditSourcesTest, TheContextMenusCommandsActOnTheTextAndOpenTheWindowsDialogs)
{
    Show({"alpha", "beta"});
    winapp::EditMenuState state = View().MenuState();
    EXPECT_FALSE(state.canUndo);
    EXPECT_FALSE(state.canRedo);
    EXPECT_FALSE(state.hasSelection);
    EXPECT_TRUE(state.hasText);

    View().SetSelection({{0, 0}, {0, 2}});
    EXPECT_TRUE(View().MenuState().hasSelection);
    View().RunCommand(EditCommand::Cut);
    EXPECT_EQ(Shown(), "pha\nbeta\n");
    EXPECT_EQ(ClipboardText(), L"al");
    EXPECT_TRUE(View().MenuState().clipboardHasText);
    View().SetSelection({{1, 4}, {1, 4}});
    View().RunCommand(EditCommand::Paste);
    EXPECT_EQ(Shown(), "pha\nbetaal\n");
    state = View().MenuState();
    EXPECT_TRUE(state.canUndo);
    EXPECT_FALSE(state.canRedo);
    View().RunCommand(EditCommand::Undo);
    EXPECT_EQ(Shown(), "pha\nbeta\n");
    EXPECT_TRUE(View().MenuState().canRedo);
    View().RunCommand(EditCommand::Redo);
    EXPECT_EQ(Shown(), "pha\nbetaal\n");
    View().SetSelection({{1, 0}, {1, 4}});
    View().RunCommand(EditCommand::Copy);
    EXPECT_EQ(ClipboardText(), L"beta");
    View().RunCommand(EditCommand::Delete);
    EXPECT_EQ(Shown(), "pha\nal\n");
    View().RunCommand(EditCommand::SelectAll);
    EXPECT_EQ(View().CurrentSelection(), (text::Selection {{0, 0}, {2, 0}}));
    View().RunCommand(EditCommand::Delete);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(View().MenuState().hasText);
    View().RunCommand(EditCommand::Undo);
    EXPECT_EQ(Shown(), "pha\nal\n");

    // The window's commands: find and go to line.
    View().RunCommand(EditCommand::GoToLine);
    EXPECT_NE(m_window->GoToLine().Dialog(), nullptr);
    View().RunCommand(EditCommand::FindNext); // nothing looked for yet: the dialog
    ASSERT_NE(m_window->Find().Dialog(), nullptr);
    EXPECT_TRUE(m_errors.empty());
}

// The timer's procedure that closes a menu the test left open.
void CALLBACK EndTheMenu(HWND, UINT, UINT_PTR, DWORD)
{
    ::EndMenu();
}

TEST_F(EditSourcesTest, TheMenuKeyAndShiftF10OpenTheContextMenuWhoseChoiceIsCarriedOut)
{
    struct Case
    {
        const char *what;
        UINT down;
        int key;
        std::initializer_list<int> held;
    };
    const Case cases[] = {
            {"the menu key", WM_KEYDOWN, VK_APPS, {}},
            {"Shift+F10", WM_SYSKEYDOWN, VK_F10, {VK_SHIFT}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Show({"alpha", "beta"});
        View().SetSelection({{1, 1}, {1, 1}});
        // The keys, then the menu's key for 全选, which the menu's loop reads; the timer closes
        // a menu that did not take it.
        SetKeys(c.held);
        ::PostMessageW(ViewWindow(), c.down, static_cast<WPARAM>(c.key), 1);
        ::PostMessageW(ViewWindow(), c.down + 1, static_cast<WPARAM>(c.key),
                       static_cast<LPARAM>(0xC0000001));
        ::PostMessageW(ViewWindow(), WM_CHAR, L'a', 1);
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 5000, &EndTheMenu);
        m_window->PumpMessages();
        ::KillTimer(nullptr, timer);
        SetKeys({});
        EXPECT_EQ(View().CurrentSelection(), (text::Selection {{0, 0}, {2, 0}}));
        EXPECT_EQ(Shown(), "alpha\nbeta\n");
    }
}

TEST_F(EditSourcesTest, ScreenReadersAreToldOfEachEditAndReadTheTextAsShown)
{
    Show({"ab", "说明"});
    std::vector<EVENTID> events;
    View().Automation().SetEventSink([&events](EVENTID event) { events.push_back(event); });
    ComPtr<IRawElementProviderSimple> provider;
    *provider.Receive() = View().Automation().Provider();
    ComPtr<IUnknown> pattern;
    ASSERT_EQ(provider->GetPatternProvider(winapp::uia::kTextPattern, pattern.Receive()), S_OK);
    ComPtr<winapp::uia::ITextProvider> textPattern;
    pattern->QueryInterface(winapp::uia::kTextProviderId, textPattern.ReceiveVoid());
    ASSERT_TRUE(textPattern);
    const auto documentText = [&textPattern] {
        ComPtr<winapp::uia::ITextRangeProvider> range;
        EXPECT_EQ(textPattern->get_DocumentRange(range.Receive()), S_OK);
        winapp::Bstr got;
        EXPECT_EQ(range->GetText(-1, got.Receive()), S_OK);
        return std::wstring(got.View());
    };
    EXPECT_EQ(documentText(), L"ab\n说明\n");

    const auto changes = [&events] {
        return std::count(events.begin(), events.end(), winapp::uia::kTextChangedEvent);
    };
    View().SetSelection({{1, 2}, {1, 2}});
    Type("x");
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(documentText(), L"ab\n说x明\n");
    PressWith({}, VK_RETURN);
    EXPECT_EQ(changes(), 2);
    EXPECT_EQ(documentText(), L"ab\n说x\n明\n");
    PressWith({VK_CONTROL}, 'Z');
    EXPECT_EQ(changes(), 3);
    EXPECT_EQ(documentText(), L"ab\n说x明\n");
    // A key that changes nothing tells nothing of the text.
    View().SetSelection({{0, 0}, {0, 0}});
    PressWith({}, VK_BACK);
    EXPECT_EQ(changes(), 3);
}

} // namespace
} // namespace tresvane::testing

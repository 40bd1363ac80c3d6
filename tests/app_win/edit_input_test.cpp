// The input pieces of a view that edits in place, each on a window of the test's own: the input
// method's windows at the caret and its result taken once, text and files dropped through OLE,
// the context menu's items, place and choice, the clipboard's text, and the event screen readers
// hear when the text is edited.

#include "app_win/automation_api.h"
#include "app_win/clipboard_text.h"
#include "app_win/com_support.h"
#include "app_win/drop_target.h"
#include "app_win/edit_menu.h"
#include "app_win/ime_input.h"
#include "app_win/output_view.h"
#include "app_win/view_automation.h"
#include "platform/codepage.h"
#include "test_data_object.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <shlobj.h>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using winapp::ComPtr;
using winapp::EditCommand;

// A plain top-level window at a known place on the screen, with OLE for the thread.
class EditInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ole = SUCCEEDED(::OleInitialize(nullptr));
        ASSERT_TRUE(m_ole);
        m_window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 120, 90, 400, 300,
                                     nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        if (m_window)
            ::DestroyWindow(m_window);
        if (m_ole)
            ::OleUninitialize();
    }

    // The screen point of the client point (x, y).
    POINT Screen(int x, int y) const
    {
        POINT at {x, y};
        ::ClientToScreen(m_window, &at);
        return at;
    }

    HWND m_window = nullptr;
    bool m_ole = false;
};

// --- the clipboard

TEST_F(EditInputTest, TheClipboardsTextIsReadAsWrittenAndNoneWhenItHoldsNone)
{
    ASSERT_TRUE(::OpenClipboard(m_window));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_FALSE(winapp::ClipboardHasText());
    EXPECT_EQ(winapp::ReadClipboardText(m_window), std::nullopt);

    const std::u16string text = u"说明 a\r\nb\r\n";
    ASSERT_TRUE(winapp::WriteClipboardText(m_window, text));
    EXPECT_TRUE(winapp::ClipboardHasText());
    EXPECT_EQ(winapp::ReadClipboardText(m_window), text);
    ASSERT_TRUE(winapp::WriteClipboardText(m_window, u""));
    EXPECT_EQ(winapp::ReadClipboardText(m_window), u"");

    // A clipboard another window holds open cannot be read now.
    const HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                         nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(::OpenClipboard(other));
    EXPECT_EQ(winapp::ReadClipboardText(m_window), std::nullopt);
    EXPECT_FALSE(winapp::WriteClipboardText(m_window, u"lost"));
    ::CloseClipboard();
    ::DestroyWindow(other);
}

// --- the input method

TEST_F(EditInputTest, TheInputMethodsWindowsArePutAtTheCaretInTheTextsFont)
{
    EXPECT_FALSE(winapp::PlaceImeWindows(nullptr, {{1, 1}, 1, nullptr}));
    EXPECT_EQ(winapp::CompositionString(nullptr, GCS_RESULTSTR), std::nullopt);
    HIMC context = ::ImmGetContext(m_window);
    if (!context)
        GTEST_SKIP() << "the system gives this thread no input method";
    HFONT font = winapp::OutputView::CreateViewFont(96);
    EXPECT_TRUE(winapp::PlaceImeWindows(context, {{37, 52}, 14, font}));

    COMPOSITIONFORM composition {};
    ASSERT_TRUE(::ImmGetCompositionWindow(context, &composition));
    EXPECT_EQ(composition.dwStyle, static_cast<DWORD>(CFS_POINT | CFS_FORCE_POSITION));
    EXPECT_EQ(composition.ptCurrentPos.x, 37);
    EXPECT_EQ(composition.ptCurrentPos.y, 52);

    CANDIDATEFORM candidates {};
    ASSERT_TRUE(::ImmGetCandidateWindow(context, 0, &candidates));
    EXPECT_EQ(candidates.dwStyle, static_cast<DWORD>(CFS_EXCLUDE));
    EXPECT_EQ(candidates.ptCurrentPos.x, 37);
    EXPECT_EQ(candidates.ptCurrentPos.y, 52);
    EXPECT_EQ(candidates.rcArea.top, 52);
    EXPECT_EQ(candidates.rcArea.bottom, 66); // the caret's row is kept clear

    LOGFONTW expected {};
    ASSERT_EQ(::GetObjectW(font, sizeof expected, &expected), static_cast<int>(sizeof expected));
    LOGFONTW given {};
    ASSERT_TRUE(::ImmGetCompositionFontW(context, &given));
    EXPECT_EQ(given.lfHeight, expected.lfHeight);
    EXPECT_EQ(given.lfCharSet, expected.lfCharSet);
    EXPECT_EQ(std::wstring(given.lfFaceName), std::wstring(expected.lfFaceName));
    ::ImmReleaseContext(m_window, context);
    ::DeleteObject(font);
}

// The input method's calls on the window's context, recorded: where the windows were put, and the
// result string the context holds.
struct ContextLog
{
    std::vector<std::pair<LONG, LONG>> placed;
    std::optional<std::u16string> result;
    int reads = 0;

    winapp::ImeInput::ContextCalls Calls()
    {
        return {[this](HIMC, const winapp::ImeCaret &caret) {
                    placed.emplace_back(caret.at.x, caret.at.y);
                    return true;
                },
                [this](HIMC) {
                    ++reads;
                    return result;
                }};
    }
};

using Places = std::vector<std::pair<LONG, LONG>>;

TEST_F(EditInputTest, ACompositionIsPlacedAtItsStartAndAgainWhereTheCaretMoved)
{
    winapp::ImeCaret caret {{10, 20}, 12, nullptr};
    ContextLog log;
    winapp::ImeInput input(
            m_window, [&caret] { return caret; }, [](std::u16string_view) {}, log.Calls());

    // The start goes on to the default procedure, which opens the composition window.
    EXPECT_EQ(input.OnMessage(WM_IME_STARTCOMPOSITION, 0, 0), std::nullopt);
    EXPECT_TRUE(input.Composing());
    EXPECT_EQ(log.placed, (Places {{10, 20}}));

    // Placed again only where the caret moved.
    EXPECT_EQ(input.OnMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS), std::nullopt);
    caret.at = {58, 44};
    EXPECT_EQ(input.OnMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS), std::nullopt);
    EXPECT_EQ(log.placed, (Places {{10, 20}, {58, 44}}));
    caret.at = {70, 44};
    input.CaretMoved();
    input.CaretMoved();
    EXPECT_EQ(log.placed, (Places {{10, 20}, {58, 44}, {70, 44}}));

    EXPECT_EQ(input.OnMessage(WM_IME_ENDCOMPOSITION, 0, 0), std::nullopt);
    EXPECT_FALSE(input.Composing());
    caret.at = {90, 44};
    input.CaretMoved(); // no composition: nothing to place
    EXPECT_EQ(log.placed.size(), 3u);
    EXPECT_EQ(input.OnMessage(WM_KEYDOWN, 'A', 0), std::nullopt);
    EXPECT_EQ(log.reads, 0);

    // A new composition is placed at its start even where the caret stayed.
    caret.at = {70, 44};
    input.OnMessage(WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_EQ(log.placed.size(), 4u);
}

TEST_F(EditInputTest, TheResultStringIsHandedOverOnceAndTheMessageAnsweredWithoutTheDefault)
{
    winapp::ImeCaret caret {{10, 20}, 12, nullptr};
    std::vector<std::u16string> results;
    ContextLog log;
    log.result = u"汉字";
    winapp::ImeInput input(
            m_window, [&caret] { return caret; },
            [&](std::u16string_view text) {
                results.emplace_back(text);
                caret.at.x += 24; // the caret after the text inserted
            },
            log.Calls());
    input.OnMessage(WM_IME_STARTCOMPOSITION, 0, 0);

    // A composition still being made is the default procedure's; the result is not read.
    EXPECT_EQ(input.OnMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR), std::nullopt);
    EXPECT_EQ(log.reads, 0);

    // The result, and a composition going on after it: answered here, the result given once
    // each, the windows moved to the caret after it.
    EXPECT_EQ(input.OnMessage(WM_IME_COMPOSITION, u'汉', GCS_RESULTSTR | GCS_RESULTCLAUSE),
              std::optional<LRESULT>(0));
    EXPECT_EQ(input.OnMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_COMPSTR),
              std::optional<LRESULT>(0));
    EXPECT_EQ(results, (std::vector<std::u16string> {u"汉字", u"汉字"}));
    EXPECT_EQ(log.placed, (Places {{10, 20}, {34, 20}, {58, 20}}));

    // An empty result inserts nothing but is still the window's; a result that cannot be read
    // is left to the default procedure, which gives what the context holds.
    log.result = u"";
    EXPECT_EQ(input.OnMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR), std::optional<LRESULT>(0));
    log.result.reset();
    EXPECT_EQ(input.OnMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR), std::nullopt);
    EXPECT_EQ(results.size(), 2u);
}

// --- drag and drop

// A data object holding text, a list of files, both or neither, each in global memory.
// What a drop target told its window.
struct DropLog
{
    std::vector<POINT> over;
    int leaves = 0;
    std::vector<std::pair<std::u16string, POINT>> drops;

    winapp::DropHandlers Handlers()
    {
        return {[this](POINT at) { over.push_back(at); }, [this] { ++leaves; },
                [this](std::u16string text, POINT at) { drops.emplace_back(std::move(text), at); }};
    }
};

POINTL Pointl(POINT at)
{
    return POINTL {at.x, at.y};
}

TEST_F(EditInputTest, DroppedTextAndFilesAreTheTextOrThePathsOneALine)
{
    struct Case
    {
        std::optional<std::u16string> text;
        std::vector<std::u16string> files;
        std::optional<std::u16string> expected;
    };
    const Case cases[] = {
            {u"第一行\r\n第二行", {}, u"第一行\r\n第二行"},
            {std::nullopt, {u"C:\\数据\\a.txt"}, u"C:\\数据\\a.txt"},
            {std::nullopt,
             {u"C:\\a", u"D:\\b c\\d.txt", u"E:\\"},
             u"C:\\a\r\nD:\\b c\\d.txt\r\nE:\\"},
            {u"text", {u"C:\\a"}, u"text"}, // the text, where there is both
            {u"", {}, u""},
            {std::nullopt, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        ComPtr<IDataObject> data;
        *data.Receive() = TestData::Create(c.text, c.files);
        EXPECT_EQ(winapp::DroppedText(data.Get()), c.expected);
    }
    EXPECT_EQ(winapp::DroppedText(nullptr), std::nullopt);
}

TEST_F(EditInputTest, ADragOfTextIsCopiedItsPlaceToldAndTheTextHandedOverAtTheDrop)
{
    DropLog log;
    winapp::DropTarget *target = winapp::DropTarget::Create(m_window, log.Handlers());
    ComPtr<IDataObject> data;
    *data.Receive() = TestData::Create(u"粘贴的\r\n文字");

    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, Pointl(Screen(15, 25)), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, Pointl(Screen(40, 60)), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_EQ(log.over.size(), 2u);
    EXPECT_EQ(log.over[1].x, 40);
    EXPECT_EQ(log.over[1].y, 60);

    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data.Get(), 0, Pointl(Screen(41, 62)), &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(log.leaves, 1); // the drop place is hidden before the text goes in
    ASSERT_EQ(log.drops.size(), 1u);
    EXPECT_EQ(log.drops[0].first, u"粘贴的\r\n文字");
    EXPECT_EQ(log.drops[0].second.x, 41);
    EXPECT_EQ(log.drops[0].second.y, 62);

    // A drag that leaves tells so once.
    effect = DROPEFFECT_COPY;
    target->DragEnter(data.Get(), MK_LBUTTON, Pointl(Screen(1, 1)), &effect);
    EXPECT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(log.leaves, 2);
    target->Release();
}

TEST_F(EditInputTest, ADragWithoutTextOrThatMayNotBeCopiedIsRefused)
{
    DropLog log;
    winapp::DropTarget *target = winapp::DropTarget::Create(m_window, log.Handlers());
    struct Case
    {
        std::optional<std::u16string> text;
        DWORD allowed;
    };
    const Case cases[] = {
            {std::nullopt, DROPEFFECT_COPY | DROPEFFECT_MOVE}, // neither text nor files
            {u"text", DROPEFFECT_MOVE}, // a source that lets the text only be moved
            {u"text", DROPEFFECT_LINK},
    };
    for (const Case &c : cases) {
        ComPtr<IDataObject> data;
        *data.Receive() = TestData::Create(c.text);
        DWORD effect = c.allowed;
        EXPECT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, Pointl(Screen(5, 5)), &effect), S_OK);
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
        effect = c.allowed;
        EXPECT_EQ(target->DragOver(MK_LBUTTON, Pointl(Screen(6, 6)), &effect), S_OK);
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
        effect = c.allowed;
        EXPECT_EQ(target->Drop(data.Get(), 0, Pointl(Screen(6, 6)), &effect), S_OK);
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    }
    EXPECT_TRUE(log.over.empty());
    EXPECT_TRUE(log.drops.empty());
    EXPECT_EQ(target->DragEnter(nullptr, 0, {}, nullptr), E_INVALIDARG);
    target->Release();
}

TEST_F(EditInputTest, TheTargetIsRegisteredForTheWindowUntilRevoked)
{
    DropLog log;
    std::optional<winapp::DropRegistration> registration;
    registration.emplace(m_window, log.Handlers());
    // The window has its target: a second one is refused.
    EXPECT_THROW(winapp::DropRegistration(m_window, log.Handlers()), std::runtime_error);

    winapp::DropTarget &target = registration->Target();
    target.AddRef();
    registration->Revoke();
    registration->Revoke();
    // Revoked, the target calls its handlers no more, and the window takes a new one.
    ComPtr<IDataObject> data;
    *data.Receive() = TestData::Create(u"late");
    DWORD effect = DROPEFFECT_COPY;
    target.DragEnter(data.Get(), 0, Pointl(Screen(2, 2)), &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    target.Drop(data.Get(), 0, Pointl(Screen(2, 2)), &effect);
    EXPECT_TRUE(log.drops.empty());
    target.Release();
    registration.emplace(m_window, log.Handlers());
    registration.reset();
}

// --- the context menu

struct MenuItem
{
    std::wstring text; // empty for a separator
    UINT id = 0;
    bool enabled = false;

    bool operator==(const MenuItem &) const = default;
};

std::vector<MenuItem> ItemsOf(HMENU menu)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        MENUITEMINFOW info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 64;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR)
            items.push_back({});
        else
            items.push_back({text, info.wID, (info.fState & MFS_GRAYED) == 0});
    }
    return items;
}

std::wstring W(const char *utf8)
{
    return platform::NativeFromUtf8(utf8);
}

TEST_F(EditInputTest, TheMenusItemsAreInTheWindowsWordsEachEnabledAsTheStateAllows)
{
    const auto id = [](EditCommand command) { return static_cast<UINT>(command); };
    struct Case
    {
        winapp::EditMenuState state;
        std::vector<bool> enabled; // undo, redo, cut, copy, paste, delete, select all
    };
    const Case cases[] = {
            {{}, {false, false, false, false, false, false, false}},
            {{true, false, false, false, true}, {true, false, false, false, false, false, true}},
            {{false, true, true, false, true}, {false, true, true, true, false, true, true}},
            {{false, false, false, true, false}, {false, false, false, false, true, false, false}},
    };
    for (const Case &c : cases) {
        HMENU menu = winapp::CreateEditMenu(c.state);
        ASSERT_NE(menu, nullptr);
        const std::vector<bool> &on = c.enabled;
        const std::vector<MenuItem> expected = {
                {W("撤消(&U)\tCtrl+Z"), id(EditCommand::Undo), on[0]},
                {W("重做(&R)\tCtrl+Y"), id(EditCommand::Redo), on[1]},
                {},
                {W("剪切(&T)\tCtrl+X"), id(EditCommand::Cut), on[2]},
                {W("复制(&C)\tCtrl+C"), id(EditCommand::Copy), on[3]},
                {W("粘贴(&P)\tCtrl+V"), id(EditCommand::Paste), on[4]},
                {W("删除(&D)\tDel"), id(EditCommand::Delete), on[5]},
                {},
                {W("全选(&A)\tCtrl+A"), id(EditCommand::SelectAll), on[6]},
                {},
                {W("查找(&F)...\tCtrl+F"), id(EditCommand::Find), true},
                {W("查找下一个(&N)\tF3"), id(EditCommand::FindNext), true},
                {W("查找上一个(&V)\tShift+F3"), id(EditCommand::FindPrevious), true},
                {W("转到行(&G)...\tCtrl+G"), id(EditCommand::GoToLine), true},
        };
        EXPECT_EQ(ItemsOf(menu), expected);
        ::DestroyMenu(menu);
    }
}

TEST_F(EditInputTest, TheMenuOpensAtTheMouseOrFromTheKeyboardAtTheCaret)
{
    EXPECT_EQ(winapp::EditMenuPoint(m_window, MAKELPARAM(300, 200), {5, 5}).x, 300);
    EXPECT_EQ(winapp::EditMenuPoint(m_window, MAKELPARAM(300, 200), {5, 5}).y, 200);
    // A mouse on a screen left of the main one is at negative x.
    EXPECT_EQ(winapp::EditMenuPoint(m_window, MAKELPARAM(-1, 200), {5, 5}).x, -1);
    const LPARAM keyboard = MAKELPARAM(-1, -1);
    const POINT atCaret = winapp::EditMenuPoint(m_window, keyboard, {33, 47});
    EXPECT_EQ(atCaret.x, Screen(33, 47).x);
    EXPECT_EQ(atCaret.y, Screen(33, 47).y);
    // A caret scrolled out of sight: the menu opens at the nearest edge of the client area.
    RECT client {};
    ::GetClientRect(m_window, &client);
    const POINT below = winapp::EditMenuPoint(m_window, keyboard, {-20, 5000});
    EXPECT_EQ(below.x, Screen(0, 0).x);
    EXPECT_EQ(below.y, Screen(0, client.bottom - 1).y);
}

// The timer's procedure that closes a menu left open (the system's calling convention, which a
// lambda does not have in a 32-bit build).
void CALLBACK EndTheMenu(HWND, UINT, UINT_PTR, DWORD)
{
    ::EndMenu();
}

TEST_F(EditInputTest, TheCommandChosenInTheMenuIsReturnedAndAGreyedOneCannotBe)
{
    ::SetForegroundWindow(m_window);
    // The keys are in the queue before the menu's loop starts and are read by it; the timer,
    // which comes only once the queue is empty, closes a menu that took none of them.
    const auto choose = [this](std::vector<std::pair<UINT, WPARAM>> keys,
                               const winapp::EditMenuState &state) {
        for (const auto &[message, key] : keys)
            ::PostMessageW(m_window, message, key, 1);
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 5000, &EndTheMenu);
        const EditCommand command = winapp::ShowEditMenu(m_window, Screen(20, 20), state);
        ::KillTimer(nullptr, timer);
        MSG rest;
        while (::PeekMessageW(&rest, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&rest);
        return command;
    };
    winapp::EditMenuState state;
    state.hasText = true;
    state.hasSelection = true;
    EXPECT_EQ(choose({{WM_CHAR, 'a'}}, state), EditCommand::SelectAll);
    EXPECT_EQ(choose({{WM_CHAR, 'c'}}, state), EditCommand::Copy);
    EXPECT_EQ(choose({{WM_CHAR, 'g'}}, state), EditCommand::GoToLine);
    EXPECT_EQ(choose({{WM_KEYDOWN, VK_ESCAPE}}, state), EditCommand::None);
    // Nothing to paste: its key does not choose it.
    EXPECT_EQ(choose({{WM_CHAR, 'p'}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_ESCAPE}}, state),
              EditCommand::None);
}

// --- screen readers

TEST_F(EditInputTest, AnEditTellsScreenReadersAndTheTextIsCountedAfresh)
{
    winapp::OutputView view(m_window, 1);
    const auto show = [&view](std::initializer_list<const char *> lines) {
        for (const char *line : lines)
            view.Store().Append(platform::ToAnsi(line));
        view.LinesAppended();
    };
    show({"ab", "说明"});
    winapp::ViewAutomation &automation = view.Automation();
    std::vector<EVENTID> events;
    automation.SetEventSink([&events](EVENTID event) { events.push_back(event); });
    ComPtr<IRawElementProviderSimple> provider;
    *provider.Receive() = automation.Provider();
    ComPtr<IUnknown> pattern;
    ASSERT_EQ(provider->GetPatternProvider(winapp::uia::kTextPattern, pattern.Receive()), S_OK);
    ComPtr<winapp::uia::ITextProvider> text;
    pattern->QueryInterface(winapp::uia::kTextProviderId, text.ReceiveVoid());
    ASSERT_TRUE(text);
    const auto documentText = [&text] {
        ComPtr<winapp::uia::ITextRangeProvider> range;
        EXPECT_EQ(text->get_DocumentRange(range.Receive()), S_OK);
        winapp::Bstr got;
        EXPECT_EQ(range->GetText(-1, got.Receive()), S_OK);
        return std::wstring(got.View());
    };
    const std::wstring before = documentText();

    // The lines changed in place (the same number of them, other lengths), each edit told.
    view.SetSelection({{0, 2}, {0, 2}});
    events.clear();
    view.TypeText(u"cd");
    // The caret moved with the edit: the selection's event follows the text's.
    EXPECT_EQ(events, (std::vector<EVENTID> {winapp::uia::kTextChangedEvent,
                                             winapp::uia::kTextSelectionChangedEvent}));
    view.SetSelection({{1, 4}, {1, 4}});
    view.TypeText(u"书");
    const std::wstring after = documentText();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.substr(0, 4), L"abcd");
    EXPECT_NE(after.find(W("说明书")), std::wstring::npos);
    EXPECT_EQ(after.size(), before.size() + 3);

    // An edit that leaves the caret where it was tells of the text only; undo is an edit too.
    view.SetSelection({{0, 4}, {0, 4}});
    events.clear();
    view.DeleteSelection(); // nothing selected: nothing changes, nothing is told
    EXPECT_TRUE(events.empty());
    view.SetSelection({{0, 0}, {0, 0}});
    events.clear();
    view.RunCommand(winapp::EditCommand::Undo);
    EXPECT_EQ(events.front(), winapp::uia::kTextChangedEvent);
    EXPECT_EQ(documentText().size(), before.size() + 2);
}

} // namespace
} // namespace tresvane::testing

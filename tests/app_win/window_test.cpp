// The window on Windows: Start, Stop and Save through its buttons and shortcuts, the mark edits'
// exit rule, the tab order, the splitter and the error report, on real temporary trees.

#include "app_win/maker_pane.h"
#include "app_win/panel.h"
#include "session/messages.h"
#include "window_fixture.h"

#include <algorithm>

namespace tresvane::testing {
namespace {

std::wstring ListerPath()
{
    return Wide(BuildPathOnWindows(TRESVANE_LIST));
}

// What `tresvane-list -o FILE DIR` writes for `directory`.
std::string ListerOutput(const std::string &directory)
{
    TempTree scratch;
    const std::string out = scratch.Path("lister.txt");
    std::wstring commandLine
            = L"\"" + ListerPath() + L"\" -o \"" + Wide(out) + L"\" \"" + Wide(directory) + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!::CreateProcessW(ListerPath().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "the lister did not start: " << ::GetLastError();
        return {};
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    EXPECT_EQ(status, 0u);
    return ReadFile(out);
}

std::vector<std::string> SplitLines(const std::string &file)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < file.size()) {
        const std::size_t end = file.find("\r\n", at);
        lines.push_back(file.substr(at, end - at));
        at = end == std::string::npos ? file.size() : end + 2;
    }
    return lines;
}

// A small tree with files before subfolders, a Chinese name and a nested folder.
void MakeTree(const TempTree &tree)
{
    tree.File("a.txt");
    tree.File("说明.txt");
    tree.File("sub/b.log");
    tree.File("sub/deep/c.txt");
    tree.Dir("empty");
    tree.File("子目录/d.txt");
}

class CommandsTest : public WindowTest
{
protected:
    // Saves the view through Save (the dialog answering `path`) and gives the file's bytes.
    std::string SaveTo(const std::string &path)
    {
        m_saveAnswer = Wide(path);
        Click(Control::Button1);
        return ReadFile(path);
    }

    TempTree m_tree;
    TempTree m_scratch;
};

TEST_F(CommandsTest, StartListsTheTreeAndSaveWritesTheListerBytes)
{
    MakeTree(m_tree);
    Choose(m_tree.Root());
    Click(Control::Button2);

    const std::string expected = ListerOutput(m_tree.Root());
    ASSERT_FALSE(expected.empty());
    // The view holds the lister's lines; the saved file its bytes: GBK, each line ended by CR LF.
    EXPECT_EQ(Lines(), SplitLines(expected));
    const std::string saved = SaveTo(m_scratch.Path("listing.txt"));
    EXPECT_EQ(saved, expected);
    EXPECT_NE(saved.find(platform::ToAnsi(std::string("说明.txt")).Bytes()), std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
    EXPECT_TRUE(::IsWindowEnabled(Item(Control::Button2)));
    EXPECT_TRUE(m_errors.empty());

    // A second Start gives the same listing, not an appended one.
    Click(Control::Button2);
    EXPECT_EQ(Lines(), SplitLines(expected));
}

TEST_F(CommandsTest, StopDuringAWalkKeepsTheLinesSoFar)
{
    for (const char *dir : {"one", "two", "three"}) {
        for (const char *file : {"x.txt", "y.txt", "z.txt"})
            m_tree.File(std::string(dir) + "/" + file);
    }
    Choose(m_tree.Root());
    const std::vector<std::string> all = SplitLines(ListerOutput(m_tree.Root()));
    // The click waits in the queue until the walk's first pump.
    ::PostMessageW(Item(Control::Stop), BM_CLICK, 0, 0);
    Click(Control::Button2);

    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 1u);
    ASSERT_LT(lines.size(), all.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), all.begin()));
    EXPECT_TRUE(::IsWindowEnabled(Item(Control::Button2)));
    // What Save writes is what the view kept.
    std::string kept;
    for (const std::string &line : lines)
        kept += line + "\r\n";
    EXPECT_EQ(SaveTo(m_scratch.Path("stopped.txt")), kept);
}

TEST_F(CommandsTest, CaptionTellsHowTheLastWalkEndedAndItsLineCount)
{
    for (const char *dir : {"one", "two"}) {
        for (const char *file : {"x.txt", "y.txt"})
            m_tree.File(std::string(dir) + "/" + file);
    }
    const std::string caption = platform::Utf8FromNative(m_window->Caption());
    const auto title = [this] {
        wchar_t text[256] = {};
        ::GetWindowTextW(m_window->Handle(), text, 256);
        return platform::Utf8FromNative(text);
    };
    Choose(m_tree.Root());
    Click(Control::Button2);
    ASSERT_EQ(Lines().size(), 7u);
    EXPECT_EQ(title(), session::CompletedCaption(caption, 7));

    ::PostMessageW(Item(Control::Stop), BM_CLICK, 0, 0); // handled at the walk's first pump
    Click(Control::Button2);
    ASSERT_LT(Lines().size(), 7u);
    EXPECT_EQ(title(), session::StoppedCaption(caption, Lines().size()));

    // After an error the report tells; the caption is the window's own.
    const std::string gone = m_tree.Dir("gone");
    Choose(gone);
    ::SetCurrentDirectoryW(Wide(m_tree.Root()).c_str());
    ASSERT_TRUE(::RemoveDirectoryW(Wide(gone).c_str()));
    Click(Control::Button2);
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(title(), caption);
}

TEST_F(CommandsTest, StopBeforeStartDoesNotHoldBackTheNextWalk)
{
    MakeTree(m_tree);
    Choose(m_tree.Root());
    Click(Control::Stop);
    Click(Control::Button2);
    EXPECT_EQ(Lines(), SplitLines(ListerOutput(m_tree.Root())));
}

TEST_F(CommandsTest, SpaceModeSwitchedDuringTheWalkTakesEffectFromTheNextLine)
{
    m_tree.File("sub/a.txt");
    m_tree.File("sub/b.txt");
    Choose(m_tree.Root());
    // Handled at the walk's first pump, which comes after the first file line of "sub" read the
    // setting and before it is appended: the switch shows from the next file on.
    ::PostMessageW(Item(Control::CbSpace), BM_CLICK, 0, 0);
    Click(Control::Button2);

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    const std::string branch(platform::ToAnsi(std::string("├")).Bytes());
    EXPECT_NE(lines[2].find(branch), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].find(branch), std::string::npos) << lines[3];
    EXPECT_EQ(lines[3].find('|'), std::string::npos) << lines[3];
    EXPECT_EQ(lines[3].back(), 't');
}

TEST_F(CommandsTest, ShortcutsPressTheirButtons)
{
    for (const char *dir : {"one", "two", "three"})
        m_tree.File(std::string(dir) + "/x.txt");
    Choose(m_tree.Root());
    const std::vector<std::string> all = SplitLines(ListerOutput(m_tree.Root()));
    ::SetFocus(Item(Control::EFileType));

    // F5 starts; Esc, waiting behind it, stops the walk at its first pump.
    HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, VK_F5, 1);
    ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
    m_window->PumpMessages();
    ASSERT_GE(Lines().size(), 1u);
    EXPECT_LT(Lines().size(), all.size());

    // Ctrl+Enter starts and runs to the end.
    SetKeys({VK_CONTROL});
    Press(VK_RETURN);
    EXPECT_EQ(Lines(), all);

    // Ctrl+S saves.
    m_saveAnswer = Wide(m_scratch.Path("keys.txt"));
    Press('S');
    SetKeys({});
    EXPECT_EQ(m_offeredSavePaths.size(), 1u);
    EXPECT_EQ(SplitLines(ReadFile(m_scratch.Path("keys.txt"))), all);
}

TEST_F(CommandsTest, SaveOffersThePreviousFileAndAsksBeforeAReplace)
{
    m_tree.File("a.txt");
    Choose(m_tree.Root());
    Click(Control::Button2);
    const std::string path = m_scratch.Path("out.txt");

    SaveTo(path);
    ASSERT_EQ(m_offeredSavePaths.size(), 1u);
    // The first Save offers the listed folder's name with ".txt", beside the folder.
    EXPECT_EQ(m_offeredSavePaths[0], m_window->Directories().Directory() + L".txt");
    EXPECT_EQ(m_offeredSavePaths[0], Wide(m_tree.Root() + ".txt"));
    EXPECT_TRUE(m_questions.empty()); // a new file: nothing to ask

    // The second Save offers the first one's file, and asks before replacing it; No keeps it.
    m_scratch.File("out.txt", "old");
    m_confirmAnswer = false;
    EXPECT_EQ(SaveTo(path), "old");
    ASSERT_EQ(m_offeredSavePaths.size(), 2u);
    EXPECT_EQ(m_offeredSavePaths[1], Wide(path));
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_NE(m_questions[0].find(Wide(path)), std::wstring::npos);

    m_confirmAnswer = true;
    EXPECT_EQ(SplitLines(SaveTo(path)), Lines());

    // A cancelled dialog writes nothing.
    m_saveAnswer.clear();
    Click(Control::Button1);
    EXPECT_EQ(m_questions.size(), 2u);
}

TEST_F(CommandsTest, FirstSaveOffersTheFolderBesideItAndARootsInTheProfileFolder)
{
    // Before any listing nothing is offered.
    m_saveAnswer.clear();
    Click(Control::Button1);
    ASSERT_EQ(m_offeredSavePaths.size(), 1u);
    EXPECT_TRUE(m_offeredSavePaths[0].empty());

    const std::string photos = m_tree.Dir("照片 2024");
    Choose(photos);
    Click(Control::Button2);
    Click(Control::Button1);
    ASSERT_EQ(m_offeredSavePaths.size(), 2u);
    EXPECT_EQ(m_offeredSavePaths[1], Wide(photos + ".txt"));

    // A drive's root has no name: its file is offered in the user's profile folder. (The walk
    // of the whole drive stops at its first look at the window's messages.)
    Choose("C:\\");
    ::PostMessageW(Item(Control::Stop), BM_CLICK, 0, 0);
    Click(Control::Button2);
    Click(Control::Button1);
    wchar_t profile[MAX_PATH] {};
    ASSERT_NE(::GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH), 0u);
    ASSERT_EQ(m_offeredSavePaths.size(), 3u);
    EXPECT_EQ(m_offeredSavePaths[2], std::wstring(profile) + L"\\根目录.txt");
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(CommandsTest, SaveOfAnEmptyViewWritesAnEmptyFile)
{
    m_scratch.File("full.txt", "old text");
    EXPECT_EQ(SaveTo(m_scratch.Path("full.txt")), "");
}

TEST_F(CommandsTest, ErrorsGoToOneReportWithTheTitleAndAFullStop)
{
    const std::string gone = m_tree.Dir("gone");
    Choose(gone);
    ::SetCurrentDirectoryW(Wide(m_tree.Root()).c_str());
    ::RemoveDirectoryW(Wide(gone).c_str());
    Click(Control::Button2);

    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errorCaptions[0], winapp::ApplicationTitle());
    EXPECT_EQ(m_errors[0], L"File not found.");
    EXPECT_EQ(Lines(), std::vector<std::string> {platform::ToAnsi(std::string(gone)).Bytes()});
    EXPECT_TRUE(::IsWindowEnabled(Item(Control::Button2)));

    // A file that cannot be created: the message ends in its own full stop, none is added.
    m_saveAnswer = Wide(m_scratch.Path("no such folder\\out.txt"));
    Click(Control::Button1);
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_EQ(m_errors[1].rfind(L"Cannot create file", 0), 0u)
            << platform::Utf8FromNative(m_errors[1]);
    EXPECT_NE(m_errors[1].back(), L' ');
    EXPECT_EQ(m_errors[1].find(L".."), std::wstring::npos);
}

TEST(ProgramTitleTest, IsTheFileNameCutAtItsFirstFullStopInLowerCaseAfterTheFirstCharacter)
{
    const struct
    {
        const wchar_t *path;
        const wchar_t *title;
    } cases[] = {
            {L"C:\\Program Files\\Tresvane\\tresvane.exe", L"tresvane"},
            {L"C:\\Tools\\TRESVANE.EXE", L"Tresvane"},
            {L"D:\\a.b\\My.Lister.exe", L"My"},
            {L"Z:\\build\\app_win_tests.exe", L"app_win_tests"},
            {L"\\\\server\\share\\ÄPFEL.EXE", L"Äpfel"},
            {L"noext", L"noext"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(winapp::ProgramTitle(c.path), c.title) << platform::Utf8FromNative(c.path);
}

TEST_F(WindowTest, MarkEditsGetTheirDefaultBackWhenLeftEmpty)
{
    const struct
    {
        Control edit;
        const wchar_t *fallback;
    } cases[] = {
            {Control::EditS, L"|"},
            {Control::EditG, L"├"},
            {Control::EditH, L"─"},
            {Control::EditSpace, L" "},
    };
    for (const auto &c : cases) {
        ::SetFocus(Item(c.edit));
        ::SetWindowTextW(Item(c.edit), L"");
        Press(VK_TAB);
        EXPECT_NE(::GetFocus(), Item(c.edit));
        EXPECT_EQ(Text(c.edit), c.fallback);

        // Any other text stays as typed, two characters too.
        ::SetFocus(Item(c.edit));
        ::SetWindowTextW(Item(c.edit), L"+=");
        ::SetFocus(Item(Control::Button2));
        EXPECT_EQ(Text(c.edit), L"+=");
        ::SetWindowTextW(Item(c.edit), c.fallback);
    }
    // The file mask is no mark: left empty, it stays empty.
    ::SetFocus(Item(Control::EFileType));
    ::SetWindowTextW(Item(Control::EFileType), L"");
    ::SetFocus(Item(Control::Button2));
    EXPECT_EQ(Text(Control::EFileType), L"");
}

TEST_F(WindowTest, TwoCharacterBranchMarkReachesEveryConnector)
{
    TempTree tree;
    tree.File("a.txt");
    tree.File("b.txt");
    ::SetWindowTextW(Item(Control::EditG), L"+-");
    Choose(tree.Root());
    Click(Control::Button2);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find("+-"), std::string::npos) << lines[i];
}

TEST_F(WindowTest, TabGoesRoundEveryControlInTheFormsOrder)
{
    // Count stands for the maker's page pane, between the marks and the directory chooser:
    // the focus goes into it (the engine's window, or the link shown in its place).
    const Control order[] = {
            Control::Button2,
            Control::Stop,
            Control::Button1,
            Control::DriveComboBox1,
            Control::CbPath,
            Control::EFileType,
            Control::CbSpace,
            Control::EditS,
            Control::EditG,
            Control::EditH,
            Control::EditSpace,
            Control::Count,
            Control::DirectoryListBox1,
            Control::RichEdit1,
            Control::Button2,
    };
    const HWND pane = m_window->WebBrowser1().Handle();
    const auto focusedIs = [&](Control control) {
        const HWND focus = ::GetFocus();
        if (control == Control::Count)
            return focus != nullptr && (focus == pane || ::IsChild(pane, focus));
        return focus == Item(control);
    };
    ::SetFocus(Item(order[0]));
    ASSERT_TRUE(focusedIs(order[0]));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        Press(VK_TAB);
        EXPECT_TRUE(focusedIs(order[i])) << "step " << i;
    }
    // Shift+Tab goes back, also out of the directory chooser into the pane.
    SetKeys({VK_SHIFT});
    Press(VK_TAB);
    EXPECT_TRUE(focusedIs(Control::RichEdit1));
    Press(VK_TAB);
    Press(VK_TAB);
    EXPECT_TRUE(focusedIs(Control::Count));
    Press(VK_TAB);
    SetKeys({});
    EXPECT_TRUE(focusedIs(Control::EditSpace));
}

class SplitterTest : public WindowTest
{
protected:
    static LPARAM At(int x) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), 10); }
    int ScreenLeft() const
    {
        POINT left {0, 0};
        ::ClientToScreen(Item(Control::Splitter1), &left);
        return static_cast<int>(left.x);
    }
    // Drags the splitter by `dx` pixels with the left button, as the mouse's messages come: each
    // names the pointer's place in the bar as it stands at that moment.
    void Drag(int dx)
    {
        HWND bar = Item(Control::Splitter1);
        const int start = ScreenLeft();
        ::SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(1));
        ::SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, At(1 + dx));
        ::SendMessageW(bar, WM_LBUTTONUP, 0, At(1 + dx - (ScreenLeft() - start)));
    }
    int ViewLeft() const
    {
        RECT view {};
        ::GetWindowRect(Item(Control::RichEdit1), &view);
        POINT left {view.left, view.top};
        ::ScreenToClient(Item(Control::Panel3), &left);
        return static_cast<int>(left.x);
    }
};

TEST_F(SplitterTest, DragSetsThePanelWidthNeverBelowThirtyAndClosesItAtThirty)
{
    EXPECT_EQ(m_window->Panel2Width(), winapp::TFMain::kPanel2Width);
    EXPECT_EQ(ViewLeft(), 1 + winapp::TFMain::kPanel2Width + 3);

    Drag(-85);
    EXPECT_EQ(m_window->Panel2Width(), 100);
    EXPECT_EQ(ViewLeft(), 1 + 100 + 3);

    Drag(-69);
    EXPECT_EQ(m_window->Panel2Width(), 31);
    EXPECT_TRUE(::IsWindowVisible(Item(Control::Panel2)));

    Drag(-1);
    EXPECT_EQ(m_window->Panel2Width(), 0);
    EXPECT_FALSE(::IsWindowVisible(Item(Control::Panel2)));
    EXPECT_EQ(ViewLeft(), 1 + 3);

    // Dragged out again from the closed place.
    Drag(120);
    EXPECT_EQ(m_window->Panel2Width(), 120);
    EXPECT_TRUE(::IsWindowVisible(Item(Control::Panel2)));

    // Never so wide that the view goes below the least width.
    Drag(5000);
    RECT client {};
    ::GetClientRect(m_window->Handle(), &client);
    EXPECT_EQ(m_window->Panel2Width(), client.right - 2 - 3 - winapp::kSplitterMinSize);
}

TEST_F(WindowTest, LayoutFollowsTheFormAtTheDesignedSize)
{
    RECT bounds {};
    ::GetWindowRect(m_window->Handle(), &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 928);
    EXPECT_EQ(bounds.bottom - bounds.top, 612);
    EXPECT_EQ(m_window->Caption(), L"Tresvane www.lindenfold.example 林丰软件工作室");
    wchar_t caption[128] = {};
    ::GetWindowTextW(m_window->Handle(), caption, 128);
    EXPECT_EQ(m_window->Caption(), caption);

    const auto placeOf = [this](Control control) {
        RECT r {};
        ::GetWindowRect(Item(control), &r);
        POINT origin {r.left, r.top};
        ::ScreenToClient(::GetParent(Item(control)), &origin);
        return RECT {origin.x, origin.y, r.right - r.left, r.bottom - r.top};
    };
    const RECT start = placeOf(Control::Button2);
    EXPECT_EQ(start.left, 208);
    EXPECT_EQ(start.top, 6);
    EXPECT_EQ(start.right, 75);
    EXPECT_EQ(start.bottom, 25);
    EXPECT_EQ(Text(Control::Button2), L"开始");
    EXPECT_EQ(Text(Control::Stop), L"停止");
    EXPECT_EQ(Text(Control::Button1), L"保存");
    EXPECT_EQ(Text(Control::CbPath), L"不显示文件");
    EXPECT_EQ(Text(Control::CbSpace), L"目录线用空格");
    EXPECT_EQ(Text(Control::Label1), L"分隔线");
    EXPECT_EQ(Text(Control::EFileType), L"*.*");

    // Panel4 keeps its left edge and reaches the right edge as the window widens.
    ::MoveWindow(m_window->Handle(), 0, 0, 1200, 700, TRUE);
    RECT client {};
    ::GetClientRect(m_window->Handle(), &client);
    const RECT panel4 = placeOf(Control::Panel4);
    EXPECT_EQ(panel4.left, winapp::TFMain::kPanel4Left);
    EXPECT_EQ(panel4.left + panel4.right, client.right - 1);
}

} // namespace
} // namespace tresvane::testing

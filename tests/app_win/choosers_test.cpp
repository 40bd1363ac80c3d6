// The drive and directory choosers of the window on Windows: the drives with their captions and
// icons, a drive that is not ready and one whose folder is refused, each drive's current directory,
// the directory rows drawn with folder icons and indents, opening, and type-to-find.

#include "app_win/type_to_find.h"
#include "window_fixture.h"

#include <cstring>
#include <cwctype>
#include <dbt.h>
#include <stdexcept>

namespace tresvane::testing {
namespace {

std::wstring Cwd()
{
    wchar_t path[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH + 1, path);
    return winapp::WithoutTrailingSeparator(path);
}

// Tells the window that the volume of drive `letter` arrived or went, as the system does.
void AnnounceDrive(HWND window, wchar_t letter, bool arrived)
{
    DEV_BROADCAST_VOLUME volume {};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1u << (letter - L'A');
    ::SendMessageW(window, WM_DEVICECHANGE, arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                   reinterpret_cast<LPARAM>(&volume));
}

// A drive letter no drive uses.
wchar_t FreeDriveLetter()
{
    const DWORD used = ::GetLogicalDrives();
    for (wchar_t letter = L'Y'; letter > L'D'; --letter) {
        if (!(used & (1u << (letter - L'A'))))
            return letter;
    }
    return 0;
}

// While it lives, the process is refused entry to every folder of drive `letter`: its calls of
// SetCurrentDirectoryW for them fail with ERROR_ACCESS_DENIED, as the system answers for a folder
// the user may not enter. A folder's own permissions cannot refuse here: wine as the Linux side's
// administrator enters any folder. The call is caught at its entry in this program's import table.
class RefusedDrive
{
public:
    explicit RefusedDrive(wchar_t letter)
    {
        s_letter = static_cast<wchar_t>(std::towupper(letter));
        m_entry = ImportEntry("SetCurrentDirectoryW");
        if (!m_entry)
            throw std::runtime_error("SetCurrentDirectoryW is not imported");
        s_enter = reinterpret_cast<Enter>(*m_entry);
        Write(reinterpret_cast<ULONG_PTR>(&Refusing));
    }
    ~RefusedDrive() { Write(reinterpret_cast<ULONG_PTR>(s_enter)); }
    RefusedDrive(const RefusedDrive &) = delete;
    RefusedDrive &operator=(const RefusedDrive &) = delete;

private:
    using Enter = BOOL(WINAPI *)(LPCWSTR);

    static BOOL WINAPI Refusing(LPCWSTR path)
    {
        if (path && path[0] && std::towupper(path[0]) == s_letter && path[1] == L':') {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        return s_enter(path);
    }

    // The import table's entry of the function `name`, or null.
    static ULONG_PTR *ImportEntry(const char *name)
    {
        auto *base = reinterpret_cast<BYTE *>(::GetModuleHandleW(nullptr));
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
        const auto *headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY &imports
                = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto *library
             = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
             library->Name != 0; ++library) {
            auto *entry = reinterpret_cast<IMAGE_THUNK_DATA *>(base + library->FirstThunk);
            const auto *named = reinterpret_cast<const IMAGE_THUNK_DATA *>(
                    base
                    + (library->OriginalFirstThunk ? library->OriginalFirstThunk
                                                   : library->FirstThunk));
            for (; named->u1.AddressOfData != 0; ++named, ++entry) {
                if (IMAGE_SNAP_BY_ORDINAL(named->u1.Ordinal))
                    continue;
                const auto *import = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(
                        base + named->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char *>(import->Name), name) == 0)
                    return reinterpret_cast<ULONG_PTR *>(&entry->u1.Function);
            }
        }
        return nullptr;
    }

    void Write(ULONG_PTR value)
    {
        DWORD protection = 0;
        ::VirtualProtect(m_entry, sizeof *m_entry, PAGE_READWRITE, &protection);
        *m_entry = value;
        ::VirtualProtect(m_entry, sizeof *m_entry, protection, &protection);
    }

    static inline wchar_t s_letter = 0;
    static inline Enter s_enter = nullptr;
    ULONG_PTR *m_entry = nullptr;
};

class ChooserTest : public WindowTest
{
protected:
    void SetUp() override
    {
        m_startDirectory = Cwd();
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        ::SetCurrentDirectoryW(m_startDirectory.c_str());
    }

    winapp::DriveChooser &Drives() const { return m_window->Drives(); }
    winapp::DirectoryChooser &Directories() const { return m_window->Directories(); }
    HWND Combo() const { return Item(Control::DriveComboBox1); }
    HWND List() const { return Item(Control::DirectoryListBox1); }

    std::vector<std::wstring> ComboTexts() const
    {
        std::vector<std::wstring> texts;
        const auto count = static_cast<WPARAM>(::SendMessageW(Combo(), CB_GETCOUNT, 0, 0));
        for (WPARAM i = 0; i < count; ++i) {
            std::wstring text(
                    static_cast<std::size_t>(::SendMessageW(Combo(), CB_GETLBTEXTLEN, i, 0)),
                    L'\0');
            ::SendMessageW(Combo(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            texts.push_back(text);
        }
        return texts;
    }

    // Chooses the drive of `letter` in the drive chooser as the user does: the list's selection
    // changes and the box tells its parent.
    void ChooseDrive(wchar_t letter)
    {
        const std::vector<winapp::Drive> &drives = Drives().Drives();
        for (std::size_t i = 0; i < drives.size(); ++i) {
            if (drives[i].root[0] == letter) {
                ::SendMessageW(Combo(), CB_SETCURSEL, i, 0);
                ::SendMessageW(::GetParent(Combo()), WM_COMMAND,
                               MAKEWPARAM(::GetDlgCtrlID(Combo()), CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(Combo()));
                return;
            }
        }
        ADD_FAILURE() << "no drive " << static_cast<char>(letter);
    }

    int RowOf(const std::string &path) const
    {
        for (std::size_t i = 0; i < Directories().RowCount(); ++i) {
            if (Directories().PathOf(i) == Wide(path))
                return static_cast<int>(i);
        }
        ADD_FAILURE() << "no row for " << path;
        return -1;
    }
    int Highlighted() const { return static_cast<int>(::SendMessageW(List(), LB_GETCURSEL, 0, 0)); }

    TempTree m_tree;
    std::wstring m_startDirectory;
};

TEST(DriveCaptionTest, IsTheLetterAndColonThenTheLabelInBrackets)
{
    const struct
    {
        winapp::Drive drive;
        const wchar_t *caption;
    } cases[] = {
            {{L"C:\\", DRIVE_FIXED, L""}, L"C:"},
            {{L"D:\\", DRIVE_FIXED, L"数据"}, L"D: [数据]"},
            {{L"A:\\", DRIVE_REMOVABLE, L""}, L"A:"},
            {{L"n:\\", DRIVE_REMOTE, L"Share [2]"}, L"n: [Share [2]]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(winapp::DriveCaption(c.drive), c.caption) << platform::Utf8FromNative(c.caption);
}

TEST_F(ChooserTest, DriveListHoldsEveryDriveWithItsCaptionAndIcon)
{
    // The system's drives, in its order.
    wchar_t strings[512] = {};
    const DWORD length = ::GetLogicalDriveStringsW(512, strings);
    std::vector<std::wstring> roots;
    for (DWORD at = 0; at < length; at += static_cast<DWORD>(roots.back().size()) + 1)
        roots.emplace_back(strings + at);
    ASSERT_FALSE(roots.empty());
    ASSERT_EQ(Drives().Drives().size(), roots.size());
    std::vector<std::wstring> captions;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        EXPECT_EQ(Drives().Drives()[i].root, roots[i]);
        captions.push_back(winapp::DriveCaption(Drives().Drives()[i]));
        EXPECT_NE(Drives().IconOf(i), nullptr) << platform::Utf8FromNative(roots[i]);
    }
    EXPECT_EQ(ComboTexts(), captions);
    // The box shows the drive of the chosen directory.
    EXPECT_EQ(Drives().ChosenDrive().substr(0, 2), Directories().Directory().substr(0, 2));

    // Labels, where drives have them (wine gives its drives none).
    Drives().SetDrives({{L"C:\\", DRIVE_FIXED, L"系统"},
                        {L"Q:\\", DRIVE_REMOVABLE, L""},
                        {L"R:\\", DRIVE_FIXED, L"备份 2026"}});
    EXPECT_EQ(ComboTexts(), (std::vector<std::wstring> {L"C: [系统]", L"Q:", L"R: [备份 2026]"}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(Drives().IconOf(i), nullptr) << i;
}

TEST_F(ChooserTest, DriveThatIsNotReadyShowsIoError21AndKeepsTheDirectory)
{
    const wchar_t letter = FreeDriveLetter();
    ASSERT_NE(letter, 0);
    const std::wstring device {letter, L':'};
    // A drive whose root leads nowhere, as an empty drive's does.
    ASSERT_TRUE(::DefineDosDeviceW(0, device.c_str(), L"C:\\tresvane-no-such-folder"));
    AnnounceDrive(m_window->Handle(), letter, true);
    Choose(m_tree.Root());
    const std::vector<winapp::Drive> &drives = Drives().Drives();
    ASSERT_TRUE(std::any_of(drives.begin(), drives.end(),
                            [letter](const winapp::Drive &d) { return d.root[0] == letter; }));

    ChooseDrive(letter);
    EXPECT_EQ(m_errors, std::vector<std::wstring> {L"I/O error 21."});
    // The box shows the drive chosen; the directory and the current directory stay.
    EXPECT_EQ(Drives().ChosenDrive(), device + L"\\");
    EXPECT_EQ(Directories().Directory(), Wide(m_tree.Root()));
    EXPECT_EQ(Cwd(), Wide(m_tree.Root()));
    // Start lists the directory kept.
    Click(Control::Button2);
    EXPECT_EQ(Lines(), std::vector<std::string> {platform::ToAnsi(m_tree.Root()).Bytes()});

    // The drive goes: the box no longer offers it.
    ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, device.c_str(), nullptr);
    AnnounceDrive(m_window->Handle(), letter, false);
    for (const winapp::Drive &drive : Drives().Drives())
        EXPECT_NE(drive.root[0], letter);
    EXPECT_EQ(ComboTexts().size(), Drives().Drives().size());
}

TEST_F(ChooserTest, DriveWhoseFolderIsRefusedReportsTheRefusalAndKeepsTheDirectory)
{
    // Under wine the temporary folder is on C: and the Linux side's root is Z:. C:'s current
    // directory is "inner"; then a folder of Z: is chosen.
    const std::string inner = m_tree.Dir("inner");
    ASSERT_EQ(inner[0], 'C');
    Choose(inner);
    ChooseDrive(L'Z');
    ASSERT_TRUE(m_errors.empty());
    const std::wstring onZ = Directories().Directory();
    ASSERT_EQ(onZ.substr(0, 2), L"Z:");

    {
        const RefusedDrive refused(L'C');
        ChooseDrive(L'C');
        EXPECT_EQ(m_errors, std::vector<std::wstring> {L"File access denied."});
        EXPECT_EQ(Directories().Directory(), onZ);
        EXPECT_EQ(Cwd(), onZ);
        // Without a current directory kept for the drive, its root is refused: the same word.
        ::SetEnvironmentVariableW(L"=C:", nullptr);
        ChooseDrive(L'C');
        EXPECT_EQ(m_errors,
                  (std::vector<std::wstring> {L"File access denied.", L"File access denied."}));
        EXPECT_EQ(Cwd(), onZ);
    }
    // Let in, the drive opens at its root.
    ChooseDrive(L'C');
    EXPECT_EQ(m_errors.size(), 2u);
    EXPECT_EQ(Directories().Directory(), L"C:\\");
    EXPECT_EQ(Cwd(), L"C:\\");
}

TEST_F(ChooserTest, EachDriveKeepsItsOwnCurrentDirectory)
{
    // Under wine the temporary folder is on C: and the Linux side's root is Z:.
    const std::string deep = m_tree.Dir("one/two");
    ASSERT_EQ(deep[0], 'C');
    Choose(deep);

    ChooseDrive(L'Z');
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(Directories().Directory().substr(0, 2), L"Z:");
    EXPECT_EQ(Cwd(), Directories().Directory());
    const std::wstring onZ = Directories().Directory();

    ChooseDrive(L'C');
    EXPECT_EQ(Directories().Directory(), Wide(deep));
    EXPECT_EQ(Cwd(), Wide(deep));
    ChooseDrive(L'Z');
    EXPECT_EQ(Directories().Directory(), onZ);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(ChooserTest, RowsAreTheNamesIndentedByDrawingUnderFolderIcons)
{
    const std::string deep = m_tree.Dir("one/two/three");
    m_tree.Dir("one/two/three/child");
    Choose(deep);
    const std::size_t rows = Directories().RowCount();
    ASSERT_GE(rows, 5u);
    const std::size_t ancestors = rows - 1; // the path's rows; the last row is "child"
    EXPECT_EQ(Directories().PathOf(rows - 1), Wide(deep + "\\child"));
    EXPECT_FALSE(Directories().IsOpenFolder(rows - 1));
    EXPECT_EQ(Directories().DepthOf(rows - 1), ancestors);
    for (std::size_t row = 0; row < ancestors; ++row) {
        EXPECT_TRUE(Directories().IsOpenFolder(row)) << row;
        EXPECT_EQ(Directories().DepthOf(row), row);
        // The list's own text is the bare name: typed letters and screen readers find it.
        wchar_t text[MAX_PATH] = {};
        ::SendMessageW(List(), LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
        EXPECT_NE(text[0], L' ') << row;
    }
    EXPECT_EQ(::SendMessageW(List(), LB_GETITEMHEIGHT, 0, 0),
              winapp::DirectoryChooser::kItemHeight);
    ASSERT_NE(Directories().OpenFolderIcon(), nullptr);
    ASSERT_NE(Directories().ClosedFolderIcon(), nullptr);

    // Drawn into a bitmap: each level's icon starts one indent further right than its parent's.
    RECT client {};
    ::GetClientRect(List(), &client);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    ::ReleaseDC(nullptr, screen);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(List(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const COLORREF background = ::GetSysColor(COLOR_WINDOW);
    std::vector<int> firstDrawn;
    for (std::size_t row = 0; row < ancestors; ++row) {
        RECT rect {};
        ::SendMessageW(List(), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        const int y = (rect.top + rect.bottom) / 2;
        int x = 0;
        // The highlighted row is filled; the others show the background up to the icon.
        while (x < client.right && row + 1 != ancestors && ::GetPixel(dc, x, y) == background)
            ++x;
        firstDrawn.push_back(x);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    for (std::size_t row = 1; row + 1 < ancestors; ++row)
        EXPECT_EQ(firstDrawn[row] - firstDrawn[row - 1], winapp::DirectoryChooser::kIndent) << row;
    EXPECT_LT(firstDrawn[0], 16);
}

TEST_F(ChooserTest, OpensOnEnterOrDoubleClickOnlyAndMakesTheDirectoryCurrent)
{
    m_tree.Dir("one/two");
    const std::string one = m_tree.Path("one");
    Choose(m_tree.Root());
    ::SetFocus(List());

    // The arrow keys only highlight.
    const int row = RowOf(one);
    ::SendMessageW(List(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    Press(VK_DOWN);
    Press(VK_UP);
    EXPECT_EQ(Directories().Directory(), Wide(m_tree.Root()));

    // A double click on the row opens it.
    RECT rect {};
    ::SendMessageW(List(), LB_GETITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM(rect.left + 40, (rect.top + rect.bottom) / 2);
    ::SendMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(List(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(Directories().Directory(), Wide(m_tree.Root()));
    ::SendMessageW(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageW(List(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(Directories().Directory(), Wide(one));
    EXPECT_EQ(Cwd(), Wide(one));

    // Enter opens the highlighted row.
    ::SendMessageW(List(), LB_SETCURSEL, static_cast<WPARAM>(RowOf(one + "\\two")), 0);
    Press(VK_RETURN);
    EXPECT_EQ(Directories().Directory(), Wide(one + "\\two"));
    EXPECT_EQ(Cwd(), Wide(one + "\\two"));
    EXPECT_EQ(Drives().ChosenDrive().substr(0, 2), Wide(one).substr(0, 2));
    EXPECT_TRUE(m_errors.empty());
}

TEST(TypeToFindTest, FindsTheNextRowBeginningWithTheLettersTypedWithoutAPause)
{
    const std::vector<std::wstring> names {L"C:\\",  L"Users",   L"alpha", L"beta",
                                           L"bravo", L"Charlie", L"barn"};
    const struct
    {
        const char *what;
        std::vector<std::pair<wchar_t, std::uint32_t>> typed; // letter and time
        int current, found;
    } cases[] = {
            {"one letter, from the next row", {{L'b', 0}}, 2, 3},
            {"letters run together", {{L'b', 0}, {L'r', 300}}, 2, 4},
            {"letter case aside", {{L'C', 0}, {L'H', 10}}, 0, 5},
            {"a longer prefix keeps a row that still matches", {{L'b', 0}, {L'e', 10}}, 2, 3},
            {"the same letter steps on", {{L'b', 0}, {L'b', 10}, {L'b', 20}}, 0, 6},
            {"a pause starts anew", {{L'b', 0}, {L'a', 1001}}, 2, 2},
            {"within the pause it goes on", {{L'b', 0}, {L'a', 1000}}, 2, 6},
            {"wraps round to the start", {{L'a', 0}}, 5, 2},
            {"no match", {{L'x', 0}}, 3, -1},
            {"nothing highlighted", {{L'u', 0}}, -1, 1},
            {"the clock wraps", {{L'b', 0xFFFFFF00u}, {L'r', 0x10u}}, 2, 4},
    };
    for (const auto &c : cases) {
        winapp::TypeToFind find;
        int current = c.current;
        int found = -1;
        for (const auto &[letter, time] : c.typed) {
            found = find.Type(letter, time, current, names);
            if (found >= 0)
                current = found;
        }
        EXPECT_EQ(found, c.found) << c.what;
    }
}

TEST_F(ChooserTest, TypingTheFirstLettersOfANameHighlightsItWithoutOpeningIt)
{
    for (const char *name : {"alpha", "beta", "bravo", "Charlie"})
        m_tree.Dir(name);
    Choose(m_tree.Root());
    std::uint32_t now = 50000;
    Directories().SetClock([&now] { return now; });
    ::SetFocus(List());
    ASSERT_EQ(::GetFocus(), List());

    // Typed as the keyboard sends it: characters to the focused list, `gap` milliseconds apart.
    const auto type = [&](const wchar_t *letters, std::uint32_t gap) {
        for (const wchar_t *letter = letters; *letter; ++letter) {
            now += gap;
            ::PostMessageW(List(), WM_CHAR, *letter, 1);
            m_window->PumpMessages();
        }
        return Highlighted();
    };
    EXPECT_EQ(type(L"br", 100), RowOf(m_tree.Path("bravo")));
    // Right after: "bra" still is bravo.
    EXPECT_EQ(type(L"a", 100), RowOf(m_tree.Path("bravo")));
    // After a pause "a" is a new search.
    EXPECT_EQ(type(L"a", 5000), RowOf(m_tree.Path("alpha")));
    EXPECT_EQ(type(L"c", 5000), RowOf(m_tree.Path("Charlie")));
    // The same letter again steps to the next row that begins with it.
    EXPECT_EQ(type(L"b", 5000), RowOf(m_tree.Path("beta")));
    EXPECT_EQ(type(L"b", 100), RowOf(m_tree.Path("bravo")));
    // No row begins with "q": the highlight stays.
    EXPECT_EQ(type(L"q", 5000), RowOf(m_tree.Path("bravo")));
    EXPECT_EQ(Directories().Directory(), Wide(m_tree.Root()));
    EXPECT_TRUE(m_errors.empty());
}

// What a typed letter's handler throws is reported; the list stays and takes the next letter.
TEST_F(ChooserTest, AnErrorWhileTypingIsReportedAndTheListGoesOn)
{
    for (const char *name : {"alpha", "beta"})
        m_tree.Dir(name);
    Choose(m_tree.Root());
    bool fail = true;
    std::uint32_t now = 50000;
    Directories().SetClock([&] {
        if (fail)
            throw std::runtime_error("The clock stopped");
        return now += 5000;
    });
    EXPECT_EQ(::SendMessageW(List(), WM_CHAR, L'b', 1), 0);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find(L"The clock stopped"), std::wstring::npos) << m_errors[0];
    fail = false;
    ::SendMessageW(List(), WM_CHAR, L'b', 1);
    EXPECT_EQ(Highlighted(), RowOf(m_tree.Path("beta")));
    EXPECT_EQ(m_errors.size(), 1u);
}

} // namespace
} // namespace tresvane::testing

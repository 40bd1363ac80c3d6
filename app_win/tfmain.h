#pragma once

// The main window on Windows, with the names the form gives its controls:
//   Panel1             the top panel: the buttons, the drive list, the settings
//   Button2            Start (开始): lists the chosen directory into the view
//   stop               Stop (停止): ends a running listing
//   Button1            Save (保存): writes the view to a text file
//   DriveComboBox1     the drive chooser
//   eFileType          the file mask
//   cbPath             hide files (不显示文件): directory lines only
//   cbSpace            space mode (目录线用空格): blanks instead of the vertical mark
//   Label1             the caption of the marks (分隔线)
//   EditS, EditG, EditH, editSpace   the vertical, branch, horizontal and blank marks
//   Panel4             the top right panel, flush with the window's right edge
//   Panel3             the rest of the window: Panel2, Splitter1 and the view
//   Panel2             holds DirectoryListBox1, the directory chooser
//   Splitter1          the bar between the directory chooser and the view
//   RichEdit1          the output view
//   WebBrowser1        the maker's page pane, filling Panel4
// The settings (session::WindowSettings) hold FLineMark, the line mark the walk draws at
// separator positions.

#include "app_win/edit_menu.h"
#include "app_win/owned_window.h"
#include "session/close_state.h"
#include "session/listing_session.h"
#include "session/save_flow.h"
#include "session/window_settings.h"

#include <array>
#include <memory>
#include <string>
#include <windows.h>

namespace tresvane::winapp {

class DirectoryChooser;
class DriveChooser;
class Finder;
class GoToLineDialog;
class MakerPane;
class OutputView;
class SaveFront;
class ViewSink;

// The window's controls, in the tab order within their parents.
enum class Control {
    Panel1,
    Button2,
    Stop,
    Button1,
    DriveComboBox1,
    CbPath,
    EFileType,
    CbSpace,
    Label1,
    EditS,
    EditG,
    EditH,
    EditSpace,
    Panel4,
    Panel3,
    Panel2,
    DirectoryListBox1,
    Splitter1,
    RichEdit1,
    Count,
};

// The main window: the listing settings in its controls, the drive and directory choosers, the
// output view and the Start, Stop and Save commands, run through the listing session. The walk
// runs inside Start and pumps the window's messages at the session's pump points, so that Stop,
// Save and setting changes run inside it.
class TFMain final : public session::FrontEnd, public OwnedWindow
{
public:
    // The window's designed place and size, and the height of the top panel.
    static constexpr RECT kDesignedBounds {150, 105, 150 + 928, 105 + 612};
    static constexpr int kPanel1Height = 81;
    static constexpr int kPanel2Width = 185;
    static constexpr int kPanel4Left = 488;

    // Makes the window (hidden) and its controls and runs FormCreate.
    TFMain();
    ~TFMain() override;
    TFMain(const TFMain &) = delete;
    TFMain &operator=(const TFMain &) = delete;

    HWND Item(Control control) const noexcept
    {
        return m_controls[static_cast<std::size_t>(control)];
    }
    OutputView &View() const noexcept { return *m_view; }
    // Find (Ctrl+F, F3, Shift+F3) and go to line (Ctrl+G) on the view's text.
    Finder &Find() const noexcept { return *m_finder; }
    GoToLineDialog &GoToLine() const noexcept { return *m_goToLine; }
    DirectoryChooser &Directories() const noexcept { return *m_directories; }
    DriveChooser &Drives() const noexcept { return *m_drives; }
    MakerPane &WebBrowser1() const noexcept { return *m_makerPane; }
    session::ListingSession &Session() const noexcept { return *m_session; }
    // The caption outside a walk: the title, the maker's web address and name.
    const std::wstring &Caption() const noexcept { return m_caption; }
    // The width of Panel2 in pixels, 0 while the splitter has closed it.
    int Panel2Width() const noexcept { return m_panel2Width; }
    // The dots per inch the layout and the fonts are made for: the monitor's, from
    // WM_DPICHANGED when the window moves to another monitor or the scale changes.
    UINT Dpi() const noexcept { return m_dpi; }
    // The controls' font.
    HFONT ControlFont() const noexcept { return m_font; }

    // Hands one message to the window as the message loop does: the shortcuts first, then the
    // keys that move between controls (Tab), then the control. True when it was handled so.
    bool Dispatch(MSG &message);
    // Runs the message loop until the window is closed; returns the exit code.
    int Run();

    // Event handlers (each reports its errors through the error report when called through the
    // window's messages).
    void FormCreate();
    void Button2Click(); // Start
    void stopClick(); // Stop
    void Button1Click(); // Save
    void DriveComboBox1Change();
    void cbSpaceClick();
    void MarkEditExit(Control edit); // a mark edit lost the focus to another control
    void WebBrowser1DocumentComplete();

    // The settings as the walk reads them (session::FrontEnd).
    platform::NarrowString LineMark() override { return m_settings.LineMark(); }
    platform::NarrowString BlankMark() override { return m_settings.CurrentMarks().blank; }
    platform::NarrowString BranchMark() override { return m_settings.CurrentMarks().branch; }
    platform::NarrowString HorizontalMark() override
    {
        return m_settings.CurrentMarks().horizontal;
    }
    bool SpaceMode() override;
    bool HideFiles() override;
    platform::NarrowString FileMask() override { return m_settings.FileMask(); }

    // Handles what is waiting in the queue (session::FrontEnd); public for the tests, which pump
    // the input they post.
    void PumpMessages() override;

private:
    // What Start does to the window (session::FrontEnd).
    void RefreshLineMark() override { cbSpaceClick(); }
    void SetStartEnabled(bool enabled) override;
    void WalkBegins() override;
    void WalkEnds() override;
    void ShowProgress(std::uint64_t lines) override;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    void Layout();
    int Scaled(int pixels) const;
    void MakeFonts();
    void DpiChanged(UINT dpi, const RECT &suggested);
    void OnCommand(int id, int code, HWND from);
    void OnShortcut(int id);
    void ViewEdited();
    void RunViewCommand(EditCommand command);
    // Saves the view's text (asking for the file); true when it was written.
    bool SaveView();
    // Asks what to do with edits not yet saved, and saves them when the user wants; true when
    // the command that asked may go on.
    bool SettleUnsavedEdits();
    void TextChanged(Control edit);
    void SetPanel2Width(int wanted);
    std::wstring Text(Control control) const;
    void AddTip(Control control, const std::wstring &tip);

    std::array<HWND, static_cast<std::size_t>(Control::Count)> m_controls {};
    HFONT m_font = nullptr;
    HACCEL m_shortcuts = nullptr;
    HWND m_tips = nullptr;
    std::unique_ptr<DriveChooser> m_drives;
    std::unique_ptr<DirectoryChooser> m_directories;
    std::unique_ptr<OutputView> m_view;
    std::unique_ptr<MakerPane> m_makerPane;
    std::unique_ptr<ViewSink> m_sink;
    std::unique_ptr<session::ListingSession> m_session;
    std::unique_ptr<Finder> m_finder;
    std::unique_ptr<GoToLineDialog> m_goToLine;

    // The narrow forms of the mark edits and the file mask, kept in step with their texts, and
    // the line mark.
    session::WindowSettings m_settings;
    std::unique_ptr<session::CloseState> m_close;
    std::unique_ptr<SaveFront> m_saveFront; // the dialogs and the text Save works with
    session::SaveFlow m_saveFlow; // the file Save offers

    std::wstring m_caption;
    int m_panel2Width = kPanel2Width;
    UINT m_dpi = 96;
    bool m_quitOnDestroy = false; // set by Run
    HWND m_lastFocus = nullptr; // the control that had the focus when the window went inactive
};

} // namespace tresvane::winapp
